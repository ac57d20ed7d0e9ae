/*
 * Sets up one run of the game, steps it frame by frame and turns its outcome into an exit code and
 * a message. The constructors first set the state the whole process shares (types, random seed,
 * match options, content, preferences); the one given a platform then builds the application, its
 * services and the start scene on top. A step that cannot go on calls Fail, which keeps the first
 * reason and marks the run done, and later steps test that mark before they act. Run repeats
 * StepFrame until the mark is set.
 */
#include "game/startup/game_session.h"

#include <system_error>
#include <utility>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/platform.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/audio_output.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/desktop/kx_desktop_plugin.h"
#include "engine/java/plugin_host.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_assets.h"
#include "engine/serialize/field_override.h"
#include "engine/ui/ui_assets.h"
#include "game/app/content_storage.h"
#include "game/audio/sound_manager.h"
#include "game/progression/levels_manager.h"
#include "game/progression/match_options.h"
#include "game/startup/game_types.h"
#include "game/startup/start_scene.h"
#include "game/ui/gui_autoplay.h"
#include "game/ui/gui_manager.h"
#include "game/ui/screen_controller.h"
#include "game/ui/start_screen.h"
#include "game/util/class_state.h"
#ifdef INGOT_DEVELOPMENT_BUILD
#include "game/devmenu/dev_tools.h"
#include "game/devmenu/level_check_process.h"
#include "game/devmenu/live_reload.h"
#endif

namespace game {

namespace {
constexpr std::string_view kContentError = "content error: ";

using PauseHandler = engine::Delegate<void(bool)>;
}  // namespace

// Prepares the shared state only. There is no application, so StepFrame does nothing and Run
// returns at once.
GameSession::GameSession(Options options) : options_(std::move(options)) { SetUpState(); }

GameSession::GameSession(Options options, std::unique_ptr<engine::Platform> platform,
                         std::unique_ptr<engine::AudioOutput> audio)
    : options_(std::move(options)) {
  SetUpState();
  SetUpRun(std::move(platform), std::move(audio));
}

GameSession::~GameSession() {
  // The reverse of the start: sound, the native services, the application with its scene, the
  // class state it left, then the preferences and the content.
  if (sounds_ && app_) app_->OnPause -= PauseHandler::Bind<&SoundManager::Application_OnPause>(sounds_.get());
  // SoundManager was built on *audio_ and the plugin on the application's pointer, so each goes
  // before what it uses.
  sounds_.reset();
  audio_.reset();
  pluginHost_.reset();
  app_.reset();
  ClassState::ResetAll();
  // Content and preferences lent by the caller are held as plain pointers elsewhere and outlive
  // the session; only the session's own are released here.
  ownPrefs_.reset();
  ownContent_.reset();
  errors_.reset();
}

void GameSession::SetUpState() {
  // Made first, so that errors of the later steps are on record when FirstError looks for a
  // reason.
  errors_ = std::make_unique<engine::ScopedErrorRecord>();
  ClassState::ResetAll();
  RegisterGameTypes();
  // Seeded before any scene is loaded, so that start-up draws from the chosen sequence too; a
  // replay relies on this.
  engine::Random::Shared().Seed(options_.seed);
  MatchOptions& match = MatchOptions::Current();
  match.autoplay = options_.autoplay;
  match.firstLevel = options_.firstLevel;
  match.selfRunning = options_.selfRunning;
  // Matches that run by themselves need no taps on the screens.
  GuiAutoplay::SetOn(options_.autoplay && !options_.selfRunning);
#ifdef INGOT_DEVELOPMENT_BUILD
  DevTools::Options tools;
  tools.enabled = options_.devTools;
  tools.openMenu = options_.devToolsOpenMenu;
  tools.debugDrawing = options_.devToolsDrawing;
  DevTools::SetOptions(tools);
#endif

  // Shared content is taken as the caller prepared it: no loaders are registered on it here.
  if (options_.sharedContent) {
    content_ = options_.sharedContent;
  } else {
    ownContent_ = std::make_unique<engine::AssetDatabase>(options_.content);
    engine::RegisterRenderAssetLoaders(*ownContent_);
    engine::RegisterUiAssetLoaders(*ownContent_);
    content_ = ownContent_.get();
  }
  content_->SetAsCurrent();

  if (options_.sharedPreferences) {
    prefs_ = options_.sharedPreferences;
  } else {
    std::filesystem::path file;
    if (!options_.dataDirectory.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(options_.dataDirectory, ec);
      file = options_.dataDirectory / "prefs.json";
    }
    ownPrefs_ = std::make_unique<engine::PrefsStore>(file);
    prefs_ = ownPrefs_.get();
  }
  if (options_.readPreferences) prefs_->Load();
  prefs_->SetAsCurrent();
  SetOverrides();
}

// The overrides reach the content only once every text has been accepted; the first one refused
// ends the run as a usage error. The content then checks them as a set, and its complaints are
// joined one to a line. The application does not exist yet at this point, so Fail only marks the
// run done and SetUpRun returns before building anything.
void GameSession::SetOverrides() {
  if (options_.overrides.empty()) return;
  engine::FieldOverrides overrides;
  for (const std::string& text : options_.overrides) {
    std::string why;
    if (!overrides.Add(text, &why, content_)) {
      Fail(ExitUsage, why);
      return;
    }
  }
  content_->SetOverrides(std::move(overrides));
  std::string broken;
  for (const engine::ContentProblem& p : content_->CheckOverrides()) broken += (broken.empty() ? "" : "\n") + p.Text();
  if (!broken.empty()) Fail(ExitUsage, broken);
}

void GameSession::StartLiveReload() {
#ifdef INGOT_DEVELOPMENT_BUILD
  LiveReload::Options live;
  live.watched = options_.live.source.empty() ? content_->ContentRoot() : options_.live.source;
  live.step = options_.live.step;
  // The checker and the content root are captured by value, so the callback does not depend on
  // options_ staying unchanged.
  if (!options_.live.levelChecker.empty())
    live.checkLevel = [checker = options_.live.levelChecker, root = content_->ContentRoot()](const std::string& file) {
      return LevelCheckProcess::Run(checker, root, file);
    };
  // Sounds rendered again, or SoundSettings changed: the clips are loaded again.
  live.onStreamingAssets = [this](const std::vector<engine::ContentChange>&) {
    if (sounds_) sounds_->ReloadClips();
  };
  LiveReload::Start(app_->GetScene(), *content_, std::move(live));
#endif
}

// The order matters: the plugin host and the sound manager need the application, and plugin,
// physics and sound are all in place before the start scene loads.
void GameSession::SetUpRun(std::unique_ptr<engine::Platform> platform, std::unique_ptr<engine::AudioOutput> audio) {
  // Values for the run that were refused: the run does not start.
  if (done_) return;
  app_ = std::make_unique<engine::Application>(std::move(platform));

  if (!options_.pluginHost.empty()) {
    engine::KxDesktopSettings settings;
    // Without a data directory of its own, the plugin keeps its data beside the preference file.
    settings.dataDirectory = options_.dataDirectory.empty() ? prefs_->File().parent_path() : options_.dataDirectory;
    settings.applicationVersion = app_->Version();
    // An unreadable settings file is logged and the run goes on; a plugin host that cannot be
    // created ends it.
    if (std::string why; !settings.ReadFile(content_->StreamingAssetsPath() / "kxcorekit.json", &why))
      engine::Log::Error("plugin settings: " + why);
    engine::PluginHost::Options plugin;
    plugin.kind = options_.pluginHost;
    std::string error;
    pluginHost_ = engine::PluginHost::Create(std::make_unique<engine::KxDesktopPlugin>(app_.get(), std::move(settings)),
                                             plugin, &error);
    if (!pluginHost_) {
      Fail(ExitUsage, error);
      return;
    }
    engine::Log::Info(pluginHost_->Description());
  }

  if (options_.physics) engine::PhysicsWorld::Attach(app_->GetScene(), app_->Loop());
  if (audio) {
    audio_ = std::move(audio);
    sounds_ = std::make_unique<SoundManager>(*audio_, content_->StreamingAssetsPath());
    app_->OnPause += PauseHandler::Bind<&SoundManager::Application_OnPause>(sounds_.get());
  }

  // The hook sees the application and its services ready but no start scene. It may end the run
  // itself, which is why done_ is tested again right after.
  if (options_.beforeStart) options_.beforeStart(*this);
  if (done_ || !options_.startScene) return;
  root_ = StartScene::Load(app_->GetScene(), *content_);
  if (!root_) {
    const std::string first = FirstError(false);
    Fail(ExitFailure, "the start scene \"" + std::string(StartScene::ResourcePath) + "\" cannot be loaded from " +
                          content_->ResourcesPath().string() + (first.empty() ? "" : ": " + first));
    return;
  }
  if (!CheckCanPlay(true)) return;
  if (options_.live.watch) StartLiveReload();
  // A limit of 0 means start-up and its checks without a single frame; a negative limit means no
  // limit.
  if (options_.maxFrames == 0) End();
}

// Tells whether matches can be played, and fails the run with the best reason found when they
// cannot. StepFrame asks again after each frame, so a level that is destroyed must be replaced
// within the same frame. The reason goes from specific to general: a content error, level types
// without a template, any other error with the level's file, then a fixed sentence. The start
// screen is examined only after start-up.
bool GameSession::CheckCanPlay(bool afterStartUp) {
  LevelsManager* levels = LevelsManager::InstanceIfExist();
  if (!levels || !levels->CurrentLevel()) {
    std::string why = FirstError();
    if (why.empty() && levels) {
      // No file failed to load: the levels storage lacks the entries.
      std::string missing;
      for (const auto& level : engine::EnumEntries<LevelType>())
        if (!ContentStorage::Instance()->PrefabByType(level.value))
          missing += (missing.empty() ? "" : ", ") + std::string(level.name);
      const auto& storage = ContentStorage::Instance()->levelsStorage;
      if (!missing.empty())
        why = "the levels storage " + (storage ? "\"" + storage->Name() + "\" " : std::string()) +
              "has no template for " + missing;
    }
    if (why.empty()) {
      // Any error will do by now, since neither a content error nor a missing template explained
      // the failure.
      why = FirstError(false);
      // A template that loads but is no level: its file.
      if (AssetLinkWrapper* link =
              levels ? ContentStorage::Instance()->LinkWrapperByType(levels->CurrentLevelType()) : nullptr;
          link && link->link.IsAssetExists())
        why += (why.empty() ? "" : " ") + ("(" + ContentFile(link->link.FullPath()).string() + ")");
    }
    if (why.empty()) why = levels ? "no level was made" : "there is no levels manager";
    Fail(ExitFailure, "no match can start on this content: " + why);
    return false;
  }
  if (!afterStartUp || levels->IsSelfRunning()) return true;

  // A player (or the autopilot) starts each match with the start screen's button.
  StartScreen* start = nullptr;
  if (GuiManager* gui = GuiManager::InstanceIfExist())
    if (ScreenController* screens = gui->Screens())
      for (const engine::Ref<GuiBaseScreen>& screen : screens->ActualScreens())
        if (auto* s = dynamic_cast<StartScreen*>(screen.Get())) start = s;
  AssetLinkWrapper* link = ContentStorage::Instance()->LinkWrapperByType(GuiScreenType::Start);
  const std::filesystem::path file = link ? ContentFile(link->link.FullPath()) : std::filesystem::path();
  if (!start) {
    std::string why = FirstError();
    if (why.empty()) why = FirstError(false);
    Fail(ExitFailure,
         "the start screen cannot be shown, so no match can start: " + (why.empty() ? file.string() : why));
    return false;
  }
  // The screen may load and still leave this reference empty, and then nothing could begin a
  // match.
  if (!start->startButton.Get()) {
    Fail(ExitFailure, "the start screen has no start button, so no match can start: " + file.string() +
                          ": \"startButton\" names nothing");
    return false;
  }
  return true;
}

// With the content root "/games/data", "content/Resources/a.json" becomes
// "/games/data/Resources/a.json": the leading "content" is replaced by the root.
std::filesystem::path GameSession::ContentFile(const std::string& projectPath) const {
  // Links name their files by project path ("content/Resources/..."): this run's content folder holds them.
  return content_->ContentRoot() / std::filesystem::path(projectPath).lexically_relative("content");
}

// A content error wins over errors recorded before it, and loses its prefix: from "x" and "content
// error: y" the result is "y". With "x" alone it is "x", or empty when contentOnly is set.
std::string GameSession::FirstError(bool contentOnly) const {
  const std::vector<std::string> errors = errors_->Errors();
  for (const std::string& e : errors)
    if (e.rfind(kContentError, 0) == 0) return e.substr(kContentError.size());
  return errors.empty() || contentOnly ? std::string() : errors.front();
}

// One frame at most. A quit asked for during the frame is noticed right after it, and that frame
// still counts. With a limit of 3 the third call runs its frame and then ends the run.
void GameSession::StepFrame() {
  if (done_ || !app_) return;
  // A quit asked for between frames (a host's own) ends the run without another frame.
  if (app_->IsQuitRequested()) {
    End();
    return;
  }
  app_->RunFrame();
  ++frames_;
  if (app_->IsQuitRequested()) {
    End();
    return;
  }
  // Without a start scene there is no level to expect, so a session that loaded none is not
  // checked.
  if (root_ && !CheckCanPlay(false)) return;
  if (options_.maxFrames >= 0 && frames_ >= options_.maxFrames) End();
}

int GameSession::Run() {
  while (!done_ && app_) StepFrame();
  return ExitCode();
}

// A failure of the session outranks whatever code the platform reports.
int GameSession::ExitCode() const {
  if (failureCode_ != ExitSuccess) return failureCode_;
  return app_ ? app_->GetPlatform().ExitCode() : ExitSuccess;
}

// The first failure is kept, as later ones may merely follow from it. A success code passed in
// becomes ExitFailure, so a failed run cannot report success.
void GameSession::Fail(int code, std::string why) {
  if (failureCode_ == ExitSuccess) {
    failureCode_ = code == ExitSuccess ? ExitFailure : code;
    failure_ = std::move(why);
  }
  End();
}

void GameSession::End() {
  if (done_) return;
  // Set before the quit is delivered, so a quit handler that leads back here does not deliver it
  // twice.
  done_ = true;
  if (app_) app_->DeliverQuit();
}

}  // namespace game
