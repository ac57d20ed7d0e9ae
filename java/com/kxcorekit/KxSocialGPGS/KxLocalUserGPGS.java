package com.kxcorekit.KxSocialGPGS;

import com.kxcorekit.KxActivity.IKxCoreKitCallback;
import com.kxcorekit.desktop.Host;

/** The signed-in player. */
public final class KxLocalUserGPGS {
  private static final String NAME = "com.kxcorekit.KxSocialGPGS.KxLocalUserGPGS";

  private KxLocalUserGPGS() {}

  /** The callback (form 7) hears whether the player is signed in. */
  public static void KxLocalUserGPGSAuthenticate(IKxCoreKitCallback callback) {
    Host.forward(NAME, "KxLocalUserGPGSAuthenticate", callback);
  }

  public static boolean KxLocalUserGPGSIsAuthenticated() {
    return (Boolean) Host.forward(NAME, "KxLocalUserGPGSIsAuthenticated");
  }

  public static boolean KxLocalUserGPGSIsUnderage() {
    return (Boolean) Host.forward(NAME, "KxLocalUserGPGSIsUnderage");
  }

  /** The player as a JSON object (id, name, displayName, title, iconImageUri, hiResImageUri). */
  public static String KxLocalUserGPGSGetCurrentPlayerJSON() {
    return (String) Host.forward(NAME, "KxLocalUserGPGSGetCurrentPlayerJSON");
  }
}
