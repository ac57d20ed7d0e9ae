/*
 * Runs the game from match to match, taking levels from a stored order. Initialize drops levels
 * without a template, then loads the order and the nicknames. CreateLevel builds a level,
 * PlayLevel adds the characters and starts it, OnLevelFinish scores and saves it, and Restart
 * clears it away and creates the next. In a self-running game the scheduler makes the delayed
 * calls between these steps; otherwise screens are shown. The record in data moves on at most once
 * per level made, which recordAdvanced ensures, and gets a newly shuffled order when its end is
 * passed.
 */
#include "game/progression/levels_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/app/scheduler.h"
#include "game/gameplay/ai/ai_character.h"
#include "game/gameplay/autopilot.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/camera_target.h"
#include "game/gameplay/character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/level.h"
#include "game/gameplay/match_overlay.h"
#include "game/gameplay/player.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/persistence/statistics/statistics_manager.h"
#include "game/platform/game_services.h"
#include "game/progression/match_options.h"
#include "game/ui/gui_manager.h"
#include "game/util/csv_reader.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {
constexpr int kPaletteCount = 5;

// A row as a name: control characters (tabs, carriage returns, any other) and spaces are blanks,
// runs of blanks inside become one space, blanks around go.
std::string NameOfRow(std::string_view row) {
  // A blank is noted only once the name has begun, and its space is written only when another
  // character follows, so blanks at both ends vanish: "\t Ann \t Lee \r" gives "Ann Lee".
  std::string name;
  bool blank = false;
  for (const char c : row) {
    // Where char is signed, a UTF-8 byte above 0x7f is negative; without the cast it would pass
    // the < 0x20 test and be lost as a blank.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f || b == ' ') {
      blank = !name.empty();
      continue;
    }
    if (blank) name += ' ';
    blank = false;
    name += c;
  }
  return name;
}

std::string ScoresText(const ScoreList& scores) {
  std::string out;
  for (const auto& [character, bars] : scores)
    out += fmt::format("{}{} {}", out.empty() ? "" : ", ", character ? character->Nickname() : "?", bars);
  return out;
}
}  // namespace

void LevelsManager::Data::Describe(engine::TypeBuilder<Data>& t) {
  t.Field("levels", &Data::levels);
  t.Field("currentLevelIndex", &Data::currentLevelIndex);
}

void LevelsManager::Describe(engine::TypeBuilder<LevelsManager>& t) {
  t.Field("camera", &LevelsManager::camera);
  t.Field("levels", &LevelsManager::levels);
  t.Field("cameraDuration", &LevelsManager::cameraDuration);
  t.Field("cameraOffset", &LevelsManager::cameraOffset);
  t.Field("cameraRotation", &LevelsManager::cameraRotation);
  t.Field("confettiEffect", &LevelsManager::confettiEffect);
  t.Field("selfRunStartDelay", &LevelsManager::selfRunStartDelay);
  t.Field("selfRunRestartDelay", &LevelsManager::selfRunRestartDelay);
  t.Field("goldBarPoolSize", &LevelsManager::goldBarPoolSize);
}

// [SECTION] start-up

void LevelsManager::Initialize() {
  AlwaysExistingManager<LevelsManager>::Initialize();
  ILevelFlow::SetCurrent(this);
  Level::OnFinish += engine::Delegate<void()>(this, &LevelsManager::OnLevelFinish);
  AiCharacter::RandomNickname = engine::Delegate<std::string()>(this, &LevelsManager::RandomNickname);
  if (GuiManager* gui = GuiManager::InstanceIfExist())
    if (InGameController* overlay = gui->InGame()) MatchOverlay::SetRoot(overlay->GetTransform());
  configPlayable = GameConfig::IsPlayable();
  // Levels without a template cannot be played; the designed order keeps the others.
  std::erase_if(levels, [](LevelType type) { return !ContentStorage::Instance()->PrefabByType(type); });
  if (levels.empty()) engine::Log::Error("LevelsManager: no playable level in the designed order");
  // Must follow the filter above, because a fresh record copies levels as its first order.
  LoadData();
  LoadNicknames();
  if (configPlayable) GoldBar::PrewarmPool(goldBarPoolSize);
  if (engine::ParticleSystem* confetti = confettiEffect.Get()) {
    confetti->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  }
}

// Current is cleared only while it still points here, so another flow that has registered itself
// stays in place. Delayed PlayLevel and Restart calls are dropped because they would run on a
// destroyed object.
void LevelsManager::OnDestroy() {
  Level::OnFinish -= engine::Delegate<void()>(this, &LevelsManager::OnLevelFinish);
  if (ILevelFlow::Current() == this) ILevelFlow::SetCurrent(nullptr);
  if (Scheduler* scheduler = Scheduler::InstanceIfExist()) scheduler->UnscheduleAllMethodForTarget(this);
  AlwaysExistingManager<LevelsManager>::OnDestroy();
}

// Accepts an order that the rest of the code can index and use: not empty, the index inside it (0
// to 2 for three levels), and each value a named LevelType, which a value read from storage need
// not be.
bool LevelsManager::IsReadableRecord(const Data& record) {
  if (record.levels.empty()) return false;
  if (record.currentLevelIndex < 0 || record.currentLevelIndex >= static_cast<int>(record.levels.size())) return false;
  const auto named = [](LevelType t) {
    const auto entries = engine::EnumEntries<LevelType>();
    return std::any_of(entries.begin(), entries.end(), [t](const auto& e) { return e.value == t; });
  };
  return std::all_of(record.levels.begin(), record.levels.end(), named);
}

void LevelsManager::LoadData() {
  // A level whose template is missing or broken keeps its place: CreateLevel passes over it.
  std::optional<Data> stored = CustomPlayerPrefs::GetObjectValue<Data>(LevelsManagerDataKey);
  if (stored && IsReadableRecord(*stored)) {
    data = std::move(*stored);
    return;
  }
  if (stored)
    CustomDebug::LogWarning("LevelsManager: the stored level order is not one of levels; starting afresh", this);
  // The first cycle keeps the designed order; shuffling begins when AdvanceRecord passes its end.
  data = Data{levels, 0};
  CustomPlayerPrefs::SetObjectValue(LevelsManagerDataKey, &data, false);
}

// Without a path, a database or a table the list stays empty, and RandomNickname falls back to the
// default name.
void LevelsManager::LoadNicknames() {
  randomNicknames.clear();
  const std::string& path = GameConfig::Instance()->RandomNicknamesCsvFilePath();
  engine::AssetDatabase* db = engine::AssetDatabase::Current();
  std::shared_ptr<engine::TextAsset> table = db && !path.empty() ? db->Load<engine::TextAsset>(path) : nullptr;
  if (!table) return;
  randomNicknames = ParseNicknames(table->Text());
}

std::vector<std::string> LevelsManager::ParseNicknames(std::string_view text) {
  // Rows are names as they read: no control characters, no blank rows.
  std::vector<std::string> names;
  for (const std::string& row : CSVReader::SplitCsvGridByRows(text)) {
    std::string name = NameOfRow(row);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// Draws a starting place and walks on from it, wrapping round, to the first name not yet given in
// this match. With four names, a draw of 3 and names 3 and 0 taken, it gives name 1. When all are
// taken, the drawn name is given again.
std::string LevelsManager::RandomNickname() {
  if (randomNicknames.empty()) return AiCharacter::DefaultNickname;
  const std::size_t n = randomNicknames.size();
  const auto drawn = static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(n)));
  // One draw whatever is taken, so the rest of the match draws as it would have.
  std::size_t pick = drawn;
  for (std::size_t k = 0; k < n; ++k) {
    const std::string& name = randomNicknames[(drawn + k) % n];
    if (std::find(givenNicknames.begin(), givenNicknames.end(), name) == givenNicknames.end()) {
      pick = (drawn + k) % n;
      break;
    }
  }
  givenNicknames.push_back(randomNicknames[pick]);
  return randomNicknames[pick];
}

bool LevelsManager::IsSelfRunning() const {
  if (MatchOptions::Current().selfRunning) return true;
  // The screens start matches once a start screen exists.
  AssetLinkWrapper* start = ContentStorage::Instance()->LinkWrapperByType(GuiScreenType::Start);
  return !start || !start->link.IsAssetExists();
}

LevelType LevelsManager::CurrentLevelType() const {
  // Once its match has ended the record already names the next level; this one is still in play.
  if (currentLevel) return currentLevelType;
  // An empty order still gives an answer, and the clamp below keeps a stray index inside the list:
  // 7 in an order of five reads entry 4.
  if (data.levels.empty()) return LevelType::Level1;
  return data.levels[static_cast<std::size_t>(
      std::clamp(data.currentLevelIndex, 0, static_cast<int>(data.levels.size()) - 1))];
}

// [SECTION] the cycle

std::shared_ptr<Palette> LevelsManager::SelectPalette() {
  // A draw of 3 tries the types 3, 4, 0, 1, 2 in turn, so each is tried at most once.
  const int drawn = engine::Random::Shared().Range(0, kPaletteCount);
  // A missing palette falls to the next one that exists, and to plain colours when none does.
  for (int i = 0; i < kPaletteCount; ++i) {
    const auto type = static_cast<PaletteType>((drawn + i) % kPaletteCount);
    if (auto p = std::dynamic_pointer_cast<Palette>(ContentStorage::Instance()->OriginalObjectByType(type))) {
      if (i > 0)
        CustomDebug::LogWarning("LevelsManager: no palette " + engine::EnumName(static_cast<PaletteType>(drawn)), this);
      currentPaletteType = type;
      return p;
    }
  }
  CustomDebug::LogWarning("LevelsManager: no palettes; using plain colours", this);
  currentPaletteType = static_cast<PaletteType>(drawn);
  // A default palette, not null: MakeLevel and PlayLevel pass currentPalette on without testing
  // it.
  return std::make_shared<Palette>();
}

void LevelsManager::CreateLevel() {
  // From here on the record names the level being made (a finished one left it at the next).
  recordAdvanced = false;
  if (!configPlayable || levels.empty()) {
    engine::Log::Error("LevelsManager: no match can start on this content (see the errors above)");
    return;
  }
  // The level named in the options sets the starting place once; later calls go on from where the
  // record stands.
  if (!firstLevelApplied) {
    firstLevelApplied = true;
    if (const std::optional<LevelType> first = MatchOptions::Current().firstLevel) {
      auto it = std::find(data.levels.begin(), data.levels.end(), *first);
      if (it != data.levels.end()) {
        data.currentLevelIndex = static_cast<int>(it - data.levels.begin());
      } else {
        engine::Log::Warning("LevelsManager: " + engine::EnumName(*first) + " is not among the playable levels");
      }
    }
  }
  // Chosen once, before the tries, so passing over a level neither changes the palette nor draws
  // another random number for it.
  currentPalette = SelectPalette();
  // A level that cannot be played is passed over, by name, and the order goes on; enough tries for
  // the rest of this cycle and a whole new one.
  const std::size_t tries = data.levels.size() + levels.size() + 1;
  // An order of five with five playable levels allows eleven tries, so content with no working
  // level ends in the error below and does not loop for ever.
  for (std::size_t i = 0; i < tries; ++i) {
    // This reads the record only while currentLevel is empty, so the old level has to be destroyed
    // before CreateLevel is called; otherwise its type would come back again.
    currentLevelType = CurrentLevelType();
    std::string why;
    if (Level* level = MakeLevel(currentLevelType, why)) {
      currentLevel.Reset(level);
      if (CameraController* c = camera.Get()) c->SetDefault();
      if (IsSelfRunning())
        Scheduler::Instance()->CallMethodWithDelay(this, Scheduler::Callback(this, &LevelsManager::PlayLevel),
                                                   selfRunStartDelay, false);
      return;
    }
    engine::Log::Error("LevelsManager: " + engine::EnumName(currentLevelType) + " cannot be played (" +
                       TemplateFile(currentLevelType) + why + "); going on with the next level");
    // AdvanceRecord raises recordAdvanced. Lowering it again lets the next pass, or the finish of
    // the level that is made at last, move the record on too.
    AdvanceRecord();
    recordAdvanced = false;
  }
  engine::Log::Error("LevelsManager: no level of the order can be played (see the errors above)");
}

// Gives the opening of an error text: "content/Resources/x" under the content root "/game/content"
// becomes "/game/content/Resources/x: ". Without a link or a database it is empty, and the message
// holds the reason alone.
std::string LevelsManager::TemplateFile(LevelType type) {
  // Links name their files by project path ("content/Resources/..."), in this run's content folder.
  AssetLinkWrapper* wrapper = ContentStorage::Instance()->LinkWrapperByType(type);
  engine::AssetDatabase* db = engine::AssetDatabase::Current();
  if (!wrapper || !wrapper->link.IsAssetExists() || !db) return {};
  return (db->ContentRoot() / std::filesystem::path(wrapper->link.FullPath()).lexically_relative("content")).string() +
         ": ";
}

// Returns a level with its player in place, or null with the reason in why. An object that fails
// is destroyed first, so the caller can go straight on to the next level.
Level* LevelsManager::MakeLevel(LevelType type, std::string& why) {
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(type);
  if (!tmpl) {
    why = "its template is missing or cannot be read";
    return nullptr;
  }
  engine::GameObject* made = ObjectCreator::CreateObject(tmpl.get(), GetGameObject(), false, true);
  Level* level = made ? made->GetComponent<Level>() : nullptr;
  if (level) {
    level->Initialize(currentPalette.get());
    level->CreatePlayer(currentPalette.get());
    if (level->GetPlayer()) return level;
    why = "it has no place for the player";
    level->ReleaseGold();
  } else {
    why = "its template has no Level";
  }
  if (made) engine::Scene::DestroyObject(made);
  return nullptr;
}

void LevelsManager::ShowScreen(GuiScreenType type) {
  if (GuiManager* gui = GuiManager::InstanceIfExist())
    if (ScreenController* screens = gui->Screens()) screens->Show(type, false);
}

void LevelsManager::PlayLevel() {
  Level* level = currentLevel.Get();
  if (!level || level->GetPlayer() == nullptr) return;
  // Starts this match's list of given names with the player's own. It comes before
  // CreateCharacters so that names drawn from then on avoid it.
  givenNicknames.assign(1, level->GetPlayer()->Nickname());
  level->CreateCharacters(currentPalette.get());
  if (!IsSelfRunning()) ShowScreen(GuiScreenType::Game);
  if (MatchOptions::Current().autoplay) AttachAutopilot();
  level->Play();
  StartCameraMove();
}

void LevelsManager::AttachAutopilot() {
  Player* player = currentLevel ? currentLevel->GetPlayer() : nullptr;
  // An autopilot already there is kept, so a second call does not put two on one player.
  if (!player || player->GetComponent<Autopilot>()) return;
  Autopilot* autopilot = player->GetGameObject()->AddComponent<Autopilot>();
  // Its tuning is the values set for the run, where one was.
  if (engine::AssetDatabase* db = engine::AssetDatabase::Current()) db->ApplyOverrides(*autopilot);
}

// Moves the camera in two steps chained by callbacks: to the level's overview point, then to the
// player plus cameraOffset. The second callback lets the player move and starts the following. The
// callbacks hold Refs and look them up again, because a restart can destroy the level while the
// camera is under way.
void LevelsManager::StartCameraMove() {
  CameraController* c = camera.Get();
  Level* level = currentLevel.Get();
  if (!level) return;
  engine::Ref<Level> levelRef(level);
  engine::Ref<CameraController> cameraRef(c);
  auto allowAndFollow = [levelRef, cameraRef] {
    Level* l = levelRef.Get();
    if (!l) return;
    if (Player* player = l->GetPlayer()) player->SetAllowMove(true);
    l->StartCameraFollow(cameraRef.Get());
  };
  // Without a camera no callback would come and nothing here would let the player move, so the
  // last step runs at once.
  if (!c) {
    allowAndFollow();
    return;
  }
  const CameraTarget* overview = level->ViewingCameraTarget();
  c->MoveCamera(overview ? overview->CameraPosition() : c->GetTransform()->Position(),
                overview ? overview->CameraRotation() : c->GetTransform()->Rotation(), true, 1.0f,
                [this, levelRef, cameraRef, allowAndFollow] {
                  Level* l = levelRef.Get();
                  CameraController* cam = cameraRef.Get();
                  if (!l || !cam || !l->GetPlayer()) return;
                  cam->MoveCamera(l->GetPlayer()->GetTransform()->Position() + cameraOffset,
                                  engine::Transform::Euler(cameraRotation), false, cameraDuration, allowAndFollow);
                });
}

void LevelsManager::OnLevelFinish() {
  Level* level = currentLevel.Get();
  if (!level) return;
  const int player = level->PlayerTeamBaseGoldCount();
  const int enemy = level->EnemyTeamBaseGoldCount();
  ++finishedMatches;
  if (engine::ParticleSystem* confetti = confettiEffect.Get()) confetti->Play(true);
  // 3 to 1 gives Victory, 1 to 3 Defeat and 2 to 2 Complete, which the log line below calls a
  // draw.
  const GuiScreenType result =
      player > enemy ? GuiScreenType::Victory : (player < enemy ? GuiScreenType::Defeat : GuiScreenType::Complete);
  lastResult = result;
  // Comes before Save, so the level counter it raises is already set when the save is made.
  ReportToGameServices(*level, result == GuiScreenType::Victory);
  // What the match earned reaches the disk now: a crash or a quit on the result screen must not
  // lose it, nor play the finished level again at the next launch.
  AdvanceRecord();
  CustomPlayerPrefs::Save();
  // The record has moved on by now, yet CurrentLevelType still names the finished level, because
  // currentLevel stays set until Restart destroys it.
  engine::Log::Info(fmt::format("{} ({}): {} {} : {}; your team: {}; their team: {}",
                                engine::EnumName(CurrentLevelType()), engine::EnumName(currentPaletteType),
                                result == GuiScreenType::Victory  ? "victory"
                                : result == GuiScreenType::Defeat ? "defeat"
                                                                  : "draw",
                                player, enemy, ScoresText(level->GetPlayerTeamScores()),
                                ScoresText(level->GetEnemyTeamScores())));
  if (IsSelfRunning()) {
    Scheduler::Instance()->CallMethodWithDelay(this, Scheduler::Callback(this, &LevelsManager::Restart),
                                               selfRunRestartDelay, false);
  } else {
    ShowScreen(result);
  }
}

void LevelsManager::ReportToGameServices(const Level& level, bool victory) {
  GameServices::MatchReport report;
  report.victory = victory;
  if (const Player* player = level.GetPlayer()) {
    report.mostCarried = player->MostCarried();
    report.stole = player->Steals() > 0;
    for (const auto& [character, bars] : level.GetPlayerTeamScores())
      if (character == player) report.barsStored = bars;
  }
  // The player's level counter: the matches finished, over every run.
  if (StatisticsManager* statistics = StatisticsManager::InstanceIfExist(); statistics && statistics->GameStats()) {
    GameStatistics* stats = statistics->GameStats();
    // Rises after a defeat or a draw as well as a victory: a counter at 7 becomes 8, and the
    // report carries the 8.
    stats->SetCurrentLevel(stats->CurrentLevel() + 1);
    report.levelsPlayed = stats->CurrentLevel();
  }
  GameServices::ReportMatch(report);
}

// Goes on to the next level, even from the middle of a match, since DestroyCurrentLevel then moves
// the record itself. The camera stops following before the level it follows is destroyed.
void LevelsManager::Restart() {
  if (!IsSelfRunning()) ShowScreen(GuiScreenType::Start);
  if (CameraController* c = camera.Get()) c->StopFollow();
  DestroyCurrentLevel();
  CreateLevel();
}

// Works back from the end, swapping the last open place with a random one at or before it. [A, B,
// C] with draws of 0 and 1 gives [C, B, A]: A and C trade places, then B stays. A list of one or
// none draws nothing.
void LevelsManager::Shuffle(std::vector<LevelType>& list) {
  engine::Random& random = engine::Random::Shared();
  for (int n = static_cast<int>(list.size()); n >= 2; --n) {
    const int k = random.Range(0, n);
    std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n - 1)]);
  }
}

// Leaves the record alone, so RestartCurrentLevel can use it without moving on. Resetting
// currentLevel makes CurrentLevelType read the record again.
void LevelsManager::DestroyLevelObject() {
  if (Level* level = currentLevel.Get()) {
    level->ReleaseGold();
    engine::Scene::DestroyObject(level->GetGameObject());
  }
  currentLevel.Reset();
}

// Builds a level from where the record stands: an unfinished level is made anew, while after a
// finish the record already names the next one.
void LevelsManager::RestartCurrentLevel() {
  // What was scheduled for this match (its start, the next level) is for a level that is gone.
  if (Scheduler* scheduler = Scheduler::InstanceIfExist()) scheduler->UnscheduleAllMethodForTarget(this);
  if (GuiManager* gui = GuiManager::InstanceIfExist())
    if (ScreenController* screens = gui->Screens()) {
      // Held by value, so the loop does not depend on the controller's list staying the same while
      // screens hide.
      const std::vector<engine::Ref<GuiBaseScreen>> shown = screens->ActualScreens();
      for (const engine::Ref<GuiBaseScreen>& screen : shown)
        if (GuiBaseScreen* s = screen.Get()) s->Hide(true);
    }
  if (CameraController* c = camera.Get()) c->StopFollow();
  if (engine::ParticleSystem* confetti = confettiEffect.Get())
    confetti->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  DestroyLevelObject();
  if (!IsSelfRunning()) ShowScreen(GuiScreenType::Start);
  CreateLevel();
}

void LevelsManager::DestroyCurrentLevel() {
  DestroyLevelObject();
  AdvanceRecord();  // nothing when its finished match has moved the record on already
}

void LevelsManager::AdvanceRecord() {
  if (recordAdvanced) return;
  recordAdvanced = true;
  // In an order of five, index 4 becomes 5, which ends the cycle: a new order is made and the
  // index returns to 0.
  data.currentLevelIndex += 1;
  if (data.currentLevelIndex >= static_cast<int>(data.levels.size())) {
    // Kept so that the new cycle does not open with the level that closed the old one; the shuffle
    // repeats while it would. An empty list makes canDiffer false, so front() is not read from it.
    const LevelType last = data.levels.empty() ? LevelType::Level1 : data.levels.back();
    // Taken from levels and not from the old order, so a stored level that Initialize has filtered
    // out leaves the order here.
    std::vector<LevelType> next = levels;
    Shuffle(next);
    // Another first level exists only when the list holds two different levels ([Level2, Level2] has none).
    const bool canDiffer = std::any_of(next.begin(), next.end(), [last](LevelType t) { return t != last; });
    while (canDiffer && next.front() == last) Shuffle(next);
    data.levels = std::move(next);
    data.currentLevelIndex = 0;
  }
  CustomPlayerPrefs::SetObjectValue(LevelsManagerDataKey, &data, false);
}

}  // namespace game
