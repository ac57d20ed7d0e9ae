/*
 * Checks overrides written as Type.field=value from the text to the object they change. Add parses
 * and checks a text, and ApplyTo then writes the collected values into an object through its type
 * description. Two small described types, one deriving from the other, serve as targets, so the
 * tests can also see how values for a base reach a derived object. A refused text is explained in
 * the error string and leaves the collection empty.
 */
#include "engine/serialize/field_override.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/type_builder.h"

namespace engine {
namespace {

class OverrideTuning : public Object {
 public:
  // The defaults differ from the values the first test sets, so a field that was never written
  // shows up.
  float duration = 75;
  int bars = 3;
  bool sound = true;
  std::string table = "Texts/Names";
  std::vector<int> weights{1};
  static void Describe(TypeBuilder<OverrideTuning>& t) {
    t.Field("duration", &OverrideTuning::duration).Range(1, 600, 1);
    t.Field("bars", &OverrideTuning::bars).Range(0, 20, 1);
    t.Field("sound", &OverrideTuning::sound);
    t.Field("table", &OverrideTuning::table);
    t.Field("weights", &OverrideTuning::weights);
  }
};

class OverrideTuningPlus : public OverrideTuning {
 public:
  float extra = 0;
  static void Describe(TypeBuilder<OverrideTuningPlus>& t) {
    t.Base<OverrideTuning>();
    t.Field("extra", &OverrideTuningPlus::extra);
  }
};

class FieldOverrideTest : public ::testing::Test {
 protected:
  // The returned descriptions are dropped. The calls are made so that both types are known before
  // Add has to find them by the name in a text.
  void SetUp() override {
    TypeOf<OverrideTuning>();
    TypeOf<OverrideTuningPlus>();
  }
};

TEST_F(FieldOverrideTest, SetsValuesOfEveryKindThroughTheFieldsReader) {
  FieldOverrides overrides;
  std::string error;
  // Text after the equals sign may hold spaces and slashes without quotes, while the list is
  // written as JSON.
  for (const char* text : {"OverrideTuning.duration=45", "OverrideTuning.bars=7", "OverrideTuning.sound=false",
                           "OverrideTuning.table=Texts/Other Names", "OverrideTuning.weights=[4, 2]"})
    ASSERT_TRUE(overrides.Add(text, &error)) << error;
  OverrideTuning tuning;
  overrides.ApplyTo(TypeOf<OverrideTuning>(), tuning);
  EXPECT_EQ(tuning.duration, 45);
  EXPECT_EQ(tuning.bars, 7);
  EXPECT_FALSE(tuning.sound);
  EXPECT_EQ(tuning.table, "Texts/Other Names");
  EXPECT_EQ(tuning.weights, (std::vector<int>{4, 2}));
  EXPECT_EQ(overrides.Texts().front(), "OverrideTuning.duration=45");
}

TEST_F(FieldOverrideTest, ADerivedTypeTakesItsBasesValuesAndALaterValueWins) {
  FieldOverrides overrides;
  ASSERT_TRUE(overrides.Add("OverrideTuning.duration=45", nullptr));
  ASSERT_TRUE(overrides.Add("OverrideTuningPlus.extra=2.5", nullptr));
  // The entry for another type sits between the two durations, so 50 has to win over 45 without
  // being its direct neighbour.
  ASSERT_TRUE(overrides.Add("OverrideTuning.duration=50", nullptr));
  OverrideTuningPlus plus;
  overrides.ApplyTo(TypeOf<OverrideTuningPlus>(), plus);
  EXPECT_EQ(plus.duration, 50);
  EXPECT_EQ(plus.extra, 2.5f);
  // The base is not touched by its derived type's values.
  OverrideTuning base;
  overrides.ApplyTo(TypeOf<OverrideTuning>(), base);
  EXPECT_EQ(base.duration, 50);
  EXPECT_TRUE(overrides.Touches(TypeOf<OverrideTuningPlus>()));
  EXPECT_EQ(overrides.Find(TypeOf<OverrideTuningPlus>(), "duration")->text, "OverrideTuning.duration=50");
}

TEST_F(FieldOverrideTest, RefusesWhatAFileWouldNotBeAllowed) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"OverrideTuning.duration=9999",
       "--set OverrideTuning.duration=9999: at /duration: value 9999 is outside the field's range 1..600"},
      {"OverrideTuning.bars=2.5", "--set OverrideTuning.bars=2.5: at /bars: expected an integer"},
      {"OverrideTuning.sound=7", "--set OverrideTuning.sound=7: at /sound: expected"},
      {"OverrideTuning.weights=4", "--set OverrideTuning.weights=4: at /weights: expected"},
      {"OverrideTuning.speed=3",
       "--set OverrideTuning.speed=3: OverrideTuning has no field \"speed\" (duration, bars, "
       "sound, table, weights)"},
      {"Nothing.duration=3", "--set Nothing.duration=3: no configuration asset or component type \"Nothing\""},
      {"OverrideTuning.duration", "expected Type.field=value"},
      {"duration=3", "expected Type.field=value"},
      {".duration=3", "expected Type.field=value"},
  };
  for (const auto& c : cases) {
    // Each case gets its own collection, so Empty shows that this very text was not kept.
    FieldOverrides overrides;
    std::string error;
    EXPECT_FALSE(overrides.Add(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " said: " << error;
    EXPECT_TRUE(overrides.Empty());
  }
}

TEST_F(FieldOverrideTest, ANumberForATextFieldIsTheText) {
  FieldOverrides overrides;
  // Read as a number, 007 would lose its zeros and come out as 7.
  ASSERT_TRUE(overrides.Add("OverrideTuning.table=007", nullptr));
  OverrideTuning tuning;
  overrides.ApplyTo(TypeOf<OverrideTuning>(), tuning);
  EXPECT_EQ(tuning.table, "007");
}

}  // namespace
}  // namespace engine
