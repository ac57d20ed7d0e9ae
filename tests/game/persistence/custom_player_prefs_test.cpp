/*
 * Checks the text and number forms in which preferences are stored, and that reading them gives
 * the same values back. Most tests set a value, look at the raw stored text and then read it
 * through the typed getter, so a change of format fails even if the round trip still works.
 * Unreadable text must give the caller's fallback or no value. Most writes pass false as the save
 * flag and stay in memory; the last test compares memory with the store on disk.
 */
#include "game/persistence/custom_player_prefs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <random>

#include "engine/core/log.h"
#include "engine/serialize/type_builder.h"
#include "game/app/level_type.h"
#include "game/persistence/game_prefs.h"
#include "game/persistence/statistics/game_statistics.h"
#include "tests/game/support/game_test_env.h"

namespace game {
namespace {

// The levels manager's record, as it is stored.
struct LevelsRecord {
  // Stored as the enumerators' numbers, Level1 being 0, so reordering LevelType would change the
  // meaning of records already saved.
  std::vector<LevelType> levels;
  int currentLevelIndex = 0;
  // The order of these calls is the order of the keys in the JSON, and the strings are the stored
  // names. A renamed key would no longer match older records, whose field would then keep its
  // default.
  static void Describe(engine::TypeBuilder<LevelsRecord>& t) {
    t.Field("levels", &LevelsRecord::levels);
    t.Field("currentLevelIndex", &LevelsRecord::currentLevelIndex);
  }
};

// Puts a float, a text with quotes and a nested record into one object, to cover number format,
// escaping and nesting together.
struct Mixed {
  float ratio = 0;
  std::string label;
  LevelsRecord nested;
  static void Describe(engine::TypeBuilder<Mixed>& t) {
    t.Field("ratio", &Mixed::ratio);
    t.Field("label", &Mixed::label);
    t.Field("nested", &Mixed::nested);
  }
};

// Sets the time zone for the test's lifetime.
class ScopedTimeZone {
 public:
  // In POSIX zone strings the sign is reversed: "TEST-3" is three hours ahead of UTC. The tzset
  // call makes the C library take up the changed variable.
  explicit ScopedTimeZone(const char* tz) {
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    had_ = std::getenv("TZ") != nullptr;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  // Scopes may nest, since each puts back what it found: leaving "TEST-5" inside "TEST-3" returns
  // to "TEST-3".
  ~ScopedTimeZone() {
    if (had_) {
      ::setenv("TZ", saved_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::string saved_;
  // Tells a variable that was unset from one that was empty, so the destructor can unset it again.
  bool had_ = false;
};

class CustomPlayerPrefsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so keys set in one test do not reach the next
  // through this environment.
  test::GameTestEnv env;
};

TEST_F(CustomPlayerPrefsTest, BoolsAreTheIntegersOneAndZero) {
  CustomPlayerPrefs::SetBool("k", true, false);
  EXPECT_EQ(CustomPlayerPrefs::GetInt("k"), 1);
  CustomPlayerPrefs::SetBool("k", false, false);
  EXPECT_EQ(CustomPlayerPrefs::GetInt("k"), 0);
  CustomPlayerPrefs::SetInt("k", 2, false);
  // The key exists, so the default of true does not apply, and 2 is not 1.
  EXPECT_FALSE(CustomPlayerPrefs::GetBool("k", true)) << "only exactly 1 reads as true";
  EXPECT_TRUE(CustomPlayerPrefs::GetBool(GamePrefs::IsFirstLaunch, true)) << "fresh installation";
  EXPECT_FALSE(CustomPlayerPrefs::GetBool("absent"));
  EXPECT_EQ(CustomPlayerPrefs::GetString(GamePrefs::PlayerNickname, "YOURNAME"), "YOURNAME");
  EXPECT_EQ(GameStatistics().PlayerNickname(), "YOURNAME");
}

TEST_F(CustomPlayerPrefsTest, DoublesKeepSeventeenDigitsInTheInvariantFormat) {
  struct Case {
    double value;
    const char* text;
  };
  // Seventeen significant digits are enough to give any finite double back exactly, which is why
  // 0.1 shows its binary neighbour. Whole numbers get no padding, and exponents have a capital E,
  // a sign and at least two digits. For -0.0 the text check is the one that sees the sign, since
  // -0.0 == 0.0.
  for (const Case& c : {Case{0.1, "0.10000000000000001"}, Case{123, "123"}, Case{-2.5, "-2.5"}, Case{1e20, "1E+20"},
                        Case{1.5e-7, "1.4999999999999999E-07"}, Case{-0.0, "-0"}}) {
    CustomPlayerPrefs::SetDouble("d", c.value, false);
    EXPECT_EQ(CustomPlayerPrefs::GetString("d"), c.text);
    EXPECT_EQ(CustomPlayerPrefs::GetDouble("d"), c.value);
  }
  // A fixed seed, so a failing value turns up again on the next run.
  std::mt19937_64 random(7);
  for (int i = 0; i < 1000; ++i) {
    // The exponent runs from -100 to 99, which spreads the values over very small and very large
    // magnitudes of both signs.
    const double v =
        std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random), static_cast<int>(random() % 200) - 100);
    CustomPlayerPrefs::SetDouble("d", v, false);
    ASSERT_EQ(CustomPlayerPrefs::GetDouble("d"), v) << CustomPlayerPrefs::GetString("d");
  }
  CustomPlayerPrefs::SetDouble("d", std::nan(""), false);
  EXPECT_EQ(CustomPlayerPrefs::GetString("d"), "NaN");
  // NaN is not equal to itself, so an equality check would fail even on a correct read.
  EXPECT_TRUE(std::isnan(CustomPlayerPrefs::GetDouble("d")));
  // The whole text must be a number: "1.5x" is not read as 1.5, nor "1,5" as 1 or 15.
  for (const char* bad : {"", "abc", "1,5", "1.5x", "--1"}) {
    CustomPlayerPrefs::SetString("d", bad, false);
    EXPECT_EQ(CustomPlayerPrefs::GetDouble("d", 42.0), 42.0) << '"' << bad << '"';
  }
  EXPECT_EQ(CustomPlayerPrefs::GetDouble("absent", 7.0), 7.0);

  // A device whose number format uses a decimal comma writes and reads the same text.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    // Under these locales the C library's own formatting would write "2,5". A machine with neither
    // locale installed skips this block.
    CustomPlayerPrefs::SetDouble("d", 2.5, false);
    EXPECT_EQ(CustomPlayerPrefs::GetString("d"), "2.5");
    EXPECT_EQ(CustomPlayerPrefs::GetDouble("d"), 2.5);
    // The locale belongs to the whole process, so it must be put back for the tests that follow.
    std::setlocale(LC_ALL, "C");
  }
}

TEST_F(CustomPlayerPrefsTest, DateTimesAreTheirSixtyFourBitFormWithTheKindBits) {
  ScopedTimeZone utcPlus3("TEST-3");
  // 03:00 at three hours ahead of UTC is midnight UTC, the same instant as the next value.
  const DateTime local = DateTime::FromCivil(2020, 1, 1, 3, 0, 0, DateTimeKind::Local);
  const DateTime utc = DateTime::FromCivil(2020, 1, 1, 0, 0, 0, DateTimeKind::Utc);
  CustomPlayerPrefs::SetDateTime("local", local, false);
  CustomPlayerPrefs::SetDateTime("utc", utc, false);
  // The top two bits hold the kind, the rest the UTC ticks of 100 ns, here 637134336000000000 for
  // both. Local adds the sign bit: -9223372036854775808 + 637134336000000000 gives this text. Utc
  // adds 2^62, 4611686018427387904, and gives the next one.
  EXPECT_EQ(CustomPlayerPrefs::GetString("local"), "-8586237700854775808");
  EXPECT_EQ(CustomPlayerPrefs::GetString("utc"), "5248820354427387904");

  const DateTime localBack = CustomPlayerPrefs::GetDateTime("local");
  EXPECT_EQ(localBack.Kind(), DateTimeKind::Local);
  // The stored ticks are UTC, so reading adds the zone's three hours back.
  EXPECT_EQ(localBack.ToString(), "2020-01-01 03:00:00");
  const DateTime utcBack = CustomPlayerPrefs::GetDateTime("utc");
  EXPECT_EQ(utcBack.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(utcBack, utc);

  {
    // Read on a device two hours further east: the same instant, its local wall clock.
    ScopedTimeZone utcPlus5("TEST-5");
    EXPECT_EQ(CustomPlayerPrefs::GetDateTime("local").ToString(), "2020-01-01 05:00:00");
  }
  const DateTime fallback = DateTime::FromCivil(1999, 12, 31);
  // The last text does fit 64 bits, but without its kind bits it leaves 4611686018427387903 ticks,
  // past the year 9999, so it is a number and still not a date.
  for (const char* bad : {"", "soon", "12a", "9223372036854775807"}) {
    CustomPlayerPrefs::SetString("t", bad, false);
    EXPECT_EQ(CustomPlayerPrefs::GetDateTime("t", fallback), fallback) << '"' << bad << '"';
  }
  EXPECT_EQ(CustomPlayerPrefs::GetDateTime("absent"), CustomPlayerPrefs::DEFAULT_DATE_TIME);
  EXPECT_EQ(CustomPlayerPrefs::DEFAULT_DATE_TIME.Ticks(), 0);
}

TEST_F(CustomPlayerPrefsTest, ObjectsAreCompactJsonInDeclarationOrder) {
  const LevelsRecord record{{LevelType::Level1, LevelType::Level2, LevelType::Level3, LevelType::Level4,
                             LevelType::Level5, LevelType::Level6},
                            2};
  CustomPlayerPrefs::SetObjectValue("LevelsManagerData", &record, false);
  EXPECT_EQ(CustomPlayerPrefs::GetString("LevelsManagerData"), R"({"levels":[0,1,2,3,4,5],"currentLevelIndex":2})");
  auto back = CustomPlayerPrefs::GetObjectValue<LevelsRecord>("LevelsManagerData");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->levels, record.levels);
  EXPECT_EQ(back->currentLevelIndex, 2);

  // The float is written in its short form, 0.1, not as the longer digits it has when widened to
  // double.
  const Mixed mixed{0.1f, "a \"b\"", {{LevelType::Level6}, 0}};
  CustomPlayerPrefs::SetObjectValue("mixed", &mixed, false);
  EXPECT_EQ(CustomPlayerPrefs::GetString("mixed"),
            R"({"ratio":0.1,"label":"a \"b\"","nested":{"levels":[5],"currentLevelIndex":0}})");

  {
    // Text in a field that is not UTF-8 has no JSON form: refused where it is set, never changed.
    engine::ScopedLogCapture log;
    // The byte eb opens a three-byte UTF-8 sequence, and the text ends right after it.
    const Mixed latin1{0.5f, "Zo\xeb", {}};
    CustomPlayerPrefs::SetObjectValue("mixed", &latin1, false);
    EXPECT_EQ(CustomPlayerPrefs::GetString("mixed"),
              R"({"ratio":0.1,"label":"a \"b\"","nested":{"levels":[5],"currentLevelIndex":0}})")
        << "the value before stays";
    EXPECT_EQ(log.Count("\"mixed\" is not stored"), 1);
  }

  // Null replaces the record stored above, and reading it then gives no value, just as for a key
  // that was never set.
  CustomPlayerPrefs::SetObjectValue<LevelsRecord>("LevelsManagerData", nullptr, false);
  EXPECT_EQ(CustomPlayerPrefs::GetString("LevelsManagerData", "x"), "");
  EXPECT_FALSE(CustomPlayerPrefs::GetObjectValue<LevelsRecord>("LevelsManagerData").has_value());
  EXPECT_FALSE(CustomPlayerPrefs::GetObjectValue<LevelsRecord>("absent").has_value());

  // Members the type lacks are ignored and fields the text does not name keep their defaults.
  CustomPlayerPrefs::SetString("old", R"({"retired":true,"levels":[3]})", false);
  auto old = CustomPlayerPrefs::GetObjectValue<LevelsRecord>("old");
  ASSERT_TRUE(old.has_value());
  // The stored 3 is Level4, because the numbering starts at 0.
  EXPECT_EQ(old->levels, std::vector<LevelType>{LevelType::Level4});
  EXPECT_EQ(old->currentLevelIndex, 0);
  // An array in place of the object, a text where the list belongs, and broken JSON. One wrong
  // field refuses the whole object; no half-filled record comes back.
  for (const char* bad : {"[1,2]", "{\"levels\":\"many\"}", "{oops"}) {
    CustomPlayerPrefs::SetString("bad", bad, false);
    EXPECT_FALSE(CustomPlayerPrefs::GetObjectValue<LevelsRecord>("bad").has_value()) << bad;
  }
}

TEST_F(CustomPlayerPrefsTest, DeletingAndTheSaveFlagWriteTheStoreAtOnce) {
  CustomPlayerPrefs::SetInt("waiting", 1, false);
  // OnDisk shows what has been saved, so a value set with false is missing there while it waits in
  // memory.
  EXPECT_FALSE(env.OnDisk()->HasKey("waiting"));
  CustomPlayerPrefs::SetString("doomed", "x", false);
  // The delete takes no save flag, yet it saves the store, and that carries the waiting key along.
  CustomPlayerPrefs::DeleteKey("doomed");
  EXPECT_TRUE(env.OnDisk()->HasKey("waiting")) << "deleting a key wrote everything to disk";
  EXPECT_FALSE(CustomPlayerPrefs::HasKey("doomed"));

  CustomPlayerPrefs::SetFloat("now", 0.25f, true);
  // 0.25 is exact in binary, so plain equality is fine here.
  EXPECT_EQ(env.OnDisk()->GetFloat("now"), 0.25f);
  CustomPlayerPrefs::DeleteAll();
  // Like the single delete, DeleteAll reaches the disk without a separate save.
  EXPECT_EQ(env.OnDisk()->Count(), 0u);
}

}  // namespace
}  // namespace game
