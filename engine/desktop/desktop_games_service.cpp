/*
 * Stands in for an online games service with one local player: sign-in, achievements, leaderboards
 * and a saved game, kept as three JSON files in one directory. The constructor takes the
 * directory's lock and then loads what is stored. A new unlock or score goes into memory first,
 * then its whole file is rewritten, and a refused write takes the change back. The lock and each
 * file's unreadable flag decide whether anything may be written. One mutex guards the changing
 * state: helpers such as BestLocked expect it held, and methods built on other public methods call
 * them without holding it.
 */
#include "engine/desktop/desktop_games_service.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/desktop/data_file.h"
#include "engine/desktop/json_fields.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// getpwuid answers from static storage that a later call may overwrite, so the name is copied into
// the returned string. A null or empty name falls through to $USER and then to a fixed word, so
// the result is never empty.
std::string DesktopUserName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER"); user && *user) return user;
  return "Player";
}

constexpr const char* kService = "games service: ";

}  // namespace

// Fills a local definition and moves it into *this only at the end, so a false return leaves the
// previous definition untouched. The error names the place by its path in the JSON.
bool GamesServiceDefinition::Read(const json& games, std::string* error) {
  if (!games.is_object()) {
    if (error) *error = "/games: not an object";
    return false;
  }
  GamesServiceDefinition d;
  auto fail = [&](const JsonFields& f) {
    if (error) *error = f.Error();
    return false;
  };
  if (JsonFields f(games, "/games"); !f.Optional("playerId", d.playerId)
                                          .Optional("displayName", d.displayName)
                                          .Optional("signInFails", d.signInFails)
                                          .Ok())
    return fail(f);
  // Walks one optional array: a missing key is fine and leaves the list empty, while the first bad
  // item stops the reading. Each item must be an object with an id before `each` sees it, so the
  // callbacks read only the other fields. A third achievement without one gives
  // "/games/achievements/2: an object with an id is needed".
  auto list = [&](const char* key, auto&& each) {
    const auto it = games.find(key);
    if (it == games.end()) return true;
    if (!it->is_array()) {
      if (error) *error = std::string("/games/") + key + ": not an array";
      return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string at = std::string("/games/") + key + "/" + std::to_string(i);
      const json& item = (*it)[i];
      std::string id;
      if (!item.is_object() || !JsonFields(item, at).Required("id", id).Ok()) {
        if (error) *error = at + ": an object with an id is needed";
        return false;
      }
      if (!each(item, at, std::move(id))) return false;
    }
    return true;
  };
  // The && skips the leaderboards once an achievement has failed, so the error keeps the first
  // reason.
  const bool ok = list("achievements",
                       [&](const json& a, const std::string& at, std::string id) {
                         Achievement x;
                         x.id = std::move(id);
                         JsonFields f(a, at);
                         if (!f.Optional("name", x.name)
                                  .Optional("description", x.description)
                                  .Optional("xpValue", x.xpValue)
                                  .Optional("incremental", x.incremental)
                                  .Optional("totalSteps", x.totalSteps)
                                  .Optional("hidden", x.hidden)
                                  .Ok())
                           return fail(f);
                         d.achievements.push_back(std::move(x));
                         return true;
                       }) &&
                  list("leaderboards", [&](const json& l, const std::string& at, std::string id) {
                    Leaderboard x;
                    x.id = std::move(id);
                    JsonFields f(l, at);
                    if (!f.Optional("title", x.title).Ok()) return fail(f);
                    d.leaderboards.push_back(std::move(x));
                    return true;
                  });
  if (!ok) return false;
  *this = std::move(d);
  return true;
}

// The lock and the three paths are built from directory_, and members are initialised in the order
// of their declaration, so directory_ must be declared before them.
DesktopGamesService::DesktopGamesService(fs::path dataDirectory, GamesServiceDefinition definition)
    : directory_(std::move(dataDirectory) / "games"),
      definition_(std::move(definition)),
      lock_(directory_ / "games.lock"),
      achievementsFile_{directory_ / "achievements.json"},
      scoresFile_{directory_ / "scores.json"},
      savedGameFile_{directory_ / "saved_game.json"} {
  if (lock_.InUseElsewhere())
    Log::Error(kService + directory_.string() +
               " is in use by another instance of the game; this one reads it and will not save");
  std::lock_guard lock(mutex_);
  LoadState();
}

std::int64_t DesktopGamesService::NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Local midnight of the day that holds the given time. With UTC as the local zone, 1700000000000
// (22:13:20) gives 1699920000000.
std::int64_t DesktopGamesService::StartOfDay(std::int64_t millis) {
  const std::time_t t = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  // -1 has mktime work out daylight saving for midnight itself; the flag taken from the given time
  // would be an hour off on a day when the clocks change.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

std::int64_t DesktopGamesService::StartOfWeek(std::int64_t millis) {
  const std::time_t t = static_cast<std::time_t>(millis / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_wday counts from Sunday as 0, so Monday gives (1 + 6) % 7 = 0 and Sunday (0 + 6) % 7 = 6.
  const int sinceMonday = (tm.tm_wday + 6) % 7;
  // May reach zero or below, which mktime carries into the month before: Wednesday the 2nd becomes
  // day 0, the last day of the previous month.
  tm.tm_mday -= sinceMonday;
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

void DesktopGamesService::LoadState() {
  if (lock_.Held())
    for (const Stored* f : {&achievementsFile_, &scoresFile_, &savedGameFile_}) DataFile::RemoveTemporaries(f->path);
  if (auto j = ReadStored(achievementsFile_)) LoadUnlocks(*j);
  if (auto j = ReadStored(scoresFile_)) LoadScores(*j);
  // Called for its effects, the text being dropped: it sets the unreadable flag that guards later
  // saves, and it deals with a damaged file at start.
  ReadSavedGameLocked();
}

// Gives a value only for a file that holds a JSON object; otherwise the caller starts empty. The
// cases differ in what happens to the file: an unreadable one is flagged so that Store refuses to
// replace it, and a damaged one is moved away by the lock's holder, which frees the name for the
// next save.
std::optional<json> DesktopGamesService::ReadStored(Stored& file) {
  const DataFile::Contents c = DataFile::Read(file.path);
  file.unreadable = c.state == DataFile::State::Unreadable;
  if (c.state == DataFile::State::Missing) return std::nullopt;
  if (file.unreadable) {
    // Not corruption: it may read again at the next launch, so it stays and is not written over.
    Log::Error(kService + file.path.string() + " cannot be read (" + c.error +
               "); it is kept as it is and this run will not save it");
    return std::nullopt;
  }
  // The reason for TooLarge, the one state left besides Read; text that was read but is no object
  // replaces it below.
  std::string why = "larger than " + std::to_string(DataFile::kMaxSize >> 20) + " MiB";
  if (c.state == DataFile::State::Read) {
    // With exceptions off, a syntax error comes back as a discarded value, which is not an object
    // either.
    json j = json::parse(c.text, nullptr, false);
    if (j.is_object()) return j;
    why = j.is_discarded() ? "not valid JSON" : "not a JSON object";
  }
  if (!lock_.Held()) {
    // The instance that keeps the folder decides what becomes of it.
    Log::Error(kService + file.path.string() + " is not one of the service's files (" + why + "); starting without it");
    return std::nullopt;
  }
  std::string error;
  const fs::path aside = DataFile::SetAside(file.path, &error);
  if (aside.empty()) {
    Log::Error(kService + file.path.string() + " is not one of the service's files (" + why +
               "); starting without it, and it could not be set aside: " + error);
  } else {
    Log::Error(kService + file.path.string() + " is not one of the service's files (" + why +
               "); starting without it, the file is kept as " + aside.string());
  }
  return std::nullopt;
}

// Ids are not checked against the definition, so an unlock whose achievement is no longer defined
// stays in the map and is written back with the rest. A bad entry is skipped alone and is gone
// from the file after the next store.
void DesktopGamesService::LoadUnlocks(const json& j) {
  for (const auto& [id, entry] : j.items()) {
    std::int64_t at = 0;
    JsonFields f(entry, "/" + id);
    if (f.Required("unlockedAt", at, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())
            .Ok()) {
      unlocks_[id].atMillis = at;
    } else {
      Log::Warning(kService + achievementsFile_.path.string() + ": at " + f.Error() + "; the unlock is dropped");
    }
  }
}

// Rows are taken in file order, which is the order of submission, oldest first; the trimming here
// and in SubmitScore relies on that.
void DesktopGamesService::LoadScores(const json& j) {
  constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
  for (const auto& [id, rows] : j.items()) {
    const std::string at = "/" + id;
    if (!rows.is_array()) {
      Log::Warning(kService + scoresFile_.path.string() + ": at " + at +
                   ": not a list of [score, time] rows; the leaderboard's scores are dropped");
      continue;
    }
    // Creates the leaderboard's entry even if no row turns out to be good; the erase at the end of
    // the loop takes an empty one away.
    std::vector<Submission>& kept = scores_[id];
    std::string first;  // the first bad row's place and reason
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const json& r = rows[i];
      const std::string place = at + "/" + std::to_string(i);
      std::string why;
      std::optional<std::int64_t> score, time;
      // Each test runs only when the one before it passed, so `why` stays empty exactly when both
      // numbers are set and may be dereferenced.
      if (!r.is_array() || r.size() != 2) {
        why = place + ": not a [score, time] row";
      } else if (!(score = JsonFields::WholeNumber(r[0], lo, hi))) {
        // No submitted score (a Java long) lies beyond a signed 64-bit number: such a row is not ours.
        why = place + "/0: " + JsonFields::RangeText(lo, hi);
      } else if (!(time = JsonFields::WholeNumber(r[1], lo, hi))) {
        why = place + "/1: " + JsonFields::RangeText(lo, hi);
      }
      if (why.empty()) {
        kept.push_back({*score, *time});
      } else {
        // One warning a leaderboard: the first bad row is quoted and the others are only counted,
        // so a badly damaged file cannot flood the log.
        if (first.empty()) first = why;
        ++dropped;
      }
    }
    if (dropped > 0)
      Log::Warning(kService + scoresFile_.path.string() + ": at " + first + "; " + std::to_string(dropped) +
                   (dropped == 1 ? " row" : " rows") + " of this leaderboard dropped");
    if (kept.size() > kKeptSubmissions) {
      // What submitting one by one would have kept: the best of all time and the newest others.
      const auto best = std::max_element(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.score < b.score; });
      // Index of the first row that the newest ones alone would keep. If the limit were 3, scores
      // 9, 1, 2, 3, 4 give 5 - 3 = 2; the best, at 0, lies before that, so it is put first and the
      // last two follow: 9, 3, 4. A best at index 2 or later is already among the last three.
      const std::size_t from = kept.size() - kKeptSubmissions;
      std::vector<Submission> trimmed;
      trimmed.reserve(kKeptSubmissions);
      if (static_cast<std::size_t>(best - kept.begin()) < from) trimmed.push_back(*best);
      trimmed.insert(trimmed.end(), kept.end() - static_cast<std::ptrdiff_t>(kKeptSubmissions - trimmed.size()),
                     kept.end());
      kept = std::move(trimmed);
    }
    if (kept.empty()) scores_.erase(id);
  }
}

// Missing and damaged files both read as "{}", a game never saved; nullopt is kept for a file that
// exists but cannot be read, so that the caller does not take it for an empty one.
std::optional<std::string> DesktopGamesService::ReadSavedGameLocked() {
  const DataFile::Contents c = DataFile::Read(savedGameFile_.path);
  const bool wasUnreadable = savedGameFile_.unreadable;
  // Worked out again on each read, so saving is possible again once the file reads. The old value
  // keeps a lasting failure to a single log entry.
  savedGameFile_.unreadable = c.state == DataFile::State::Unreadable;
  if (c.state == DataFile::State::Missing) return std::string("{}");
  if (savedGameFile_.unreadable) {
    if (!wasUnreadable)
      Log::Error(std::string(kService) + "the saved game " + savedGameFile_.path.string() + " cannot be read (" +
                 c.error + "); it is kept as it is and nothing is saved over it");
    return std::nullopt;
  }
  std::string why = "larger than " + std::to_string(DataFile::kMaxSize >> 20) + " MiB";
  if (c.state == DataFile::State::Read) {
    // Every save of the game is a JSON object; anything else was damaged on the disk.
    const json j = json::parse(c.text, nullptr, false);
    // The parse is only a check: the game gets back the very text it saved, not a new
    // serialisation of it.
    if (j.is_object()) return c.text;
    why = j.is_discarded() ? "not valid JSON" : "not a JSON object";
  }
  std::string where = "left for the instance of the game that keeps the folder";
  if (lock_.Held()) {
    std::string error;
    const fs::path aside = DataFile::SetAside(savedGameFile_.path, &error);
    where = aside.empty() ? "it could not be set aside: " + error : "it is kept as " + aside.string();
  }
  Log::Warning(std::string(kService) + "the saved game " + savedGameFile_.path.string() + " is damaged (" + why +
               "); " + where + ", and the game loads as one never saved");
  return std::string("{}");
}

// The one way to disk for unlocks and scores, trying the refusals in order: lock not held, file
// unreadable at start, write failed. Bytes that are not UTF-8 are replaced in the dump, which
// would throw on them otherwise. False tells the caller to undo its change in memory.
bool DesktopGamesService::Store(const Stored& file, const json& j) const {
  std::string why;
  if (!lock_.Held()) {
    why = "in use by another instance of the game";
  } else if (file.unreadable) {
    why = "it could not be read at start and is kept as it was";
  } else if (DataFile::Write(file.path, j.dump(1, ' ', false, json::error_handler_t::replace), &why)) {
    return true;
  }
  Log::Error(kService + file.path.string() + " not saved: " + why);
  return false;
}

bool DesktopGamesService::StoreUnlocks() const {
  json j = json::object();
  // Writes the shape that LoadUnlocks reads, such as {"first_win": {"unlockedAt": 1700000000000}}.
  for (const auto& [id, u] : unlocks_) j[id] = {{"unlockedAt", u.atMillis}};
  return Store(achievementsFile_, j);
}

bool DesktopGamesService::StoreScores() const {
  json j = json::object();
  for (const auto& [id, rows] : scores_) {
    json list = json::array();
    // A pair of numbers becomes a two-element array, the [score, time] row that LoadScores asks
    // for.
    for (const Submission& s : rows) list.push_back({s.score, s.atMillis});
    j[id] = std::move(list);
  }
  return Store(scoresFile_, j);
}

bool DesktopGamesService::SignIn() {
  std::lock_guard lock(mutex_);
  if (definition_.signInFails) {
    Log::Warning("games service: sign-in refused (the settings say so)");
    // A refusal also ends a sign-in made earlier.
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

// Takes no lock, since nothing here changes definition_ once the service is constructed.
std::string DesktopGamesService::DisplayName() const {
  return definition_.displayName.empty() ? DesktopUserName() : definition_.displayName;
}

// An empty string, not an empty object, says that nobody is signed in.
std::string DesktopGamesService::PlayerJson() const {
  if (!IsSignedIn()) return "";
  const std::string name = DisplayName();
  return json{{"id", definition_.playerId}, {"name", name},       {"displayName", name},
              {"title", "Local player"},    {"iconImageUri", ""}, {"hiResImageUri", ""}}
      .dump();
}

// Signing in grants every permission in the enum's range at once; a number outside it is refused.
bool DesktopGamesService::HasPermission(int permission) const {
  return IsSignedIn() && permission >= Profile && permission <= GamesLite;
}

// There is nobody to ask, so a request grants nothing beyond what HasPermission already reports.
bool DesktopGamesService::RequestPermission(int permission) { return HasPermission(permission); }

// The pointer leads into definition_ and is null for an unknown id. Should an id be defined twice,
// the first one counts.
const GamesServiceDefinition::Achievement* DesktopGamesService::FindAchievement(std::string_view id) const {
  for (const auto& a : definition_.achievements)
    if (a.id == id) return &a;
  return nullptr;
}

bool DesktopGamesService::HasLeaderboard(std::string_view id) const {
  return std::any_of(definition_.leaderboards.begin(), definition_.leaderboards.end(),
                     [&](const auto& l) { return l.id == id; });
}

// False when signed out, for an unknown id, or when the unlock could not be stored; after a failed
// store the same call may be made again.
bool DesktopGamesService::Unlock(std::string_view achievementId) {
  std::lock_guard lock(mutex_);
  if (!signedIn_) return false;
  if (!FindAchievement(achievementId)) {
    Log::Warning("games service: no achievement \"" + std::string(achievementId) + "\"");
    return false;
  }
  // Unlocking again succeeds without touching the disk and keeps the time of the first unlock.
  if (unlocks_.count(achievementId)) return true;
  // Has to be in the map before the store, because StoreUnlocks writes the map as a whole.
  const auto it = unlocks_.emplace(std::string(achievementId), UnlockRecord{NowMillis()}).first;
  if (StoreUnlocks()) return true;
  unlocks_.erase(it);  // not kept, so not unlocked
  return false;
}

std::vector<DesktopGamesService::AchievementRow> DesktopGamesService::Achievements() const {
  std::lock_guard lock(mutex_);
  std::vector<AchievementRow> rows;
  for (const auto& a : definition_.achievements) {
    AchievementRow row{a};
    if (auto it = unlocks_.find(a.id); it != unlocks_.end()) {
      row.unlocked = true;
      row.unlockedAtMillis = it->second.atMillis;
      // Partial progress is not tracked: an unlock takes the steps straight to the total.
      row.currentSteps = a.totalSteps;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string DesktopGamesService::AchievementsJson() const {
  if (!IsSignedIn()) return "";
  json list = json::array();
  // Unlocked is tested before hidden, so a hidden achievement is reported as 2 until it is
  // unlocked and as 0 from then on.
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

// True means the score was stored, not that it is a new best. A nowMillis of 0 stands for the
// current time.
bool DesktopGamesService::SubmitScore(std::string_view leaderboardId, std::int64_t score, std::int64_t nowMillis) {
  std::lock_guard lock(mutex_);
  if (!signedIn_) return false;
  if (!HasLeaderboard(leaderboardId)) {
    Log::Warning("games service: no leaderboard \"" + std::string(leaderboardId) + "\"");
    return false;
  }
  std::vector<Submission>& rows = scores_[std::string(leaderboardId)];
  // A full copy, because a failed store must undo the new row and also bring back the one trimmed
  // for it.
  std::vector<Submission> before = rows;
  rows.push_back({score, nowMillis ? nowMillis : NowMillis()});
  // Loading trims to the limit and each call adds one row, so removing one is enough. If the limit
  // were 3, adding 5 to 9, 1, 2 drops the 1 and keeps the leading 9; adding it to 4, 9, 2 drops
  // the 4.
  if (rows.size() > kKeptSubmissions) {
    // The oldest goes, unless it is the best of all time.
    auto best = std::max_element(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.score < b.score; });
    rows.erase(best == rows.begin() ? rows.begin() + 1 : rows.begin());
  }
  if (StoreScores()) return true;
  rows = std::move(before);  // not kept, so not submitted
  // The lookup above creates an entry for a leaderboard without scores; an empty one must not stay
  // behind.
  if (rows.empty()) scores_.erase(std::string(leaderboardId));
  return false;
}

// The caller holds the mutex. Gives nullopt when the leaderboard has no score inside the span.
std::optional<DesktopGamesService::ScoreRow> DesktopGamesService::BestLocked(std::string_view leaderboardId,
                                                                             int timeSpan,
                                                                             std::int64_t nowMillis) const {
  auto it = scores_.find(leaderboardId);
  if (it == scores_.end()) return std::nullopt;
  const std::int64_t now = nowMillis ? nowMillis : NowMillis();
  // Any span other than Daily or Weekly means all time: INT64_MIN lies before every row, so none
  // is skipped.
  const std::int64_t from = timeSpan == Daily ? StartOfDay(now) : timeSpan == Weekly ? StartOfWeek(now) : INT64_MIN;
  std::optional<ScoreRow> best;
  for (const Submission& s : it->second) {
    // Rows run from oldest to newest and only a strictly higher score takes over. With 10 from
    // yesterday and then 7 and 7 today, Daily returns the earlier 7 and all time returns the 10.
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

// Already holds the mutex, hence BestLocked rather than Best. Signed out and unknown leaderboard
// both give an empty string.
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
  // This query answers with a single object, or an empty string without a score; the others answer
  // with an array, "[]" when there is nothing to show.
  if (query == CurrentPlayer) return best ? row(*best).dump() : "";
  json list = json::array();
  // rowCount matters only as zero or not, as there is never more than one row to give.
  if (best && rowCount != 0) list.push_back(row(*best));
  return list.dump();
}

// Reads the disk on each call and keeps no copy, so it also refreshes the unreadable flag that
// SaveSavedGame and DeleteSavedGame look at.
std::optional<std::string> DesktopGamesService::LoadSavedGame() {
  std::lock_guard lock(mutex_);
  return ReadSavedGameLocked();
}

// Writes the text as given. It has to be a JSON object, because the next load treats anything else
// as damage and sets the file aside. `error` may be null and is filled only on failure.
bool DesktopGamesService::SaveSavedGame(std::string_view text, std::string* error) {
  std::lock_guard lock(mutex_);
  std::string why;
  if (!lock_.Held()) {
    why = directory_.string() + " is in use by another instance of the game";
  } else if (savedGameFile_.unreadable) {
    why = "the saved game " + savedGameFile_.path.string() + " could not be read and is not written over";
  } else if (DataFile::Write(savedGameFile_.path, text, &why)) {
    return true;
  }
  if (error) *error = why;
  return false;
}

void DesktopGamesService::DeleteSavedGame() {
  std::lock_guard lock(mutex_);
  // The same two conditions that stop a save: a file kept by another instance, or one that could
  // not be read, must not be lost here either.
  if (!lock_.Held() || savedGameFile_.unreadable) {
    Log::Error(
        std::string(kService) + "the saved game " + savedGameFile_.path.string() + " is not deleted: " +
        (lock_.Held() ? "it could not be read and is kept as it was" : "in use by another instance of the game"));
    return;
  }
  std::error_code ec;
  // A file that is already gone is no error, and the next load then reports a game never saved.
  fs::remove(savedGameFile_.path, ec);
}

}  // namespace engine
