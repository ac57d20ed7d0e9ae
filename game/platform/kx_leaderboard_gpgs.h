#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/delegate.h"
#include "game/platform/kx_gpgs_types.h"
#include "game/platform/kx_score_gpgs.h"

namespace game {

// A leaderboard the game queries: its rows and the player's own row after a load. Made by
// KxSocialGPGS::CreateLeaderboard and shared, so that an answer arriving after the game let go of
// it is dropped safely.
class KxLeaderboardGPGS final : public std::enable_shared_from_this<KxLeaderboardGPGS> {
 public:
  static constexpr const char* DEFAULT_TITLE = "Default";
  static constexpr std::uint32_t DEFAULT_MAX_RANGE = 25;
  static constexpr TimeScope DEFAULT_TIME_SCOPE = TimeScope::AllTime;
  static constexpr KxLeaderboardType DEFAULT_LEADERBOARD_TYPE = KxLeaderboardType::CurrentPlayer;

  KxLeaderboardGPGS() = default;
  KxLeaderboardGPGS(KxLeaderboardType type, TimeScope timeScope) : _timeScope(timeScope), leaderboardType(type) {}

  const std::string& id() const { return _id; }
  void setId(std::string id) { _id = std::move(id); }
  TimeScope timeScope() const { return _timeScope; }
  void setTimeScope(TimeScope t) { _timeScope = t; }
  KxLeaderboardType LeaderboardType() const { return leaderboardType; }
  void SetLeaderboardType(KxLeaderboardType t) { leaderboardType = t; }
  const std::string& title() const { return _title; }
  std::uint32_t maxRange() const { return _maxRange; }
  bool loading() const { return _loading; }
  const std::optional<KxScoreGPGS>& localUserScore() const { return _localUserScore; }
  // The rows of the latest load; empty when it found none.
  const std::vector<KxScoreGPGS>& scores() const { return _scores; }

  // Loads the rows; for a centred or top board then the player's own row. The callback hears
  // whether there were rows. A load started while another runs wins: the older one answers false.
  void LoadScores(engine::Delegate<void(bool)> callback);
  void LoadLocalUserScore(engine::Delegate<void(bool)> callback);

 private:
  void LoadLocalUserScore(engine::Delegate<void(bool)> callback, std::uint64_t generation);

  std::string _id;
  std::string _title = DEFAULT_TITLE;
  std::uint32_t _maxRange = DEFAULT_MAX_RANGE;
  TimeScope _timeScope = DEFAULT_TIME_SCOPE;
  bool _loading = false;
  std::optional<KxScoreGPGS> _localUserScore;
  std::vector<KxScoreGPGS> _scores;
  KxLeaderboardType leaderboardType = DEFAULT_LEADERBOARD_TYPE;
  std::uint64_t generation_ = 0;  // of the latest load
};

}  // namespace game
