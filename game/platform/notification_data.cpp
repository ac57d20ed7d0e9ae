/*
 * Collects a notification's fields in one NotificationData through chained setters, then checks it
 * and hands out a copy. Key, Id and Title each raise a flag when set, and Build refuses while one
 * is down. The other fields are optional and keep the defaults of NotificationData.
 */
#include "game/platform/notification_data.h"

#include "engine/core/log.h"

namespace game::Modules::LocalNotifications {

NotificationDataBuilder& NotificationDataBuilder::SetKey(std::string key) {
  data_.key_ = std::move(key);
  // A flag, not a test for empty text: an empty key counts as set.
  hasKey_ = true;
  return *this;
}

NotificationDataBuilder& NotificationDataBuilder::SetId(std::string id) {
  data_.id_ = std::move(id);
  hasId_ = true;
  return *this;
}

NotificationDataBuilder& NotificationDataBuilder::SetTitle(std::string title) {
  data_.title_ = std::move(title);
  hasTitle_ = true;
  return *this;
}

NotificationDataBuilder& NotificationDataBuilder::SetDescription(std::string description) {
  data_.description_ = std::move(description);
  return *this;
}

NotificationDataBuilder& NotificationDataBuilder::SetFireDate(const DateTime& fireDate) {
  data_.fireDate_ = fireDate;
  return *this;
}

NotificationDataBuilder& NotificationDataBuilder::SetDaysRepeat(std::int32_t daysRepeat) {
  data_.daysRepeat_ = daysRepeat;
  return *this;
}

NotificationDataBuilder& NotificationDataBuilder::SetCustomViewFactoryClassName(std::string className) {
  data_.customViewFactoryClassName_ = std::move(className);
  return *this;
}

std::optional<NotificationData> NotificationDataBuilder::Build() const {
  // With only the title set this names Key; Id comes up once Key is there.
  const char* missing = !hasKey_ ? "Key" : !hasId_ ? "Id" : !hasTitle_ ? "Title" : nullptr;
  if (missing) {
    engine::Log::Error(std::string("NotificationDataBuilder: ") + missing + " is not set");
    return std::nullopt;
  }
  // A copy, so setters called later do not change notifications already built.
  return data_;
}

}  // namespace game::Modules::LocalNotifications
