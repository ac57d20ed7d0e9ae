#include "game/startup/desktop_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/recording_platform.h"
#include "engine/app/replay_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/core/scene.h"
#include "engine/platform_sdl/create_platform.h"
#include "engine/platform_sdl/sdl_audio_output.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/prefs/prefs_store.h"
#include "game/startup/frame_recorder.h"

namespace game {

namespace {

// A directory of its own for one run, gone when the run is.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ingot-replay-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The preference file as the run found it, for a recording; null when there is none to read.
nlohmann::json PrefsAtStart(const std::filesystem::path& dataDirectory) {
  nlohmann::json prefs;
  if (const auto text = engine::ReadFileText(dataDirectory / "prefs.json"))
    prefs = nlohmann::json::parse(*text, nullptr, false);
  if (prefs.is_discarded() || !prefs.is_object()) prefs = nullptr;
  return prefs;
}

void Print(const char* what, const ReplayEnd& end) {
  std::printf("%s %s at %d : %d after %lld frames (positions %s)\n", what,
              end.level.empty() ? "no level" : end.level.c_str(), end.playerBase, end.enemyBase, end.frame,
              end.hash.c_str());
}

}  // namespace

int RunOnDesktop(DesktopRunOptions options) {
  GameSessionOptions& session = options.session;
  const std::optional<ReplayFile>& replay = options.replay;
  const bool record = !options.recordPath.empty();
  if (replay) {
    // The recorded run: its seed and options, its screen and frame length, so the game lays
    // itself out and steps exactly as it did.
    session.seed = replay->seed;
    session.autoplay = replay->autoplay;
    session.maxFrames = replay->input.frames;
    options.platform.width = replay->input.screen.x;
    options.platform.height = replay->input.screen.y;
    options.platform.frameDelta = replay->input.frameDelta;
    options.platform.resizable = false;
  } else if (record) {
    options.platform.resizable = false;
  }
  // A replay starts from the recorded preferences, in a directory of its own: the player's stay as they are.
  std::optional<ScratchDirectory> replayData;
  if (replay) {
    replayData.emplace();
    if (!replay->prefs.is_null())
      std::ofstream(replayData->Path() / "prefs.json", std::ios::binary) << replay->prefs.dump();
    session.dataDirectory = replayData->Path();
  }

  engine::Application::InstallTerminationHandlers();
  std::unique_ptr<engine::Platform> platform = engine::CreatePlatform(options.platform);
  if (!platform) return GameSession::ExitFailure;
  auto* drawing = dynamic_cast<engine::SdlPlatform*>(platform.get());
  const bool inWindow = drawing && std::string_view(drawing->ModeName()) == "window";
  // Asked for a window and got none: the game plays by itself, and its picture is kept in a file
  // (a replay plays what it recorded).
  const bool noDisplay = options.platform.mode == engine::PlatformMode::Window && !inWindow && !replay;
  if (noDisplay) session.autoplay = true;
  // The autopilot's matches and the name it types are not the player's: an unattended run keeps
  // a profile of its own beside the player's files, and leaves those as they are.
  if (session.autoplay && !replay) {
    session.dataDirectory /= kAutoplayProfile;
    std::printf("ingot: the autopilot plays on a profile of its own in %s; the player's data stay as they are.\n",
                session.dataDirectory.string().c_str());
  }
  const nlohmann::json prefsAtStart = record ? PrefsAtStart(session.dataDirectory) : nlohmann::json();
  const std::filesystem::path latest = session.dataDirectory / "latest_frame.png";
  if (noDisplay) {
    if (drawing) {
      std::printf(
          "ingot: no display here, so the game plays by itself off-screen (the autopilot steers).\n"
          "ingot: the latest frame is kept in %s, refreshed every 3 s; Ctrl+C quits.\n",
          latest.string().c_str());
    } else {
      std::printf(
          "ingot: no display and no off-screen drawing here, so the game plays by itself headless; "
          "Ctrl+C quits.\n");
    }
  }
  if (!options.recordFrames.empty() && !drawing) {
    std::fprintf(stderr, "ingot: --record-frames needs off-screen drawing (not --headless)\n");
    return GameSession::ExitUsage;
  }
  engine::RecordingPlatform* recording = nullptr;
  if (replay) {
    platform = std::make_unique<engine::ReplayPlatform>(std::move(platform), replay->input);
  } else if (record) {
    auto recorder = std::make_unique<engine::RecordingPlatform>(std::move(platform), options.platform.frameDelta);
    recording = recorder.get();
    platform = std::move(recorder);
  }
  // Sound only where someone listens: in a window.
  std::unique_ptr<engine::AudioOutput> audio;
  if (inWindow) {
    std::string why;
    audio = engine::SdlAudioOutput::Open(&why);
    if (!audio) std::printf("ingot: no audio device here (%s), so the game plays without sound.\n", why.c_str());
  }
  // Only a drawn run is watched (its problems show over the picture); a kept run plays its content as it was.
  if (!drawing || replay || record) session.live.watch = false;
  std::fflush(stdout);

  GameSession game(std::move(session), std::move(platform), std::move(audio));
  std::optional<FrameRecorder> recorder;
  if (drawing && game.HasApplication()) {
    recorder.emplace(game.App(), *drawing);
    if (noDisplay) recorder->KeepLatest(latest, 3.0f);
    if (!options.recordFrames.empty())
      recorder->RecordSequence(options.recordFrames, options.recordEvery, options.recordFrom);
  }
  const int code = game.Run();
  if (!game.Failure().empty()) {
    std::fprintf(stderr, "ingot: %s\n", game.Failure().c_str());
    return code;
  }
  const ReplayEnd end = ReplayEnd::Capture(game.App().GetScene().GetTime().FrameCount());
  if (recording) {
    ReplayFile file;
    file.seed = game.GetOptions().seed;
    file.level = options.levelName;
    file.autoplay = game.GetOptions().autoplay;
    file.prefs = prefsAtStart;
    file.input = recording->Recording();
    file.end = end;
    std::string error;
    if (!file.Write(options.recordPath, &error)) {
      std::fprintf(stderr, "ingot: %s\n", error.c_str());
      return GameSession::ExitFailure;
    }
    std::printf("ingot: recorded %lld frames in %s; it ended on %s at %d : %d (positions %s)\n", end.frame,
                options.recordPath.c_str(), end.level.empty() ? "no level" : end.level.c_str(), end.playerBase,
                end.enemyBase, end.hash.c_str());
  }
  if (replay) {
    const std::vector<std::string> differences = end.Differences(replay->end);
    if (!differences.empty()) {
      std::printf("ingot: the replay of %s ended differently from the recording:\n", options.replayPath.c_str());
      for (const std::string& d : differences) std::printf("  %s\n", d.c_str());
      return 3;
    }
    Print(("ingot: the replay of " + options.replayPath + " ended as recorded:").c_str(), end);
  }
  return code;
}

}  // namespace game
