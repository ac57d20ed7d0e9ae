/*
 * Runs the content step on a temporary source and destination folder and checks the files, the
 * GUID map, the counts and the errors that come out. The first tests use SyncContent, which
 * compares whole folders, and usually run it twice to show that unchanged input causes no work.
 * The last one starts from a full sync, then passes UpdateContent batches of changed paths and
 * expects the same copy as a sync would leave. The two differ on a broken sound description: the
 * full sync removes its WAV, the batch update keeps it.
 */
#include "tools/content/content_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/guid.h"
#include "tests/support/temp_dir.h"

namespace tools {
namespace {

using engine::test::TempDir;

// Only the palette has a .meta file, so its GUID comes from there; the other two files get theirs
// derived from their path with "content/" in front.
TEST(ContentPipelineTest, CopiesContentAndWritesTheGuidMap) {
  TempDir src, dst;
  src.Write("Resources/Levels/Level1.prefab", "{}");
  src.Write("Resources/Palettes/Palette0.asset", "{}");
  src.Write("Resources/Palettes/Palette0.asset.meta", R"({"guid": "0123456789abcdef0123456789abcdef"})");
  src.Write("StreamingAssets/Texts/names.csv", "a\n");
  ContentResult r = SyncContent(src.Path(), dst.Path());
  ASSERT_TRUE(r.errors.empty());
  // The level, the palette and the CSV make three. Neither the .meta file nor the generated map is
  // counted.
  EXPECT_EQ(r.copied, 3);
  EXPECT_EQ(r.assets, 3);
  auto map = nlohmann::json::parse(*engine::ReadFileText(dst.Path() / "StreamingAssets/guids"));
  EXPECT_EQ(map["0123456789abcdef0123456789abcdef"], "content/Resources/Palettes/Palette0.asset");
  EXPECT_EQ(map[engine::DeriveGuid("content/Resources/Levels/Level1.prefab")],
            "content/Resources/Levels/Level1.prefab");
  EXPECT_EQ(map[engine::DeriveGuid("content/StreamingAssets/Texts/names.csv")],
            "content/StreamingAssets/Texts/names.csv");
  EXPECT_FALSE(std::filesystem::exists(dst.Path() / "Resources/Palettes/Palette0.asset.meta"));

  // Removing one source file and syncing again shows both halves of the comparison: the two files
  // left are not copied, and the orphan in the destination is deleted.
  std::filesystem::remove(src.Path() / "Resources/Levels/Level1.prefab");
  r = SyncContent(src.Path(), dst.Path());
  EXPECT_EQ(r.copied, 0) << "unchanged files are not copied again";
  EXPECT_EQ(r.removed, 1);
  EXPECT_FALSE(std::filesystem::exists(dst.Path() / "Resources/Levels/Level1.prefab"));
}

TEST(ContentPipelineTest, RejectsBadAndDuplicateGuids) {
  TempDir src, dst;
  src.Write("Resources/A.asset", "{}");
  src.Write("Resources/A.asset.meta", R"({"guid": "0123456789abcdef0123456789abcdef"})");
  src.Write("Resources/B.asset", "{}");
  src.Write("Resources/B.asset.meta", R"({"guid": "0123456789abcdef0123456789abcdef"})");
  src.Write("Resources/C.asset", "{}");
  src.Write("Resources/C.asset.meta", R"({"guid": "short"})");
  ContentResult r = SyncContent(src.Path(), dst.Path());
  // A and B share one GUID, which is a single error, and C's is malformed, which is the second.
  // Both arrive from one run, so the first error does not end the sync.
  ASSERT_EQ(r.errors.size(), 2u);
  // Searches all messages, so the test does not depend on the order in which the errors are
  // reported.
  auto mentions = [&](const std::string& text) {
    return std::any_of(r.errors.begin(), r.errors.end(), [&](const std::string& e) { return e.find(text) != e.npos; });
  };
  EXPECT_TRUE(mentions("is already used by"));
  EXPECT_TRUE(mentions("C.asset.meta: expected {\"guid\""));
}

TEST(ContentPipelineTest, RendersSoundDescriptionsIntoStreamingAssets) {
  TempDir src, dst;
  const std::string tone =
      R"({"length": 0.1, "instruments": {"i": {}}, "tracks": [{"instrument": "i", "pattern": "A4"}]})";
  src.Write("Sounds/Tone.sound", tone);
  // Two transpositions give two WAV files, numbered by their place in the list: the 7 becomes
  // Steps_1, not Steps_7.
  src.Write("Sounds/Steps.sound", R"({"length": 0.1, "transpositions": [0, 7], "instruments": {"i": {}},
                                      "tracks": [{"instrument": "i", "pattern": "A4"}]})");
  ContentResult r = SyncContent(src.Path(), dst.Path());
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  // One WAV for Tone and two for Steps.
  EXPECT_EQ(r.rendered, 3);
  EXPECT_EQ(r.copied, 0) << "descriptions are not copied";
  for (const char* wav : {"Tone.wav", "Steps_0.wav", "Steps_1.wav"})
    EXPECT_TRUE(std::filesystem::exists(dst.Path() / "StreamingAssets/Sounds" / wav)) << wav;
  EXPECT_FALSE(std::filesystem::exists(dst.Path() / "Sounds"));

  r = SyncContent(src.Path(), dst.Path());
  EXPECT_EQ(r.rendered, 0) << "unchanged sounds are not written again";
  EXPECT_EQ(r.removed, 0);

  // A bad description stops the build with its file and value; a removed one takes its WAV along.
  std::filesystem::remove(src.Path() / "Sounds/Steps.sound");
  // "Z9" is not a note, and the error must lead to it by file and by JSON path: first track,
  // `pattern`.
  src.Write("Sounds/Tone.sound",
            R"({"length": 0.1, "instruments": {"i": {}}, "tracks": [{"instrument": "i", "pattern": "Z9"}]})");
  r = SyncContent(src.Path(), dst.Path());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("content/Sounds/Tone.sound: at /tracks/0/pattern"), std::string::npos) << r.errors[0];
  // Two of the three are the WAVs of the deleted Steps description. The third is Tone.wav, made by
  // the earlier sync and dropped now that its description fails.
  EXPECT_EQ(r.removed, 3);
}

}  // namespace
}  // namespace tools

namespace tools {
namespace {

using engine::ContentChange;
using engine::test::TempDir;
using Kind = ContentChange::Kind;

// A running game's content step: each batch leaves the copy as a full sync would, and says what
// changed in it.
TEST(ContentPipelineTest, ABatchOfChangesReachesTheCopyAsASyncWouldLeaveIt) {
  TempDir src, dst;
  const std::string tone =
      R"({"length": 0.1, "instruments": {"i": {}}, "tracks": [{"instrument": "i", "pattern": "A4"}]})";
  src.Write("Resources/GameConfig.asset", R"({"type": "GameConfig"})");
  src.Write("Sounds/Tone.sound", tone);
  // The batches below are applied on top of this complete copy.
  ASSERT_TRUE(SyncContent(src.Path(), dst.Path()).errors.empty());

  src.Write("Resources/GameConfig.asset", R"({"type": "GameConfig", "pushForce": 3})");
  src.Write("Resources/Levels/Level7.prefab", R"({"name": "Level7"})");
  // Adding transpositions changes the output names, from Tone.wav to Tone_0.wav and Tone_1.wav.
  // One changed source thus becomes two additions and a removal in the destination.
  src.Write("Sounds/Tone.sound", R"({"length": 0.1, "transpositions": [0, 5], "instruments": {"i": {}},
                                      "tracks": [{"instrument": "i", "pattern": "C4"}]})");
  // The batch names paths relative to the source folder; the result names paths relative to the
  // copy, which is why Sounds/Tone.sound does not appear in it.
  ContentUpdate u = UpdateContent(src.Path(), dst.Path(),
                                  {{Kind::Changed, "Resources/GameConfig.asset"},
                                   {Kind::Added, "Resources/Levels/Level7.prefab"},
                                   {Kind::Changed, "Sounds/Tone.sound"}});
  EXPECT_TRUE(u.problems.empty());
  // Compared as a list, so order counts: the batch's own order, a sound's new files before its old
  // one, and the GUID map last.
  EXPECT_EQ(u.changes, (std::vector<ContentChange>{{Kind::Changed, "Resources/GameConfig.asset"},
                                                   {Kind::Added, "Resources/Levels/Level7.prefab"},
                                                   {Kind::Added, "StreamingAssets/Sounds/Tone_0.wav"},
                                                   {Kind::Added, "StreamingAssets/Sounds/Tone_1.wav"},
                                                   {Kind::Removed, "StreamingAssets/Sounds/Tone.wav"},
                                                   {Kind::Changed, "StreamingAssets/guids"}}));
  EXPECT_EQ(engine::ReadFileText(dst.Path() / "Resources/GameConfig.asset"),
            engine::ReadFileText(src.Path() / "Resources/GameConfig.asset"));
  const auto map = nlohmann::json::parse(*engine::ReadFileText(dst.Path() / "StreamingAssets/guids"));
  EXPECT_EQ(map[engine::DeriveGuid("content/Resources/Levels/Level7.prefab")],
            "content/Resources/Levels/Level7.prefab");
  // A full sync now finds nothing to do.
  const ContentResult again = SyncContent(src.Path(), dst.Path());
  // Any leftover difference between the batch's result and a full sync would make one of these
  // counts non-zero.
  EXPECT_EQ(again.copied + again.rendered + again.removed, 0);

  // A broken description keeps its sounds; a removed file leaves the copy and the map.
  src.Write("Sounds/Tone.sound", R"({"length": 0.1, "instruments": {"i": {}},
                                     "tracks": [{"instrument": "i", "pattern": "Z9"}]})");
  std::filesystem::remove(src.Path() / "Resources/Levels/Level7.prefab");
  u = UpdateContent(src.Path(), dst.Path(),
                    {{Kind::Changed, "Sounds/Tone.sound"}, {Kind::Removed, "Resources/Levels/Level7.prefab"}});
  // Must be an ASSERT: with the key absent, the lookup below would insert an empty list and
  // front() would have no element to return.
  ASSERT_EQ(u.problems.count("Sounds/Tone.sound"), 1u);
  const engine::ContentProblem& p = u.problems["Sounds/Tone.sound"].front();
  EXPECT_EQ(p.file, (src.Path() / "Sounds/Tone.sound").string());
  EXPECT_EQ(p.field, "/tracks/0/pattern");
  EXPECT_EQ(p.line, 2);
  EXPECT_TRUE(std::filesystem::exists(dst.Path() / "StreamingAssets/Sounds/Tone_1.wav"));
  // The failed sound adds nothing here, as its WAVs were left alone. The map is listed because it
  // lost the entry of Level7.
  EXPECT_EQ(u.changes, (std::vector<ContentChange>{{Kind::Removed, "Resources/Levels/Level7.prefab"},
                                                   {Kind::Changed, "StreamingAssets/guids"}}));
  EXPECT_FALSE(std::filesystem::exists(dst.Path() / "Resources/Levels/Level7.prefab"));

  // A bad .meta file is the meta file's problem.
  src.Write("Resources/GameConfig.asset.meta", R"({"guid": "short"})");
  // The config asset itself is unchanged; only its new .meta file is in the batch, and the problem
  // is filed under that path.
  u = UpdateContent(src.Path(), dst.Path(), {{Kind::Added, "Resources/GameConfig.asset.meta"}});
  EXPECT_EQ(u.problems.count("Resources/GameConfig.asset.meta"), 1u);
}

}  // namespace
}  // namespace tools
