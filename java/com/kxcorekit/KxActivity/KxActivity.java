package com.kxcorekit.KxActivity;

import com.kxcorekit.desktop.Host;

/** Toast, native popup, the debug switch, the update check and the visibility callback. */
public final class KxActivity {
  private static final String NAME = "com.kxcorekit.KxActivity.KxActivity";

  private KxActivity() {}

  public static void KxActivitySetDebugEnable(boolean value) {
    Host.setDebug(value);
    Host.forward(NAME, "KxActivitySetDebugEnable", value);
  }

  /** The callback (form 7) hears true when the game's window becomes visible, false when hidden. */
  public static void KxActivitySetCallbackChangeVisibleState(IKxCoreKitCallback callback) {
    Host.forward(NAME, "KxActivitySetCallbackChangeVisibleState", callback);
  }

  public static void KxActivityShowToast(String text) {
    Host.forward(NAME, "KxActivityShowToast", text);
  }

  /** Labels by button index (positive, negative, neutral); a null label or callback: no button. */
  public static void KxActivityShowPopup(
      String title,
      String message,
      boolean isCancelable,
      String[] labels,
      IKxCoreKitCallback positive,
      IKxCoreKitCallback negative,
      IKxCoreKitCallback neutral,
      boolean isBoldAcceptButton) {
    Host.forward(
        NAME,
        "KxActivityShowPopup",
        title,
        message,
        isCancelable,
        labels,
        positive,
        negative,
        neutral,
        isBoldAcceptButton);
  }

  public static boolean KxActivityIsNeedToUpdate() {
    return (Boolean) Host.forward(NAME, "KxActivityIsNeedToUpdate");
  }
}
