/*
 * Fills a leaderboard from asynchronous score queries sent to KxSocialGPGS. LoadScores stores the
 * rows and, when the board is not of the CurrentPlayer type, chains a second query for the
 * player's own row. Each load takes a new generation number, and an answer whose number is no
 * longer the latest reports false and leaves the board untouched.
 */
#include "game/platform/kx_leaderboard_gpgs.h"

#include "game/platform/kx_social_gpgs.h"

namespace game {

void KxLeaderboardGPGS::LoadScores(engine::Delegate<void(bool)> callback) {
  _loading = true;
  const std::uint64_t generation = ++generation_;
  // A weak reference lets a pending query outlive the board without keeping it alive. It locks
  // only if a shared_ptr owns the board.
  std::weak_ptr<KxLeaderboardGPGS> self = weak_from_this();
  KxSocialGPGS::Instance()->LoadScores(
      _id, leaderboardType, _timeScope, static_cast<std::int32_t>(_maxRange),
      KxSocialGPGS::ScoresCallback([self, generation, callback](const std::vector<KxScoreGPGS>* rows) {
        auto board = self.lock();
        if (!board || board->generation_ != generation) {
          if (callback) callback(false);  // a newer load has taken over
          return;
        }
        board->_scores = rows ? *rows : std::vector<KxScoreGPGS>{};
        if (board->_scores.empty()) {
          board->_loading = false;
          if (callback) callback(false);
        } else if (board->leaderboardType != KxLeaderboardType::CurrentPlayer) {
          // The same generation is passed on, so both queries count as one load.
          board->LoadLocalUserScore(callback, generation);
        } else {
          board->_loading = false;
          if (callback) callback(true);
        }
      }));
}

// Raising the generation here means this call also overtakes a LoadScores still under way.
void KxLeaderboardGPGS::LoadLocalUserScore(engine::Delegate<void(bool)> callback) {
  LoadLocalUserScore(std::move(callback), ++generation_);
}

void KxLeaderboardGPGS::LoadLocalUserScore(engine::Delegate<void(bool)> callback, std::uint64_t generation) {
  _loading = true;
  std::weak_ptr<KxLeaderboardGPGS> self = weak_from_this();
  KxSocialGPGS::Instance()->LoadScores(
      _id, KxLeaderboardType::CurrentPlayer, _timeScope, -1,
      KxSocialGPGS::ScoresCallback([self, generation, callback](const std::vector<KxScoreGPGS>* rows) {
        auto board = self.lock();
        if (!board || board->generation_ != generation) {
          if (callback) callback(false);
          return;
        }
        board->_loading = false;
        const bool found = rows && !rows->empty();
        // An answer without rows clears the earlier own row instead of leaving a stale one.
        board->_localUserScore = found ? std::optional<KxScoreGPGS>((*rows)[0]) : std::nullopt;
        if (callback) callback(found);
      }));
}

}  // namespace game
