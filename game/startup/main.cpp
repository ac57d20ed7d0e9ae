// The game executable: parse flags, set up content and preferences, build the application with a
// platform, create the start scene, run.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/app/platform_options.h"
#include "engine/app/sdl_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/sdl_audio_output.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/java/plugin_host.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_assets.h"
#include "game/audio/sound_manager.h"
#include "game/progression/match_options.h"
#include "game/startup/frame_recorder.h"
#include "game/startup/game_types.h"
#include "game/startup/start_scene.h"
#include "game/ui/gui_autoplay.h"
#ifdef INGOT_DEVELOPMENT_BUILD
#include "game/devmenu/dev_tools.h"
#endif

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
  cli.AddOption("record", "DIR", "off-screen: write frames into DIR as frame_NNNNN.ppm (for animations)");
  cli.AddOption("record-every", "N", "with --record: every Nth frame (default 4)");
  cli.AddOption("record-from", "FRAME", "with --record: from this frame on (default 1)");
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
  const auto frames = cli.IntValue("frames");
  const auto seed = cli.IntValue("seed");
  std::optional<game::LevelType> firstLevel;
  if (const auto level = cli.Value("level")) {
    firstLevel = engine::EnumParse<game::LevelType>(*level);
    if (!firstLevel) {
      std::fprintf(stderr, "ingot: --level: no level \"%s\" (Level1 ... Level6)\n", level->c_str());
      return 2;
    }
  }
#ifdef INGOT_DEVELOPMENT_BUILD
  game::DevTools::Options devTools;
  const std::string devToolsMode = cli.Value("dev-tools").value_or("button");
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
  const auto options = engine::PlatformOptionsFrom(cli, frames, &error);
  if (!cli.Error().empty() || !options) {
    std::fprintf(stderr, "ingot: %s\n", cli.Error().empty() ? error.c_str() : cli.Error().c_str());
    return 2;
  }

  game::RegisterGameTypes();
  engine::Random::Shared().Seed(seed ? static_cast<std::uint64_t>(*seed) : std::random_device{}());
  game::MatchOptions::Current().autoplay = cli.Has("autoplay");
  game::GuiAutoplay::SetOn(cli.Has("autoplay"));
  game::MatchOptions::Current().firstLevel = firstLevel;
  engine::AssetDatabase content(game::StartScene::ContentRoot(cli.Value("content")));
  engine::RegisterRenderAssetLoaders(content);
  engine::RegisterUiAssetLoaders(content);
  content.SetAsCurrent();
  const std::filesystem::path dataDirectory = engine::UserDataDirectory("ingot", cli.Value("data-dir").value_or(""));
  engine::PrefsStore prefs(dataDirectory / "prefs.json");
  prefs.Load();
  prefs.SetAsCurrent();

  engine::Application::InstallTerminationHandlers();
  auto platform = engine::CreatePlatform(*options);
  if (!platform) return 1;
  auto* drawing = dynamic_cast<engine::SdlPlatform*>(platform.get());
  // Asked for a window and got none: the game plays by itself, and its picture is kept in a file.
  const bool noDisplay =
      options->mode == engine::PlatformMode::Window && (!drawing || std::string_view(drawing->ModeName()) != "window");
  if (noDisplay) {
    game::MatchOptions::Current().autoplay = true;
    game::GuiAutoplay::SetOn(true);
  }
  engine::Application app(std::move(platform));

  engine::PluginHost::Options plugin;
  plugin.kind = cli.Value("plugin-host").value_or("desktop");
  plugin.settings.dataDirectory = dataDirectory;
  plugin.settings.applicationVersion = app.Version();
  if (std::string why; !plugin.settings.ReadFile(content.StreamingAssetsPath() / "kxcorekit.json", &why))
    engine::Log::Error("plugin settings: " + why);
  auto pluginHost = engine::PluginHost::Create(&app, plugin, &error);
  if (!pluginHost) {
    std::fprintf(stderr, "ingot: %s\n", error.c_str());
    return 2;
  }
  engine::Log::Info(pluginHost->Description());
  engine::PhysicsWorld::Attach(app.GetScene(), app.Loop());
  std::optional<game::FrameRecorder> recorder;
  if (drawing) recorder.emplace(app, *drawing);
  if (noDisplay && drawing) {
    const std::filesystem::path latest = prefs.File().parent_path() / "latest_frame.png";
    recorder->KeepLatest(latest, 3.0f);
    std::printf(
        "ingot: no display here, so the game plays by itself off-screen (the autopilot steers).\n"
        "ingot: the latest frame is kept in %s, refreshed every 3 s; Ctrl+C quits.\n",
        latest.string().c_str());
  } else if (noDisplay) {
    std::printf(
        "ingot: no display and no off-screen drawing here, so the game plays by itself headless; "
        "Ctrl+C quits.\n");
  }
  if (const auto dir = cli.Value("record")) {
    if (!drawing) {
      std::fprintf(stderr, "ingot: --record needs off-screen drawing (not --headless)\n");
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
  return app.Run(frames ? *frames : -1);
}
