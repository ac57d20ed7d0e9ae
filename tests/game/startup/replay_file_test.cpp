/*
 * Checks that ReplayFile refuses damaged replays with a useful reason and that a good one survives
 * being read, written and read again. Both tests start from the same valid document: one replaces
 * a single member per case, the other passes it through unchanged. Each replay goes through a file
 * in a temporary directory, because reading and writing take paths.
 */
#include "game/startup/replay_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/input_recording.h"
#include "engine/assets/asset_database.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

// A small replay as `ingot --record` writes one.
nlohmann::json Base() {
  // This must stay readable, or the refusal cases would fail for a reason other than the member
  // they change. Their pointers also count on its layout: /input/events/1/3 is the 270.5 of the
  // "down" event.
  return nlohmann::json::parse(R"({
    "version": 1, "seed": 7, "level": "Level1", "autoplay": false, "prefs": null,
    "end": {"frame": 20, "level": "Level1", "playerBase": 3, "enemyBase": 2,
            "scores": [["YOURNAME", 3], ["Freya", 2]], "hash": "a3d2d32707607cac"},
    "input": {"screen": [540, 960], "dpi": 0.0, "frameDelta": 0.016666668, "frames": 20, "resizes": [],
              "events": [[1, "mouse", 270.0, 479.0], [3, "down", 0, 270.5, 163.25], [4, "up", 0, 271.0, 163.0]]}
  })");
}

TEST(ReplayFileTest, AFileThatIsNoReplayOfThisGameIsRefusedWithTheFieldNamed) {
  struct Case {
    const char* name;
    const char* pointer;  // the member to change
    nlohmann::json value;
    const char* words;  // in the reason
  };
  // Many values would look plausible after a careless conversion: 20.5 cut to an integer is the
  // valid frame 20, and 4294967297 (2^32 + 1) keeps only 1 in 32 bits. 1e39 is finite as a double
  // but above the largest float, about 3.4e38.
  const Case cases[] = {
      {"a version that is text", "/version", "1", "\"version\""},
      {"a version too large for any integer", "/version", 1e300, "\"version\""},
      {"a version of another game", "/version", 2, "version"},
      {"an end frame too large", "/end/frame", 1e300, "\"end\""},
      {"an end frame with a fraction", "/end/frame", 20.5, "\"end\""},
      {"a base count beyond an int", "/end/playerBase", 4294967296LL, "\"end\""},
      {"a score beyond an int", "/end/scores/0/1", -4294967296LL, "\"end\""},
      {"a touch position beyond a float", "/input/events/1/3", 1e39, "event 1"},
      {"a density beyond a float", "/input/dpi", -1e39, "\"dpi\""},
      {"a screen beyond an int", "/input/screen/0", 4294967297LL, "\"screen\""},
      {"a frame count beyond a 64-bit integer", "/input/frames", 18446744073709551615ULL, "\"frames\""},
      {"an event frame beyond a 64-bit integer", "/input/events/2/0", 18446744073709551615ULL, "event 2"},
      {"a touch id beyond an int", "/input/events/1/2", 4294967296LL, "event 1"},
      {"a resize beyond an int", "/input/resizes", nlohmann::json::parse("[[5, 540, 4294967296]]"), "resize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::test::TempDir dir;
    nlohmann::json j = Base();
    // A pointer to a missing object key would add that key and leave the original value intact, so
    // each pointer must name an existing member.
    j[nlohmann::json::json_pointer(c.pointer)] = c.value;
    const auto file = dir.Write("bad.replay", j.dump());
    std::string why;
    std::optional<ReplayFile> read;
    EXPECT_NO_THROW(read = ReplayFile::Read(file, &why));
    EXPECT_FALSE(read);
    EXPECT_NE(why.find(file.string()), std::string::npos) << why;
    EXPECT_NE(why.find(c.words), std::string::npos) << why;
  }
}

TEST(ReplayFileTest, AReadReplayIsWrittenAgainAsItWas) {
  engine::test::TempDir dir;
  const auto file = dir.Write("run.replay", Base().dump());
  std::string why;
  const auto read = ReplayFile::Read(file, &why);
  ASSERT_TRUE(read) << why;
  const auto again = dir.Path() / "again.replay";
  ASSERT_TRUE(read->Write(again, &why)) << why;
  const auto reread = ReplayFile::Read(again, &why);
  ASSERT_TRUE(reread) << why;
  EXPECT_EQ(reread->input.events, read->input.events);
  EXPECT_EQ(reread->end.scores, read->end.scores);
  EXPECT_EQ(reread->end.frame, 20);
  // Parsed values are compared, so spacing and key order may differ, but 0.016666668 must come
  // back as the same double.
  EXPECT_EQ(nlohmann::json::parse(*engine::ReadFileText(again)), Base());
}

}  // namespace
}  // namespace game
