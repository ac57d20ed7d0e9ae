#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/desktop/data_lock.h"

namespace engine {

// What the games service offers, as a console would define it for a game: the local player, the
// achievements and the leaderboards. Read from the "games" object of the desktop plugin's settings.
struct GamesServiceDefinition {
  struct Achievement {
    std::string id;
    std::string name;
    std::string description;
    std::int64_t xpValue = 0;
    bool incremental = false;
    std::int32_t totalSteps = 0;
    bool hidden = false;  // not shown until unlocked
  };
  struct Leaderboard {
    std::string id;
    std::string title;
  };

  std::string playerId = "local-player";
  std::string displayName;  // empty: the desktop user's name
  // Sign-in fails every time, for trying the paths a refused sign-in takes.
  bool signInFails = false;
  std::vector<Achievement> achievements;
  std::vector<Leaderboard> leaderboards;

  // Reads the "games" object; false with the JSON path of the bad value.
  bool Read(const nlohmann::json& games, std::string* error);
};

// The games service of a desktop: one local player, sign-in and permissions, achievements that
// unlock for good, scores ranked by the day, the week and all time, and the saved game. Unlocks,
// scores and the saved game are kept in "games/" in the data directory as carefully as the
// preferences: each file written whole or not at all; one instance of the game keeps the folder
// ("games/games.lock") and a second one on the same data directory reads it and writes nothing; a
// file that cannot be read is kept as it is and not written over; a file that is not one of ours is
// set aside as "<name>.corrupt-<time>"; a stored row of the wrong shape is dropped alone, said with
// the file and the field; what a killed save left behind is taken away.
//
// Threads: every operation may be called from any thread (the saved game is read and written off
// the main thread).
class DesktopGamesService {
 public:
  // Permissions as the plugin numbers them: profile, the hidden app folder of the saved games, games.
  enum Permission { Profile = 0, DriveAppFolder = 1, GamesLite = 2 };
  // Leaderboard queries: the player's own row, rows around the player, the top rows.
  enum ScoreQuery { CurrentPlayer = 0, Centered = 1, Top = 2 };
  enum TimeSpan { Daily = 0, Weekly = 1, AllTime = 2 };

  struct AchievementRow {
    GamesServiceDefinition::Achievement definition;
    bool unlocked = false;
    std::int32_t currentSteps = 0;
    std::int64_t unlockedAtMillis = 0;
  };
  struct ScoreRow {
    std::int64_t score = 0;
    std::int64_t timestampMillis = 0;
    std::int64_t rank = 0;
  };

  DesktopGamesService(std::filesystem::path dataDirectory, GamesServiceDefinition definition);

  const GamesServiceDefinition& Definition() const { return definition_; }

  // False when the settings make sign-in fail.
  bool SignIn();
  void SignOut();
  bool IsSignedIn() const;
  std::string DisplayName() const;
  // The player as a KxNativeUserProfile JSON object.
  std::string PlayerJson() const;
  bool HasPermission(int permission) const;
  // Granted to a signed-in player.
  bool RequestPermission(int permission);

  // False for an unknown id, without sign-in, or when the unlock cannot be kept (in use elsewhere,
  // a file that could not be read, a disk that refuses); unlocking twice keeps the first moment.
  bool Unlock(std::string_view achievementId);
  std::vector<AchievementRow> Achievements() const;
  // The achievements as a JSON array of KxNativeAchievement objects.
  std::string AchievementsJson() const;

  // False for an unknown leaderboard, without sign-in, or when the score cannot be kept. `nowMillis`
  // 0: the clock.
  bool SubmitScore(std::string_view leaderboardId, std::int64_t score, std::int64_t nowMillis = 0);
  // The player's best within the span; none when there is none.
  std::optional<ScoreRow> Best(std::string_view leaderboardId, int timeSpan, std::int64_t nowMillis = 0) const;
  // A KxNativeScore object (CurrentPlayer) or an array of them (Centered, Top); "" when there is
  // nothing to show or no such leaderboard. Rows are the players' bests in the span, ranked from 1.
  std::string ScoresJson(std::string_view leaderboardId, int query, int timeSpan, int rowCount,
                         std::int64_t nowMillis = 0) const;

  // The saved game's text: "{}" while nothing was saved yet, none when it cannot be read. A stored
  // text that no save could have written (not a JSON object) is set aside, said in the log, and
  // loads as "{}", so later saves go through.
  std::optional<std::string> LoadSavedGame();
  // False with the reason when the disk refuses, another instance keeps the folder, or the stored
  // saved game could not be read (it is not written over).
  bool SaveSavedGame(std::string_view text, std::string* error = nullptr);
  void DeleteSavedGame();
  // Another instance of the game keeps the folder: this one writes nothing.
  bool InUseElsewhere() const { return lock_.InUseElsewhere(); }
  std::filesystem::path SavedGamePath() const { return directory_ / "saved_game.json"; }

  // The start of the day and of the week (Monday) that `millis` falls in, local time.
  static std::int64_t StartOfDay(std::int64_t millis);
  static std::int64_t StartOfWeek(std::int64_t millis);
  static std::int64_t NowMillis();

 private:
  struct UnlockRecord {
    std::int64_t atMillis = 0;
  };
  struct Submission {
    std::int64_t score = 0;
    std::int64_t atMillis = 0;
  };

  // A file of the folder and whether it could be read at start.
  struct Stored {
    std::filesystem::path path;
    bool unreadable = false;
  };

  void LoadState();
  void LoadUnlocks(const nlohmann::json& j);
  void LoadScores(const nlohmann::json& j);
  // The file's JSON object; none when there is none to read (missing, unreadable, set aside).
  std::optional<nlohmann::json> ReadStored(Stored& file);
  // Checks the stored saved game; its text when it is one.
  std::optional<std::string> ReadSavedGameLocked();
  bool Store(const Stored& file, const nlohmann::json& j) const;
  bool StoreUnlocks() const;
  bool StoreScores() const;
  const GamesServiceDefinition::Achievement* FindAchievement(std::string_view id) const;
  bool HasLeaderboard(std::string_view id) const;
  std::optional<ScoreRow> BestLocked(std::string_view leaderboardId, int timeSpan, std::int64_t nowMillis) const;

  std::filesystem::path directory_;
  GamesServiceDefinition definition_;
  DataLock lock_;
  Stored achievementsFile_;
  Stored scoresFile_;
  Stored savedGameFile_;
  mutable std::mutex mutex_;
  bool signedIn_ = false;
  std::map<std::string, UnlockRecord, std::less<>> unlocks_;
  std::map<std::string, std::vector<Submission>, std::less<>> scores_;

  static constexpr std::size_t kKeptSubmissions = 500;  // per leaderboard: weeks of play
};

}  // namespace engine
