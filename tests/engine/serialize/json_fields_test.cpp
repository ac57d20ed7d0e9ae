/*
 * Exercises the JSON reader and writer for described types. One component is written out and read
 * back into a second, broken documents are read to see which JSON path the thrown ContentError
 * names, and a component with bound fields shows that reads and copies go through the setter and
 * the range. The ReadContext passed to each read supplies the file name that the error reports.
 */
#include "engine/serialize/json_fields.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/type_builder.h"

namespace engine {
namespace {

// Values go into JSON by enumerator name, both as a field and as a map key, so an unknown name
// such as "Up" is refused.
enum class Side { Left, Right };

// A plain struct rather than a component. Its fields lengthen the path of an error, as in
// /ranges/1/lo.
struct Range {
  float low = 0, high = 1;
  static void Describe(TypeBuilder<Range>& t) {
    t.Field("low", &Range::low);
    t.Field("high", &Range::high);
  }
};

class Tuning : public Component {
 public:
  int lives = 3;
  double precise = 0;
  // One byte wide: 200 fits, while 300 is over the limit of 255 and must be refused.
  std::uint8_t small = 0;
  Side side = Side::Left;
  glm::vec2 size{1, 1};
  glm::ivec2 cell{0, 0};
  Color color;
  std::vector<Range> ranges;
  std::map<Side, std::vector<std::string>> names;
  static void Describe(TypeBuilder<Tuning>& t) {
    t.Field("lives", &Tuning::lives);
    t.Field("precise", &Tuning::precise);
    t.Field("small", &Tuning::small);
    t.Field("side", &Tuning::side);
    t.Field("size", &Tuning::size);
    t.Field("cell", &Tuning::cell);
    t.Field("color", &Tuning::color);
    t.Field("ranges", &Tuning::ranges);
    t.Field("names", &Tuning::names);
  }
};

TEST(JsonFieldsTest, WrittenFieldsReadBackTheSame) {
  GameObject a("a"), b("b");
  Tuning* src = a.AddComponent<Tuning>();
  src->lives = 7;
  // 0.1 has no exact binary form, so the exact comparison below holds only if the double never
  // passes through a float.
  src->precise = 0.1;
  src->small = 200;
  src->side = Side::Right;
  src->size = {2.5f, 3};
  src->cell = {-1, 4};
  src->color = Color(0.25f, 0.5f, 0.75f, 1);
  src->ranges = {{1, 2}, {3, 4}};
  src->names = {{Side::Left, {"x"}}, {Side::Right, {"y", "z"}}};
  const nlohmann::json j = WriteObjectFields(TypeOf<Tuning>(), *src);
  EXPECT_EQ(j["side"], "Right");
  EXPECT_TRUE(j["names"].contains("Left"));

  Tuning* dst = b.AddComponent<Tuning>();
  ReadContext context("roundtrip.json");
  ReadObjectFields(TypeOf<Tuning>(), *dst, j, context);
  EXPECT_EQ(dst->lives, 7);
  EXPECT_EQ(dst->precise, 0.1);
  EXPECT_EQ(dst->small, 200);
  EXPECT_EQ(dst->side, Side::Right);
  EXPECT_EQ(dst->size, glm::vec2(2.5f, 3));
  EXPECT_EQ(dst->cell, glm::ivec2(-1, 4));
  EXPECT_EQ(dst->color, src->color);
  ASSERT_EQ(dst->ranges.size(), 2u);
  EXPECT_EQ(dst->ranges[1].high, 4);
  EXPECT_EQ(dst->names, src->names);
}

TEST(JsonFieldsTest, ErrorsNameTheJsonPath) {
  GameObject a("a");
  Tuning* t = a.AddComponent<Tuning>();
  struct Case {
    const char* json;
    const char* path;
  };
  // Where the blame falls depends on the fault. 1.5 in an integer vector is blamed on element 0,
  // but three numbers for a two-part vector on the whole value. 1e39 is past the largest float,
  // about 3.4e38. 18446744073709551615 is 2^64 - 1, which would turn into -1 if it were simply
  // narrowed to an int.
  for (const Case& c :
       {Case{R"({"small": 300})", "/small"}, Case{R"({"ranges": [{"low": 0}, {"lo": 1}]})", "/ranges/1/lo"},
        Case{R"({"names": {"Up": []}})", "/names/Up"}, Case{R"({"color": "#12345"})", "/color"},
        Case{R"({"cell": [1.5, 2]})", "/cell/0"}, Case{R"({"size": [1, 2, 3]})", "/size"},
        // Beyond a float, a number is no float (it would be infinite), nor beyond an int an int.
        Case{R"({"size": [1e39, 1]})", "/size/0"}, Case{R"({"ranges": [{"low": -1e300}]})", "/ranges/0/low"},
        Case{R"({"lives": 1e10})", "/lives"}, Case{R"({"lives": 18446744073709551615})", "/lives"}}) {
    ReadContext context("tuning.asset");
    try {
      ReadObjectFields(TypeOf<Tuning>(), *t, nlohmann::json::parse(c.json), context);
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), "tuning.asset");
      EXPECT_EQ(e.JsonPath(), c.path) << e.what();
    }
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A gauge whose amount never exceeds its limit: the invariant lives in the setter.
class Gauge : public Component {
 public:
  float limit = 1;
  float amount = 0;
  glm::vec2 span{1, 1};
  int writes = 0;
  // Clamps against the limit of the moment, and a limit lowered later does not clamp again. While
  // limit is still the default 1, an amount of 5 is stored as 1. The counter lets a test tell a
  // call from a direct write to the member.
  void SetAmount(float a) {
    amount = a < limit ? a : limit;
    ++writes;
  }
  static void Describe(TypeBuilder<Gauge>& t) {
    t.Field("limit", &Gauge::limit).Range(0, 100, 1);
    t.Field("amount", &Gauge::amount).Setter(&Gauge::SetAmount);
    // Doubling tells the setter apart from a plain write: 0.5 in the file ends up as 1.0. The
    // range holds for each component, so [0, 1.5] is refused although its first number fits.
    t.Field("span", &Gauge::span).Setter([](Gauge& g, glm::vec2 s) { g.span = s * 2.0f; }).Range(-1, 1);
  }
};

// The reader, clones and anything else writing through the registry (the developer menu's rows)
// go through one setter and one range.
TEST(JsonFieldsTest, BoundFieldsAreWrittenThroughTheirSetterAndRange) {
  GameObject a("a"), b("b");
  Gauge* g = a.AddComponent<Gauge>();
  ReadContext c("gauge.json");
  // "amount" comes before "limit" in the file (and in a JSON object's order): fields are read in
  // declaration order, so the clamp sees the file's limit.
  ReadObjectFields(TypeOf<Gauge>(), *g, nlohmann::json::parse(R"({"amount": 5, "limit": 10, "span": [0.5, -0.25]})"),
                   c);
  EXPECT_EQ(g->amount, 5.0f);
  EXPECT_EQ(g->writes, 1);
  EXPECT_EQ(g->span, glm::vec2(1.0f, -0.5f)) << "a callable setter";

  Gauge* copy = b.AddComponent<Gauge>();
  // Copying follows the field list, so the limit of 10 arrives before the amount and 5 is not cut
  // down to 1.
  for (const auto& f : TypeOf<Gauge>().fields) f->Copy(g, copy);
  EXPECT_EQ(copy->amount, 5.0f);
  EXPECT_EQ(copy->writes, 1) << "a clone writes through the setter too";

  const FieldInfo* limit = TypeOf<Gauge>().FindField("limit");
  ASSERT_NE(limit->Range(), nullptr);
  EXPECT_EQ(limit->Range()->step, 1.0);
  // A field declared without a range gives null, so callers must check before reading the step.
  EXPECT_EQ(TypeOf<Gauge>().FindField("amount")->Range(), nullptr);

  struct Bad {
    const char* json;
    const char* path;
  };
  // 101 and -1 lie just outside 0..100 at either end. For the vector the path names the field,
  // /span, and not the element at fault.
  for (const Bad& bad :
       {Bad{R"({"limit": 101})", "/limit"}, Bad{R"({"limit": -1})", "/limit"}, Bad{R"({"span": [0, 1.5]})", "/span"}}) {
    try {
      ReadObjectFields(TypeOf<Gauge>(), *g, nlohmann::json::parse(bad.json), c);
      ADD_FAILURE() << bad.json << " was accepted";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.JsonPath(), bad.path);
      EXPECT_NE(std::string(e.what()).find("is outside the field's range"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(g->limit, 10.0f) << "a refused value leaves the field as it was";
}

}  // namespace
}  // namespace engine
