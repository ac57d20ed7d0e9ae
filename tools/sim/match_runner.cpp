/*
 * Plays one match without a display and condenses it into a record that can be written as JSON.
 * PlayMatch hooks an Observer to the game's events before the session starts, then steps frames
 * until the match is over. Events supply the start, the end, steals, scatters and stores, while
 * the bases are polled: after physics steps for gold moved, after frames for the lead. The
 * `started` and `finished` flags bound what is counted, so play after the end leaves these figures
 * alone. The audit's findings are added once the session is gone.
 */
#include "tools/sim/match_runner.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/java/java_bridge.h"
#include "game/gameplay/character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/progression/levels_manager.h"
#include "game/startup/game_session.h"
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
  // Bars on the player's and the enemy's base at the last physics step. Both start at 0, so banked
  // minus raided equals the two bases' sum at the last step checked.
  int lastBases[2] = {0, 0};
  std::unordered_map<const Character*, int> stores;
  // Must be set before the start event arrives, because Level_OnStartPlaying reads its clock
  // without a null test.
  engine::Scene* scene = nullptr;

  explicit Observer(MatchRecord& r) : record(r) {}

  double MatchTime() const { return scene ? scene->GetTime().TimeSinceStart() - startTime : 0; }

  // May run again when the next level starts. That is harmless to the record, since `finished`
  // stays true and the new start time is no longer used for it.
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
  // Counts acts of storing, not bars: bringing home five bars in one go adds 1.
  void Character_OnGoldStored(Character* character, int) {
    if (started && !finished) ++stores[character];
  }

  // Takes the final figures while the level still exists. The `finished` test keeps a later
  // level's end from appending a second set of stores and scores.
  void Level_OnFinish() {
    LevelsManager* levels = LevelsManager::InstanceIfExist();
    Level* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level || finished) return;
    finished = true;
    record.matchSeconds = GameConfig::Instance()->MatchDurationInSeconds();
    // A character that stored nothing has no entry in the map and gets a 0, so positions in the
    // list still match the team order.
    for (const auto* team : {&level->PlayerTeamCharacters(), &level->EnemyTeamCharacters()})
      for (const Character* c : *team) record.stores.push_back(stores.count(c) ? stores.at(c) : 0);
    record.playerBase = level->PlayerTeamBaseGoldCount();
    record.enemyBase = level->EnemyTeamBaseGoldCount();
    record.allGold = level->AllGoldCount();
    // A placeholder: PlayMatch replaces it after the frame, when the result screen has been
    // chosen.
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
      // Compares net change per step: from 5 to 8 adds 3 to banked, from 8 to 6 adds 2 to raided,
      // but 3 stored and 1 taken within one step count as 2 banked.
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
    // A tie leaves the leader as it was. Going 3:2, 3:3, 3:4, the first lead sets just
    // lastLeadChange, the tie does nothing, and the last score counts one lead change and sets
    // lastSwap. Back to 4:3 from 3:3 would count nothing.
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
  // Declared outside the block below so that it outlives the session, whose callbacks hold its
  // address.
  Observer observer(record);
  {
    GameSessionOptions options;
    options.sharedContent = &content;
    options.dataDirectory = dataDir;
    options.readPreferences = false;  // every match a first launch
    options.seed = setup.seed;
    options.autoplay = setup.autoplay;
    options.firstLevel = setup.level;
    options.selfRunning = true;
    // The native services as the game on a desktop has them, unless the caller brought its own.
    options.pluginHost = engine::JavaBridge::Current() ? "" : "desktop";
    options.maxFrames = setup.maxFrames;
    options.beforeStart = [&setup, &observer](GameSession& session) {
      if (setup.tune) setup.tune(*GameConfig::Instance());
      observer.scene = &session.App().GetScene();
      session.App().Loop().OnPhysicsStep +=
          engine::Delegate<void(float)>::Lambda(&observer, 1, [&observer](float) { observer.AfterPhysicsStep(); });
      Level::OnStartPlaying += engine::Delegate<void()>(&observer, &Observer::Level_OnStartPlaying);
      Level::OnFinish += engine::Delegate<void()>(&observer, &Observer::Level_OnFinish);
      Level::OnGoldStolen +=
          engine::Delegate<void(Character*, Character*, int)>(&observer, &Observer::Level_OnGoldStolen);
      Level::OnGoldScattered +=
          engine::Delegate<void(Character*, Character*, int)>(&observer, &Observer::Level_OnGoldScattered);
      Character::OnGoldStored += engine::Delegate<void(Character*, int)>(&observer, &Observer::Character_OnGoldStored);
    };
    GameSession session(std::move(options), std::make_unique<engine::HeadlessPlatform>(setup.frameDelta));
    while (!session.IsDone()) {
      session.StepFrame();
      observer.AfterFrame();
      // Zero frames marks the first pass after the end, so the frame count and result are taken
      // once, even if play goes on towards the next level.
      if (observer.finished && record.frames == 0) {
        record.frames = session.FramesRun();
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
        // The finished level may still be the current one for some frames, or there may be none;
        // an unfinished current level means the next one is ready. If the session ends before
        // that, levelIndexAfter stays -1.
        if (levels && levels->CurrentLevel() && !levels->CurrentLevel()->IsFinished()) {
          record.levelIndexAfter = levels->GetData().currentLevelIndex;
          break;
        }
      }
    }
    session.End();
    // Read after End but before the session is destroyed. A session failure therefore stands ahead
    // of the audit's violations.
    if (!session.Failure().empty()) record.violations.push_back(session.Failure());
  }
  record.longestIdle = observer.audit.LongestIdle();
  record.audits = observer.audit.Checks();
  for (const std::string& v : observer.audit.Violations()) record.violations.push_back(v);
  // The configuration asset was changed in place; the next match loads it afresh.
  if (setup.tune) content.UnloadAll();
  // Processor time of the whole process, so other work running in it at the same moment is
  // included.
  record.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  return record;
}

// Keys keep the order in which they are set here, which keeps the text comparable between runs. A
// new record field reaches the report only when it is added here. Strings must be valid UTF-8, or
// dump throws.
std::string ToJson(const MatchRecord& r) {
  nlohmann::ordered_json j;
  j["seed"] = r.seed;
  j["level"] = r.level;
  j["palette"] = r.palette;
  j["result"] = r.result;
  j["playerBase"] = r.playerBase;
  j["enemyBase"] = r.enemyBase;
  j["allGold"] = r.allGold;
  // Made an array from the start, so a match without scores writes [] and not null.
  nlohmann::ordered_json scores = nlohmann::ordered_json::array();
  for (const MatchScore& s : r.scores) scores.push_back({{"team", s.team}, {"nickname", s.nickname}, {"bars", s.bars}});
  j["scores"] = scores;
  j["frames"] = r.frames;
  // Rounded to milliseconds: 12.34567 becomes 12346 / 1000 = 12.346. The -1 of lastSwap passes
  // through unchanged.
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
