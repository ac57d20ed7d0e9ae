#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/serialize/type_builder.h"
#include "game/gameplay/gold_holder.h"
#include "game/util/class_state.h"

namespace game {

class CameraController;
class CameraTarget;
class Character;
class GoldPile;
class Palette;
class Player;
class TeamBase;

// (character, bars it delivered that still lie on its base), largest first.
using ScoreList = std::vector<std::pair<Character*, int>>;

// One match on one playfield: the two bases and the spawn points, the piles, the characters of
// both teams, the start countdown and the match countdown, the gold scattered by collisions, and
// what happens when characters of the two teams run into each other. A level is played once.
class Level final : public engine::Component, public IGoldHolder {
 public:
  static constexpr glm::vec3 DefaultPlayerRotation{0, 90, 0};
  static constexpr glm::vec3 GameplayPlayerTeamRotation{0, -90, 0};
  static constexpr glm::vec3 GameplayEnemyTeamRotation{0, 90, 0};

  // Every frame of a countdown, the first and the last included, with the seconds left.
  static ClassEvent<float> OnStartRemainingTimeChange;
  static ClassEvent<float> OnGameRemainingTimeChange;
  static ClassEvent<> OnPlay;
  static ClassEvent<> OnStartPlaying;
  static ClassEvent<> OnFinish;
  // (runner, carrier, bars) after a steal; (one carrier, the other, bars on the ground) after a scatter.
  static ClassEvent<Character*, Character*, int> OnGoldStolen;
  static ClassEvent<Character*, Character*, int> OnGoldScattered;

  // Designer data.
  engine::Ref<TeamBase> playerTeamBase;
  std::vector<engine::Ref<engine::Transform>> playerTeamSpawnPoints;  // [0] is the player's
  engine::Ref<TeamBase> enemyTeamBase;
  std::vector<engine::Ref<engine::Transform>> enemyTeamSpawnPoints;
  std::vector<engine::Ref<GoldPile>> goldPiles;
  engine::Ref<engine::Renderer> playfieldBackgroundRenderer;
  engine::Ref<engine::Renderer> playfieldMainRenderer;
  engine::Ref<CameraTarget> viewingCameraTarget;

  // Called in this order by the levels manager.
  void Initialize(const Palette* palette);
  // The palette's colours on the playfield, the bases and every character (Initialize's, and again
  // when the palette changes while the match runs).
  void ApplyPalette(const Palette* palette);
  void CreatePlayer(const Palette* palette);
  void CreateCharacters(const Palette* palette);
  void Play();
  void StartCameraFollow(CameraController* camera);

  int PlayerTeamBaseGoldCount() const;
  int EnemyTeamBaseGoldCount() const;
  int AllGoldCount() const { return allGoldCount; }
  const std::vector<Character*>& PlayerTeamCharacters() const { return playerTeamCharacters; }
  const std::vector<Character*>& EnemyTeamCharacters() const { return enemyTeamCharacters; }
  // The computer's characters: the player's team first, then the other team, in spawn order.
  const std::vector<Character*>& AiCharacters() const { return aiCharacters; }
  CameraTarget* ViewingCameraTarget() const { return viewingCameraTarget.Get(); }
  Player* GetPlayer() const { return player; }
  engine::Transform* CharactersRoot();
  bool IsFinished() const { return finished; }
  // Seconds left in the match phase; the whole match before it starts, 0 once it is over.
  float GameRemainingTime() const { return gameRemainingTime; }

  ScoreList GetPlayerTeamScores() const;
  ScoreList GetEnemyTeamScores() const;

  // Loose bars, scattered by collisions.
  const std::vector<GoldBar*>& Gold() const override { return gold.Bars(); }
  void RemoveGold(GoldBar* goldBar) override;
  void LetGo(GoldBar* goldBar) override { gold.Remove(goldBar); }
  // Every bar of the match (piles, bases, the ground) back to the pool; the level is about to go.
  void ReleaseGold();

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<Level>& t);

 private:
  using Pair = std::array<Character*, 2>;

  void OnCharactersCollision(Character* character, Character* otherCharacter);
  engine::Routine HandleCollisions();
  void Resolve(Character* a, Character* b);
  // `to`, pulled back towards `from` so that a bar there clears the walls between them.
  glm::vec3 ShortOfWalls(const glm::vec3& from, const glm::vec3& to) const;
  engine::Routine Countdown(float length, const engine::Event<float>* raise, void (Level::*onEnd)());
  // Pools, physics and lists sized for the match, so that it makes nothing while it runs.
  void PrewarmForMatch();
  void StartMatch();
  void Finish();
  ScoreList Scores(const std::vector<Character*>& team, const TeamBase* base) const;
  Character* CreateAiCharacter(engine::Transform* spawn, bool isPlayerTeam, const Palette& palette);

  engine::Ref<engine::Transform> charactersRoot;
  Player* player = nullptr;
  std::vector<Character*> aiCharacters;
  int allGoldCount = 0;
  std::vector<Pair> collisionsToHandle;
  engine::RoutineHandle collisionHandleRoutine;
  std::vector<Character*> playerTeamCharacters;
  std::vector<Character*> enemyTeamCharacters;
  GoldList gold;
  bool finished = false;
  float gameRemainingTime = 0;
};

}  // namespace game
