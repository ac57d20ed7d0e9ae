/*
 * Reads leaderboard rows from the plugin's JSON, either a single object or an array, and prints a
 * row as text. Both readers build their rows with ScoreFrom, so a row is read alike in either
 * form.
 */
#include "game/platform/kx_native_score.h"

#include <fmt/format.h>

#include "game/platform/kx_native_json.h"

namespace game {

namespace {
// Expects an object, which both callers check first. For {"score":120,"rank":"3"} the score is 120
// and the rank stays 0, because a string is not converted to a number.
KxNativeScore ScoreFrom(const nlohmann::json& j) {
  KxNativeScore s;
  kx_native_json::Read(j, "score", s.score);
  kx_native_json::Read(j, "timestampMillis", s.timestampMillis);
  kx_native_json::Read(j, "displayScore", s.displayScore);
  kx_native_json::Read(j, "playerId", s.playerId);
  kx_native_json::Read(j, "rank", s.rank);
  return s;
}
}  // namespace

std::optional<KxNativeScore> KxNativeScore::FromJson(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return ScoreFrom(j);
}

std::optional<std::vector<KxNativeScore>> KxNativeScore::ListFromJson(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_array()) return std::nullopt;
  std::vector<KxNativeScore> out;
  for (const auto& e : j)
    if (e.is_object()) out.push_back(ScoreFrom(e));
  return out;
}

std::string KxNativeScore::ToString() const {
  return fmt::format(
      "[KxNativeScore] score = {0}, timestampMillis = {1}, displayScore = {2}, playerId = {3}, rank = {4}", score,
      timestampMillis, displayScore, playerId, rank);
}

}  // namespace game
