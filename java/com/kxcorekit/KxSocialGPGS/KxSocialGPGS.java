package com.kxcorekit.KxSocialGPGS;

import com.kxcorekit.KxActivity.IKxCoreKitCallback;
import com.kxcorekit.desktop.Host;

/**
 * The games service's client: sign-out, permissions, achievements, leaderboards. Results come back
 * as booleans (form 7) or JSON texts (form 2). On a desktop the local games service answers.
 */
public final class KxSocialGPGS {
  private static final String NAME = "com.kxcorekit.KxSocialGPGS.KxSocialGPGS";

  private KxSocialGPGS() {}

  public static void KxSocialGPGSInit(String webClientId) {
    Host.forward(NAME, "KxSocialGPGSInit", webClientId);
  }

  public static void KxSocialGPGSSignOut() {
    Host.forward(NAME, "KxSocialGPGSSignOut");
  }

  public static String KxSocialGPGSGetServerAuthCode() {
    return (String) Host.forward(NAME, "KxSocialGPGSGetServerAuthCode");
  }

  public static boolean KxSocialGPGSHasPermission(int permission) {
    return (Boolean) Host.forward(NAME, "KxSocialGPGSHasPermission", permission);
  }

  public static void KxSocialGPGSRequestPermission(int permission, IKxCoreKitCallback callback) {
    Host.forward(NAME, "KxSocialGPGSRequestPermission", permission, callback);
  }

  public static void KxSocialGPGSUnlockAchievement(String achievementId, IKxCoreKitCallback callback) {
    Host.forward(NAME, "KxSocialGPGSUnlockAchievement", achievementId, callback);
  }

  public static void KxSocialGPGSShowAchievementsUI() {
    Host.forward(NAME, "KxSocialGPGSShowAchievementsUI");
  }

  public static void KxSocialGPGSShowLeaderboardUI() {
    Host.forward(NAME, "KxSocialGPGSShowLeaderboardUI");
  }

  public static void KxSocialGPGSSubmitScore(long score, String leaderboardId, IKxCoreKitCallback callback) {
    Host.forward(NAME, "KxSocialGPGSSubmitScore", score, leaderboardId, callback);
  }

  /** type: current player 0, centred 1, top 2; timeSpan: daily 0, weekly 1, all time 2. */
  public static void KxSocialGPGSLoadScores(
      String leaderboardId, int type, int timeSpan, int rowCount, IKxCoreKitCallback callback) {
    Host.forward(NAME, "KxSocialGPGSLoadScores", leaderboardId, type, timeSpan, rowCount, callback);
  }

  public static void KxSocialGPGSLoadAchievements(IKxCoreKitCallback callback) {
    Host.forward(NAME, "KxSocialGPGSLoadAchievements", callback);
  }
}
