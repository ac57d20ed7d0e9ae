/*
 * Keeps a schedule of notifications in memory, mirrored in a JSON file, and hands those that fall
 * due to a callback. The constructor loads the file and settles what fell due earlier; after that
 * DeliverDue has to be called for anything to fire. Schedule, CancelAllWithKey, DeliverDue and
 * Scheduled take the mutex themselves, whereas Store and MoveOn do not and rely on their caller
 * holding it. Times are milliseconds since 1970 in UTC.
 */
#include "engine/java/desktop_notifications.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr std::int64_t kDayMillis = 24LL * 3600 * 1000;

std::int64_t ClockMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of its year and needs no special
  // case.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0 to
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
  // and doe 135080; 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::optional<std::int64_t> DesktopNotifications::ParseFireDate(std::string_view text) {
  // Plain digits are taken as milliseconds since 1970. Eighteen digits always fit in 64 bits, so
  // stoll cannot throw on overflow.
  if (!text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string_view::npos)
    return std::stoll(std::string(text));
  // YYYY-MM-DDThh:mm:ss[.fff](Z|+hh:mm|-hh:mm)
  int y, mo, d, h, mi, s;
  int consumed = 0;
  const std::string t(text);
  // The width in %2d is only a maximum, so the consumed length is checked too: 2024-1-5T07:30:00
  // fills six fields but is 17 characters long, and is refused.
  if (std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6 || consumed != 19)
    return std::nullopt;
  // Second 60 is let through for leap seconds and counts as the first second of the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  std::string_view rest = text.substr(19);
  std::int64_t millis = 0;
  if (rest.starts_with('.')) {
    std::size_t n = 1;
    int digits = 0;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') {
      // Digits beyond the third are read but dropped, so .1239 gives 123.
      if (digits < 3) millis = millis * 10 + (rest[n] - '0');
      ++digits;
      ++n;
    }
    if (digits == 0) return std::nullopt;
    // Short fractions are padded to milliseconds: .5 gives 5, then 500.
    for (int k = digits; k < 3; ++k) millis *= 10;
    rest.remove_prefix(n);
  }
  std::int64_t offsetMinutes = 0;
  if (rest == "Z") {
  } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
    int oh, om;
    if (std::sscanf(std::string(rest.substr(1)).c_str(), "%2d:%2d", &oh, &om) != 2 || oh > 23 || om > 59)
      return std::nullopt;
    offsetMinutes = (rest[0] == '-' ? -1 : 1) * (oh * 60 + om);
  } else {
    return std::nullopt;  // a date without its offset is no moment
  }
  const std::int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  // The offset is subtracted to get from local time to UTC: 1970-01-02T01:00:00+01:00 is 1440
  // minutes, or 86400000.
  return ((days * 24 + h) * 60 + mi - offsetMinutes) * 60000 + s * 1000LL + millis;
}

// A startMillis of 0 means the current clock. What fell due before the start is only logged, not
// delivered: a repeating entry moves to its next time and a one-time entry is removed.
DesktopNotifications::DesktopNotifications(fs::path dataDirectory, Deliver deliver, std::int64_t startMillis)
    : file_(std::move(dataDirectory) / "notifications.json"), deliver_(std::move(deliver)) {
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

// Moves a repeating entry past nowMillis and returns false for a one-time entry, which tells the
// caller to erase it. The entry must already be due.
bool DesktopNotifications::MoveOn(Notification& n, std::int64_t nowMillis) {
  if (n.daysRepeat <= 0) return false;
  const std::int64_t period = n.daysRepeat * kDayMillis;
  const std::int64_t behind = nowMillis - n.fireAtMillis;
  // Keeps the original time of day and skips missed rounds: due at day 0, repeating daily, with
  // now at day 2.5, it moves 3 days. An entry due exactly now moves one full period.
  n.fireAtMillis += (behind / period + 1) * period;
  return true;
}

void DesktopNotifications::Load() {
  std::ifstream in(file_);
  if (!in) return;
  // With exceptions turned off, broken JSON comes back as a discarded value, tested below.
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_array()) {
    Log::Warning("notifications: " + file_.string() + " is unreadable; the schedule starts empty");
    return;
  }
  for (const json& e : j) {
    // value() throws on anything but an object, so other elements are skipped first.
    if (!e.is_object()) continue;
    Notification n;
    n.key = e.value("key", "");
    n.id = e.value("id", "");
    n.title = e.value("title", "");
    n.description = e.value("description", "");
    n.fireAtMillis = e.value("fireAt", std::int64_t{0});
    n.daysRepeat = e.value("daysRepeat", 0);
    n.iconName = e.value("icon", "");
    n.viewIconName = e.value("viewIcon", "");
    n.viewBackgroundName = e.value("viewBackground", "");
    n.titleColor = e.value("titleColor", 0);
    n.descriptionColor = e.value("descriptionColor", 0);
    n.customViewFactory = e.value("customViewFactory", "");
    if (!n.key.empty() && !n.id.empty()) scheduled_.push_back(std::move(n));
  }
}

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
  std::string why;
  // The replace handler swaps invalid UTF-8 for a substitute character, where the default would
  // throw. A failed write is only logged and the schedule in memory stays in force.
  if (!WriteFileAtomically(file_, j.dump(1, ' ', false, json::error_handler_t::replace), &why))
    Log::Warning("notifications: the schedule is not saved: " + why);
}

bool DesktopNotifications::Schedule(Notification notification) {
  if (notification.key.empty() || notification.id.empty() || notification.title.empty()) {
    Log::Error("notification not scheduled: it needs a key, an id and a title");
    return false;
  }
  std::lock_guard lock(mutex_);
  // The same key and id replace the earlier entry. This must come before the move below, as the
  // comparison still reads the notification.
  std::erase_if(scheduled_, [&](const Notification& n) { return n.key == notification.key && n.id == notification.id; });
  scheduled_.push_back(std::move(notification));
  Store();
  return true;
}

void DesktopNotifications::CancelAllWithKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (std::erase_if(scheduled_, [&](const Notification& n) { return n.key == key; }) > 0) Store();
}

void DesktopNotifications::DeliverDue(std::int64_t nowMillis) {
  const std::int64_t now = nowMillis ? nowMillis : ClockMillis();
  std::vector<Notification> due;
  {
    std::lock_guard lock(mutex_);
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
      if (it->fireAtMillis > now) {
        ++it;
        continue;
      }
      // Copied before MoveOn changes it, so the callback sees the time it was due. A repeating
      // entry several periods late is delivered once.
      due.push_back(*it);
      if (MoveOn(*it, now)) {
        ++it;
      } else {
        it = scheduled_.erase(it);
      }
    }
    if (!due.empty()) Store();
  }
  // Delivery runs oldest first and outside the lock, so the callback may call Schedule or
  // CancelAllWithKey without blocking on the mutex. Entries with equal times come in no fixed
  // order.
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireAtMillis < b.fireAtMillis; });
  for (const Notification& n : due)
    if (deliver_) deliver_(n);
}

std::vector<DesktopNotifications::Notification> DesktopNotifications::Scheduled() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

}  // namespace engine
