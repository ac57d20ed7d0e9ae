#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/desktop/data_lock.h"

namespace engine {

// Local notifications on a desktop: scheduled by key and id, kept in "notifications.json" in the
// data directory, and delivered when due while the game runs, to the window (a banner) and to the
// desktop's notification service. A repeating one moves on by its days; a one-off one is done. One
// that fell due while the game was closed is not shown late: a repeating one moves on to its next
// date, a one-off one is dropped.
//
// The file is kept as the preferences keep theirs: written whole or not at all; one instance of the
// game keeps it ("notifications.json.lock") and shows what falls due, a second one on the same data
// directory reads it and neither writes it nor shows anything (the first does); a file that cannot
// be read is kept as it is and not written over; one that is not a schedule is set aside as
// "notifications.json.corrupt-<time>"; an entry of the wrong shape is dropped alone, said with the
// file and the field.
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

  // Moments a schedule holds lie within this many milliseconds of 1970 (10,000 years), so that
  // moving on by days never overflows.
  static constexpr std::int64_t kFarthestMillis = 315'576'000'000'000;
  // Days between repetitions, at most (a thousand years).
  static constexpr std::int32_t kMaxDaysRepeat = 365'250;

  // Loads the schedule and skips what fell due before `startMillis` (0: now).
  DesktopNotifications(std::filesystem::path dataDirectory, Deliver deliver, std::int64_t startMillis = 0);

  // The fire date as the plugin receives it: ISO 8601 with an offset ("2026-03-14T18:30:00+01:00",
  // "...Z") or milliseconds since 1970 as digits. None for anything else, and for moments beyond
  // kFarthestMillis.
  static std::optional<std::int64_t> ParseFireDate(std::string_view text);

  // Replaces a notification of the same key and id. False (logged) without key, id or title, with a
  // date beyond kFarthestMillis, or when another instance keeps the schedule.
  bool Schedule(Notification notification);
  void CancelAllWithKey(std::string_view key);
  // Delivers what is due at `nowMillis` (0: now).
  void DeliverDue(std::int64_t nowMillis = 0);

  std::vector<Notification> Scheduled() const;
  std::filesystem::path File() const { return file_; }
  // Another instance of the game keeps the schedule: this one writes and shows nothing.
  bool InUseElsewhere() const { return lock_.InUseElsewhere(); }

 private:
  void Load();
  void Store() const;
  // A repeating notification's next date after `nowMillis`; false for a one-off one.
  static bool MoveOn(Notification& n, std::int64_t nowMillis);

  std::filesystem::path file_;
  Deliver deliver_;
  DataLock lock_;
  bool unreadable_ = false;  // the file could not be read at start: it is not written over
  mutable std::mutex mutex_;
  std::vector<Notification> scheduled_;
};

}  // namespace engine
