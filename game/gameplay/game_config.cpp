#include "game/gameplay/game_config.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/serialize/content_error.h"

namespace game {

void GameConfig::Describe(engine::TypeBuilder<GameConfig>& t) {
  t.Field("matchDurationInSeconds", &GameConfig::matchDurationInSeconds);
  t.Field("matchStartTimerDuration", &GameConfig::matchStartTimerDuration);
  t.Field("goldBarPushForce", &GameConfig::goldBarPushForce);
  t.Field("goldPileRadius", &GameConfig::goldPileRadius);
  t.Field("minGoldInPileCount", &GameConfig::minGoldInPileCount);
  t.Field("maxGoldInPileCount", &GameConfig::maxGoldInPileCount);
  t.Field("goldInPileSpawnOffsetY", &GameConfig::goldInPileSpawnOffsetY);
  t.Field("minSecondsToSpawnGold", &GameConfig::minSecondsToSpawnGold);
  t.Field("maxSecondsToSpawnGold", &GameConfig::maxSecondsToSpawnGold);
  t.Field("goldOnBaseSpawnRadius", &GameConfig::goldOnBaseSpawnRadius);
  t.Field("goldOnBaseSpawnOffsetY", &GameConfig::goldOnBaseSpawnOffsetY);
  t.Field("droppedGoldSpawnRadius", &GameConfig::droppedGoldSpawnRadius);
  t.Field("droppedGoldSpawnOffsetY", &GameConfig::droppedGoldSpawnOffsetY);
  t.Field("pushForce", &GameConfig::pushForce);
  t.Field("pushDisableDuration", &GameConfig::pushDisableDuration);
  t.Field("characterWalkingSpeed", &GameConfig::characterWalkingSpeed);
  t.Field("characterRunningSpeed", &GameConfig::characterRunningSpeed);
  t.Field("timeToStartRunning", &GameConfig::timeToStartRunning);
  t.Field("characterRotationSpeed", &GameConfig::characterRotationSpeed);
  t.Field("minRotationSpeed", &GameConfig::minRotationSpeed);
  t.Field("maxRotationSpeed", &GameConfig::maxRotationSpeed);
  t.Field("aiCharacterRotationSpeed", &GameConfig::aiCharacterRotationSpeed);
  t.Field("minGoldInPileToTarget", &GameConfig::minGoldInPileToTarget);
  t.Field("goldSearchZoneRadius", &GameConfig::goldSearchZoneRadius);
  t.Field("minCollectedGoldToReturnToBase", &GameConfig::minCollectedGoldToReturnToBase);
  t.Field("enemyBaseWeightMultiplier", &GameConfig::enemyBaseWeightMultiplier);
  t.Field("pilesDistanceDependentWeights", &GameConfig::pilesDistanceDependentWeights);
  t.Field("pushBaseAnnouncerTexts", &GameConfig::pushBaseAnnouncerTexts);
  t.Field("stealAnnouncerTexts", &GameConfig::stealAnnouncerTexts);
  t.Field("randomNicknamesCsvFilePath", &GameConfig::randomNicknamesCsvFilePath);
  t.Field("pickUpVfx", &GameConfig::pickUpVfx);
  t.Field("stealVfx", &GameConfig::stealVfx);
  t.Field("scatterVfx", &GameConfig::scatterVfx);
}

std::vector<GameConfig::DataError> GameConfig::DataErrors() const {
  std::vector<DataError> errors;
  auto rule = [&errors](bool holds, const char* field, const char* message) {
    if (!holds) errors.push_back({field, message});
  };
  rule(matchDurationInSeconds > 0, "matchDurationInSeconds", "a match must last longer than 0 seconds");
  rule(matchStartTimerDuration >= 0, "matchStartTimerDuration", "the start countdown cannot be negative");
  rule(minGoldInPileCount >= 0, "minGoldInPileCount", "a pile cannot hold fewer than 0 bars");
  rule(minGoldInPileCount <= maxGoldInPileCount, "maxGoldInPileCount", "is below minGoldInPileCount");
  rule(minSecondsToSpawnGold >= 0, "minSecondsToSpawnGold", "a bar cannot appear before its pile exists");
  rule(minSecondsToSpawnGold <= maxSecondsToSpawnGold, "maxSecondsToSpawnGold", "is below minSecondsToSpawnGold");
  // A spawn ball that dips below the ground puts bars inside the floor, and they fall through it.
  rule(goldInPileSpawnOffsetY >= goldPileRadius, "goldInPileSpawnOffsetY",
       "is below goldPileRadius: bars would start in the ground");
  rule(goldOnBaseSpawnOffsetY >= goldOnBaseSpawnRadius, "goldOnBaseSpawnOffsetY",
       "is below goldOnBaseSpawnRadius: bars would start in the ground");
  rule(droppedGoldSpawnOffsetY >= droppedGoldSpawnRadius, "droppedGoldSpawnOffsetY",
       "is below droppedGoldSpawnRadius: bars would start in the ground");
  rule(pushDisableDuration >= 0, "pushDisableDuration", "cannot be negative");
  rule(characterWalkingSpeed > 0, "characterWalkingSpeed", "characters must move");
  rule(characterRunningSpeed > 0, "characterRunningSpeed", "characters must move");
  rule(minRotationSpeed <= maxRotationSpeed, "maxRotationSpeed", "is below minRotationSpeed");
  rule(!pilesDistanceDependentWeights.empty(), "pilesDistanceDependentWeights",
       "needs at least one weight (the closest pile's)");
  rule(std::none_of(pilesDistanceDependentWeights.begin(), pilesDistanceDependentWeights.end(),
                    [](int w) { return w < 0; }),
       "pilesDistanceDependentWeights", "weights cannot be negative");
  rule(enemyBaseWeightMultiplier >= 0, "enemyBaseWeightMultiplier", "cannot be negative");
  rule(!pushBaseAnnouncerTexts.empty(), "pushBaseAnnouncerTexts", "needs at least one text");
  rule(!stealAnnouncerTexts.empty(), "stealAnnouncerTexts", "needs at least one text");
  return errors;
}

bool GameConfig::IsPlayable() {
  std::string file = FileName() + ".asset";
  if (engine::AssetDatabase* db = engine::AssetDatabase::Current()) file = (db->ResourcesPath() / file).string();
  if (!DoesInstanceExist()) {
    engine::Log::Error("content error: " + file + ": the match configuration is missing or unreadable");
    return false;
  }
  const std::vector<DataError> errors = Instance()->DataErrors();
  for (const DataError& e : errors)
    engine::Log::Error(std::string("content error: ") + engine::ContentError(file, "/" + e.field, e.message).what());
  return errors.empty();
}

}  // namespace game
