#pragma once

#include <cstdint>
#include <string>

#include "engine/core/delegate.h"
#include "game/platform/kx_native_achievement.h"
#include "game/util/date_time.h"

namespace game {

// An achievement of the player, or its description.
class KxAchievementGPGS {
 public:
  KxAchievementGPGS() = default;
  explicit KxAchievementGPGS(const KxNativeAchievement& a);

  // Standard achievements: 100 when unlocked, else 0. Incremental ones: the share of their steps
  // (0 without steps).
  static double PercentCompleted(KxAchievementType type, KxAchievementState state, std::int32_t currentSteps,
                                 std::int32_t totalSteps);

  const std::string& id() const { return _id; }
  void setId(std::string id) { _id = std::move(id); }
  double percentCompleted() const { return _percentCompleted; }
  void setPercentCompleted(double p) { _percentCompleted = p; }
  const std::string& title() const { return _title; }
  const std::string& achievedDescription() const { return _achievedDescription; }
  const std::string& unachievedDescription() const { return _achievedDescription; }
  // An experience value beyond 32 bits reads as the largest one rather than wrapping.
  std::int32_t points() const { return _points; }
  const void* image() const { return nullptr; }
  const DateTime& lastReportedDate() const { return _lastReportedDate; }
  bool hidden() const { return state == KxAchievementState::Hidden; }
  bool completed() const { return state == KxAchievementState::Unlocked; }
  bool IsIncremental() const { return type == KxAchievementType::Incremental; }

  // A standard achievement reports its percentage (it unlocks at 100); the service has no
  // operation for steps, so an incremental one answers false.
  void ReportProgress(engine::Delegate<void(bool)> callback);

  std::int32_t currentSteps = 0;
  std::int32_t totalSteps = 0;
  KxAchievementState state = KxAchievementState::Revealed;
  KxAchievementType type = KxAchievementType::Standart;

 private:
  std::string _id;
  double _percentCompleted = 0;
  DateTime _lastReportedDate;
  std::string _title;
  std::string _achievedDescription;
  std::int32_t _points = 0;
};

}  // namespace game
