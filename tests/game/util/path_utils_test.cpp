/*
 * Checks the string helpers for paths and URLs, the lookups under the content directory, and the
 * build information read from an optional JSON file. The helpers are plain text functions, while
 * the lookups depend on which asset database is current, so those tests fill a temporary directory
 * and make a database over it current first. Build information is also kept between calls, so its
 * test resets the class state whenever the file should be read anew.
 */
#include "game/util/path_utils.h"

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "game/util/build_info.h"
#include "tests/support/temp_dir.h"

namespace game {
namespace {

TEST(PathUtilsTest, TrimmingExtensionsAndComponents) {
  struct Case {
    const char* in;
    const char* noExtension;
    const char* noLastComponent;
  };
  // Where there is nothing to cut, the answer is empty and not the input. The last dot counts
  // wherever it stands, so "dir.v2/file" loses ".v2/file" and leaves "dir". A trailing slash is
  // ignored when the last component goes: "a/b/" gives "a".
  const Case cases[] = {
      {"Levels/Level1.asset", "Levels/Level1", "Levels"},
      {"Readme", "", ""},
      {".hidden", "", ""},
      {"a.", "", ""},
      {"x", "", ""},
      {"", "", ""},
      {"dir.v2/file", "dir", "dir.v2"},
      {"/root", "", ""},
      {"a/b/", "", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathUtils::RemovePathExtension(c.in), c.noExtension) << c.in;
    EXPECT_EQ(PathUtils::RemoveLastPathComponent(c.in), c.noLastComponent) << c.in;
  }
}

TEST(PathUtilsTest, JoiningPathsAndUrls) {
  EXPECT_EQ(PathUtils::AppendPathComponent("/data", "Texts/names.csv"), "/data/Texts/names.csv");
  EXPECT_EQ(PathUtils::AppendPathComponent("/data/", "x"), "/data/x");
  // An absolute second path replaces the first instead of being joined to it.
  EXPECT_EQ(PathUtils::AppendPathComponent("/data", "/abs"), "/abs");
  EXPECT_EQ(PathUtils::AppendPathComponent("", "x"), "x");
  EXPECT_EQ(PathUtils::AppendPathExtension("loader_720x1280", "png"), "loader_720x1280.png");
  EXPECT_EQ(PathUtils::AppendWwwJarPrefix(PathUtils::AppendWwwFilePrefix("/data/x")), "jar:file:///data/x");
  // A path that already carries both prefixes passes through unchanged.
  EXPECT_EQ(PathUtils::AppendWwwJarPrefix(PathUtils::AppendWwwFilePrefix("jar:file:///data/x")), "jar:file:///data/x");
  EXPECT_EQ(PathUtils::ShellString("my file"), "\"my file\"");
  EXPECT_EQ(PathUtils::ValidatePathSeparators("\\a//b\\c/"), "a/b/c");
}

TEST(PathUtilsTest, StreamingAssetFilesAndPatternsUnderTheContent) {
  engine::test::TempDir dir;
  dir.Write("StreamingAssets/Texts/names.csv", "Alice");
  dir.Write("Resources/Levels/Level1.prefab", "{}");
  dir.Write("Resources/Levels/Level2.prefab", "{}");
  dir.Write("Resources/Old/Levels/Keep.txt", "");
  engine::AssetDatabase db(dir.Path());
  db.SetAsCurrent();
  const std::string root = (dir.Path() / "StreamingAssets").string();
  EXPECT_EQ(PathUtils::GetDataRoot(), root);
  EXPECT_EQ(PathUtils::GetStreamingAssetsCsv("Texts/names"), root + "/Texts/names.csv");
  // An empty extension adds no dot.
  EXPECT_EQ(PathUtils::GetStreamingAssetsFile("raw", ""), root + "/raw");

  engine::ScopedLogCapture log;
  // A pattern may begin partway down the tree: "Levels/..." is found under Resources.
  EXPECT_EQ(PathUtils::FindPathByPattern("Levels/Level2.prefab", PathUtils::PathPatternType::File),
            (dir.Path() / "Resources/Levels/Level2.prefab").string());
  // Two prefabs match, so the first is returned and a warning logged.
  EXPECT_EQ(PathUtils::FindPathByPattern("Resources/Levels/*.prefab", PathUtils::PathPatternType::File),
            (dir.Path() / "Resources/Levels/Level1.prefab").string());
  EXPECT_EQ(
      log.Count("Found multiple paths with pattern: Resources/Levels/*.prefab. It may leads to inconsistent results!"),
      1);
  // The outer slashes are ignored, and "Old" keeps Resources/Levels from matching.
  EXPECT_EQ(PathUtils::FindPathByPattern("/Old/Levels/", PathUtils::PathPatternType::Directory),
            (dir.Path() / "Resources/Old/Levels").string());
  EXPECT_EQ(PathUtils::FindPathByPattern("Nowhere", PathUtils::PathPatternType::Directory), "");
  // Nothing is left of this pattern without its slashes, so it finds nothing.
  EXPECT_EQ(PathUtils::FindPathByPattern("//", PathUtils::PathPatternType::File), "");
  EXPECT_EQ(PathUtils::FindPathByPattern("x", static_cast<PathUtils::PathPatternType>(3)), "");
  EXPECT_EQ(log.Count("Unknown path pattern type!"), 1);
}

TEST(BuildInfoTest, ReadsTheOptionalFileOnceAndAnswersEmptyWithoutIt) {
  engine::test::TempDir dir;
  engine::AssetDatabase db(dir.Path());
  db.SetAsCurrent();
  // Drops anything read by an earlier test; otherwise that answer would be returned here.
  ClassState::ResetAll();
  EXPECT_EQ(BuildInfo::GetInfoByKey(BuildInfo::BuildNumberKey), "");
  dir.Write("Resources/build_info.json", R"({"BuildNumber": "417", "Commit": 5})");
  EXPECT_EQ(BuildInfo::GetInfoByKey(BuildInfo::BuildNumberKey), "") << "read once per run";
  ClassState::ResetAll();
  EXPECT_EQ(BuildInfo::GetInfoByKey(BuildInfo::BuildNumberKey), "417");
  EXPECT_EQ(BuildInfo::GetInfoByKey("Commit"), "") << "members are strings";
  // Malformed JSON gives the same empty answer as a missing file.
  dir.Write("Resources/build_info.json", "{broken");
  ClassState::ResetAll();
  EXPECT_EQ(BuildInfo::GetInfoByKey(BuildInfo::BuildNumberKey), "");
  ClassState::ResetAll();
}

}  // namespace
}  // namespace game
