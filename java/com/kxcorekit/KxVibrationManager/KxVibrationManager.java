package com.kxcorekit.KxVibrationManager;

import com.kxcorekit.desktop.Host;

/** Vibration: played by the desktop's rumble device where there is one. */
public final class KxVibrationManager {
  private static final String NAME = "com.kxcorekit.KxVibrationManager.KxVibrationManager";

  private KxVibrationManager() {}

  public static void KxVibrationManagerPlayVibration(
      long milliseconds, int amplitude, boolean lowAmplitude) {
    Host.forward(NAME, "KxVibrationManagerPlayVibration", milliseconds, amplitude, lowAmplitude);
  }
}
