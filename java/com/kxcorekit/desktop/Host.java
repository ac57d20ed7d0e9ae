package com.kxcorekit.desktop;

import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;

/**
 * What the plugin classes reach in the game's process on a desktop: the desktop services, which own
 * the window, the data directory and the devices, and the game's log. The services answer by class
 * and method name, as the plugin's own operations are named.
 */
public final class Host {
  private static volatile boolean debug;
  private static final List<Runnable> shutdownHooks = new CopyOnWriteArrayList<>();

  private Host() {}

  /** Runs the desktop services' method of that class; arguments boxed, the result boxed or null. */
  public static native Object call(String className, String method, Object[] args);

  private static native void log(int level, String message);

  /** Forwards a plugin operation to the desktop services, traced in development builds. */
  public static Object forward(String className, String method, Object... args) {
    trace(className, method);
    return call(className, method, args);
  }

  /** "KxActivity.KxActivityShowToast" in the log while the debug switch is on. */
  public static void trace(String className, String method) {
    if (debug) {
      // The arguments stay out of the log: some of them are keys.
      log(0, className.substring(className.lastIndexOf('.') + 1) + "." + method);
    }
  }

  public static void setDebug(boolean on) {
    debug = on;
  }

  public static void warn(String message) {
    log(1, message);
  }

  /** Something to undo when the game lets go of the plugin (threads to stop, callbacks to drop). */
  public static void onShutdown(Runnable hook) {
    shutdownHooks.add(hook);
  }

  static void shutdown() {
    for (Runnable hook : shutdownHooks) {
      hook.run();
    }
    debug = false;
  }
}
