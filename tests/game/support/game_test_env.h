#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/app/application.h"
#include "engine/app/platform.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/java/recording_bridge.h"
#include "engine/prefs/prefs_store.h"
#include "game/startup/game_session.h"
#include "game/util/date_time.h"
#include "tests/support/temp_dir.h"

namespace game::test {

// The build's copy of content/ (the content target puts it there for tests).
inline std::filesystem::path BuildContent() {
  if (const char* dir = std::getenv("INGOT_TEST_CONTENT")) return dir;
#ifdef INGOT_TEST_CONTENT_DIR
  return INGOT_TEST_CONTENT_DIR;
#else
  return "content";
#endif
}

// A process-fresh game: a GameSession without an application (class state forgotten, types
// registered, content set up, a preference store in a temporary directory, not read), and a recording
// plugin host that answers every plugin call. Declare it before the Application (or the session of
// Start) so it outlives it.
class GameTestEnv {
 public:
  explicit GameTestEnv(std::filesystem::path contentRoot = BuildContent())
      : session_(StateOptions(std::move(contentRoot), dir.Path())),
        content(session_.Content()),
        prefs(session_.Prefs()) {}
  ~GameTestEnv() { DateTime::SetUtcClock({}); }

  // What a later launch would read from disk.
  std::unique_ptr<engine::PrefsStore> OnDisk() const {
    auto disk = std::make_unique<engine::PrefsStore>(prefs.File());
    disk->Load();
    return disk;
  }

  // The options of a whole run on this content and these preferences as they stand (not read again),
  // with the recording plugin bridge: change what the test needs, then Start.
  GameSessionOptions RunOptions() {
    GameSessionOptions options;
    options.sharedContent = &content;
    options.sharedPreferences = &prefs;
    options.readPreferences = false;
    options.pluginHost = "";
    return options;
  }
  // A whole run on `platform`: the start-up has run when it returns.
  std::unique_ptr<GameSession> Start(std::unique_ptr<engine::Platform> platform, GameSessionOptions options) {
    return std::make_unique<GameSession>(std::move(options), std::move(platform));
  }
  std::unique_ptr<GameSession> Start(std::unique_ptr<engine::Platform> platform) {
    return Start(std::move(platform), RunOptions());
  }

  engine::test::TempDir dir;

 private:
  static GameSessionOptions StateOptions(std::filesystem::path contentRoot, const std::filesystem::path& data) {
    engine::Log::SetDevelopmentBuild(true);
    GameSessionOptions options;
    options.content = std::move(contentRoot);
    options.dataDirectory = data;
    options.readPreferences = false;
    return options;
  }
  GameSession session_;

 public:
  engine::AssetDatabase& content;
  engine::PrefsStore& prefs;
  engine::RecordingBridge plugin;
  engine::ScopedJavaBridge usePlugin{&plugin};
};

// A headless platform whose frames can carry scripted platform events: key presses, pause and
// resume, low-memory notices, keyed by the frame number in which they arrive.
class ScriptedPlatform final : public engine::Platform {
 public:
  using Script = std::function<void(engine::Application&)>;

  explicit ScriptedPlatform(float frameDelta = 1.0f / 60) : frameDelta_(frameDelta) {}

  const char* ModeName() const override { return "scripted"; }
  void PumpEvents(engine::Application& app) override {
    const auto frame = app.GetScene().GetTime().FrameCount();
    auto range = scripts_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) it->second(app);
  }
  float WaitForNextFrame(engine::Application&) override { return frameDelta_; }

  // Runs `script` during the platform events of frame `frame` (frames count from 1).
  void At(long long frame, Script script) { scripts_.emplace(frame, std::move(script)); }

 private:
  float frameDelta_;
  std::multimap<long long, Script> scripts_;
};

// A wall clock that tests move by hand.
class ManualClock {
 public:
  ManualClock() : ticks_(DateTime::FromCivil(2026, 3, 14, 12, 0, 0, DateTimeKind::Utc).Ticks()) {
    DateTime::SetUtcClock([this] { return ticks_; });
  }
  ~ManualClock() { DateTime::SetUtcClock({}); }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  void Advance(double seconds) { ticks_ += static_cast<std::int64_t>(seconds * DateTime::TicksPerSecond); }

 private:
  std::int64_t ticks_;
};

}  // namespace game::test
