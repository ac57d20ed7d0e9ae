#include "engine/desktop/desktop_games_service.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

std::string DesktopUserName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return "Player";
}

std::optional<json> ReadJsonFile(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    Log::Warning("games service: " + file.string() + " is unreadable; starting from nothing");
    return std::nullopt;
  }
  return j;
}

void WriteJsonFile(const fs::path& file, const json& j) {
  std::string why;
  if (!WriteFileAtomically(file, j.dump(1), &why)) Log::Warning("games service: " + why);
}

// Reads `key` of `object` into `out` when it has the right kind; false (with the path) otherwise.
template <class T>
bool Optional(const json& object, const char* key, T& out, const std::string& at, std::string* error) {
  if (!object.contains(key)) return true;
  const json& v = object[key];
  const bool fits = std::is_same_v<T, std::string> ? v.is_string()
                    : std::is_same_v<T, bool>      ? v.is_boolean()
                                                   : v.is_number_integer();
  if (!fits) {
    if (error)
      *error = at + "/" + key + ": not a " +
               (std::is_same_v<T, std::string> ? "string"
                : std::is_same_v<T, bool>      ? "boolean"
                                               : "whole number");
    return false;
  }
  out = v.get<T>();
  return true;
}

}  // namespace

bool GamesServiceDefinition::Read(const json& games, std::string* error) {
  if (!games.is_object()) {
    if (error) *error = "/games: not an object";
    return false;
  }
  GamesServiceDefinition d;
  if (!Optional(games, "playerId", d.playerId, "/games", error) ||
      !Optional(games, "displayName", d.displayName, "/games", error) ||
      !Optional(games, "signInFails", d.signInFails, "/games", error))
    return false;
  auto list = [&](const char* key, auto&& each) {
    if (!games.contains(key)) return true;
    if (!games[key].is_array()) {
      if (error) *error = std::string("/games/") + key + ": not an array";
      return false;
    }
    for (std::size_t i = 0; i < games[key].size(); ++i) {
      const std::string at = std::string("/games/") + key + "/" + std::to_string(i);
      const json& item = games[key][i];
      if (!item.is_object() || !item.contains("id") || !item["id"].is_string() ||
          item["id"].get<std::string>().empty()) {
        if (error) *error = at + ": an object with an id is needed";
        return false;
      }
      if (!each(item, at)) return false;
    }
    return true;
  };
  const bool ok =
      list("achievements",
           [&](const json& a, const std::string& at) {
             Achievement x;
             x.id = a["id"].get<std::string>();
             if (!Optional(a, "name", x.name, at, error) || !Optional(a, "description", x.description, at, error) ||
                 !Optional(a, "xpValue", x.xpValue, at, error) ||
                 !Optional(a, "incremental", x.incremental, at, error) ||
                 !Optional(a, "totalSteps", x.totalSteps, at, error) || !Optional(a, "hidden", x.hidden, at, error))
               return false;
             d.achievements.push_back(std::move(x));
             return true;
           }) &&
      list("leaderboards", [&](const json& l, const std::string& at) {
        Leaderboard x;
        x.id = l["id"].get<std::string>();
        if (!Optional(l, "title", x.title, at, error)) return false;
        d.leaderboards.push_back(std::move(x));
        return true;
      });
  if (!ok) return false;
  *this = std::move(d);
  return true;
}

DesktopGamesService::DesktopGamesService(fs::path dataDirectory, GamesServiceDefinition definition)
    : directory_(std::move(dataDirectory) / "games"), definition_(std::move(definition)) {
  LoadState();
}

std::int64_t DesktopGamesService::NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t DesktopGamesService::StartOfDay(std::int64_t millis) {
  const std::time_t t = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

std::int64_t DesktopGamesService::StartOfWeek(std::int64_t millis) {
  const std::time_t t = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  const int sinceMonday = (tm.tm_wday + 6) % 7;
  tm.tm_mday -= sinceMonday;
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

void DesktopGamesService::LoadState() {
  if (auto j = ReadJsonFile(directory_ / "achievements.json"); j && j->is_object())
    for (const auto& [id, entry] : j->items())
      if (entry.is_object() && entry.value("unlockedAt", json()).is_number_integer())
        unlocks_[id].atMillis = entry["unlockedAt"].get<std::int64_t>();
  if (auto j = ReadJsonFile(directory_ / "scores.json"); j && j->is_object())
    for (const auto& [id, rows] : j->items()) {
      if (!rows.is_array()) continue;
      for (const json& r : rows)
        if (r.is_array() && r.size() == 2 && r[0].is_number_integer() && r[1].is_number_integer())
          scores_[id].push_back({r[0].get<std::int64_t>(), r[1].get<std::int64_t>()});
    }
}

void DesktopGamesService::StoreUnlocks() const {
  json j = json::object();
  for (const auto& [id, u] : unlocks_) j[id] = {{"unlockedAt", u.atMillis}};
  WriteJsonFile(directory_ / "achievements.json", j);
}

void DesktopGamesService::StoreScores() const {
  json j = json::object();
  for (const auto& [id, rows] : scores_) {
    json list = json::array();
    for (const Submission& s : rows) list.push_back({s.score, s.atMillis});
    j[id] = std::move(list);
  }
  WriteJsonFile(directory_ / "scores.json", j);
}

bool DesktopGamesService::SignIn() {
  std::lock_guard lock(mutex_);
  if (definition_.signInFails) {
    Log::Warning("games service: sign-in refused (the settings say so)");
    signedIn_ = false;
    return false;
  }
  signedIn_ = true;
  return true;
}

void DesktopGamesService::SignOut() {
  std::lock_guard lock(mutex_);
  signedIn_ = false;
}

bool DesktopGamesService::IsSignedIn() const {
  std::lock_guard lock(mutex_);
  return signedIn_;
}

std::string DesktopGamesService::DisplayName() const {
  return definition_.displayName.empty() ? DesktopUserName() : definition_.displayName;
}

std::string DesktopGamesService::PlayerJson() const {
  if (!IsSignedIn()) return "";
  const std::string name = DisplayName();
  return json{{"id", definition_.playerId}, {"name", name},       {"displayName", name},
              {"title", "Local player"},    {"iconImageUri", ""}, {"hiResImageUri", ""}}
      .dump();
}

bool DesktopGamesService::HasPermission(int permission) const {
  return IsSignedIn() && permission >= Profile && permission <= GamesLite;
}

bool DesktopGamesService::RequestPermission(int permission) { return HasPermission(permission); }

const GamesServiceDefinition::Achievement* DesktopGamesService::FindAchievement(std::string_view id) const {
  for (const auto& a : definition_.achievements)
    if (a.id == id) return &a;
  return nullptr;
}

bool DesktopGamesService::HasLeaderboard(std::string_view id) const {
  return std::any_of(definition_.leaderboards.begin(), definition_.leaderboards.end(),
                     [&](const auto& l) { return l.id == id; });
}

bool DesktopGamesService::Unlock(std::string_view achievementId) {
  std::lock_guard lock(mutex_);
  if (!signedIn_) return false;
  if (!FindAchievement(achievementId)) {
    Log::Warning("games service: no achievement \"" + std::string(achievementId) + "\"");
    return false;
  }
  if (unlocks_.count(achievementId)) return true;
  unlocks_[std::string(achievementId)].atMillis = NowMillis();
  StoreUnlocks();
  return true;
}

std::vector<DesktopGamesService::AchievementRow> DesktopGamesService::Achievements() const {
  std::lock_guard lock(mutex_);
  std::vector<AchievementRow> rows;
  for (const auto& a : definition_.achievements) {
    AchievementRow row{a};
    if (auto it = unlocks_.find(a.id); it != unlocks_.end()) {
      row.unlocked = true;
      row.unlockedAtMillis = it->second.atMillis;
      row.currentSteps = a.totalSteps;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string DesktopGamesService::AchievementsJson() const {
  if (!IsSignedIn()) return "";
  json list = json::array();
  for (const AchievementRow& r : Achievements()) {
    // States as the plugin numbers them: unlocked 0, revealed 1, hidden 2.
    const int state = r.unlocked ? 0 : r.definition.hidden ? 2 : 1;
    list.push_back({{"id", r.definition.id},
                    {"name", r.definition.name},
                    {"description", r.definition.description},
                    {"xpValue", r.definition.xpValue},
                    {"state", state},
                    {"type", r.definition.incremental ? 1 : 0},
                    {"lastUpdatedTimestamp", r.unlockedAtMillis},
                    {"currentSteps", r.currentSteps},
                    {"totalSteps", r.definition.totalSteps},
                    {"revealedImageUri", ""},
                    {"unlockedImageUri", ""}});
  }
  return list.dump();
}

bool DesktopGamesService::SubmitScore(std::string_view leaderboardId, std::int64_t score, std::int64_t nowMillis) {
  std::lock_guard lock(mutex_);
  if (!signedIn_) return false;
  if (!HasLeaderboard(leaderboardId)) {
    Log::Warning("games service: no leaderboard \"" + std::string(leaderboardId) + "\"");
    return false;
  }
  std::vector<Submission>& rows = scores_[std::string(leaderboardId)];
  rows.push_back({score, nowMillis ? nowMillis : NowMillis()});
  if (rows.size() > kKeptSubmissions) {
    // The oldest goes, unless it is the best of all time.
    auto best = std::max_element(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.score < b.score; });
    rows.erase(best == rows.begin() ? rows.begin() + 1 : rows.begin());
  }
  StoreScores();
  return true;
}

std::optional<DesktopGamesService::ScoreRow> DesktopGamesService::BestLocked(std::string_view leaderboardId,
                                                                             int timeSpan,
                                                                             std::int64_t nowMillis) const {
  auto it = scores_.find(leaderboardId);
  if (it == scores_.end()) return std::nullopt;
  const std::int64_t now = nowMillis ? nowMillis : NowMillis();
  const std::int64_t from = timeSpan == Daily ? StartOfDay(now) : timeSpan == Weekly ? StartOfWeek(now) : INT64_MIN;
  std::optional<ScoreRow> best;
  for (const Submission& s : it->second) {
    if (s.atMillis < from) continue;
    // Ties: the earlier one holds the place, as on a console's board.
    if (!best || s.score > best->score) best = ScoreRow{s.score, s.atMillis, 1};
  }
  return best;
}

std::optional<DesktopGamesService::ScoreRow> DesktopGamesService::Best(std::string_view leaderboardId, int timeSpan,
                                                                       std::int64_t nowMillis) const {
  std::lock_guard lock(mutex_);
  return BestLocked(leaderboardId, timeSpan, nowMillis);
}

std::string DesktopGamesService::ScoresJson(std::string_view leaderboardId, int query, int timeSpan, int rowCount,
                                            std::int64_t nowMillis) const {
  std::lock_guard lock(mutex_);
  if (!signedIn_ || !HasLeaderboard(leaderboardId)) return "";
  // One local player: the board holds at most one row, the player's best in the span.
  const std::optional<ScoreRow> best = BestLocked(leaderboardId, timeSpan, nowMillis);
  auto row = [&](const ScoreRow& r) {
    return json{{"score", r.score},
                {"timestampMillis", r.timestampMillis},
                {"displayScore", std::to_string(r.score)},
                {"playerId", definition_.playerId},
                {"rank", r.rank}};
  };
  if (query == CurrentPlayer) return best ? row(*best).dump() : "";
  json list = json::array();
  if (best && rowCount != 0) list.push_back(row(*best));
  return list.dump();
}

std::optional<std::string> DesktopGamesService::LoadSavedGame() const {
  std::error_code ec;
  if (!fs::exists(SavedGamePath(), ec)) return ec ? std::nullopt : std::optional<std::string>("{}");
  std::ifstream in(SavedGamePath(), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return std::nullopt;
  return text;
}

bool DesktopGamesService::SaveSavedGame(std::string_view text, std::string* error) {
  std::lock_guard lock(mutex_);
  return WriteFileAtomically(SavedGamePath(), text, error);
}

void DesktopGamesService::DeleteSavedGame() {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  fs::remove(SavedGamePath(), ec);
}

}  // namespace engine
