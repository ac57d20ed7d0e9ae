// The notification schedule's file: loading never throws, every notification it keeps is one the
// schedule can hold (dates and repetitions in range, so moving on never overflows), delivering what
// is due works through any of them, and what the schedule writes it reads back.
#include "engine/desktop/desktop_notifications.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::int64_t kStart = 1'773'489'600'000;  // 2026-03-14 12:00 UTC
constexpr std::int64_t kDay = 86'400'000;

struct Setup {
  Setup() { fuzz::QuietLog(); }
  engine::test::TempDir dir;
};

bool Holdable(const engine::DesktopNotifications::Notification& n) {
  using N = engine::DesktopNotifications;
  return !n.key.empty() && !n.id.empty() && n.fireAtMillis >= -N::kFarthestMillis &&
         n.fireAtMillis <= N::kFarthestMillis && n.daysRepeat >= 0 && n.daysRepeat <= N::kMaxDaysRepeat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  const auto dir = setup.dir.Path() / "run";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  setup.dir.Write("run/notifications.json", std::string(fuzz::Text(data, size)));
  std::size_t kept = 0;
  {
    int shown = 0;
    engine::DesktopNotifications n(
        dir, [&](const auto&) { ++shown; }, kStart);
    for (const auto& x : n.Scheduled()) fuzz::Require(Holdable(x));
    n.DeliverDue(kStart + 3 * kDay);
    for (const auto& x : n.Scheduled()) fuzz::Require(Holdable(x) && x.fireAtMillis > kStart + 3 * kDay);
    engine::DesktopNotifications::Notification extra;
    extra.key = "fuzz";
    extra.id = "extra";
    extra.title = "t";
    extra.fireAtMillis = kStart + 10 * kDay;
    fuzz::Require(n.Schedule(extra));  // written whole
    kept = n.Scheduled().size();
  }
  engine::DesktopNotifications back(dir, {}, kStart + 3 * kDay);
  fuzz::Require(back.Scheduled().size() == kept);
  return 0;
}
