/*
 * Holds a list of timed notifications in memory and mirrors it as a whole to a JSON file. The
 * constructor takes the file lock, loads the list and moves past entries on, so nothing that fell
 * due before the start is delivered. After that, scheduling, cancelling and delivering change the
 * list under one mutex and rewrite the file when it changed. No timer runs here: a notification
 * appears when a caller next invokes DeliverDue after its moment.
 */
#include "engine/desktop/desktop_notifications.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/iso8601.h"
#include "engine/core/log.h"
#include "engine/desktop/data_file.h"
#include "engine/desktop/json_fields.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// 64-bit, so that a product with a day count is too: 25 days are already 2,160,000,000 ms, more
// than 32 signed bits hold.
constexpr std::int64_t kDayMillis = 24LL * 3600 * 1000;

// Wall-clock time, because fire dates are saved and compared again in later runs, where a steady
// clock's readings would mean nothing.
std::int64_t ClockMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::optional<std::int64_t> DesktopNotifications::ParseFireDate(std::string_view text) {
  std::optional<std::int64_t> at;
  // Eighteen digits fit in 64 bits, so stoll cannot throw for range. Digits alone count as
  // milliseconds even when they look like a date: "20260314" is about 5.6 hours after 1970.
  if (!text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string_view::npos) {
    at = std::stoll(std::string(text));
  } else {
    at = Iso8601::ParseMillis(text);
  }
  if (at && (*at < -kFarthestMillis || *at > kFarthestMillis)) return std::nullopt;
  return at;
}

// lock_ is built from file_, so file_ must stay declared before it in the class. The list is
// handled without the mutex, as no other thread can have the object yet.
DesktopNotifications::DesktopNotifications(fs::path dataDirectory, Deliver deliver, std::int64_t startMillis)
    : file_(std::move(dataDirectory) / "notifications.json"),
      deliver_(std::move(deliver)),
      lock_(file_.string() + ".lock") {
  if (lock_.InUseElsewhere())
    Log::Error("notifications: " + file_.string() +
               " is in use by another instance of the game; this one reads it, and that one shows what falls due");
  // Only under the lock: without it, a temporary could belong to a save the other instance is in
  // the middle of.
  if (lock_.Held()) DataFile::RemoveTemporaries(file_);
  Load();
  const std::int64_t start = startMillis ? startMillis : ClockMillis();
  bool changed = false;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->fireAtMillis > start) {
      ++it;
      continue;
    }
    changed = true;
    Log::Info("notification " + it->key + "/" + it->id + " fell due while the game was closed");
    if (MoveOn(*it, start)) {
      ++it;
    } else {
      it = scheduled_.erase(it);
    }
  }
  if (changed) Store();
}

// Needs nowMillis at or after the fire date, which both callers check. One day's repeat that is
// 2.5 days behind gives 2 + 1 = 3 periods and lands half a day ahead; exactly on time still moves
// one period, so the result is later than now. Periods are exact multiples of 24 hours, not
// calendar days. On false the entry is to be erased.
bool DesktopNotifications::MoveOn(Notification& n, std::int64_t nowMillis) {
  if (n.daysRepeat <= 0) return false;
  const std::int64_t period = n.daysRepeat * kDayMillis;
  const std::int64_t behind = nowMillis - n.fireAtMillis;
  n.fireAtMillis += (behind / period + 1) * period;
  return n.fireAtMillis <= kFarthestMillis;  // beyond: it never comes again
}

void DesktopNotifications::Load() {
  const DataFile::Contents c = DataFile::Read(file_);
  if (c.state == DataFile::State::Missing) return;
  if (c.state == DataFile::State::Unreadable) {
    // Not corruption: it may read again at the next launch, so it stays and is not written over.
    unreadable_ = true;
    Log::Error("notifications: " + file_.string() + " cannot be read (" + c.error +
               "); the schedule starts empty, the file is kept and this run will not save the schedule");
    return;
  }
  // Parsing without exceptions yields a discarded value on bad text, and an oversized file yields
  // null; neither is an array, so both take the branch below.
  json j = c.state == DataFile::State::Read ? json::parse(c.text, nullptr, false) : json();
  if (!j.is_array()) {
    const std::string why = c.state == DataFile::State::TooLarge ? "larger than 16 MiB"
                            : j.is_discarded()                   ? "not valid JSON"
                                                                 : "not a list of notifications";
    std::string where = "left for the instance of the game that keeps it";
    if (lock_.Held()) {
      std::string error;
      const fs::path aside = DataFile::SetAside(file_, &error);
      where = aside.empty() ? "it could not be set aside: " + error : "the file is kept as " + aside.string();
    }
    Log::Error("notifications: " + file_.string() + " is not a schedule (" + why + "); the schedule starts empty, " +
               where);
    return;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    Notification n;
    JsonFields f(j[i], "/" + std::to_string(i));
    // The two ranges keep MoveOn's arithmetic within 64 bits, whatever the file says.
    f.Required("key", n.key)
        .Required("id", n.id)
        .Optional("title", n.title)
        .Optional("description", n.description)
        .Required("fireAt", n.fireAtMillis, -kFarthestMillis, kFarthestMillis)
        .Optional("daysRepeat", n.daysRepeat, 0, kMaxDaysRepeat)
        .Optional("icon", n.iconName)
        .Optional("viewIcon", n.viewIconName)
        .Optional("viewBackground", n.viewBackgroundName)
        .Optional("titleColor", n.titleColor)
        .Optional("descriptionColor", n.descriptionColor)
        .Optional("customViewFactory", n.customViewFactory);
    if (f.Ok()) {
      scheduled_.push_back(std::move(n));
    } else {
      // The dropped entry stays in the file until the next save, which writes only the list in
      // memory.
      Log::Warning("notifications: " + file_.string() + ": at " + f.Error() + "; the notification is dropped");
    }
  }
}

// Takes no lock itself: callers hold the mutex, which is not recursive, except the constructor. A
// failed save leaves the list as it is, and the next successful one writes it all.
void DesktopNotifications::Store() const {
  json j = json::array();
  for (const Notification& n : scheduled_)
    j.push_back({{"key", n.key},
                 {"id", n.id},
                 {"title", n.title},
                 {"description", n.description},
                 {"fireAt", n.fireAtMillis},
                 {"daysRepeat", n.daysRepeat},
                 {"icon", n.iconName},
                 {"viewIcon", n.viewIconName},
                 {"viewBackground", n.viewBackgroundName},
                 {"titleColor", n.titleColor},
                 {"descriptionColor", n.descriptionColor},
                 {"customViewFactory", n.customViewFactory}});
  // The write is tried only when neither earlier reason applies. Its dump replaces invalid UTF-8,
  // where the default handler would throw.
  std::string why;
  if (!lock_.Held()) {
    why = file_.string() + " is in use by another instance of the game";
  } else if (unreadable_) {
    why = file_.string() + " could not be read at start and is kept as it was";
  } else if (DataFile::Write(file_, j.dump(1, ' ', false, json::error_handler_t::replace), &why)) {
    return;
  }
  Log::Warning("notifications: the schedule is not saved: " + why);
}

// True means the list holds the notification; a failed save is only logged. A date already past is
// accepted and goes out at the next DeliverDue.
bool DesktopNotifications::Schedule(Notification notification) {
  if (notification.key.empty() || notification.id.empty() || notification.title.empty()) {
    Log::Error("notification not scheduled: it needs a key, an id and a title");
    return false;
  }
  if (notification.fireAtMillis < -kFarthestMillis || notification.fireAtMillis > kFarthestMillis ||
      notification.daysRepeat < 0 || notification.daysRepeat > kMaxDaysRepeat) {
    Log::Error("notification " + notification.key + "/" + notification.id +
               " not scheduled: its date or its repetition is out of range");
    return false;
  }
  if (lock_.InUseElsewhere()) {
    Log::Error("notification " + notification.key + "/" + notification.id + " not scheduled: " + file_.string() +
               " is in use by another instance of the game");
    return false;
  }
  std::lock_guard lock(mutex_);
  // Must come before the move below, since the comparison reads the new key and id.
  std::erase_if(scheduled_,
                [&](const Notification& n) { return n.key == notification.key && n.id == notification.id; });
  scheduled_.push_back(std::move(notification));
  Store();
  return true;
}

void DesktopNotifications::CancelAllWithKey(std::string_view key) {
  if (lock_.InUseElsewhere()) {
    Log::Error("notifications of " + std::string(key) + " not cancelled: " + file_.string() +
               " is in use by another instance of the game");
    return;
  }
  std::lock_guard lock(mutex_);
  // The file is rewritten only if something was removed.
  if (std::erase_if(scheduled_, [&](const Notification& n) { return n.key == key; }) > 0) Store();
}

void DesktopNotifications::DeliverDue(std::int64_t nowMillis) {
  // The instance that keeps the schedule shows it; two would show each notification twice.
  if (lock_.InUseElsewhere()) return;
  const std::int64_t now = nowMillis ? nowMillis : ClockMillis();
  std::vector<Notification> due;
  {
    std::lock_guard lock(mutex_);
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
      if (it->fireAtMillis > now) {
        ++it;
        continue;
      }
      // Copied before MoveOn changes the date, so the receiver and the sort below see the moment
      // it was due. Several missed repetitions give one delivery.
      due.push_back(*it);
      if (MoveOn(*it, now)) {
        ++it;
      } else {
        it = scheduled_.erase(it);
      }
    }
    if (!due.empty()) Store();
  }
  // The mutex is released by now, so a receiver may schedule or cancel without deadlock. A cancel
  // arriving here no longer stops what is already in this batch.
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireAtMillis < b.fireAtMillis; });
  for (const Notification& n : due)
    if (deliver_) deliver_(n);
}

std::vector<DesktopNotifications::Notification> DesktopNotifications::Scheduled() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

}  // namespace engine
