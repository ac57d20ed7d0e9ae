package com.kxcorekit.KxBridgeBench;

import com.kxcorekit.KxActivity.IKxCoreKitCallback;

/** Plugin methods for the bridge's benchmarks. */
public final class KxBridgeBench {
  private KxBridgeBench() {}

  public static int KxBridgeBenchAdd(int a, int b) {
    return a + b;
  }

  public static String KxBridgeBenchEcho(String text) {
    return text;
  }

  public static void KxBridgeBenchCallBack(IKxCoreKitCallback callback, int value) {
    callback.OnCallback(value);
  }
}
