package com.kxcorekit.KxBridgeTest;

import com.kxcorekit.KxActivity.IKxCoreKitCallback;
import com.kxcorekit.desktop.Host;

/** A plugin class for the bridge's tests: one method per argument and result kind, and callbacks. */
public final class KxBridgeTest {
  public static String NAME = "bridge test";
  public static String NOTHING = null;

  private static int count;
  private static volatile String heard = "";

  private KxBridgeTest() {}

  public static void KxBridgeTestCount() {
    count++;
  }

  public static int KxBridgeTestCalls() {
    return count;
  }

  public static boolean KxBridgeTestNot(boolean value) {
    return !value;
  }

  public static int KxBridgeTestAdd(int a, int b) {
    return a + b;
  }

  public static long KxBridgeTestTwice(long value) {
    return value * 2;
  }

  /** "text|2|a,null|callback" for ("text", {"a", null}, a callback). */
  public static String KxBridgeTestDescribe(String text, String[] parts, IKxCoreKitCallback callback) {
    StringBuilder s = new StringBuilder(String.valueOf(text)).append('|');
    if (parts == null) {
      s.append("null|");
    } else {
      s.append(parts.length).append('|').append(String.join(",", java.util.Arrays.stream(parts).map(String::valueOf).toArray(String[]::new)));
    }
    return s.append('|').append(callback == null ? "none" : "callback").toString();
  }

  public static String KxBridgeTestEcho(String text) {
    return text;
  }

  public static int KxBridgeTestLength(String text) {
    return text.length();
  }

  public static String KxBridgeTestNull() {
    return null;
  }

  public static void KxBridgeTestThrow(String message) {
    throw new IllegalStateException(message);
  }

  public static void KxBridgeTestCallNow(IKxCoreKitCallback callback) {
    callback.OnCallback("now", true);
  }

  /** Calls the form (1..12) from a new Java thread. */
  public static void KxBridgeTestCallFromThread(IKxCoreKitCallback callback, int form) {
    new Thread(() -> callForm(callback, form), "KxBridgeTest").start();
  }

  public static void KxBridgeTestCallForm(IKxCoreKitCallback callback, int form) {
    callForm(callback, form);
  }

  public static IKxCoreKitCallback KxBridgeTestKeep(IKxCoreKitCallback callback) {
    return callback;
  }

  /** Hands text to the desktop services' "Upper". */
  public static String KxBridgeTestForward(String text) {
    return (String) Host.call("com.kxcorekit.Test.Test", "Upper", new Object[] {text});
  }

  /** Hands the desktop services' "Call" a callback made in Java, which remembers what it hears. */
  public static String KxBridgeTestForwardJavaCallback() {
    heard = "";
    Host.call("com.kxcorekit.Test.Test", "Call", new Object[] {new Recorder()});
    return heard;
  }

  private static void callForm(IKxCoreKitCallback c, int form) {
    switch (form) {
      case 1: c.OnCallback(); break;
      case 2: c.OnCallback("s"); break;
      case 3: c.OnCallback("s", true); break;
      case 4: c.OnCallback("s", 4); break;
      case 5: c.OnCallback("a", "b"); break;
      case 6: c.OnCallback("a", "b", true, false); break;
      case 7: c.OnCallback(true); break;
      case 8: c.OnCallback(8); break;
      case 9: c.OnCallback("a", "b", "c", 9); break;
      case 10: c.OnCallback("a", "b", 10); break;
      case 11: c.OnCallback("a", "b", 11, 12); break;
      case 12: c.OnCallback(12, true); break;
      default: throw new IllegalArgumentException("form " + form);
    }
  }

  private static final class Recorder implements IKxCoreKitCallback {
    public void OnCallback() {}
    public void OnCallback(String message) {}
    public void OnCallback(String s, boolean b) { heard = s + ":" + b; }
    public void OnCallback(String s, int i) {}
    public void OnCallback(String s1, String s2) {}
    public void OnCallback(String s1, String s2, boolean b1, boolean b2) {}
    public void OnCallback(boolean b) {}
    public void OnCallback(int i) {}
    public void OnCallback(String s1, String s2, String s3, int i) {}
    public void OnCallback(String s1, String s2, int i) {}
    public void OnCallback(String s1, String s2, int i1, int i2) {}
    public void OnCallback(int i, boolean b) {}
  }
}
