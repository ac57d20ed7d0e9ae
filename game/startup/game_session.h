#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/live_content.h"
#include "engine/audio/audio_output.h"
#include "game/app/level_type.h"

namespace engine {
class Application;
class AssetDatabase;
class GameObject;
class Platform;
class PluginHost;
class PrefsStore;
class ScopedErrorRecord;
}  // namespace engine

namespace game {

class GameSession;
class SoundManager;

// What a run is made of. Every host fills in what it knows and leaves the rest.
struct GameSessionOptions {
  // The content folder, or a database the caller keeps for several sessions (the simulator reads its
  // content once for thousands of matches). A shared database needs its asset loaders registered.
  std::filesystem::path content = "content";
  engine::AssetDatabase* sharedContent = nullptr;
  // The preferences: "prefs.json" in this folder (made when missing); empty keeps them in memory
  // only. Or a store the caller keeps.
  std::filesystem::path dataDirectory;
  engine::PrefsStore* sharedPreferences = nullptr;
  // Read what the store holds; false begins as a first launch would (the file is replaced at the
  // first flush point).
  bool readPreferences = true;

  // Every random draw of the run follows from it.
  std::uint64_t seed = 1;
  // The autopilot steers the player's character and, unless the matches run by themselves, the
  // screens' buttons are tapped.
  bool autoplay = false;
  std::optional<LevelType> firstLevel;
  // Matches follow each other without the screens (tools that play unattended).
  bool selfRunning = false;
  // The developer tools of a development build (a release build has none, whatever is asked).
  bool devTools = false;
  bool devToolsOpenMenu = false;  // the menu opens at its game settings once the first match is under way
  bool devToolsDrawing = false;   // the debug drawing on from the start

  // Where the native plugin classes run: "desktop", "jvm", or "" for the bridge the caller made
  // current (a test's recording one).
  std::string pluginHost = "desktop";
  bool physics = true;
  // Load the start scene, which runs the whole start-up; without it the caller builds its own scene.
  bool startScene = true;
  // The run is done after this many frames; -1 for no limit.
  long long maxFrames = -1;
  // Called once everything but the start scene exists: a tool tunes the configuration or starts
  // watching the run here (class-level events are fresh from here on).
  std::function<void(GameSession&)> beforeStart;

  // Designer values for this run, over the content's ("GameConfig.matchDurationInSeconds=60",
  // `--set`): each checked against its field's range, then the configuration assets it changes
  // against their data rules. A refused one ends the run before it starts (ExitUsage), with the
  // error as a file's would read. They are set on the session's database before the start scene
  // loads anything (a shared one keeps them: the simulator sets its own once for all its matches).
  std::vector<std::string> overrides;

  // Development builds: the content followed while the game runs (LiveReload), once the start scene
  // is up. A release build watches nothing, whatever is asked.
  struct Live {
    bool watch = false;
    // The folder designers edit; empty: the content folder itself. When it is another one (the
    // source the build's content was copied from), `step` carries each change into the content.
    std::filesystem::path source;
    engine::LiveContent::ContentStep step;
    // The build's level checker (ingot_levelcheck); empty: a changed level is taken unchecked.
    std::filesystem::path levelChecker;
  } live;
};

// One run of the game, set up in one fixed order and taken down in the reverse:
//   1. class state forgotten, so the run begins as a fresh process would;
//   2. every type registered; the seed, the match options and the developer tools made current;
//   3. the content opened (or shared) with its asset loaders, and made current;
//   4. the preferences opened (or shared), read, and made current;
//   5. the application over the platform;
//   6. the plugin host (the bridge to the native services) made current;
//   7. physics attached to the scene, sound started when there is an output;
//   8. `beforeStart`, then the start scene, which creates the managers, the start screen and the first level.
// Without a platform it stops after step 4: the state of a game for tests and tools that build
// their own scenes. The destructor takes it all down again, the class state included, so the next
// session in the process begins afresh. The class state is the process's: one session with an
// application at a time (end one before making the next); a session without one may hold the
// content and the preferences that it shares.
//
// A host drives the frames: the desktop loops StepFrame until IsDone; a browser or an Android
// activity calls StepFrame once per frame of its own, for instance
//   emscripten_set_main_loop_arg(
//       [](void* s) {
//         auto* game = static_cast<game::GameSession*>(s);
//         game->StepFrame();
//         if (game->IsDone()) emscripten_cancel_main_loop();  // ExitCode() and Failure() say how
//       },
//       session, 0, true);
// A run that cannot do its job (no match can start on its content, a start screen that cannot be
// shown, a plugin host that cannot start) is done at once, with the reason in Failure() and a
// non-zero ExitCode().
class GameSession {
 public:
  using Options = GameSessionOptions;

  static constexpr int ExitSuccess = 0;
  // The run could not do its job; Failure() says why.
  static constexpr int ExitFailure = 1;
  // Asked for something that does not exist (a plugin host of an unknown kind).
  static constexpr int ExitUsage = 2;

  // The state of a game without an application.
  explicit GameSession(Options options);
  // A whole run on `platform`; sound through `audio` when there is one.
  GameSession(Options options, std::unique_ptr<engine::Platform> platform,
              std::unique_ptr<engine::AudioOutput> audio = nullptr);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Exactly one frame: platform events, physics steps, updates, drawing, presenting. Once the run
  // is done (the application quit, the frame limit reached, a failure) the quit notice has been
  // delivered and further calls do nothing.
  void StepFrame();
  // Frames until done, then the exit code.
  int Run();
  // Ends the run now as quitting does: the quit notice (which flushes the preferences), then done.
  // For a host whose own quit comes outside a frame (an activity destroyed, a page closed). A
  // session destroyed before it is done ends as a killed process would, without the notice.
  void End();

  bool IsDone() const { return done_; }
  // 0 while the run does its job; once done, the platform's code (a screenshot that could not be
  // written) unless the session failed.
  int ExitCode() const;
  // Why the run could not do its job, naming the file and the field where the content says; empty
  // while it can.
  const std::string& Failure() const { return failure_; }
  long long FramesRun() const { return frames_; }

  bool HasApplication() const { return app_ != nullptr; }
  engine::Application& App() { return *app_; }
  engine::AssetDatabase& Content() { return *content_; }
  engine::PrefsStore& Prefs() { return *prefs_; }
  const Options& GetOptions() const { return options_; }
  // The root object of the start scene; none before it loads or when it could not.
  engine::GameObject* StartSceneRoot() const { return root_; }

  // Ends the run now with `code`, because of `why` (a host's own reason, or the session's).
  void Fail(int code, std::string why);

 private:
  void SetUpState();
  void SetOverrides();
  void StartLiveReload();
  void SetUpRun(std::unique_ptr<engine::Platform> platform, std::unique_ptr<engine::AudioOutput> audio);
  // After start-up: a level to play and, unless the matches run by themselves, a start screen
  // with its button. Every frame: still a level. False (the run failed) when not.
  bool CheckCanPlay(bool afterStartUp);
  // The first content error of the run (file, JSON path, reason); or, unless `contentOnly`, the
  // first error of any kind.
  std::string FirstError(bool contentOnly = true) const;
  std::filesystem::path ContentFile(const std::string& projectPath) const;

  Options options_;
  std::unique_ptr<engine::ScopedErrorRecord> errors_;
  std::unique_ptr<engine::AssetDatabase> ownContent_;
  engine::AssetDatabase* content_ = nullptr;
  std::unique_ptr<engine::PrefsStore> ownPrefs_;
  engine::PrefsStore* prefs_ = nullptr;
  std::unique_ptr<engine::Application> app_;
  std::unique_ptr<engine::PluginHost> pluginHost_;
  std::unique_ptr<engine::AudioOutput> audio_;
  std::unique_ptr<SoundManager> sounds_;
  engine::GameObject* root_ = nullptr;
  long long frames_ = 0;
  bool done_ = false;
  int failureCode_ = ExitSuccess;
  std::string failure_;
};

}  // namespace game
