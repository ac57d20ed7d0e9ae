/*
 * Checks the way from an enum value to a loaded asset: the content storage finds the entry in one
 * of its storages, the entry's link holds a GUID, the GUID map turns that into a path, and the
 * asset is loaded from there. Prefab entries may also get an object pool on the way. The fixture
 * writes a small content folder for each test. The storage and the map reader keep static state,
 * so tests that alter the map file reset that state before the next lookup.
 */
#include "game/app/content_storage.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"
#include "game/app/asset_link.h"
#include "game/app/guid_mapper.h"
#include "game/app/object_creator.h"
#include "game/util/object_pool.h"
#include "game/util/pool_manager.h"
#include "tests/game/support/game_test_env.h"
#include "tests/game/support/temp_content.h"

namespace game {
namespace {

// A small data asset with one colour and one list, enough to show that field values arrive and
// that copies hold the same data.
class Swatch final : public engine::ScriptableObject {
 public:
  engine::Color tint;
  std::vector<int> steps;
  static void Describe(engine::TypeBuilder<Swatch>& t) {
    t.Field("tint", &Swatch::tint);
    t.Field("steps", &Swatch::steps);
  }
};

constexpr const char* kPaletteGuid = "0123456789abcdef0123456789abcdef";
constexpr const char* kNamesGuid = "fedcba9876543210fedcba9876543210";

class ContentStorageTest : public ::testing::Test {
 protected:
  ContentStorageTest() {
    // Makes the type name "Swatch" known before a file that uses it is loaded.
    engine::TypeOf<Swatch>();
    // AddResource returns the GUID of the new file, which the storage below needs for its link.
    goldBar =
        content.AddResource("Props/GoldBar.prefab", R"({"name": "GoldBar", "transform": {"position": [1, 2, 3]}})");
    content.AddResource("Props/Player.prefab", R"({"name": "Player"})");
    content.AddResource("Palettes/Palette0.asset", R"({"type": "Swatch", "tint": "#FF0000", "steps": [1, 2]})");
    content.AddStreaming("Texts/names.csv", "Alice\nBob\n");
    // Links name assets by GUID; these two carry paths as another project would spell them.
    content.MapGuid(kPaletteGuid, "Assets/Resources/Palettes/Palette0.asset");
    content.MapGuid(kNamesGuid, "Assets/StreamingAssets/Texts/names.csv");
    // The GoldBar entry leaves shouldUsePool out and gets a pool; the Player entry turns it off.
    // The pool test depends on this difference.
    content.AddResource("Storages/Common.asset", R"({"type": "CommonPrefabsStorage", "prefabs": {
      "GoldBar": {"link": {"assetGUID": ")" + goldBar +
                                                     R"("}},
      "Player": {"link": {"assetGUID": ")" + content.AddResource("Props/Player.prefab", R"({"name": "Player"})") +
                                                     R"("}, "shouldUsePool": false},
      "Announcer": {"link": {"assetGUID": "00000000000000000000000000000000"}}}})");
    content.AddResource("Storages/Palettes.asset", R"({"type": "PalettesStorage", "prefabs": {
      "Type_0": {"link": {"assetGUID": ")" + std::string(kPaletteGuid) +
                                                       R"("}, "shouldUsePool": false}}})");
    content.AddResource("ContentStorage.asset", R"({"type": "ContentStorage",
      "commonPrefabsStorage": "Storages/Common", "palettesStorage": "Storages/Palettes"})");
    // Has to follow the last added or mapped file, since it writes the collected GUIDs out. The
    // database was opened on the folder while it was still empty, so it must scan again
    // afterwards.
    content.WriteGuids();
    env.content.Rescan();
    scene.SetAsActive();
  }

  test::TempContent content;
  // Built from the content folder's path, so it must stay declared after `content`.
  test::GameTestEnv env{content.Root()};
  engine::Scene scene;
  std::string goldBar;
};

TEST_F(ContentStorageTest, LinksDeriveResourceAndStreamingPathsFromTheGuidMap) {
  AssetLink palette;
  palette.assetGUID = kPaletteGuid;
  EXPECT_EQ(palette.FullPath(), "Assets/Resources/Palettes/Palette0.asset");
  EXPECT_TRUE(palette.IsResource());
  // The part up to and including Resources is cut off, and so is the extension.
  EXPECT_EQ(palette.ResourcePath(), "Palettes/Palette0");
  EXPECT_EQ(palette.Name(), "Palette0");
  EXPECT_FALSE(palette.IsStreamingAsset());
  auto swatch = std::dynamic_pointer_cast<Swatch>(palette.GetAsset());
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->steps, (std::vector<int>{1, 2}));

  AssetLink names;
  names.assetGUID = kNamesGuid;
  EXPECT_FALSE(names.IsResource());
  // The mapped path begins with Assets/StreamingAssets, but the result begins at the real content
  // folder; only the part behind StreamingAssets is carried over.
  EXPECT_EQ(names.StreamingAssetPath(), (content.Root() / "StreamingAssets" / "Texts/names.csv").string());
  EXPECT_EQ(names.WWWStreamingAssetPath(), "jar:file://" + names.StreamingAssetPath());
  ASSERT_NE(names.GetWWW(), nullptr);
  EXPECT_EQ(names.GetWWW()->Text(), "Alice\nBob\n");
  EXPECT_TRUE(names.IsLoaded());
  names.Unload();
  EXPECT_FALSE(names.IsLoaded());

  engine::ScopedLogCapture log;
  AssetLink unknown;
  unknown.assetGUID = "11111111111111111111111111111111";
  EXPECT_FALSE(unknown.IsAssetExists());
  EXPECT_EQ(unknown.GetAsset(), nullptr);
  // At least one, because both calls above look the GUID up and each may report it.
  EXPECT_GE(log.Count("GUIDMapper.Log can't find path for Guid : 11111111111111111111111111111111"), 1);
}

TEST_F(ContentStorageTest, PrefabsLoadOnceAndGetAPoolWhenTheEntryAsksForOne) {
  ContentStorage* storage = ContentStorage::Instance();
  auto first = storage->PrefabByType(CommonPrefabType::GoldBar);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(storage->commonPrefabsStorage->TryGetPrefab(CommonPrefabType::GoldBar)->link.IsLoaded());
  env.content.UnloadAll();  // the link keeps what it loaded
  // The database has let go of its assets, so getting the same pointer again shows that the link
  // holds the template itself. The repeated request must not add a second pool either.
  EXPECT_EQ(storage->PrefabByType(CommonPrefabType::GoldBar), first);
  ASSERT_EQ(PoolManager::Instance()->Pools().size(), 1u);
  // Pools are found by the template's root object and named after it.
  EXPECT_EQ(PoolManager::Instance()->FindPool(first->Root())->GetGameObject()->Name(), "GoldBarPool");

  ASSERT_NE(storage->PrefabByType(CommonPrefabType::Player), nullptr);
  EXPECT_EQ(PoolManager::Instance()->Pools().size(), 1u) << "the player's entry does not pool";

  auto palette = std::dynamic_pointer_cast<Swatch>(storage->OriginalObjectByType(PaletteType::Type_0));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->tint, engine::Color(1, 0, 0, 1));
}

TEST_F(ContentStorageTest, MissingEntriesYieldNoneWithoutAWord) {
  ContentStorage* storage = ContentStorage::Instance();
  // Capturing starts once the storage exists, so only messages from the lookups count.
  engine::ScopedLogCapture log;
  EXPECT_EQ(storage->PrefabByType(CommonPrefabType::Nickname), nullptr);
  EXPECT_EQ(storage->PrefabByType(GuiScreenType::Start), nullptr) << "no screens storage at all";
  // An enum that no storage knows must give an empty result like a missing entry.
  enum class Unrelated { A };
  EXPECT_EQ(storage->LinkWrapperByType(Unrelated::A), nullptr);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ContentStorageTest, WithoutTheGuidMapEveryLookupFailsAndTheFileIsReportedOnce) {
  std::filesystem::remove(content.Root() / "StreamingAssets" / "guids");
  // Drops the static state, so the map is read again and found missing. The storages themselves
  // are still found, because ContentStorage.asset names them by path and not by GUID.
  ClassState::ResetAll();
  engine::ScopedLogCapture log;
  ContentStorage* storage = ContentStorage::Instance();
  EXPECT_EQ(storage->PrefabByType(CommonPrefabType::GoldBar), nullptr);
  EXPECT_EQ(storage->PrefabByType(CommonPrefabType::Player), nullptr);
  EXPECT_EQ(log.Count("GUIDMapper.Error can't find file : "), 1);
  // One line for each of the two lookups, while the missing file is reported only the first time.
  EXPECT_EQ(log.Count("GUIDMapper.Log can't find path for Guid"), 2);
}

TEST_F(ContentStorageTest, CreatedObjectsAreResetUnderTheirAnchor) {
  auto tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::GoldBar);
  engine::GameObject* anchor = scene.CreateGameObject("anchor");
  anchor->GetTransform()->SetPosition(glm::vec3(10, 0, 0));
  // With both flags set, the prefab's own position (1, 2, 3) is replaced by zero, so the object
  // sits exactly on its anchor. With both cleared, further down, that position is kept relative to
  // the anchor.
  engine::GameObject* reset = ObjectCreator::CreateObject(tmpl.get(), anchor, true, true);
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->GetTransform()->Parent(), anchor->GetTransform());
  EXPECT_EQ(reset->GetTransform()->LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(reset->GetTransform()->Position(), glm::vec3(10, 0, 0));
  // The pool exists because the entry asks for one, but creating objects this way leaves it empty.
  EXPECT_EQ(PoolManager::Instance()->FindPool(tmpl->Root())->GetObjectsCount(), 0) << "never from a pool";
  engine::GameObject* kept = ObjectCreator::CreateObject(tmpl.get(), anchor, false, false);
  EXPECT_EQ(kept->GetTransform()->LocalPosition(), glm::vec3(1, 2, 3));

  auto copy = ObjectCreator::Create(ContentStorage::Instance()->OriginalObjectByType(PaletteType::Type_0));
  auto swatch = std::dynamic_pointer_cast<Swatch>(copy);
  ASSERT_NE(swatch, nullptr);
  // A separate object with equal contents, so changing the copy leaves the loaded asset alone.
  EXPECT_NE(copy, ContentStorage::Instance()->OriginalObjectByType(PaletteType::Type_0));
  EXPECT_EQ(swatch->steps, (std::vector<int>{1, 2}));
}

TEST_F(ContentStorageTest, GuidMapPathsStayInsideTheContentFolder) {
  // Real files outside the content folder that a bad map could point at.
  engine::test::TempDir outside;
  outside.Write("secret.asset", R"({"type": "Swatch", "steps": [9]})");
  outside.Write("secret.csv", "Mallory\n");
  const std::string escape = "../../" + outside.Path().filename().string();
  // In order: an absolute path that merely contains a Resources folder, two paths that climb out
  // with "..", one whose remainder "/dev/zero" is absolute and would replace the base folder when
  // joined to it, and one with nothing behind the folder name.
  const struct {
    const char* guid;
    std::string path;
  } bad[] = {
      {"a0000000000000000000000000000000", outside.Path().string() + "/Resources/secret.asset"},
      {"a1000000000000000000000000000000", "content/Resources/../../" + escape + "/secret.asset"},
      {"a2000000000000000000000000000000", "content/StreamingAssets/" + escape + "/secret.csv"},
      {"a3000000000000000000000000000000", "content/StreamingAssets//dev/zero"},
      {"a4000000000000000000000000000000", "content/StreamingAssets/"},
  };
  for (const auto& b : bad) content.MapGuid(b.guid, b.path);
  // Editing the JSON directly hands the paths to the readers exactly as spelled, and allows an
  // entry that is not a string at all.
  nlohmann::json map = nlohmann::json::parse(engine::ReadFileText(content.Root() / "StreamingAssets/guids").value());
  for (const auto& b : bad) map[b.guid] = b.path;
  map["a5000000000000000000000000000000"] = 5;
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read again.
  std::ofstream(content.Root() / "StreamingAssets/guids") << map.dump();
  // Two readers use the map, the game's own and the asset database; the reset is for the first,
  // the rescan for the second.
  ClassState::ResetAll();
  env.content.Rescan();
  engine::ScopedLogCapture log;
  for (const auto& b : bad) {
    SCOPED_TRACE(b.path);
    AssetLink link;
    link.assetGUID = b.guid;
    EXPECT_EQ(link.GetAsset(), nullptr);
    EXPECT_EQ(link.GetWWW(), nullptr);
    EXPECT_EQ(env.content.LoadByGuid(b.guid), nullptr) << "the asset database keeps to the folder too";
    // The count stays at 2 however many lookups follow, one message from each reader.
    EXPECT_EQ(log.Count(std::string("/") + b.guid + ": "), 2) << "each reader names the map file and the entry";
  }
  // This GUID is never looked up, yet both readers report it: entries are checked when the map is
  // read, not when they are used.
  EXPECT_EQ(log.Count("/a5000000000000000000000000000000: "), 2);
  AssetLink good;
  good.assetGUID = kPaletteGuid;
  EXPECT_NE(good.GetAsset(), nullptr) << "the good entries stay";
}

}  // namespace
}  // namespace game
