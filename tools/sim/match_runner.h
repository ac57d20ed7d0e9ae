#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/app/level_type.h"

namespace engine {
class AssetDatabase;
}

namespace game {

class GameConfig;

// One match played headless through the real game: start-up, the level cycle by itself, the
// autopilot at the player's character, the audit after every physics step.
struct MatchSetup {
  std::uint64_t seed = 1;
  std::optional<LevelType> level;
  bool autoplay = true;
  // The autopilot's skill, and the computer characters' grade by name or by the levels played
  // before (-1 with no name: a new profile's, 0).
  std::string skill = "standard";
  std::string difficulty;
  int levelsPlayed = -1;
  // Changes to the configuration for this match only (tests play short matches).
  std::function<void(GameConfig&)> tune;
  // After the result, play on until the next level has been prepared (the record has advanced).
  bool untilNextLevel = false;
  float frameDelta = 1.0f / 60.0f;
  long long maxFrames = 60LL * 60 * 4;
};

struct MatchScore {
  std::string team;  // "player" or "enemy"
  std::string nickname;
  int bars = 0;
};

struct MatchRecord {
  std::uint64_t seed = 0;
  std::string level;
  std::string palette;
  std::string skill;       // the autopilot's
  std::string difficulty;  // the opponents' grade
  std::string result;      // "victory", "defeat", "draw", or "unfinished": what the game decided
  int playerBase = 0;
  int enemyBase = 0;
  int allGold = 0;
  std::vector<MatchScore> scores;
  long long frames = 0;       // from the first frame to the result
  double lastLeadChange = 0;  // match seconds when the lead last changed hands (0: never led)
  int leadChanges = 0;
  double lastSwap = -1;    // match seconds when the lead last passed from one team to the other (-1: never)
  float matchSeconds = 0;  // the match's length
  int steals = 0;          // during the match
  int scatters = 0;
  std::vector<int> stores;  // times each character stored, the player's team first, in team order
  int banked = 0;           // bars stored on the bases over the match
  int raided = 0;           // bars taken off the bases over the match
  int carriedAtEnd = 0;     // bars on backs when time ran out
  std::vector<int> raidTimes;
  std::vector<int> margins;  // the player's base minus the other at each whole second of the match, from 1 s
  float longestIdle = 0;     // seconds a computer character stood still, at most
  int audits = 0;            // checks made
  std::vector<std::string> violations;
  int levelIndexAfter = -1;  // the stored record's index once the next level was prepared
  double cpuSeconds = 0;     // not part of a report: it differs run to run
};

// Plays one match with a fresh game state (class state, preferences in `dataDir`) on `content`.
MatchRecord PlayMatch(const MatchSetup& setup, engine::AssetDatabase& content, const std::filesystem::path& dataDir);

// The record as one JSON object, without the CPU time: equal matches give equal text.
std::string ToJson(const MatchRecord& record);

}  // namespace game
