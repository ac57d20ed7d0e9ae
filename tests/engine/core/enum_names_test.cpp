#include "engine/core/enum_names.h"

#include <gtest/gtest.h>

namespace engine {

namespace {

enum class Weather { Sunny = 0, Rain = 2, Storm = 63 };
enum class Floor { Basement = 100, Lobby = 101 };
enum Unscoped { UnscopedA, UnscopedB };

struct Holder {
  enum class Inner { First, Second };
};

}  // namespace

template <>
struct EnumNameRange<Floor> {
  static constexpr int min = 100;
  static constexpr int max = 102;
};

namespace {

// The members are named by the declaration itself, wherever it stands; values that are no member,
// or lie outside the looked-at range, read as their number.
TEST(EnumNamesTest, MembersAreNamedByTheirDeclaration) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {EnumName(Weather::Sunny), "Sunny"},
      {EnumName(Weather::Storm), "Storm"},
      {EnumName(static_cast<Weather>(1)), "1"},
      {EnumName(static_cast<Weather>(64)), "64"},
      {EnumName(Holder::Inner::Second), "Second"},
      {EnumName(Floor::Lobby), "Lobby"},
      {EnumName(UnscopedB), "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);

  constexpr auto weather = EnumEntries<Weather>();
  static_assert(weather.size() == 3 && weather[1].name == "Rain" && weather[1].value == Weather::Rain);
  EXPECT_EQ(EnumParse<Weather>("Rain"), Weather::Rain);
  EXPECT_EQ(EnumParse<Weather>("Hail"), std::nullopt);
  EXPECT_EQ(EnumParse<Floor>("Basement"), Floor::Basement);
  static_assert(NamedEnum<Holder::Inner> && !NamedEnum<Unscoped>);
}

}  // namespace
}  // namespace engine
