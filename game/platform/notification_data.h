#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/util/date_time.h"

namespace game::Modules::LocalNotifications {

// One local notification: its group (Key), its id within the group, its texts, when it fires and
// every how many days it repeats (0: once), and the plugin class that builds a custom view (may be
// empty). Set through NotificationDataBuilder.
class NotificationData {
 public:
  const std::string& Key() const { return key_; }
  const std::string& Id() const { return id_; }
  const std::string& Title() const { return title_; }
  const std::string& Description() const { return description_; }
  const DateTime& FireDate() const { return fireDate_; }
  std::int32_t DaysRepeat() const { return daysRepeat_; }
  const std::string& CustomViewFactoryClassName() const { return customViewFactoryClassName_; }

 private:
  friend class NotificationDataBuilder;

  std::string key_;
  std::string id_;
  std::string title_;
  std::string description_;
  DateTime fireDate_;
  std::int32_t daysRepeat_ = 1;
  std::string customViewFactoryClassName_;
};

// Builds a notification step by step; Build can be called again.
class NotificationDataBuilder {
 public:
  NotificationDataBuilder& SetKey(std::string key);
  NotificationDataBuilder& SetId(std::string id);
  NotificationDataBuilder& SetTitle(std::string title);
  NotificationDataBuilder& SetDescription(std::string description);
  NotificationDataBuilder& SetFireDate(const DateTime& fireDate);
  NotificationDataBuilder& SetDaysRepeat(std::int32_t daysRepeat);
  NotificationDataBuilder& SetCustomViewFactoryClassName(std::string className);

  // None, with the first missing one of Key, Id and Title logged, when one is missing.
  std::optional<NotificationData> Build() const;

 private:
  NotificationData data_;
  bool hasKey_ = false, hasId_ = false, hasTitle_ = false;
};

}  // namespace game::Modules::LocalNotifications
