#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/particle_system.h"
#include "engine/serialize/type_builder.h"
#include "game/app/always_existing_manager.h"
#include "game/app/gui_screen_type.h"
#include "game/app/level_type.h"
#include "game/app/palette_type.h"
#include "game/gameplay/palette.h"
#include "game/ui/level_flow.h"

namespace game {

class CameraController;
class Level;

// Which level comes next and in which colours; creates and destroys the level object, drives the
// camera into the match and answers its end with the result screen. The order of levels and the
// place in it survive restarts. Until the screens can start matches, it plays the cycle itself:
// a short pause after a level is prepared, the match, the result in the log, the next level.
class LevelsManager final : public AlwaysExistingManager<LevelsManager>, public ILevelFlow {
 public:
  static constexpr const char* LevelsManagerDataKey = "LevelsManagerData";

  // The persisted record: the order of the cycle in progress and the place in it.
  struct Data {
    std::vector<LevelType> levels;
    int currentLevelIndex = 0;
    static void Describe(engine::TypeBuilder<Data>& t);
  };

  // Designer data.
  engine::Ref<CameraController> camera;
  std::vector<LevelType> levels;
  float cameraDuration = 1.2f;
  glm::vec3 cameraOffset{0.0f, 12.0f, -7.5f};
  glm::vec3 cameraRotation{56.0f, 0.0f, 0.0f};
  engine::Ref<engine::ParticleSystem> confettiEffect;
  float selfRunStartDelay = 1.0f;    // s from a prepared level to its match, when no screen starts it
  float selfRunRestartDelay = 3.0f;  // s from a result to the next level, when no screen does it
  int goldBarPoolSize = 160;         // bars made at start-up, enough for the richest level

  void Initialize() override;
  void OnDestroy() override;

  void CreateLevel();
  void PlayLevel() override;
  void Restart() override;
  // Removes the level and moves the record on to the next one (unless its finished match did).
  void DestroyCurrentLevel();
  // The level in play made again from its template, from the start screen, the order where it was:
  // what a change of the level's file (or of what a match is made of) while the game runs asks for.
  void RestartCurrentLevel();
  // The nickname table read again (it changed): its names are drawn from the next match on.
  void ReloadNicknames() { LoadNicknames(); }

  Level* CurrentLevel() const override { return currentLevel.Get(); }
  const Palette* CurrentPalette() const override { return currentPalette.get(); }
  PaletteType CurrentPaletteType() const { return currentPaletteType; }
  LevelType CurrentLevelType() const;
  const Data& GetData() const { return data; }
  const std::vector<std::string>& RandomNicknames() const { return randomNicknames; }
  // A random row of the table; within one match a row already given (or the player's name) passes
  // to the next free row, so a scores table never shows a name twice.
  std::string RandomNickname();
  // The names of a nickname table: one a row, control characters as blanks, runs of blanks inside as
  // one space, none around them, blank rows left out.
  static std::vector<std::string> ParseNicknames(std::string_view text);
  // Whether this manager starts matches and restarts levels by itself.
  bool IsSelfRunning() const;
  int FinishedMatches() const { return finishedMatches; }
  // The result screen of the last finished match (Victory, Defeat or Complete); None before one.
  GuiScreenType LastResult() const { return lastResult; }

  static void Describe(engine::TypeBuilder<LevelsManager>& t);

 private:
  void OnLevelFinish();
  void ReportToGameServices(const Level& level, bool victory);
  std::shared_ptr<Palette> SelectPalette();
  void LoadData();
  static bool IsReadableRecord(const Data& record);
  // The level of `type`, initialised with its player; none, and `why` set, when it cannot be played.
  Level* MakeLevel(LevelType type, std::string& why);
  // "<file>: " of the level's template, or nothing when the storage names none.
  static std::string TemplateFile(LevelType type);
  void LoadNicknames();
  void Shuffle(std::vector<LevelType>& list);
  // The record to the next level, a new cycle after the last, stored (save flag off); once a level.
  void AdvanceRecord();
  void ShowScreen(GuiScreenType type);
  void DestroyLevelObject();
  void StartCameraMove();
  void AttachAutopilot();

  engine::Ref<Level> currentLevel;
  std::shared_ptr<Palette> currentPalette;
  PaletteType currentPaletteType = PaletteType::Type_0;
  LevelType currentLevelType = LevelType::Level1;  // of the level in play
  bool recordAdvanced = false;                     // the record names the level after the one in play
  Data data;
  std::vector<std::string> randomNicknames;
  std::vector<std::string> givenNicknames;  // this match's names so far
  bool configPlayable = false;
  bool firstLevelApplied = false;
  int finishedMatches = 0;
  GuiScreenType lastResult = GuiScreenType::None;
};

}  // namespace game
