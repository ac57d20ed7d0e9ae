// Local notifications on a desktop: the schedule kept in the data directory, what falls due, and a
// notification reaching the desktop's notification service over D-Bus (a private bus and a small
// service of the test's own).
#include "engine/desktop/desktop_notifications.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/desktop/dbus_notifier.h"
#include "engine/desktop/kx_desktop_plugin.h"
#include "engine/java/desktop_host.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

using N = DesktopNotifications::Notification;
constexpr std::int64_t kStart = 1'773'489'600'000;  // 2026-03-14 12:00 UTC
constexpr std::int64_t kDay = 86'400'000;

N Make(std::string key, std::string id, std::int64_t at, int days = 0) {
  N n;
  n.key = std::move(key);
  n.id = std::move(id);
  n.title = "Your gold is waiting";
  n.description = "The piles refill every day.";
  n.fireAtMillis = at;
  n.daysRepeat = days;
  return n;
}

// Due times are offsets from kStart: once/hello at 30 s, daily/streak at 90 s, daily/gold at 60 s
// and then at 120 s once it is scheduled again. Key and id together name an entry, so streak does
// not replace gold though both have the key daily, and three entries remain.
TEST(DesktopNotificationsTest, ScheduledByKeyDueOnTimeRepeatingByDaysAndKept) {
  test::TempDir dir;
  std::vector<std::string> shown;
  auto deliver = [&](const N& n) { shown.push_back(n.key + "/" + n.id); };
  {
    // The braces end this instance before the next one opens the same directory; while it lived,
    // the other could read the schedule but not change it.
    DesktopNotifications notifications(dir.Path(), deliver, kStart);
    EXPECT_TRUE(notifications.Schedule(Make("daily", "gold", kStart + 60'000, 1)));
    EXPECT_TRUE(notifications.Schedule(Make("once", "hello", kStart + 30'000)));
    EXPECT_TRUE(notifications.Schedule(Make("daily", "streak", kStart + 90'000)));
    EXPECT_TRUE(notifications.Schedule(Make("daily", "gold", kStart + 120'000, 1))) << "same key and id: replaced";
    ScopedLogCapture log;
    EXPECT_FALSE(notifications.Schedule(Make("", "x", kStart)));
    EXPECT_EQ(notifications.Scheduled().size(), 3u);
    // 100 s is past gold's first time and short of its second, so gold would appear here if the
    // replacement had not taken effect.
    notifications.DeliverDue(kStart + 100'000);
    EXPECT_EQ(shown, (std::vector<std::string>{"once/hello", "daily/streak"}));
    // The one-offs left the schedule when they were shown. Gold repeats, so it stays, due at 120 s
    // plus one day.
    notifications.DeliverDue(kStart + 200'000);
    EXPECT_EQ(shown.back(), "daily/gold");
    ASSERT_EQ(notifications.Scheduled().size(), 1u);
    EXPECT_EQ(notifications.Scheduled()[0].fireAtMillis, kStart + 120'000 + kDay) << "moved on by its days";
    notifications.Schedule(Make("weekly", "w", kStart + 7 * kDay, 7));
  }
  // The next run reads the schedule; what fell due while it was closed is not shown late.
  shown.clear();
  // Gold was stored for day 1 plus 120 s. Opened on day 3, the schedule steps it over days 1 and 2
  // to day 3 plus 120 s, the first moment still ahead.
  DesktopNotifications later(dir.Path(), deliver, kStart + 3 * kDay);
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(later.Scheduled().size(), 2u);
  EXPECT_EQ(later.Scheduled()[0].fireAtMillis, kStart + 120'000 + 3 * kDay) << "a missed repeat moves on";
  later.CancelAllWithKey("daily");
  ASSERT_EQ(later.Scheduled().size(), 1u);
  EXPECT_EQ(later.Scheduled()[0].key, "weekly");
}

TEST(DesktopNotificationsTest, FireDatesAreMomentsInIso8601OrMilliseconds) {
  // One moment written in several ways: 15:00 at +03:00 and 07:30 at -04:30 are both 12:00 UTC,
  // and .250 adds 250 ms.
  EXPECT_EQ(DesktopNotifications::ParseFireDate("2026-03-14T12:00:00Z"), kStart);
  EXPECT_EQ(DesktopNotifications::ParseFireDate("2026-03-14T15:00:00+03:00"), kStart);
  EXPECT_EQ(DesktopNotifications::ParseFireDate("2026-03-14T07:30:00.250-04:30"), kStart + 250);
  EXPECT_EQ(DesktopNotifications::ParseFireDate("1773489600000"), kStart);
  // Refused rather than guessed: no text, a space in place of the T, no offset (the moment would
  // depend on a time zone), a day-first date, month 13, and an offset cut short to +3.
  for (const char* bad : {"", "2026-03-14 12:00:00", "2026-03-14T12:00:00", "14/03/2026 12:00:00",
                          "2026-13-14T12:00:00Z", "2026-03-14T12:00:00+3"})
    EXPECT_FALSE(DesktopNotifications::ParseFireDate(bad)) << bad;
}

// Binary mode keeps the bytes as they are on disk, which the comparison with a damaged file
// further down needs.
std::string ScheduleText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two games on one data directory: the first keeps the schedule and shows what falls due; the
// second reads it and neither writes it nor shows the same notification again.
TEST(DesktopNotificationsTest, TwoGamesOnOneDataDirectoryShowAOneOffNotificationOnce) {
  test::TempDir dir;
  int shown = 0;
  auto deliver = [&](const N&) { ++shown; };
  // Both objects live to the end of the test, which makes them two games at once. The first to
  // open the directory holds the schedule, so the order of construction matters.
  DesktopNotifications first(dir.Path(), deliver, kStart);
  ASSERT_TRUE(first.Schedule(Make("once", "hello", kStart + 1000)));
  const std::string schedule = ScheduleText(dir.Path() / "notifications.json");
  ScopedLogCapture log;
  DesktopNotifications second(dir.Path(), deliver, kStart);
  EXPECT_EQ(second.Scheduled().size(), 1u) << "it reads the schedule";
  EXPECT_FALSE(second.Schedule(Make("once", "other", kStart + 1000)));
  EXPECT_GE(log.Count("in use by another instance"), 1);
  // The second is asked first: if it delivered too, the count would be 2 after the first had its
  // turn.
  second.DeliverDue(kStart + 2000);
  first.DeliverDue(kStart + 2000);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(first.Scheduled().empty());
}

// The schedule file is the player's machine's to damage: nothing in it stops the game. A file that
// is not a schedule is set aside; an entry of the wrong shape is dropped alone, said with the file
// and the field; what is left is kept.
TEST(DesktopNotificationsTest, ABadScheduleFileNeverStopsTheGame) {
  // One damaged entry as JSON text, and the path the log must name for it: /0/id is the field id
  // of the entry at index 0.
  struct Case {
    std::string entry;
    std::string field;  // where the entry is wrong
  };
  // Some values have the right type but not the right range: 18446744073709551615 is 2^64 - 1,
  // past a signed 64-bit time; 4294967297 is 2^32 + 1, which cut to 32 bits would pass for a
  // repeat of 1 day; 4294901760 is above 2147483647, the largest signed 32-bit number.
  const Case cases[] = {
      {R"({"key": "k", "id": 2})", "/0/id"},
      {R"({"id": "i"})", "/0/key"},
      {R"({"key": "k", "id": "i", "title": "t", "fireAt": 1e30})", "/0/fireAt"},
      {R"({"key": "k", "id": "i", "title": "t", "fireAt": 1773489700000, "daysRepeat": 1e300})", "/0/daysRepeat"},
      {R"({"key": "k", "id": "i", "title": "t", "fireAt": -9223372036854775808, "daysRepeat": 1})", "/0/fireAt"},
      {R"({"key": "k", "id": "i", "title": "t", "fireAt": 18446744073709551615})", "/0/fireAt"},
      {R"({"key": "k", "id": "i", "title": "t", "fireAt": 1773489700000, "daysRepeat": 4294967297})", "/0/daysRepeat"},
      {R"({"key": "k", "id": "i", "title": "t", "fireAt": 1773489700000, "titleColor": 4294901760})", "/0/titleColor"},
      {R"({"key": "k", "id": "i", "title": "t", "fireAt": 1773489700000, "description": ["x"]})", "/0/description"},
      {R"({"key": "k", "id": "", "title": "t", "fireAt": 1773489700000})", "/0/id"},
      {R"(7)", "/0"},
  };
  const std::string good =
      R"({"key": "daily", "id": "gold", "title": "Your gold", "fireAt": 1773490000000, "daysRepeat": 1})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    test::TempDir dir;
    // The damaged entry comes first, so the reader has to go on past it to reach the good one.
    const auto file = dir.Write("notifications.json", "[" + c.entry + ", " + good + "]");
    ScopedLogCapture log;
    std::vector<std::string> shown;
    std::optional<DesktopNotifications> n;
    ASSERT_NO_THROW(n.emplace(
        dir.Path(), [&](const N& x) { shown.push_back(x.id); }, kStart));
    ASSERT_EQ(n->Scheduled().size(), 1u);
    EXPECT_EQ(n->Scheduled()[0].id, "gold");
    EXPECT_EQ(log.Count(file.string() + ": at " + c.field + ":"), 1) << "the file and the field";
    // By day 10 the repeat has fallen due ten times, 400 s past each of days 0 to 9. It is shown
    // once for all of them and moves to day 10 plus 400 s, the first moment still ahead.
    n->DeliverDue(kStart + 10 * kDay);
    EXPECT_EQ(shown, std::vector<std::string>{"gold"});
    EXPECT_EQ(n->Scheduled()[0].fireAtMillis, 1773490000000 + 10 * kDay);
  }
  // Bytes that are not JSON, valid JSON whose top level is an object and not an array, and an
  // array cut off after its bracket.
  for (const std::string& bad : {std::string("\x01 not json"), std::string(R"({"key": "k"})"), std::string("[")}) {
    SCOPED_TRACE(bad);
    test::TempDir dir;
    dir.Write("notifications.json", bad);
    ScopedLogCapture log;
    DesktopNotifications n(dir.Path(), {}, kStart);
    EXPECT_TRUE(n.Scheduled().empty());
    // The name ends in a time the test cannot know, so the copy is found by its prefix. Its text
    // must equal the damaged input byte for byte.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().filename().string().starts_with("notifications.json.corrupt-")) {
        ++aside;
        EXPECT_EQ(ScheduleText(e.path()), bad);
      }
    EXPECT_EQ(aside, 1) << "set aside as notifications.json.corrupt-<time>";
    EXPECT_TRUE(n.Schedule(Make("once", "hello", kStart + 1000)));
  }
}

// 253402300799999 is 9999-12-31T23:59:59.999Z, the last millisecond accepted. The refused number
// would still fit in 64 bits, so the limit is the calendar's and not the type's.
TEST(DesktopNotificationsTest, FireDatesBeyondTheYear9999AreRefused) {
  EXPECT_FALSE(DesktopNotifications::ParseFireDate("999999999999999999"));
  EXPECT_EQ(DesktopNotifications::ParseFireDate("253402300799999"), 253402300799999);
}

// A private session bus: dbus-daemon of its own, ended with the test.
class PrivateBus {
 public:
  // The daemon prints its address on descriptor 1, which the child has turned into the pipe, and
  // the parent reads the other end. If pipe, fork or exec fails the address stays empty, and the
  // tests skip on that.
  PrivateBus() {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the test, even one that aborts
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    char buffer[512];
    std::string text;
    // One read may bring part of the line, so pieces are gathered until the newline. If the daemon
    // cannot start, read returns 0 and ends the loop, which needs the parent's own copy of the
    // write end to be closed first.
    while (text.find('\n') == std::string::npos) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (const auto nl = text.find('\n'); nl != std::string::npos) address_ = text.substr(0, nl);
  }
  // The check matters: kill with a pid of -1 would signal every process it may. Waiting reaps the
  // child.
  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// org.freedesktop.Notifications, as a desktop runs it: takes Notify calls and answers each with an id.
class NotificationService {
 public:
  // The connection is private because this object closes it, which libdbus does not allow for a
  // shared one. Registering comes first, as the bus accepts no other call before it. DO_NOT_QUEUE
  // turns a name already owned into an immediate failure. The thread starts when all of this has
  // succeeded, so Running() tells whether the service is up.
  explicit NotificationService(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    c_ = dbus_connection_open_private(address.c_str(), &error);
    if (c_ && dbus_bus_register(c_, &error) &&
        dbus_bus_request_name(c_, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
      thread_ = std::thread([this] { Run(); });
    dbus_error_free(&error);
  }
  // The thread uses the connection, so it is joined before the connection is closed. A private
  // connection must be closed before its last reference goes.
  ~NotificationService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (c_) {
      dbus_connection_close(c_);
      dbus_connection_unref(c_);
    }
  }
  bool Running() const { return thread_.joinable(); }
  std::vector<std::string> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void Run() {
    dbus_uint32_t next = 1;
    while (!stop_) {
      // The wait ends after 20 ms even without traffic, so a stop is noticed soon. The same call
      // writes out replies queued on an earlier pass.
      dbus_connection_read_write(c_, 20);
      while (DBusMessage* m = dbus_connection_pop_message(c_)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
          // Notify passes application name, id to replace, icon, summary and body in this order;
          // later arguments are not read. The strings point into the message, so they are copied
          // before it is released.
          const char *app = "", *icon = "", *summary = "", *body = "";
          dbus_uint32_t replaces = 0;
          DBusMessageIter it;
          dbus_message_iter_init(m, &it);
          dbus_message_iter_get_basic(&it, &app);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &replaces);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &icon);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &summary);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &body);
          {
            std::lock_guard lock(mutex_);
            received_.push_back(std::string(app) + "|" + summary + "|" + body);
          }
          // The text is recorded before the reply is queued, so whoever holds the reply can
          // already find it in Received().
          DBusMessage* reply = dbus_message_new_method_return(m);
          const dbus_uint32_t id = next++;
          dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
          dbus_connection_send(c_, reply, nullptr);
          dbus_message_unref(reply);
        }
        dbus_message_unref(m);
      }
    }
  }
  DBusConnection* c_ = nullptr;
  // Set by the destructor and read by the thread, hence atomic; mutex_ guards received_. The
  // thread starts in the constructor's body, when the members declared after it already exist.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> received_;
};

TEST(DesktopNotificationsTest, ADueNotificationIsABannerInTheWindowAndReachesTheDesktopsService) {
  PrivateBus bus;
  if (bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon (package dbus)";
  NotificationService service(bus.Address());
  ASSERT_TRUE(service.Running());
  test::TempDir dir;
  KxDesktopSettings settings;
  settings.dataDirectory = dir.Path();
  // Points the plugin at the private bus, so the desktop running the tests shows nothing.
  settings.notificationBus = bus.Address();
  KxDesktopPlugin plugin(nullptr, settings);
  DesktopHost host;
  plugin.Register(host);
  // As the game schedules it: twelve arguments, the fire date a moment with its offset.
  host.CallStatic(
      *host.FindClass(KxDesktopPlugin::kNotificationClass), "KxNotificationScheduleLocalNotification",
      JavaArgs{"daily", "gold", JavaValue::Null(JavaKind::String), JavaValue::Null(JavaKind::String),
               JavaValue::Null(JavaKind::String), "Your gold is waiting", -65536, "The piles refill every day.",
               -16777216, "2026-03-14T15:00:00+03:00", 1, JavaValue::Null(JavaKind::String)});
  ASSERT_EQ(plugin.Notifications().Scheduled().size(), 1u);
  EXPECT_EQ(plugin.Notifications().Scheduled()[0].fireAtMillis, kStart);
  plugin.Notifications().DeliverDue(kStart + 1000);
  ASSERT_TRUE(plugin.Overlay().CurrentBanner());
  EXPECT_EQ(plugin.Overlay().CurrentBanner()->first, "Your gold is waiting");
  // Delivery over the bus need not be finished when DeliverDue returns, so the queue is flushed
  // before the service's side is read.
  plugin.DesktopNotifier().Flush();
  EXPECT_EQ(service.Received(), (std::vector<std::string>{"Ingot|Your gold is waiting|The piles refill every day."}));
  EXPECT_EQ(plugin.DesktopNotifier().Delivered(), 1);

  ScopedLogCapture log;
  host.CallStatic(*host.FindClass(KxDesktopPlugin::kNotificationClass), "KxNotificationScheduleLocalNotification",
                  JavaArgs{"daily", "bad", "", "", "", "t", 0, "d", 0, "3/14/2026 3:00:00 PM", 1, ""});
  EXPECT_EQ(log.Count("is neither ISO 8601 with an offset nor milliseconds since 1970"), 1);
}

// The bus takes only UTF-8: libdbus aborts the process on anything else. Text that is not UTF-8 goes
// with its bad bytes replaced, as the JVM host does.
TEST(DesktopNotificationsTest, TextThatIsNotUtf8ReachesTheServiceWithItsBadBytesReplaced) {
  PrivateBus bus;
  if (bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon (package dbus)";
  NotificationService service(bus.Address());
  ASSERT_TRUE(service.Running());
  DbusNotifier notifier(bus.Address());
  notifier.Send("gold \xff", "cut \xc3");
  // ED A0 80 encodes the surrogate U+D800, C0 AF is a two-byte form of a slash, and F4 90 80 80 is
  // U+110000, just past the last code point U+10FFFF.
  notifier.Send("\xed\xa0\x80 surrogate", "\xc0\xaf overlong, \xf4\x90\x80\x80 too high");
  notifier.Flush();
  // EF BF BD is U+FFFD. One stands for each bad byte and not for each bad sequence: three for the
  // surrogate, two for the overlong form, four for the last.
  EXPECT_EQ(service.Received(),
            (std::vector<std::string>{"Ingot|gold \xEF\xBF\xBD|cut \xEF\xBF\xBD",
                                      "Ingot|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD surrogate|\xEF\xBF\xBD\xEF\xBF\xBD "
                                      "overlong, \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD too high"}));
  EXPECT_EQ(notifier.Delivered(), 2);
}

TEST(DesktopNotificationsTest, WithoutABusTheBannerStillShowsAndTheMissingServiceIsSaidOnce) {
  // No socket is at this path, so connecting fails. Two notifications are sent so that a count of
  // 1 shows the failure is not logged again.
  DbusNotifier notifier("unix:path=/nonexistent/ingot-test-bus");
  ScopedLogCapture log;
  notifier.Send("a", "b");
  notifier.Send("c", "d");
  notifier.Flush();
  EXPECT_EQ(notifier.Delivered(), 0);
  EXPECT_EQ(log.Count("notification not sent to the desktop"), 1);
}

}  // namespace
}  // namespace engine
