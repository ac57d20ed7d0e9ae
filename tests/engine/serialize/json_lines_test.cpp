#include "engine/serialize/json_lines.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr const char* kText = R"({
  "type": "GameConfig",
  "matchDurationInSeconds": 75,
  "texts": ["a",
            "b, with \"quotes\" and {braces}",
            "c"],
  "nested": {
    "list": [
      {"name": "Pile1"},
      {"name": "Pile2",
       "radius": 3}
    ]
  },
  "after": true
})";

TEST(JsonLinesTest, FindsTheLineOfTheValueAtAPath) {
  const struct {
    const char* path;
    int line;
  } cases[] = {
      {"", 1},                         // the document
      {"/", 1},                        //
      {"/type", 2},                    //
      {"/matchDurationInSeconds", 3},  //
      {"/texts/0", 4},                 //
      {"/texts/2", 6},                 // past a string holding quotes, commas and braces
      {"/nested/list/1/radius", 11},   //
      {"/after", 14},                  // after a nested object
      {"/nested/list/1/missing", 10},  // a field left out: the object it would be in
      {"/nested/list/7", 8},           // an element past the end: the list
      {"/absent", 1},                  // nothing of the path: the document
  };
  for (const auto& c : cases) EXPECT_EQ(JsonLineOf(kText, c.path), c.line) << c.path;
}

TEST(JsonLinesTest, BrokenTextGivesWhatWasFoundBeforeTheBreak) {
  EXPECT_EQ(JsonLineOf("{\n \"a\": 1,\n \"b\": [1, 2,\n", "/b/1"), 3);
  EXPECT_EQ(JsonLineOf("{\n \"a\": \n", "/a"), 1);
  EXPECT_EQ(JsonLineOf("", "/a"), 0);
  EXPECT_EQ(JsonLineOf("   \n", ""), 0);
}

TEST(JsonLinesTest, LineAtOffsetCountsLineFeeds) {
  EXPECT_EQ(LineAtOffset("ab\ncd\nef", 0), 1);
  EXPECT_EQ(LineAtOffset("ab\ncd\nef", 3), 2);
  EXPECT_EQ(LineAtOffset("ab\ncd\nef", 7), 3);
  EXPECT_EQ(LineAtOffset("ab", 99), 1);
}

}  // namespace
}  // namespace engine
