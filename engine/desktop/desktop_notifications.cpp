#include "engine/desktop/desktop_notifications.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/iso8601.h"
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

}  // namespace

std::optional<std::int64_t> DesktopNotifications::ParseFireDate(std::string_view text) {
  if (!text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string_view::npos)
    return std::stoll(std::string(text));
  return Iso8601::ParseMillis(text);
}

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

bool DesktopNotifications::MoveOn(Notification& n, std::int64_t nowMillis) {
  if (n.daysRepeat <= 0) return false;
  const std::int64_t period = n.daysRepeat * kDayMillis;
  const std::int64_t behind = nowMillis - n.fireAtMillis;
  n.fireAtMillis += (behind / period + 1) * period;
  return true;
}

void DesktopNotifications::Load() {
  std::ifstream in(file_);
  if (!in) return;
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_array()) {
    Log::Warning("notifications: " + file_.string() + " is unreadable; the schedule starts empty");
    return;
  }
  for (const json& e : j) {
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
  if (!WriteFileAtomically(file_, j.dump(1, ' ', false, json::error_handler_t::replace), &why))
    Log::Warning("notifications: the schedule is not saved: " + why);
}

bool DesktopNotifications::Schedule(Notification notification) {
  if (notification.key.empty() || notification.id.empty() || notification.title.empty()) {
    Log::Error("notification not scheduled: it needs a key, an id and a title");
    return false;
  }
  std::lock_guard lock(mutex_);
  std::erase_if(scheduled_,
                [&](const Notification& n) { return n.key == notification.key && n.id == notification.id; });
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
      due.push_back(*it);
      if (MoveOn(*it, now)) {
        ++it;
      } else {
        it = scheduled_.erase(it);
      }
    }
    if (!due.empty()) Store();
  }
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.fireAtMillis < b.fireAtMillis; });
  for (const Notification& n : due)
    if (deliver_) deliver_(n);
}

std::vector<DesktopNotifications::Notification> DesktopNotifications::Scheduled() const {
  std::lock_guard lock(mutex_);
  return scheduled_;
}

}  // namespace engine
