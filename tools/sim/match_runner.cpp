#include "tools/sim/match_runner.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/desktop/kx_desktop_plugin.h"
#include "engine/java/java_bridge.h"
#include "engine/java/plugin_host.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_store.h"
#include "game/gameplay/character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/progression/levels_manager.h"
#include "game/progression/match_options.h"
#include "game/startup/game_types.h"
#include "game/startup/start_scene.h"
#include "game/util/class_state.h"
#include "tools/sim/match_audit.h"

namespace game {

namespace {
class Observer {
 public:
  MatchRecord& record;
  MatchAudit audit;
  bool started = false;
  bool finished = false;
  double startTime = 0;
  int leader = 0;
  int lastBases[2] = {0, 0};
  std::unordered_map<const Character*, int> stores;
  engine::Scene* scene = nullptr;

  explicit Observer(MatchRecord& r) : record(r) {}

  double MatchTime() const { return scene ? scene->GetTime().TimeSinceStart() - startTime : 0; }

  void Level_OnStartPlaying() {
    started = true;
    startTime = scene->GetTime().TimeSinceStart();
  }

  void Level_OnGoldStolen(Character*, Character*, int) {
    if (started && !finished) ++record.steals;
  }
  void Level_OnGoldScattered(Character*, Character*, int) {
    if (started && !finished) ++record.scatters;
  }
  void Character_OnGoldStored(Character* character, int) {
    if (started && !finished) ++stores[character];
  }

  void Level_OnFinish() {
    LevelsManager* levels = LevelsManager::InstanceIfExist();
    Level* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level || finished) return;
    finished = true;
    record.matchSeconds = GameConfig::Instance()->MatchDurationInSeconds();
    for (const auto* team : {&level->PlayerTeamCharacters(), &level->EnemyTeamCharacters()})
      for (const Character* c : *team) record.stores.push_back(stores.count(c) ? stores.at(c) : 0);
    record.playerBase = level->PlayerTeamBaseGoldCount();
    record.enemyBase = level->EnemyTeamBaseGoldCount();
    record.allGold = level->AllGoldCount();
    record.result = "pending";
    record.level = engine::EnumName(levels->CurrentLevelType());
    for (const auto* team : {&level->PlayerTeamCharacters(), &level->EnemyTeamCharacters()})
      for (const Character* c : *team) record.carriedAtEnd += c->CollectedGoldCount();
    record.palette = engine::EnumName(levels->CurrentPaletteType());
    for (const auto& [team, scores] :
         {std::pair{"player", level->GetPlayerTeamScores()}, std::pair{"enemy", level->GetEnemyTeamScores()}})
      for (const auto& [character, bars] : scores) record.scores.push_back({team, character->Nickname(), bars});
  }

  void AfterPhysicsStep() {
    if (!started || finished) return;
    LevelsManager* levels = LevelsManager::InstanceIfExist();
    Level* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level) return;
    audit.Check(*level, MatchTime());
    const int now[2] = {level->PlayerTeamBaseGoldCount(), level->EnemyTeamBaseGoldCount()};
    for (int i = 0; i < 2; ++i) {
      if (now[i] > lastBases[i]) record.banked += now[i] - lastBases[i];
      if (now[i] < lastBases[i]) record.raided += lastBases[i] - now[i];
      lastBases[i] = now[i];
    }
  }

  void AfterFrame() {
    if (!started || finished) return;
    LevelsManager* levels = LevelsManager::InstanceIfExist();
    Level* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level) return;
    const int difference = level->PlayerTeamBaseGoldCount() - level->EnemyTeamBaseGoldCount();
    const int now = difference > 0 ? 1 : difference < 0 ? -1 : 0;
    if (now != 0 && now != leader) {
      if (leader != 0) {
        ++record.leadChanges;
        record.lastSwap = MatchTime();
      }
      leader = now;
      record.lastLeadChange = MatchTime();
    }
  }
};
}  // namespace

MatchRecord PlayMatch(const MatchSetup& setup, engine::AssetDatabase& content, const std::filesystem::path& dataDir) {
  const std::clock_t cpuStart = std::clock();
  MatchRecord record;
  record.seed = setup.seed;
  record.result = "unfinished";
  ClassState::ResetAll();
  RegisterGameTypes();
  content.SetAsCurrent();
  std::error_code ec;
  std::filesystem::remove(dataDir / "prefs.json", ec);
  std::filesystem::create_directories(dataDir, ec);
  engine::PrefsStore prefs(dataDir / "prefs.json");
  prefs.SetAsCurrent();
  engine::Random::Shared().Seed(setup.seed);
  MatchOptions& options = MatchOptions::Current();
  options.autoplay = setup.autoplay;
  options.firstLevel = setup.level;
  options.selfRunning = true;
  if (setup.tune) setup.tune(*GameConfig::Instance());

  Observer observer(record);
  {
    engine::Application app(std::make_unique<engine::HeadlessPlatform>(setup.frameDelta));
    // The native services as the game on a desktop has them, unless the caller brought its own.
    std::unique_ptr<engine::PluginHost> pluginHost;
    if (!engine::JavaBridge::Current()) {
      engine::KxDesktopSettings settings;
      settings.dataDirectory = dataDir;
      settings.applicationVersion = app.Version();
      std::string why;
      settings.ReadFile(content.StreamingAssetsPath() / "kxcorekit.json", &why);
      pluginHost = engine::PluginHost::Create(std::make_unique<engine::KxDesktopPlugin>(&app, std::move(settings)),
                                              engine::PluginHost::Options{}, &why);
    }
    observer.scene = &app.GetScene();
    engine::PhysicsWorld::Attach(app.GetScene(), app.Loop());
    app.Loop().OnPhysicsStep +=
        engine::Delegate<void(float)>::Lambda(&observer, 1, [&observer](float) { observer.AfterPhysicsStep(); });
    Level::OnStartPlaying += engine::Delegate<void()>(&observer, &Observer::Level_OnStartPlaying);
    Level::OnFinish += engine::Delegate<void()>(&observer, &Observer::Level_OnFinish);
    Level::OnGoldStolen +=
        engine::Delegate<void(Character*, Character*, int)>(&observer, &Observer::Level_OnGoldStolen);
    Level::OnGoldScattered +=
        engine::Delegate<void(Character*, Character*, int)>(&observer, &Observer::Level_OnGoldScattered);
    Character::OnGoldStored += engine::Delegate<void(Character*, int)>(&observer, &Observer::Character_OnGoldStored);
    if (StartScene::Load(app.GetScene(), content)) {
      long long frame = 0;
      for (; frame < setup.maxFrames; ++frame) {
        app.RunFrame();
        observer.AfterFrame();
        if (observer.finished && record.frames == 0) {
          record.frames = frame + 1;
          // The result screen the levels manager chose, after it heard of the end.
          const GuiScreenType shown = LevelsManager::Instance()->LastResult();
          record.result = shown == GuiScreenType::Victory    ? "victory"
                          : shown == GuiScreenType::Defeat   ? "defeat"
                          : shown == GuiScreenType::Complete ? "draw"
                                                             : "unfinished";
        }
        if (observer.finished && !setup.untilNextLevel) break;
        if (observer.finished && setup.untilNextLevel) {
          LevelsManager* levels = LevelsManager::InstanceIfExist();
          if (levels && levels->CurrentLevel() && !levels->CurrentLevel()->IsFinished()) {
            record.levelIndexAfter = levels->GetData().currentLevelIndex;
            break;
          }
        }
      }
    }
    app.DeliverQuit();
  }
  record.longestIdle = observer.audit.LongestIdle();
  record.audits = observer.audit.Checks();
  record.violations = observer.audit.Violations();
  ClassState::ResetAll();
  // The configuration asset was changed in place; the next match loads it afresh.
  if (setup.tune) content.UnloadAll();
  record.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  return record;
}

std::string ToJson(const MatchRecord& r) {
  nlohmann::ordered_json j;
  j["seed"] = r.seed;
  j["level"] = r.level;
  j["palette"] = r.palette;
  j["result"] = r.result;
  j["playerBase"] = r.playerBase;
  j["enemyBase"] = r.enemyBase;
  j["allGold"] = r.allGold;
  nlohmann::ordered_json scores = nlohmann::ordered_json::array();
  for (const MatchScore& s : r.scores) scores.push_back({{"team", s.team}, {"nickname", s.nickname}, {"bars", s.bars}});
  j["scores"] = scores;
  j["frames"] = r.frames;
  j["lastLeadChange"] = std::round(r.lastLeadChange * 1000) / 1000;
  j["leadChanges"] = r.leadChanges;
  j["lastSwap"] = std::round(r.lastSwap * 1000) / 1000;
  j["matchSeconds"] = r.matchSeconds;
  j["steals"] = r.steals;
  j["scatters"] = r.scatters;
  j["stores"] = r.stores;
  j["banked"] = r.banked;
  j["raided"] = r.raided;
  j["carriedAtEnd"] = r.carriedAtEnd;
  j["longestIdle"] = std::round(r.longestIdle * 1000) / 1000;
  j["audits"] = r.audits;
  j["violations"] = r.violations;
  return j.dump();
}

}  // namespace game
