#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Local notifications on a desktop: scheduled by key and id, kept in "notifications.json" in the
// data directory (written whole or not at all), and delivered when due while the game runs, to the
// window (a banner) and to the desktop's notification service. A repeating one moves on by its
// days; a one-off one is done. One that fell due while the game was closed is not shown late: a
// repeating one moves on to its next date, a one-off one is dropped.
class DesktopNotifications {
 public:
  struct Notification {
    std::string key;
    std::string id;
    std::string title;
    std::string description;
    std::int64_t fireAtMillis = 0;  // since 1970-01-01 UTC
    std::int32_t daysRepeat = 0;    // 0: once
    std::string iconName;
    std::string viewIconName;
    std::string viewBackgroundName;
    std::int32_t titleColor = 0;  // (alpha << 24) | (red << 16) | (green << 8) | blue
    std::int32_t descriptionColor = 0;
    std::string customViewFactory;
  };
  // Where a due notification goes: the window's banner, the desktop's service.
  using Deliver = std::function<void(const Notification&)>;

  // Loads the schedule and skips what fell due before `startMillis` (0: now).
  DesktopNotifications(std::filesystem::path dataDirectory, Deliver deliver, std::int64_t startMillis = 0);

  // The fire date as the plugin receives it: ISO 8601 with an offset ("2026-03-14T18:30:00+01:00",
  // "...Z") or milliseconds since 1970 as digits. None for anything else.
  static std::optional<std::int64_t> ParseFireDate(std::string_view text);

  // Replaces a notification of the same key and id. False (logged) without key, id or title.
  bool Schedule(Notification notification);
  void CancelAllWithKey(std::string_view key);
  // Delivers what is due at `nowMillis` (0: now).
  void DeliverDue(std::int64_t nowMillis = 0);

  std::vector<Notification> Scheduled() const;
  std::filesystem::path File() const { return file_; }

 private:
  void Load();
  void Store() const;
  // A repeating notification's next date after `nowMillis`; false for a one-off one.
  static bool MoveOn(Notification& n, std::int64_t nowMillis);

  std::filesystem::path file_;
  Deliver deliver_;
  mutable std::mutex mutex_;
  std::vector<Notification> scheduled_;
};

}  // namespace engine
