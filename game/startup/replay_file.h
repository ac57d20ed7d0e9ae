#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/input_recording.h"

namespace game {

// Where a run stood when it ended: the level in play, its two bases and scores, and a hash of
// where every character and every bar was (and what each character carried).
struct ReplayEnd {
  long long frame = 0;
  std::string level;  // none: no level was in play
  int playerBase = 0;
  int enemyBase = 0;
  std::vector<std::pair<std::string, int>> scores;  // nickname, bars; the player's team first
  std::string hash;

  // The state of the running game now (LevelsManager's level).
  static ReplayEnd Capture(long long frame);
  // What differs from `expected`, one line each; empty when they are the same.
  std::vector<std::string> Differences(const ReplayEnd& expected) const;
};

// A run of the game as a file, so that a bug report is a file: the seed and options it ran with,
// the preference store it started from, the platform's input frame by frame, and where it ended.
// `ingot --record FILE` writes one and `ingot --replay FILE` plays it again to the same end.
struct ReplayFile {
  static constexpr int Version = 1;

  std::uint64_t seed = 0;
  std::optional<std::string> level;  // --level, when given
  bool autoplay = false;
  std::string skill = "standard";  // the autopilot's, with autoplay
  nlohmann::json prefs;            // the preference file's contents; null when there was none
  engine::InputRecording input;
  ReplayEnd end;

  bool Write(const std::filesystem::path& file, std::string* error) const;
  // None, with the reason in `error` (the file named), for anything that is not a replay.
  static std::optional<ReplayFile> Read(const std::filesystem::path& file, std::string* error);
};

}  // namespace game
