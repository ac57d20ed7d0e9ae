#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/serialize/type_builder.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// Every tuning value of a match, from the configuration asset "GameConfig". Gameplay asks here each
// time it needs a value, so the developer menu's changes to a running match take effect at once;
// nothing else writes these at run time.
class GameConfig final : public ScriptableSingleton<GameConfig> {
 public:
  // One broken data rule: the field and what is wrong with it.
  struct DataError {
    std::string field;
    std::string message;
  };

  float matchDurationInSeconds = 0;   // s
  float matchStartTimerDuration = 0;  // s
  float goldBarPushForce = 0;         // units/s, a velocity change
  // Pile
  float goldPileRadius = 0;  // units
  int minGoldInPileCount = 0;
  int maxGoldInPileCount = 0;  // inclusive
  float goldInPileSpawnOffsetY = 0;
  float minSecondsToSpawnGold = 0;
  float maxSecondsToSpawnGold = 0;  // inclusive
  // Base
  float goldOnBaseSpawnRadius = 0;
  float goldOnBaseSpawnOffsetY = 0;
  // Dropped gold
  float droppedGoldSpawnRadius = 0;
  float droppedGoldSpawnOffsetY = 0;
  float pushForce = 0;            // units/s, a velocity change
  float pushDisableDuration = 0;  // s
  // Character
  float characterWalkingSpeed = 0;   // units/s
  float characterRunningSpeed = 0;   // units/s
  float timeToStartRunning = 0;      // s
  float characterRotationSpeed = 0;  // degrees/s (per inch of finger travel for the player)
  // Input
  float minRotationSpeed = 0;  // rad/s, the steering dead zone
  float maxRotationSpeed = 0;  // rad/s, the steering cap
  // Ai
  float aiCharacterRotationSpeed = 0;  // degrees/s
  int minGoldInPileToTarget = 0;
  float goldSearchZoneRadius = 0;
  int minCollectedGoldToReturnToBase = 0;
  float enemyBaseWeightMultiplier = 0;
  // From closest to the most remote
  std::vector<int> pilesDistanceDependentWeights;
  // Weights are shares, not amounts: a bound keeps their sum over any field's piles a number.
  static constexpr int MaxPileWeight = 1000000;
  // Announcers
  std::vector<std::string> pushBaseAnnouncerTexts;
  std::vector<std::string> stealAnnouncerTexts;
  // Other
  std::string randomNicknamesCsvFilePath;

  // Effects of match moments, played where they happen and back to their pool when done; none:
  // no effect.
  std::shared_ptr<engine::Template> pickUpVfx;   // a bar picked up
  std::shared_ptr<engine::Template> stealVfx;    // a runner takes a carrier's gold
  std::shared_ptr<engine::Template> scatterVfx;  // two carriers collide and their gold flies

  float MatchDurationInSeconds() const { return matchDurationInSeconds; }
  float MatchStartTimerDuration() const { return matchStartTimerDuration; }
  float GoldBarPushForce() const { return goldBarPushForce; }
  float GoldPileRadius() const { return goldPileRadius; }
  int MinGoldInPileCount() const { return minGoldInPileCount; }
  int MaxGoldInPileCount() const { return maxGoldInPileCount; }
  float GoldInPileSpawnOffsetY() const { return goldInPileSpawnOffsetY; }
  float MinSecondsToSpawnGold() const { return minSecondsToSpawnGold; }
  float MaxSecondsToSpawnGold() const { return maxSecondsToSpawnGold; }
  float GoldOnBaseSpawnRadius() const { return goldOnBaseSpawnRadius; }
  float GoldOnBaseSpawnOffsetY() const { return goldOnBaseSpawnOffsetY; }
  float DroppedGoldSpawnRadius() const { return droppedGoldSpawnRadius; }
  float DroppedGoldSpawnOffsetY() const { return droppedGoldSpawnOffsetY; }
  float PushForce() const { return pushForce; }
  float PushDisableDuration() const { return pushDisableDuration; }
  float CharacterWalkingSpeed() const { return characterWalkingSpeed; }
  float CharacterRunningSpeed() const { return characterRunningSpeed; }
  float TimeToStartRunning() const { return timeToStartRunning; }
  float CharacterRotationSpeed() const { return characterRotationSpeed; }
  float MinRotationSpeed() const { return minRotationSpeed; }
  float MaxRotationSpeed() const { return maxRotationSpeed; }
  float AiCharacterRotationSpeed() const { return aiCharacterRotationSpeed; }
  int MinGoldInPileToTarget() const { return minGoldInPileToTarget; }
  float GoldSearchZoneRadius() const { return goldSearchZoneRadius; }
  int MinCollectedGoldToReturnToBase() const { return minCollectedGoldToReturnToBase; }
  float EnemyBaseWeightMultiplier() const { return enemyBaseWeightMultiplier; }
  const std::vector<int>& PilesDistanceDependentWeights() const { return pilesDistanceDependentWeights; }
  const std::vector<std::string>& PushBaseAnnouncerTexts() const { return pushBaseAnnouncerTexts; }
  const std::vector<std::string>& StealAnnouncerTexts() const { return stealAnnouncerTexts; }
  const std::string& RandomNicknamesCsvFilePath() const { return randomNicknamesCsvFilePath; }

  // The data rules a match needs: a match that lasts, piles that can be weighted, bounds in order,
  // texts for the announcers. Empty when the configuration is playable.
  std::vector<DataError> DataErrors() const;
  // Checks the loaded configuration; on a broken rule logs one error per rule, naming the file and
  // the field, and returns false. A missing file is broken too (everything would be 0).
  static bool IsPlayable();

  static void Describe(engine::TypeBuilder<GameConfig>& t);
};

}  // namespace game
