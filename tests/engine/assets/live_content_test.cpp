/*
 * Rewrites content files in a temporary folder, reports the changes to a live-content object and
 * checks what the running game would then see. The usual path is to write a file, load it and keep
 * the pointer, write it again, apply the change and read the new values through the old pointer.
 * An edit that cannot be taken leaves the held asset as it was and appears among the problems or
 * as a restart line in the report. Most tests write the change list by hand, which keeps timing
 * out of them; one uses the real watcher and polls until a deadline.
 */
#include "engine/assets/live_content.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_watcher.h"
#include "engine/assets/guid.h"
#include "engine/assets/scriptable_object.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/serialize/type_builder.h"
#include "test_types.h"
#include "tests/support/temp_dir.h"

namespace engine::test {
namespace {

// A configuration asset with a range and a rule across two fields.
class LiveTuning : public ScriptableObject {
 public:
  float speed = 1;
  int fewest = 0;
  int most = 10;
  std::shared_ptr<Template> prefab;
  static void Describe(TypeBuilder<LiveTuning>& t) {
    t.Field("speed", &LiveTuning::speed).Range(0, 20, 0.5);
    t.Field("fewest", &LiveTuning::fewest);
    t.Field("most", &LiveTuning::most);
    t.Field("prefab", &LiveTuning::prefab);
    // The rule sees the whole object, which a range on one field cannot do. It blames "most", so
    // fewest 9 with most 2 is reported at /most and on that field's line.
    t.Rules([](const LiveTuning& l) {
      std::vector<FieldProblem> broken;
      if (l.fewest > l.most) broken.push_back({"most", "is below fewest"});
      return broken;
    });
  }
};

// Shares the speed field with LiveTuning, so a file can change its type and still be valid
// content.
class OtherTuning : public ScriptableObject {
 public:
  float speed = 1;
  static void Describe(TypeBuilder<OtherTuning>& t) { t.Field("speed", &OtherTuning::speed); }
};

std::string Tuning(float speed, int fewest = 0, int most = 10) {
  return "{\n  \"type\": \"LiveTuning\",\n  \"speed\": " + std::to_string(speed) +
         ",\n  \"fewest\": " + std::to_string(fewest) + ",\n  \"most\": " + std::to_string(most) + "\n}\n";
}

class LiveContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // Called for its effect, with the result dropped: the types have to be known before a file
    // names them.
    TypeOf<LiveTuning>();
    TypeOf<OtherTuning>();
    // The fixture's members are built before SetUp runs, so db already exists when this empty map
    // is written.
    dir.Write("StreamingAssets/guids", "{}");
  }
  void Write(const std::string& rel, const std::string& text) { dir.Write(rel, text); }
  ReloadReport Changed(const std::string& rel) { return live.Apply({{ContentChange::Kind::Changed, rel}}); }
  // Gives null both for no problem and for more than one, so a test that asserts on it also
  // catches duplicates. The pointer leads into the live object's own map, so use it before the
  // next Apply.
  const ContentProblem* OnlyProblem(const std::string& rel) const {
    auto it = live.Problems().find(rel);
    return it != live.Problems().end() && it->second.size() == 1 ? &it->second.front() : nullptr;
  }

  // Order counts: db and live take the folder's path and live takes db, so each is built after
  // what it uses and destroyed before it.
  TempDir dir;
  AssetDatabase db{dir.Path()};
  LiveContent live{db, dir.Path()};
  ScopedLogCapture log;
};

TEST_F(LiveContentTest, AConfigurationAssetTakesItsNewValuesInPlace) {
  Write("Resources/Tuning.asset", Tuning(2));
  const std::shared_ptr<LiveTuning> held = db.Load<LiveTuning>("Tuning");
  ASSERT_TRUE(held);
  Write("Resources/Tuning.asset", Tuning(4.5f, 1, 3));
  const ReloadReport report = Changed("Resources/Tuning.asset");
  ASSERT_EQ(report.reloaded.size(), 1u);
  EXPECT_EQ(report.reloaded[0].resourcePath, "Tuning");
  // Same object, new values: code that holds the pointer sees the edit without loading again.
  EXPECT_EQ(report.reloaded[0].asset, held);
  EXPECT_EQ(db.Load<LiveTuning>("Tuning"), held);
  EXPECT_EQ(held->speed, 4.5f);
  EXPECT_EQ(held->most, 3);
  EXPECT_TRUE(live.Problems().empty());
}

// Each broken edit names the file, the line and the field, and leaves the loaded asset as it was;
// the next good edit mends it.
TEST_F(LiveContentTest, ABrokenEditKeepsTheOldContentUntilMended) {
  const struct {
    const char* what;
    std::string text;
    int line;
    const char* field;
    const char* message;
  } cases[] = {
      {"bad JSON", "{\n  \"type\": \"LiveTuning\",\n  \"speed\": 3,,\n}\n", 3, "", "JSON syntax error"},
      {"out of range", Tuning(25), 3, "/speed", "value 25 is outside the field's range 0..20"},
      {"a data rule", Tuning(3, 9, 2), 5, "/most", "is below fewest"},
      {"an unknown field", "{\"type\": \"LiveTuning\",\n\"sped\": 3}", 2, "/sped", "unknown field \"sped\""},
  };
  Write("Resources/Tuning.asset", Tuning(2));
  const std::shared_ptr<LiveTuning> held = db.Load<LiveTuning>("Tuning");
  for (const auto& c : cases) {
    Write("Resources/Tuning.asset", c.text);
    const ReloadReport report = Changed("Resources/Tuning.asset");
    EXPECT_TRUE(report.reloaded.empty()) << c.what;
    EXPECT_EQ(held->speed, 2) << c.what;
    // The broken edits follow one another with no good one between, so the new problem has to
    // replace the last one for exactly one to remain.
    const ContentProblem* p = OnlyProblem("Resources/Tuning.asset");
    ASSERT_TRUE(p) << c.what;
    EXPECT_EQ(p->file, (dir.Path() / "Resources/Tuning.asset").string()) << c.what;
    EXPECT_EQ(p->line, c.line) << c.what << ": " << p->Text();
    EXPECT_EQ(p->field, c.field) << c.what;
    EXPECT_NE(p->message.find(c.message), std::string::npos) << c.what << ": " << p->message;
    EXPECT_GE(log.Count("content error: " + p->Text()), 1) << c.what;
  }
  // Forgets the errors logged so far, so the count below covers the mending edit alone.
  log.Clear();
  Write("Resources/Tuning.asset", Tuning(6));
  Changed("Resources/Tuning.asset");
  EXPECT_EQ(held->speed, 6);
  EXPECT_TRUE(live.Problems().empty());
  EXPECT_EQ(log.Count("Resources/Tuning.asset is mended"), 1);
}

TEST_F(LiveContentTest, AFileRefusedBecauseOfAnotherIsTriedAgainWhenThatOneIsMended) {
  Write("Resources/Hat.prefab", R"({"name": "Hat"})");
  Write("Resources/Tuning.asset", R"({"type": "LiveTuning", "speed": 2, "prefab": "Hat"})");
  // Loading the tuning also loads the prefab it names.
  const std::shared_ptr<LiveTuning> held = db.Load<LiveTuning>("Tuning");
  ASSERT_TRUE(held && held->prefab);
  // The hat breaks, and the tuning, changed meanwhile, loads it afresh: refused for the hat's sake.
  db.Unload("Hat");
  Write("Resources/Hat.prefab", R"({"name": "Hat", "components": [{"type": "Nope"}]})");
  Write("Resources/Tuning.asset", R"({"type": "LiveTuning", "speed": 5, "prefab": "Hat"})");
  live.Apply({{ContentChange::Kind::Changed, "Resources/Tuning.asset"}});
  EXPECT_EQ(held->speed, 2);
  // Filed under the tuning, the file that was refused, while its file and field point into the
  // hat, where the edit has to be made.
  const ContentProblem* p = OnlyProblem("Resources/Tuning.asset");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->file, (dir.Path() / "Resources/Hat.prefab").string());
  EXPECT_EQ(p->field, "/components/0/type");
  // Mending the hat is the only change: the tuning comes along.
  Write("Resources/Hat.prefab", R"({"name": "Hat"})");
  live.Apply({{ContentChange::Kind::Changed, "Resources/Hat.prefab"}});
  // The 5 was written while the hat was broken and refused then; the tuning is not in this change
  // list, so it must have been remembered.
  EXPECT_EQ(held->speed, 5);
  EXPECT_TRUE(live.Problems().empty());
}

TEST_F(LiveContentTest, ATemplatesCopiersAreReadAgainAfterIt) {
  Write("Resources/Inner.prefab", R"({"name": "Inner", "components": [{"type": "Walker", "speed": 1}]})");
  // Outer takes a copy of Inner's content when it is read, so a new Inner reaches it only by
  // reading Outer again. The User asset below merely refers to Outer.
  Write("Resources/Outer.prefab", R"({"name": "Outer", "children": [{"template": "Inner"}]})");
  Write("Resources/User.asset", R"({"type": "LiveTuning", "prefab": "Outer"})");
  const std::shared_ptr<Template> outer = db.Load<Template>("Outer");
  ASSERT_TRUE(db.Load<LiveTuning>("User"));
  Write("Resources/Inner.prefab", R"({"name": "Inner", "components": [{"type": "Walker", "speed": 8}]})");
  ReloadReport report = Changed("Resources/Inner.prefab");
  // The asset that only points at the template is not read again; the one that copies it in is.
  ASSERT_EQ(report.reloaded.size(), 2u);
  // Inner has to come first: had Outer been read before it, it would have copied the old speed of
  // 1. The nested mark tells the file that changed from the one that followed.
  EXPECT_EQ(report.reloaded[0].file, "Resources/Inner.prefab");
  EXPECT_FALSE(report.reloaded[0].nested);
  EXPECT_EQ(report.reloaded[1].file, "Resources/Outer.prefab");
  EXPECT_TRUE(report.reloaded[1].nested);
  Scene scene;
  // Copies from the pointer loaded before the edit, which shows that the outer template was
  // refreshed in place too.
  GameObject* copy = scene.Instantiate(*outer->Root());
  ASSERT_EQ(copy->GetTransform()->ChildCount(), 1u);
  EXPECT_EQ(copy->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Walker>()->speed, 8);
  // A broken inner template leaves the outer one alone.
  Write("Resources/Inner.prefab", R"({"name": "Inner", "components": [{"type": "Walker", "speed": "fast"}]})");
  report = Changed("Resources/Inner.prefab");
  // An empty report means that Outer was not read again either, so it keeps its last good copy.
  EXPECT_TRUE(report.reloaded.empty());
}

TEST_F(LiveContentTest, TheGuidMapFollowsAddedAndRemovedFiles) {
  Write("Resources/Levels/Level7.prefab", R"({"name": "Level7"})");
  Write("Resources/Levels/Level8.prefab", R"({"name": "Level8"})");
  Write("Resources/Levels/Level8.prefab.meta", R"({"guid": "0123456789abcdef0123456789abcdef"})");
  // Level7 has no .meta file, so its guid is derived from its project path. Level8 has one, and
  // the guid written there is used.
  const std::string derived = DeriveGuid("content/Resources/Levels/Level7.prefab");
  EXPECT_EQ(db.GuidToProjectPath(derived), "");
  // The .meta comes after its prefab in the same list, and its guid still has to win.
  live.Apply({{ContentChange::Kind::Added, "Resources/Levels/Level7.prefab"},
              {ContentChange::Kind::Added, "Resources/Levels/Level8.prefab"},
              {ContentChange::Kind::Added, "Resources/Levels/Level8.prefab.meta"}});
  EXPECT_EQ(db.GuidToProjectPath(derived), "content/Resources/Levels/Level7.prefab");
  EXPECT_EQ(db.GuidToProjectPath("0123456789abcdef0123456789abcdef"), "content/Resources/Levels/Level8.prefab");
  EXPECT_TRUE(db.Load<Template>("Levels/Level7"));
  // The map on disk says the same, for the next start.
  AssetDatabase later(dir.Path());
  EXPECT_EQ(later.GuidToProjectPath(derived), "content/Resources/Levels/Level7.prefab");

  // The file goes before the change is reported, as it would with a real deletion.
  std::filesystem::remove(dir.Path() / "Resources/Levels/Level7.prefab");
  const ReloadReport report = live.Apply({{ContentChange::Kind::Removed, "Resources/Levels/Level7.prefab"}});
  EXPECT_EQ(db.GuidToProjectPath(derived), "");
  EXPECT_FALSE(db.Exists("Levels/Level7"));
  ASSERT_EQ(report.restart.size(), 1u);
  EXPECT_EQ(report.restart[0],
            "Resources/Levels/Level7.prefab: removed; what uses it keeps it until the game starts again");

  // A map written by someone else (the content step) is read again as it is.
  Write("StreamingAssets/guids", "{\"" + derived + "\": \"content/Resources/Levels/Level8.prefab\"}");
  live.Apply({{ContentChange::Kind::Changed, "StreamingAssets/guids"}});
  EXPECT_EQ(db.GuidToProjectPath(derived), "content/Resources/Levels/Level8.prefab");
  // The map is replaced and not merged: Level8's former guid is absent from the new text, so it
  // now leads nowhere.
  EXPECT_EQ(db.GuidToProjectPath("0123456789abcdef0123456789abcdef"), "");
}

TEST_F(LiveContentTest, WhatCannotBeAppliedWaitsForARestartInOneLine) {
  Write("Resources/Tuning.asset", Tuning(2));
  const std::shared_ptr<LiveTuning> held = db.Load<LiveTuning>("Tuning");
  // Valid content of another type. Whoever holds the pointer holds a LiveTuning, so the values
  // cannot be put into it in place.
  Write("Resources/Tuning.asset", R"({"type": "OtherTuning", "speed": 9})");
  ReloadReport report = Changed("Resources/Tuning.asset");
  ASSERT_EQ(report.restart.size(), 1u);
  EXPECT_EQ(report.restart[0],
            "Resources/Tuning.asset: it now loads as another kind of asset; the running game keeps the old one until "
            "it starts again");
  EXPECT_EQ(held->speed, 2);
  EXPECT_EQ(log.Count("content: Resources/Tuning.asset: it now loads as another kind"), 1);

  // And what the game says it cannot take.
  Write("Resources/Tuning.asset", Tuning(3));
  report = live.Apply({{ContentChange::Kind::Changed, "Resources/Tuning.asset"}},
                      [](const std::string& file, const Object* liveAsset, const Object&) {
                        AssetDatabase::Verdict v;
                        if (file == "Resources/Tuning.asset" && liveAsset) v.restart = "read once at start-up";
                        return v;
                      });
  ASSERT_EQ(report.restart.size(), 1u);
  EXPECT_EQ(report.restart[0], "Resources/Tuning.asset: read once at start-up");
  EXPECT_EQ(held->speed, 2);
}

TEST_F(LiveContentTest, ValuesSetForTheRunWinOverTheFileAndItsReloads) {
  FieldOverrides overrides;
  std::string error;
  ASSERT_TRUE(overrides.Add("LiveTuning.speed=7", &error)) << error;
  ASSERT_TRUE(overrides.Add("Walker.count=4", &error)) << error;
  // Set before the first load, since the overrides are applied as files are read.
  db.SetOverrides(std::move(overrides));
  Write("Resources/Tuning.asset", Tuning(2));
  Write("Resources/Hopper.prefab", R"({"name": "H", "components": [{"type": "Hopper", "count": 1}]})");
  const std::shared_ptr<LiveTuning> held = db.Load<LiveTuning>("Tuning");
  EXPECT_EQ(held->speed, 7);
  // The override names Walker, yet it reaches the count of a Hopper component: 4 instead of the
  // file's 1.
  EXPECT_EQ(db.Load<Template>("Hopper")->Root()->GetComponent<Hopper>()->count, 4);
  Write("Resources/Tuning.asset", Tuning(3, 0, 5));
  Changed("Resources/Tuning.asset");
  EXPECT_EQ(held->speed, 7);
  // The new most of 5 proves that the file was read again, while speed stays at 7 and not the
  // file's 3.
  EXPECT_EQ(held->most, 5);
  EXPECT_TRUE(db.CheckOverrides().empty());
}

TEST_F(LiveContentTest, AValueSetForTheRunThatBreaksARuleIsReportedAsTheFilesProblem) {
  FieldOverrides overrides;
  // With fewest forced to 12 and most left at 10, the rule breaks although the file by itself is
  // valid.
  ASSERT_TRUE(overrides.Add("LiveTuning.fewest=12", nullptr));
  db.SetOverrides(std::move(overrides));
  Write("Resources/Tuning.asset", Tuning(2, 0, 10));
  Write("Resources/Other.asset", R"({"type": "OtherTuning"})");
  // Nothing has been loaded by this test, so the check has to find and read the files itself.
  // Other.asset has no LiveTuning in it and adds no problem.
  const std::vector<ContentProblem> problems = db.CheckOverrides();
  ASSERT_EQ(problems.size(), 1u);
  // The line is that of "most" in the file, which looks fine there; the ending names the setting
  // that caused the clash.
  EXPECT_EQ(problems[0].Text(), (dir.Path() / "Resources/Tuning.asset").string() +
                                    ":5: at /most: is below fewest (with --set LiveTuning.fewest=12)");
}

// The watcher with a real folder: an editor's save (a new file moved over the old) arrives as one
// change of the file, and reaches the loaded asset.
TEST_F(LiveContentTest, AWatchedFolderCarriesASavedEditIntoTheGame) {
  Write("Resources/Tuning.asset", Tuning(2));
  const std::shared_ptr<LiveTuning> held = db.Load<LiveTuning>("Tuning");
  std::string error;
  // A second live object on the same database; the fixture's own one is not used in this test.
  LiveContent watched(db, dir.Path());
  ASSERT_TRUE(watched.StartWatching(&error)) << error;
  // The file written before watching began does not count as a change.
  EXPECT_FALSE(watched.Poll());
  Write("Resources/.Tuning.asset.swp", "editor's working copy");
  Write("Resources/Tuning.asset.new", Tuning(9));
  // A rename within one folder swaps the file in one step, so a reader does not meet it half
  // written.
  std::filesystem::rename(dir.Path() / "Resources/Tuning.asset.new", dir.Path() / "Resources/Tuning.asset");
  std::optional<ReloadReport> report;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<ContentChange> seen;
  // Ends on the new value or after ten seconds, so a watcher that reports nothing fails the test
  // instead of hanging it.
  while (held->speed != 9 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (auto r = watched.Poll())
      for (const ContentChange& c : r->changes) seen.push_back(c);
  }
  EXPECT_EQ(held->speed, 9);
  // The working copy is no change; the new file moved in, then gone under its own name, neither.
  EXPECT_EQ(seen, (std::vector<ContentChange>{{ContentChange::Kind::Changed, "Resources/Tuning.asset"}}));

  // A folder made later is watched too, and a file in it arrives as added.
  std::filesystem::create_directories(dir.Path() / "Resources/New");
  // A pause between making the folder and putting a file in it, so that the two do not arrive
  // together.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Write("Resources/New/Thing.prefab", R"({"name": "Thing"})");
  seen.clear();
  // The deadline dates from the first wait, so the extra five seconds leave this one some time
  // even if the first was slow.
  while (seen.empty() && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (auto r = watched.Poll())
      for (const ContentChange& c : r->changes) seen.push_back(c);
  }
  EXPECT_EQ(seen, (std::vector<ContentChange>{{ContentChange::Kind::Added, "Resources/New/Thing.prefab"}}));
  EXPECT_TRUE(db.Load<Template>("New/Thing"));
}

// With a source folder the build copies from, a change is carried into the copy first, and
// problems name the source file designers edit.
TEST_F(LiveContentTest, ASourceFolderReachesTheGameThroughTheContentStep) {
  TempDir source;
  source.Write("Resources/Tuning.asset", Tuning(2));
  Write("Resources/Tuning.asset", Tuning(2));
  const std::shared_ptr<LiveTuning> held = db.Load<LiveTuning>("Tuning");
  std::vector<ContentChange> stepped;
  // Stands in for the build's content step: it copies the changed files into the game's folder and
  // returns the changes to load from there. It refers to source, dir and stepped, which are
  // declared earlier and so outlive the live object.
  LiveContent carried(db, source.Path(), [&](const std::vector<ContentChange>& changes) {
    LiveContent::StepResult r;
    for (const ContentChange& c : changes) {
      // Without overwrite_existing the copy would fail, as the game's folder already holds the
      // file.
      std::filesystem::copy_file(source.Path() / c.path, dir.Path() / c.path,
                                 std::filesystem::copy_options::overwrite_existing);
      r.changes.push_back(c);
      stepped.push_back(c);
    }
    return r;
  });
  // 30 lies outside 0..20, so the file is copied over and then refused when it is read.
  source.Write("Resources/Tuning.asset", Tuning(30));
  carried.Apply({{ContentChange::Kind::Changed, "Resources/Tuning.asset"}});
  EXPECT_EQ(held->speed, 2);
  ASSERT_EQ(carried.Problems().size(), 1u);
  EXPECT_EQ(carried.Problems().begin()->second.front().file, (source.Path() / "Resources/Tuning.asset").string());
  source.Write("Resources/Tuning.asset", Tuning(3));
  carried.Apply({{ContentChange::Kind::Changed, "Resources/Tuning.asset"}});
  EXPECT_EQ(held->speed, 3);
  EXPECT_TRUE(carried.Problems().empty());
  // The refused edit went through the step as well, so both edits count.
  EXPECT_EQ(stepped.size(), 2u);
}

}  // namespace
}  // namespace engine::test
