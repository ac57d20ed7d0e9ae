/*
 * Schedules and cancels local notifications through the plugin class. Init copies the picture
 * names and colours from the settings into static fields and then calls the plugin's own init
 * method; scheduling sends those fields along with the notification's texts, date and repeat. Both
 * ScheduleLocalNotification overloads end in Schedule, which checks the input. Settings changed
 * after Init take effect only when Init runs again.
 */
#include "game/platform/kx_notification_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/platform/iso8601.h"
#include "game/platform/kx_notification_settings.h"

namespace game {

ClassValue<KxJavaClass> KxNotificationManager::plugin{
    KxJavaClass("com.kxcorekit.KxNotificationManager.KxNotificationManager")};
ClassValue<bool> KxNotificationManager::initialized;
ClassValue<std::string> KxNotificationManager::notificationIconTextureName;
ClassValue<std::string> KxNotificationManager::viewIconTextureName;
ClassValue<std::string> KxNotificationManager::viewBackgroundTextureName;
ClassValue<std::int32_t> KxNotificationManager::titleColor;
ClassValue<std::int32_t> KxNotificationManager::descriptionColor;

namespace {
std::string NameOf(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) return "";
  // The plugin looks the picture up among its own resources by its leaf name.
  const std::string& name = texture->Name();
  // For "icons/bell" the last slash is at index 5 and the result is "bell"; a name without a slash
  // is kept whole.
  const auto slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}
// A picture that is not set goes to the plugin as a null, still marked as a String argument, not
// as an empty string.
engine::JavaValue NameValue(const std::string& name) {
  return name.empty() ? engine::JavaValue::Null(engine::JavaKind::String) : engine::JavaValue(name);
}
}  // namespace

std::int32_t KxNotificationManager::ColorInt(const engine::Color& c) {
  // Clamping first keeps a value such as 1.2 at 255, so it cannot spill into the neighbouring
  // channel. A value of 0.5 gives 127.5, which rounds to 128.
  auto channel = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // Packed as unsigned because an alpha of 128 or more sets the top bit. Opaque red is 0xFFFF0000,
  // which reads as -65536 once signed.
  const std::uint32_t packed = channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
  return static_cast<std::int32_t>(packed);
}

void KxNotificationManager::Init() {
  KxNotificationSettings* settings = KxNotificationSettings::Instance();
  notificationIconTextureName = NameOf(settings->NotificationIconTexture());
  viewIconTextureName = NameOf(settings->ViewIconTexture());
  viewBackgroundTextureName = NameOf(settings->ViewBackgroundTexture());
  titleColor = ColorInt(settings->TitleColor());
  descriptionColor = ColorInt(settings->DescriptionColor());
  // Set without regard to how the plugin call goes, so later Schedule calls do not run Init again.
  initialized = true;
  plugin->CallStatic(MethodInit);
}

bool KxNotificationManager::Schedule(std::string_view key, std::string_view id, std::string_view title,
                                     std::string_view description, const DateTime& fireDate, std::int32_t daysRepeat,
                                     std::string_view factory) {
  // These checks come before Init, so a refused notification neither reads the settings nor
  // reaches the plugin. An empty description is allowed, and so is a repeat of 0.
  if (key.empty() || id.empty() || title.empty() || daysRepeat < 0) {
    engine::Log::Error(fmt::format("notification \"{}\"/\"{}\" not scheduled: {}", key, id,
                                   daysRepeat < 0 ? "a negative repeat" : "it needs a key, an id and a title"));
    return false;
  }
  // The look comes from the settings; without Init it would go out transparent and nameless.
  if (!initialized) Init();
  // The arguments go by position, so their order has to match what the plugin method expects.
  plugin->CallStatic(
      MethodScheduleLocalNotification,
      {key, id, NameValue(notificationIconTextureName), NameValue(viewIconTextureName),
       NameValue(viewBackgroundTextureName), title, titleColor.Get(), description, descriptionColor.Get(),
       Iso8601::WithOffset(fireDate), daysRepeat,
       factory.empty() ? engine::JavaValue::Null(engine::JavaKind::String) : engine::JavaValue(factory)});
  // True means the request passed the checks and was handed over; the plugin call returns no
  // result to test.
  return true;
}

bool KxNotificationManager::ScheduleLocalNotification(std::string_view notificationKey, std::string_view notificationId,
                                                      std::string_view title, std::string_view description,
                                                      const DateTime& fireDate, std::int32_t daysRepeat) {
  // The empty factory name becomes a null argument in Schedule.
  return Schedule(notificationKey, notificationId, title, description, fireDate, daysRepeat, "");
}

bool KxNotificationManager::ScheduleLocalNotification(const Modules::LocalNotifications::NotificationData& data) {
  return Schedule(data.Key(), data.Id(), data.Title(), data.Description(), data.FireDate(), data.DaysRepeat(),
                  data.CustomViewFactoryClassName());
}

// Does not run Init, as it uses none of the fields Init fills.
void KxNotificationManager::CancelAllLocalNotification(std::string_view notificationKey) {
  plugin->CallStatic(MethodCancelAllLocalNotificationWithKey, {notificationKey});
}

}  // namespace game
