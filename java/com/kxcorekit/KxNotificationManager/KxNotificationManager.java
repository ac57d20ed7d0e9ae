package com.kxcorekit.KxNotificationManager;

import com.kxcorekit.desktop.Host;

/** Local notifications, scheduled by key and id and cancelled by key. */
public final class KxNotificationManager {
  private static final String NAME = "com.kxcorekit.KxNotificationManager.KxNotificationManager";

  private KxNotificationManager() {}

  public static void KxNotificationInit() {
    Host.forward(NAME, "KxNotificationInit");
  }

  /** fireDate: ISO 8601 with its offset, or milliseconds since 1970. */
  public static void KxNotificationScheduleLocalNotification(
      String key,
      String id,
      String iconName,
      String viewIconName,
      String viewBackgroundName,
      String title,
      int titleColor,
      String description,
      int descriptionColor,
      String fireDate,
      int daysRepeat,
      String customViewFactoryClassName) {
    Host.forward(
        NAME,
        "KxNotificationScheduleLocalNotification",
        key,
        id,
        iconName,
        viewIconName,
        viewBackgroundName,
        title,
        titleColor,
        description,
        descriptionColor,
        fireDate,
        daysRepeat,
        customViewFactoryClassName);
  }

  public static void KxNotificationCancelAllLocalNotificationWithKey(String key) {
    Host.forward(NAME, "KxNotificationCancelAllLocalNotificationWithKey", key);
  }
}
