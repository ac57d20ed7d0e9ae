/*
 * Copies a native achievement record into the game's own form and sends the progress of standard
 * achievements on to KxSocialGPGS.
 */
#include "game/platform/kx_achievement_gpgs.h"

#include "game/platform/kx_native_json.h"
#include "game/platform/kx_score_gpgs.h"
#include "game/platform/kx_social_gpgs.h"
#include "game/util/custom_debug.h"

namespace game {

double KxAchievementGPGS::PercentCompleted(KxAchievementType type, KxAchievementState state, std::int32_t currentSteps,
                                           std::int32_t totalSteps) {
  if (type != KxAchievementType::Incremental) return state == KxAchievementState::Unlocked ? 100.0 : 0.0;
  // Keeps a zero or negative total out of the division below; 3 of 12 steps gives 25.
  if (totalSteps <= 0) return 0.0;
  return static_cast<double>(currentSteps) / static_cast<double>(totalSteps) * 100.0;
}

// The percentage is worked out once, here. Changing the public state or step fields later does not
// update it; setPercentCompleted does.
KxAchievementGPGS::KxAchievementGPGS(const KxNativeAchievement& a)
    : currentSteps(a.currentSteps),
      totalSteps(a.totalSteps),
      state(a.state),
      type(a.type),
      _id(a.id),
      _percentCompleted(PercentCompleted(a.type, a.state, a.currentSteps, a.totalSteps)),
      _lastReportedDate(DateTimeFromUnixMillis(a.lastUpdatedTimestamp)),
      _title(a.name),
      _achievedDescription(a.description),
      _points(kx_native_json::Saturate32(a.xpValue)) {}

void KxAchievementGPGS::ReportProgress(engine::Delegate<void(bool)> callback) {
  if (IsIncremental()) {
    CustomDebug::LogWarning("KxAchievementGPGS: " + _id + " counts steps, which this service cannot report");
    // The refusal is delivered before this method returns, so the caller's callback runs inside
    // the call.
    if (callback) callback(false);
    return;
  }
  KxSocialGPGS::Instance()->ReportProgress(_id, _percentCompleted, std::move(callback));
}

}  // namespace game
