/*
 * Registers the match settings with their ranges and decides whether a set of values can be
 * played. DataErrors holds the rules that a single range cannot express, and has two users:
 * Describe passes them to the type builder, so a breaking change is refused, and IsPlayable logs
 * them before a match. A new rule added there therefore takes effect in both places.
 */
#include "game/gameplay/game_config.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/serialize/content_error.h"

namespace game {

// The ranges are what a match can be played with (loading refuses others); their steps are the
// developer menu's.
void GameConfig::Describe(engine::TypeBuilder<GameConfig>& t) {
  t.Field("matchDurationInSeconds", &GameConfig::matchDurationInSeconds).Range(1, 600, 1);
  t.Field("matchStartTimerDuration", &GameConfig::matchStartTimerDuration).Range(0, 10, 0.5);
  t.Field("goldBarPushForce", &GameConfig::goldBarPushForce).Range(0, 20, 0.1);
  t.Field("goldPileRadius", &GameConfig::goldPileRadius).Range(0, 3, 0.05);
  // Each range looks at one field alone: a minimum of 30 and a maximum of 10 both pass here, and
  // only the rule in DataErrors catches the pair.
  t.Field("minGoldInPileCount", &GameConfig::minGoldInPileCount).Range(0, 60, 1);
  t.Field("maxGoldInPileCount", &GameConfig::maxGoldInPileCount).Range(0, 60, 1);
  t.Field("goldInPileSpawnOffsetY", &GameConfig::goldInPileSpawnOffsetY).Range(0, 5, 0.05);
  t.Field("minSecondsToSpawnGold", &GameConfig::minSecondsToSpawnGold).Range(0, 600, 1);
  t.Field("maxSecondsToSpawnGold", &GameConfig::maxSecondsToSpawnGold).Range(0, 600, 1);
  t.Field("goldOnBaseSpawnRadius", &GameConfig::goldOnBaseSpawnRadius).Range(0, 3, 0.05);
  t.Field("goldOnBaseSpawnOffsetY", &GameConfig::goldOnBaseSpawnOffsetY).Range(0, 5, 0.05);
  t.Field("droppedGoldSpawnRadius", &GameConfig::droppedGoldSpawnRadius).Range(0, 3, 0.05);
  t.Field("droppedGoldSpawnOffsetY", &GameConfig::droppedGoldSpawnOffsetY).Range(0, 5, 0.05);
  t.Field("pushForce", &GameConfig::pushForce).Range(0, 30, 0.1);
  t.Field("pushDisableDuration", &GameConfig::pushDisableDuration).Range(0, 5, 0.05);
  t.Field("characterWalkingSpeed", &GameConfig::characterWalkingSpeed).Range(0.1, 15, 0.1);
  t.Field("characterRunningSpeed", &GameConfig::characterRunningSpeed).Range(0.1, 20, 0.1);
  t.Field("timeToStartRunning", &GameConfig::timeToStartRunning).Range(0, 5, 0.05);
  t.Field("characterRotationSpeed", &GameConfig::characterRotationSpeed).Range(0, 20000, 50);
  t.Field("minRotationSpeed", &GameConfig::minRotationSpeed).Range(0, 10, 0.05);
  t.Field("maxRotationSpeed", &GameConfig::maxRotationSpeed).Range(0, 60, 0.5);
  t.Field("aiCharacterRotationSpeed", &GameConfig::aiCharacterRotationSpeed).Range(0, 3600, 10);
  t.Field("minGoldInPileToTarget", &GameConfig::minGoldInPileToTarget).Range(0, 20, 1);
  t.Field("goldSearchZoneRadius", &GameConfig::goldSearchZoneRadius).Range(0, 10, 0.1);
  t.Field("minCollectedGoldToReturnToBase", &GameConfig::minCollectedGoldToReturnToBase).Range(1, 20, 1);
  t.Field("enemyBaseWeightMultiplier", &GameConfig::enemyBaseWeightMultiplier).Range(0, 5, 0.05);
  // Lists, the file path and the effects carry no range. The three lists are checked in
  // DataErrors; the path and the effects are not.
  t.Field("pilesDistanceDependentWeights", &GameConfig::pilesDistanceDependentWeights);
  t.Field("pushBaseAnnouncerTexts", &GameConfig::pushBaseAnnouncerTexts);
  t.Field("stealAnnouncerTexts", &GameConfig::stealAnnouncerTexts);
  t.Field("randomNicknamesCsvFilePath", &GameConfig::randomNicknamesCsvFilePath);
  t.Field("pickUpVfx", &GameConfig::pickUpVfx);
  t.Field("stealVfx", &GameConfig::stealVfx);
  t.Field("scatterVfx", &GameConfig::scatterVfx);
  // A reload or a value set for a run that breaks one is refused, as the menu takes such a change back.
  t.Rules([](const GameConfig& config) {
    std::vector<engine::FieldProblem> broken;
    // DataErrors returns a fresh list by value, so its strings can be moved out instead of copied.
    for (DataError& e : config.DataErrors()) broken.push_back({std::move(e.field), std::move(e.message)});
    return broken;
  });
}

// Gathers every broken rule instead of stopping at the first, so all can be mended in one go. An
// empty result means the values are playable.
std::vector<GameConfig::DataError> GameConfig::DataErrors() const {
  std::vector<DataError> errors;
  // `holds` is the condition that must be true, and an entry is added when it is not. `field` has
  // to match the registered name, since IsPlayable builds a path from it.
  auto rule = [&errors](bool holds, const char* field, const char* message) {
    if (!holds) errors.push_back({field, message});
  };
  rule(matchDurationInSeconds > 0, "matchDurationInSeconds", "a match must last longer than 0 seconds");
  rule(matchStartTimerDuration >= 0, "matchStartTimerDuration", "the start countdown cannot be negative");
  rule(minGoldInPileCount >= 0, "minGoldInPileCount", "a pile cannot hold fewer than 0 bars");
  // Equal values are allowed and fix the number: 5 and 5 pass, 6 and 5 do not. The problem is
  // reported on the maximum, as in the other minimum and maximum pairs.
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
  // An empty list needs its own rule, because none_of is true for it and both weight checks below
  // would pass.
  rule(!pilesDistanceDependentWeights.empty(), "pilesDistanceDependentWeights",
       "needs at least one weight (the closest pile's)");
  // Reported once however many weights are negative. A list such as -1, 2000000 breaks this rule
  // and the next, giving two entries for the same field.
  rule(std::none_of(pilesDistanceDependentWeights.begin(), pilesDistanceDependentWeights.end(),
                    [](int w) { return w < 0; }),
       "pilesDistanceDependentWeights", "weights cannot be negative");
  // The message spells the limit out, so a change to MaxPileWeight needs a change to the text.
  rule(std::none_of(pilesDistanceDependentWeights.begin(), pilesDistanceDependentWeights.end(),
                    [](int w) { return w > MaxPileWeight; }),
       "pilesDistanceDependentWeights", "a weight cannot be above 1000000");
  rule(enemyBaseWeightMultiplier >= 0, "enemyBaseWeightMultiplier", "cannot be negative");
  rule(!pushBaseAnnouncerTexts.empty(), "pushBaseAnnouncerTexts", "needs at least one text");
  rule(!stealAnnouncerTexts.empty(), "stealAnnouncerTexts", "needs at least one text");
  return errors;
}

bool GameConfig::IsPlayable() {
  // The path serves only the messages; without an asset database they show the bare file name.
  std::string file = FileName() + ".asset";
  if (engine::AssetDatabase* db = engine::AssetDatabase::Current()) file = (db->ResourcesPath() / file).string();
  // Must come before Instance() is used: a missing configuration has no values to check, so it is
  // reported by itself.
  if (!DoesInstanceExist()) {
    engine::Log::Error("content error: " + file + ": the match configuration is missing or unreadable");
    return false;
  }
  const std::vector<DataError> errors = Instance()->DataErrors();
  // The ContentError is built for its wording and not thrown, so each problem gets its own log
  // line, with a path such as /maxGoldInPileCount.
  for (const DataError& e : errors)
    engine::Log::Error(std::string("content error: ") + engine::ContentError(file, "/" + e.field, e.message).what());
  return errors.empty();
}

}  // namespace game
