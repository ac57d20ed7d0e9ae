#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "game/platform/kx_java_class.h"
#include "game/platform/notification_data.h"
#include "game/util/class_state.h"
#include "game/util/date_time.h"

namespace game {

// Local notifications, shown by the plugin class
// com.kxcorekit.KxNotificationManager.KxNotificationManager: scheduled by key and id with the
// settings' look, repeating every few days, cancelled by key. The fire date goes as ISO 8601 with
// its UTC offset, so it names one moment wherever it is read. Scheduling before Init does Init
// first; a notification without key, id or title, or with a negative repeat, is refused (logged).
class KxNotificationManager {
 public:
  static constexpr const char* MethodInit = "KxNotificationInit";
  static constexpr const char* MethodScheduleLocalNotification = "KxNotificationScheduleLocalNotification";
  static constexpr const char* MethodCancelAllLocalNotificationWithKey =
      "KxNotificationCancelAllLocalNotificationWithKey";

  static void Init();
  // False when refused.
  static bool ScheduleLocalNotification(std::string_view notificationKey, std::string_view notificationId,
                                        std::string_view title, std::string_view description, const DateTime& fireDate,
                                        std::int32_t daysRepeat = 1);
  static bool ScheduleLocalNotification(const Modules::LocalNotifications::NotificationData& data);
  static void CancelAllLocalNotification(std::string_view notificationKey);

  // (alpha << 24) | (red << 16) | (green << 8) | blue, as a signed 32-bit number.
  static std::int32_t ColorInt(const engine::Color& color);

 private:
  static bool Schedule(std::string_view key, std::string_view id, std::string_view title, std::string_view description,
                       const DateTime& fireDate, std::int32_t daysRepeat, std::string_view factory);

  static ClassValue<KxJavaClass> plugin;
  static ClassValue<bool> initialized;
  static ClassValue<std::string> notificationIconTextureName;
  static ClassValue<std::string> viewIconTextureName;
  static ClassValue<std::string> viewBackgroundTextureName;
  static ClassValue<std::int32_t> titleColor;
  static ClassValue<std::int32_t> descriptionColor;
};

}  // namespace game
