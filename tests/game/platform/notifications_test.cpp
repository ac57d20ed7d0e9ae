// Local notifications as the plugin receives them: the twelve arguments, the colours, the fire date
// as a moment, and the builder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/core/log.h"
#include "game/platform/iso8601.h"
#include "game/platform/kx_notification_manager.h"
#include "game/platform/kx_notification_settings.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

using Modules::LocalNotifications::NotificationDataBuilder;

// Runs the test in a time zone three hours east of UTC, all year.
class EastOfUtc {
 public:
  // The old value is copied into a string at once, because setenv may invalidate the pointer that
  // getenv returned. In the POSIX form the sign counts westward, so "XYZ-3" means UTC+3, with no
  // daylight saving rule.
  EastOfUtc() : saved_(std::getenv("TZ") ? std::getenv("TZ") : "") {
    setenv("TZ", "XYZ-3", 1);
    tzset();
  }
  ~EastOfUtc() {
    if (saved_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", saved_.c_str(), 1);
    }
    // The C library keeps the zone it last parsed, so changing the variable alone might not bring
    // the old zone back for later tests.
    tzset();
  }

 private:
  std::string saved_;
};

class NotificationsTest : public ::testing::Test {
 protected:
  test::GameTestEnv env;
};

TEST_F(NotificationsTest, ScheduledWithTheSettingsLookAndAFireDateThatNamesOneMoment) {
  // Set before any local date is built or formatted. It makes the expected "+03:00" the same on
  // every machine.
  EastOfUtc zone;
  KxNotificationSettings::Instance()->titleColor = engine::Color(1, 0, 0, 1);
  KxNotificationSettings::Instance()->descriptionColor = engine::Color(0, 0, 0, 1);
  // Scheduling before Init: Init first, so the look is the settings', not transparent.
  EXPECT_TRUE(KxNotificationManager::ScheduleLocalNotification(
      "daily", "gold", "Your gold is waiting", "The piles refill every day.",
      DateTime::FromCivil(2026, 3, 14, 18, 30, 0, DateTimeKind::Local), 1));
  // The builder is given no description or colours: the call below carries an empty description
  // and the colours of the settings. DaysRepeat is set to 0 to differ from its default of 1.
  const auto data = NotificationDataBuilder()
                        .SetKey("daily")
                        .SetId("streak")
                        .SetTitle("Keep your streak")
                        .SetFireDate(DateTime::FromCivil(2026, 3, 15, 9, 0, 0, DateTimeKind::Utc))
                        .SetDaysRepeat(0)
                        .SetCustomViewFactoryClassName("com.kxcorekit.Views.GoldView")
                        .Build();
  ASSERT_TRUE(data);
  EXPECT_TRUE(KxNotificationManager::ScheduleLocalNotification(*data));
  KxNotificationManager::CancelAllLocalNotification("daily");
  // Init appears once although two notifications are scheduled. An unset view class is sent as
  // null, while an unset description is sent as "". The local date carries its offset and the UTC
  // one ends in Z.
  EXPECT_EQ(
      env.plugin.CallTexts(),
      (std::vector<std::string>{
          "KxNotificationInit()",
          "KxNotificationScheduleLocalNotification(\"daily\", \"gold\", null, null, null, \"Your gold is "
          "waiting\", -65536, \"The piles refill every day.\", -16777216, \"2026-03-14T18:30:00+03:00\", 1, null)",
          "KxNotificationScheduleLocalNotification(\"daily\", \"streak\", null, null, null, \"Keep your "
          "streak\", -65536, \"\", -16777216, \"2026-03-15T09:00:00Z\", 0, \"com.kxcorekit.Views.GoldView\")",
          "KxNotificationCancelAllLocalNotificationWithKey(\"daily\")"}));
  // 18:30 at three hours east is 15:30 UTC, so the text names the same moment wherever it is read.
  EXPECT_EQ(Iso8601::Parse("2026-03-14T18:30:00+03:00"),
            DateTime::FromCivil(2026, 3, 14, 15, 30, 0, DateTimeKind::Utc));
}

TEST_F(NotificationsTest, NotificationsWithoutTheirPartsAreRefused) {
  engine::ScopedLogCapture log;
  const DateTime when = DateTime::FromCivil(2026, 3, 14, 12, 0, 0, DateTimeKind::Utc);
  EXPECT_FALSE(KxNotificationManager::ScheduleLocalNotification("", "id", "Title", "", when));
  EXPECT_FALSE(KxNotificationManager::ScheduleLocalNotification("key", "id", "", "", when));
  EXPECT_FALSE(KxNotificationManager::ScheduleLocalNotification("key", "id", "Title", "", when, -2));
  // The refusal comes before anything reaches the plugin, so not even the Init call is recorded.
  EXPECT_TRUE(env.plugin.Calls().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);

  struct Case {
    NotificationDataBuilder builder;
    const char* missing;
  };
  // Each builder lacks the part it is paired with below. noKey lacks the title as well, so its
  // case also shows that the key is checked before the title.
  NotificationDataBuilder noId;
  noId.SetKey("k").SetTitle("t");
  NotificationDataBuilder noKey;
  noKey.SetId("i");
  NotificationDataBuilder noTitle;
  noTitle.SetKey("k").SetId("i");
  for (const Case& c : {Case{noId, "Id"}, Case{noKey, "Key"}, Case{noTitle, "Title"}}) {
    // Cleared on each pass, so that the count of 1 belongs to this builder alone.
    log.Clear();
    EXPECT_FALSE(c.builder.Build());
    EXPECT_EQ(log.Count(std::string(c.missing) + " is not set"), 1) << c.missing;
  }
  const auto minimal = NotificationDataBuilder().SetKey("k").SetId("i").SetTitle("t").Build();
  ASSERT_TRUE(minimal);
  EXPECT_EQ(minimal->DaysRepeat(), 1);
  EXPECT_EQ(minimal->Description(), "");
  EXPECT_EQ(minimal->CustomViewFactoryClassName(), "");
  // The colour is packed as alpha, red, green, blue and read as a signed 32-bit number. Opaque red
  // is 0xFFFF0000, which is 4294901760 - 4294967296 = -65536; opaque black is 0xFF000000, or
  // -16777216.
  EXPECT_EQ(KxNotificationManager::ColorInt(engine::Color(1, 0, 0, 1)), -65536);
  EXPECT_EQ(KxNotificationManager::ColorInt(engine::Color(0, 0, 0, 1)), -16777216);
}

}  // namespace
}  // namespace game
