package com.kxcorekit.KxAppsflyerManager;

import com.kxcorekit.desktop.Host;

/**
 * Install-attribution analytics. On a desktop the events go to the analytics log in the game's data
 * directory.
 */
public final class KxAppsflyerManager {
  private static final String NAME = "com.kxcorekit.KxAppsflyerManager.KxAppsflyerManager";

  private KxAppsflyerManager() {}

  public static void KxAppsflyerSetUserConsent(boolean isConsentAvailable) {
    Host.forward(NAME, "KxAppsflyerSetUserConsent", isConsentAvailable);
  }

  public static void KxAppsflyerInit(String devKey, boolean isDebug) {
    Host.forward(NAME, "KxAppsflyerInit", devKey, isDebug);
  }

  /** keys[i] and values[i] belong to one parameter; both null when there are none. */
  public static void KxAppsflyerLogRichEvent(
      String eventName, int count, String[] keys, String[] values) {
    Host.forward(NAME, "KxAppsflyerLogRichEvent", eventName, count, keys, values);
  }

  public static void KxAppsflyerLogPurchase(
      String publicKey, String signature, String purchaseData, String currency, String price) {
    Host.forward(NAME, "KxAppsflyerLogPurchase", publicKey, signature, purchaseData, currency, price);
  }

  public static String KxAppsflyerGetUserID() {
    return (String) Host.forward(NAME, "KxAppsflyerGetUserID");
  }
}
