// The game executable: parse flags, set up content and preferences, build the application with a
// platform, create the start scene, run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/app/platform_options.h"
#include "engine/app/recording_platform.h"
#include "engine/app/replay_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/desktop/kx_desktop_plugin.h"
#include "engine/java/plugin_host.h"
#include "engine/physics/physics_world.h"
#include "engine/platform_sdl/create_platform.h"
#include "engine/platform_sdl/sdl_audio_output.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_assets.h"
#include "game/audio/sound_manager.h"
#include "game/progression/match_options.h"
#include "game/startup/frame_recorder.h"
#include "game/startup/game_types.h"
#include "game/startup/replay_file.h"
#include "game/startup/start_scene.h"
#include "game/ui/gui_autoplay.h"
#ifdef INGOT_DEVELOPMENT_BUILD
#include "game/devmenu/dev_tools.h"
#endif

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

}  // namespace

int main(int argc, char** argv) {
  engine::CommandLine cli("ingot", "Ingot: a casual arena game of gold and teams.");
  cli.AddFlag("headless", "run without a window and without rendering");
  cli.AddOption("frames", "N", "quit after N frames");
  cli.AddOption("delta", "SECONDS", "frame time of a headless or off-screen frame (default 1/60)");
  engine::AddPlatformFlags(cli);
  cli.AddOption("data-dir", "DIR",
                std::string("where preferences are kept (default $") + engine::kDataDirectoryVariable +
                    ", else $XDG_DATA_HOME/ingot or ~/.local/share/ingot)");
  cli.AddOption("content", "DIR", "the content folder (default: the build's content beside the executable)");
  cli.AddFlag("autoplay", "the game plays by itself: the autopilot steers and the screens' buttons are tapped");
  cli.AddOption("seed", "S", "the seed of the matches' random draws (default: a new one each run)");
  cli.AddOption("level", "LevelK", "play this level first (Level1 ... Level6)");
  cli.AddOption("record", "FILE",
                "keep this run in FILE: its seed, its preferences and the input, frame by frame (every frame lasts "
                "--delta); --replay plays it again");
  cli.AddOption("replay", "FILE",
                "play a run kept with --record again, headless or in a window, and check that it ends the same way "
                "(exit code 3 when it does not)");
  cli.AddOption("record-frames", "DIR", "off-screen: write frames into DIR as frame_NNNNN.ppm (for animations)");
  cli.AddOption("record-every", "N", "with --record-frames: every Nth frame (default 4)");
  cli.AddOption("record-from", "FRAME", "with --record-frames: from this frame on (default 1)");
  cli.AddOption("plugin-host", "HOST",
                "where the native plugin classes run: desktop (in the process, the default) or jvm (a Java VM in "
                "the process)");
#ifdef INGOT_DEVELOPMENT_BUILD
  cli.AddOption("dev-tools", "MODE",
                "the developer tools: button (the floating button; F1 opens the menu, the right mouse button "
                "switches the debug drawing), menu (the menu opens at its game settings when the first match is under "
                "way), draw (the "
                "debug drawing on), off (none, as players see the game); default button");
#endif
  if (!cli.Parse(argc, argv)) {
    std::fprintf(stderr, "ingot: %s\n%s", cli.Error().c_str(), cli.Help().c_str());
    return 2;
  }
  if (cli.Has("help")) {
    std::printf("%s", cli.Help().c_str());
    return 0;
  }
  std::optional<game::ReplayFile> replay;
  if (const auto file = cli.Value("replay")) {
    for (const char* own : {"record", "seed", "level", "autoplay", "frames", "delta", "width", "height", "data-dir"})
      if (cli.Has(own)) {
        std::fprintf(stderr, "ingot: --replay takes --%s from the recording\n", own);
        return 2;
      }
    std::string why;
    replay = game::ReplayFile::Read(*file, &why);
    if (!replay) {
      std::fprintf(stderr, "ingot: %s\n", why.c_str());
      return 2;
    }
  }
  auto frames = cli.IntValue("frames");
  if (replay) frames = replay->input.frames;
  const auto seedFlag = cli.IntValue("seed");
  const std::uint64_t seed = replay     ? replay->seed
                             : seedFlag ? static_cast<std::uint64_t>(*seedFlag)
                                        : std::uint64_t{std::random_device{}()};
  std::optional<std::string> levelName = replay ? replay->level : cli.Value("level");
  const bool autoplay = replay ? replay->autoplay : cli.Has("autoplay");
  std::optional<game::LevelType> firstLevel;
  if (const auto& level = levelName) {
    firstLevel = engine::EnumParse<game::LevelType>(*level);
    if (!firstLevel) {
      std::fprintf(stderr, "ingot: --level: no level \"%s\" (Level1 ... Level6)\n", level->c_str());
      return 2;
    }
  }
#ifdef INGOT_DEVELOPMENT_BUILD
  game::DevTools::Options devTools;
  // A kept run has none: the menu changes the match while it runs, and that is not in the recording.
  const bool kept = replay || cli.Has("record");
  if (kept && cli.Has("dev-tools")) {
    std::fprintf(stderr, "ingot: --record and --replay run without the developer tools\n");
    return 2;
  }
  const std::string devToolsMode = cli.Value("dev-tools").value_or(kept ? "off" : "button");
  devTools.enabled = devToolsMode != "off";
  devTools.openMenu = devToolsMode == "menu";
  devTools.debugDrawing = devToolsMode == "draw";
  if (devToolsMode != "off" && devToolsMode != "button" && devToolsMode != "menu" && devToolsMode != "draw") {
    std::fprintf(stderr, "ingot: --dev-tools: no mode \"%s\" (button, menu, draw or off)\n", devToolsMode.c_str());
    return 2;
  }
  game::DevTools::SetOptions(devTools);
#endif
  std::string error;
  auto options = engine::PlatformOptionsFrom(cli, frames, &error);
  if (!cli.Error().empty() || !options) {
    std::fprintf(stderr, "ingot: %s\n", cli.Error().empty() ? error.c_str() : cli.Error().c_str());
    return 2;
  }
  if (replay) {
    // The recorded screen and frame length: the game lays itself out and steps exactly as it did.
    options->width = replay->input.screen.x;
    options->height = replay->input.screen.y;
    options->frameDelta = replay->input.frameDelta;
    options->resizable = false;
  } else if (cli.Has("record")) {
    options->resizable = false;
  }

  game::RegisterGameTypes();
  engine::Random::Shared().Seed(seed);
  game::MatchOptions::Current().autoplay = autoplay;
  game::GuiAutoplay::SetOn(autoplay);
  game::MatchOptions::Current().firstLevel = firstLevel;
  engine::AssetDatabase content(game::StartScene::ContentRoot(cli.Value("content")));
  engine::RegisterRenderAssetLoaders(content);
  engine::RegisterUiAssetLoaders(content);
  content.SetAsCurrent();
  // A replay starts from the recorded preferences, in a directory of its own: the player's stay as they are.
  std::optional<ScratchDirectory> replayData;
  if (replay) {
    replayData.emplace();
    if (!replay->prefs.is_null())
      std::ofstream(replayData->Path() / "prefs.json", std::ios::binary) << replay->prefs.dump();
  }
  const std::filesystem::path dataDirectory =
      replayData ? replayData->Path() : engine::UserDataDirectory("ingot", cli.Value("data-dir").value_or(""));
  nlohmann::json prefsAtStart;
  if (cli.Has("record"))
    if (const auto text = engine::ReadFileText(dataDirectory / "prefs.json"))
      prefsAtStart = nlohmann::json::parse(*text, nullptr, false);
  if (prefsAtStart.is_discarded() || !prefsAtStart.is_object()) prefsAtStart = nullptr;
  engine::PrefsStore prefs(dataDirectory / "prefs.json");
  prefs.Load();
  prefs.SetAsCurrent();

  engine::Application::InstallTerminationHandlers();
  auto platform = engine::CreatePlatform(*options);
  if (!platform) return 1;
  auto* drawing = dynamic_cast<engine::SdlPlatform*>(platform.get());
  // Asked for a window and got none: the game plays by itself, and its picture is kept in a file
  // (a replay plays what it recorded).
  const bool noDisplay =
      options->mode == engine::PlatformMode::Window && (!drawing || std::string_view(drawing->ModeName()) != "window");
  if (noDisplay && !replay) {
    game::MatchOptions::Current().autoplay = true;
    game::GuiAutoplay::SetOn(true);
  }
  engine::RecordingPlatform* recording = nullptr;
  if (replay) {
    platform = std::make_unique<engine::ReplayPlatform>(std::move(platform), replay->input);
  } else if (cli.Has("record")) {
    platform = std::make_unique<engine::RecordingPlatform>(std::move(platform), options->frameDelta);
    recording = static_cast<engine::RecordingPlatform*>(platform.get());
  }
  engine::Application app(std::move(platform));

  engine::PluginHost::Options plugin;
  plugin.kind = cli.Value("plugin-host").value_or("desktop");
  engine::KxDesktopSettings pluginSettings;
  pluginSettings.dataDirectory = dataDirectory;
  pluginSettings.applicationVersion = app.Version();
  if (std::string why; !pluginSettings.ReadFile(content.StreamingAssetsPath() / "kxcorekit.json", &why))
    engine::Log::Error("plugin settings: " + why);
  auto pluginHost = engine::PluginHost::Create(
      std::make_unique<engine::KxDesktopPlugin>(&app, std::move(pluginSettings)), plugin, &error);
  if (!pluginHost) {
    std::fprintf(stderr, "ingot: %s\n", error.c_str());
    return 2;
  }
  engine::Log::Info(pluginHost->Description());
  engine::PhysicsWorld::Attach(app.GetScene(), app.Loop());
  std::optional<game::FrameRecorder> recorder;
  if (drawing) recorder.emplace(app, *drawing);
  if (noDisplay && drawing && !replay) {
    const std::filesystem::path latest = prefs.File().parent_path() / "latest_frame.png";
    recorder->KeepLatest(latest, 3.0f);
    std::printf(
        "ingot: no display here, so the game plays by itself off-screen (the autopilot steers).\n"
        "ingot: the latest frame is kept in %s, refreshed every 3 s; Ctrl+C quits.\n",
        latest.string().c_str());
  } else if (noDisplay && !replay) {
    std::printf(
        "ingot: no display and no off-screen drawing here, so the game plays by itself headless; "
        "Ctrl+C quits.\n");
  }
  if (const auto dir = cli.Value("record-frames")) {
    if (!drawing) {
      std::fprintf(stderr, "ingot: --record-frames needs off-screen drawing (not --headless)\n");
      return 2;
    }
    recorder->RecordSequence(*dir, static_cast<int>(cli.IntValue("record-every").value_or(4)),
                             cli.IntValue("record-from").value_or(1));
  }
  // Sound only where someone listens: in a window. Declared after the application, so it closes first.
  std::unique_ptr<engine::SdlAudioOutput> audio;
  std::unique_ptr<game::SoundManager> sounds;
  if (drawing && std::string_view(drawing->ModeName()) == "window") {
    std::string why;
    audio = engine::SdlAudioOutput::Open(&why);
    if (audio) {
      sounds = std::make_unique<game::SoundManager>(*audio, content.StreamingAssetsPath());
      app.OnPause += engine::Delegate<void(bool)>::Bind<&game::SoundManager::Application_OnPause>(sounds.get());
    } else {
      std::printf("ingot: no audio device here (%s), so the game plays without sound.\n", why.c_str());
    }
  }
  std::fflush(stdout);
  if (!game::StartScene::Load(app.GetScene(), content)) return 1;
  const int code = app.Run(frames ? *frames : -1);
  const game::ReplayEnd end = game::ReplayEnd::Capture(app.GetScene().GetTime().FrameCount());
  if (recording) {
    game::ReplayFile file;
    file.seed = seed;
    file.level = levelName;
    file.autoplay = game::MatchOptions::Current().autoplay;
    file.prefs = prefsAtStart;
    file.input = recording->Recording();
    file.end = end;
    if (!file.Write(*cli.Value("record"), &error)) {
      std::fprintf(stderr, "ingot: %s\n", error.c_str());
      return 1;
    }
    std::printf("ingot: recorded %lld frames in %s; it ended on %s at %d : %d (positions %s)\n", end.frame,
                cli.Value("record")->c_str(), end.level.empty() ? "no level" : end.level.c_str(), end.playerBase,
                end.enemyBase, end.hash.c_str());
  }
  if (replay) {
    const std::vector<std::string> differences = end.Differences(replay->end);
    if (!differences.empty()) {
      std::printf("ingot: the replay of %s ended differently from the recording:\n", cli.Value("replay")->c_str());
      for (const std::string& d : differences) std::printf("  %s\n", d.c_str());
      return 3;
    }
    std::printf("ingot: the replay of %s ended as recorded: %s at %d : %d after %lld frames (positions %s)\n",
                cli.Value("replay")->c_str(), end.level.empty() ? "no level" : end.level.c_str(), end.playerBase,
                end.enemyBase, end.frame, end.hash.c_str());
  }
  return code;
}
