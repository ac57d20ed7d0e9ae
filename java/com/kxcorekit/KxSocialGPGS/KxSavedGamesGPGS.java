package com.kxcorekit.KxSocialGPGS;

import com.kxcorekit.KxActivity.IKxCoreKitCallback;
import com.kxcorekit.desktop.Host;

/** The saved game: one JSON text, loaded, saved and deleted; answers come through the callbacks. */
public final class KxSavedGamesGPGS {
  private static final String NAME = "com.kxcorekit.KxSocialGPGS.KxSavedGamesGPGS";

  private KxSavedGamesGPGS() {}

  public static void KxSavedGamesGPGSInit() {
    Host.forward(NAME, "KxSavedGamesGPGSInit");
  }

  /** save: form 7, whether the save was written; load: form 2, the text ("" when there is none). */
  public static void KxSavedGamesGPGSSetCallbacks(IKxCoreKitCallback save, IKxCoreKitCallback load) {
    Host.forward(NAME, "KxSavedGamesGPGSSetCallbacks", save, load);
  }

  public static void KxSavedGamesGPGSLoadGameProgress() {
    Host.forward(NAME, "KxSavedGamesGPGSLoadGameProgress");
  }

  public static void KxSavedGamesGPGSSaveGameProgress(String json) {
    Host.forward(NAME, "KxSavedGamesGPGSSaveGameProgress", json);
  }

  public static void KxSavedGamesGPGSDeleteGameProgress() {
    Host.forward(NAME, "KxSavedGamesGPGSDeleteGameProgress");
  }
}
