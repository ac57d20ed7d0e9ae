#pragma once

#include <optional>
#include <string>

#include "engine/app/platform_options.h"
#include "game/startup/game_session.h"
#include "game/startup/replay_file.h"

namespace game {

// What `ingot` was asked for on its command line.
struct DesktopRunOptions {
  GameSessionOptions session;
  engine::PlatformOptions platform;
  // --replay: the run to play again (its seed, level, preferences and input are the session's).
  std::optional<ReplayFile> replay;
  std::string replayPath;
  // --record: where this run is kept, and the --level it was given.
  std::string recordPath;
  std::optional<std::string> levelName;
  // --record-frames: a numbered sequence of frames for animations.
  std::string recordFrames;
  int recordEvery = 4;
  long long recordFrom = 1;
};

// Where an autoplay run keeps its preferences and services, inside the data directory.
inline constexpr const char* kAutoplayProfile = "autoplay";

// The game on a desktop: the platform the options ask for (a window, off-screen, headless; one
// that falls back without a display plays by itself and keeps its latest frame as a picture),
// recorded or replayed, an autoplay run on a profile of its own (kAutoplayProfile), sound in a window, a GameSession
// over it run to its end, and a replay's end checked against the recording. Returns the process exit code: 0 the run
// did its job, 1 it could not (the reason printed), 2 a bad request, 3 a replay that ended differently.
int RunOnDesktop(DesktopRunOptions options);

}  // namespace game
