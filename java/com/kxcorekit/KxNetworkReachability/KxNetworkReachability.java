package com.kxcorekit.KxNetworkReachability;

import com.kxcorekit.KxActivity.IKxCoreKitCallback;
import com.kxcorekit.desktop.Host;

/**
 * Network status (0 not reachable, 1 mobile data, 2 local network) and its changes. A thread of the
 * plugin watches the status once a second and tells the callback (form 8) of each change, from that
 * thread.
 */
public final class KxNetworkReachability {
  private static final String NAME = "com.kxcorekit.KxNetworkReachability.KxNetworkReachability";
  // Once a second; the system property kxcorekit.reachabilityPeriodMs shortens it for tests.
  private static final long PERIOD_MILLISECONDS = Long.getLong("kxcorekit.reachabilityPeriodMs", 1000L);

  private static volatile IKxCoreKitCallback callback;
  private static Thread watcher;

  static {
    Host.onShutdown(KxNetworkReachability::stop);
  }

  private KxNetworkReachability() {}

  public static synchronized void KxNetworkReachabilityInit(IKxCoreKitCallback statusCallback) {
    Host.trace(NAME, "KxNetworkReachabilityInit");
    callback = statusCallback;
    if (watcher != null) {
      return;
    }
    watcher = new Thread(KxNetworkReachability::watch, "KxNetworkReachability");
    watcher.setDaemon(true);
    watcher.start();
  }

  public static int KxNetworkReachabilityNetworkStatus() {
    return (Integer) Host.call(NAME, "KxNetworkReachabilityNetworkStatus", new Object[] {});
  }

  private static void watch() {
    int last = KxNetworkReachabilityNetworkStatus();
    while (!Thread.currentThread().isInterrupted()) {
      try {
        Thread.sleep(PERIOD_MILLISECONDS);
      } catch (InterruptedException e) {
        return;
      }
      final int status;
      try {
        status = KxNetworkReachabilityNetworkStatus();
      } catch (RuntimeException e) {
        Host.warn("KxNetworkReachability: " + e);
        continue;
      }
      IKxCoreKitCallback target = callback;
      if (status != last && target != null) {
        target.OnCallback(status);
      }
      last = status;
    }
  }

  private static synchronized void stop() {
    callback = null;
    if (watcher == null) {
      return;
    }
    watcher.interrupt();
    try {
      watcher.join(2000);
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
    watcher = null;
  }
}
