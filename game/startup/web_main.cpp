// The game in a browser: the page passes its address's options as arguments (?seed=7&level=Level2
// &autoplay), the run is set up as on the desktop over the web platform, and the browser drives the
// frames. Everything made here lives as long as the page.
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/assets/asset_database.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/java/plugin_host.h"
#include "engine/physics/physics_world.h"
#include "engine/platform_web/web_audio_output.h"
#include "engine/platform_web/web_platform.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/render_assets.h"
#include "engine/ui/ui_assets.h"
#include "game/audio/sound_manager.h"
#include "game/progression/match_options.h"
#include "game/startup/game_types.h"
#include "game/startup/start_scene.h"
#include "game/ui/complete_screen.h"
#include "game/ui/gui_autoplay.h"
#include "game/ui/gui_manager.h"
#ifdef INGOT_DEVELOPMENT_BUILD
#include "game/devmenu/dev_tools.h"
#endif

namespace {

// Each result the player reaches, as the desktop's autoplay prints it, on the browser's console.
class ResultPrinter {
 public:
  void AfterFrame() {
    game::GuiManager* gui = game::GuiManager::InstanceIfExist();
    game::ScreenController* screens = gui ? gui->Screens() : nullptr;
    const game::CompleteScreen* shown = nullptr;
    if (screens)
      for (const auto& ref : screens->ActualScreens())
        if (const auto* result = dynamic_cast<const game::CompleteScreen*>(ref.Get())) shown = result;
    if (shown && shown != printed_) game::GuiAutoplay::PrintResult(*shown, ++matches_);
    printed_ = shown;
  }

 private:
  const game::CompleteScreen* printed_ = nullptr;
  int matches_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  engine::CommandLine cli("ingot", "Ingot in a browser; the page's address gives these as ?name=value.");
  cli.AddFlag("autoplay", "the game plays by itself");
  cli.AddOption("seed", "S", "the seed of the matches' random draws (default: a new one each visit)");
  cli.AddOption("level", "LevelK", "play this level first (Level1 ... Level6)");
#ifdef INGOT_DEVELOPMENT_BUILD
  cli.AddOption("dev-tools", "MODE", "button, menu, draw or off (default button)");
#endif
  if (!cli.Parse(argc, argv)) {
    std::fprintf(stderr, "ingot: %s\n", cli.Error().c_str());
    return 2;
  }
  const auto seedFlag = cli.IntValue("seed");
  const std::uint64_t seed =
      seedFlag ? static_cast<std::uint64_t>(*seedFlag) : std::uint64_t{std::random_device{}()};
  std::optional<game::LevelType> firstLevel;
  if (const auto level = cli.Value("level")) {
    firstLevel = engine::EnumParse<game::LevelType>(*level);
    if (!firstLevel) std::fprintf(stderr, "ingot: level: no level \"%s\" (Level1 ... Level6)\n", level->c_str());
  }
#ifdef INGOT_DEVELOPMENT_BUILD
  game::DevTools::Options devTools;
  const std::string devToolsMode = cli.Value("dev-tools").value_or("button");
  devTools.enabled = devToolsMode != "off";
  devTools.openMenu = devToolsMode == "menu";
  devTools.debugDrawing = devToolsMode == "draw";
  game::DevTools::SetOptions(devTools);
#endif

  game::RegisterGameTypes();
  engine::Random::Shared().Seed(seed);
  game::MatchOptions::Current().autoplay = cli.Has("autoplay");
  game::GuiAutoplay::SetOn(cli.Has("autoplay"));
  game::MatchOptions::Current().firstLevel = firstLevel;
  auto* content = new engine::AssetDatabase(game::StartScene::ContentRoot(std::nullopt));
  engine::RegisterRenderAssetLoaders(*content);
  engine::RegisterUiAssetLoaders(*content);
  content->SetAsCurrent();
  const std::filesystem::path data = engine::WebPlatform::kDataDirectory;
  auto* prefs = new engine::PrefsStore(data / "prefs.json");
  prefs->Load();
  prefs->SetAsCurrent();

  std::string why;
  auto platform = engine::WebPlatform::Create(&why);
  if (!platform) {
    std::fprintf(stderr, "ingot: %s\n", why.c_str());
    return 1;
  }
  auto app = std::make_unique<engine::Application>(std::move(platform));

  engine::PluginHost::Options plugin;
  plugin.settings.dataDirectory = data;
  plugin.settings.applicationVersion = app->Version();
  if (!plugin.settings.ReadFile(content->StreamingAssetsPath() / "kxcorekit.json", &why))
    engine::Log::Error("plugin settings: " + why);
  engine::PluginHost* host = engine::PluginHost::Create(app.get(), plugin, &why).release();
  if (!host) {
    std::fprintf(stderr, "ingot: %s\n", why.c_str());
    return 2;
  }
  engine::Log::Info(host->Description() +
                    " (in a browser: no JVM host, no desktop notifications over D-Bus, no rumble device; "
                    "vibration through navigator.vibrate where the browser has it)");
  engine::PhysicsWorld::Attach(app->GetScene(), app->Loop());

  if (auto audio = engine::WebAudioOutput::Open(&why)) {
    auto* sounds = new game::SoundManager(*audio, content->StreamingAssetsPath());
    app->OnPause += engine::Delegate<void(bool)>::Bind<&game::SoundManager::Application_OnPause>(sounds);
    audio.release();
  } else {
    std::printf("ingot: %s, so the game plays without sound.\n", why.c_str());
  }
  if (!game::StartScene::Load(app->GetScene(), *content)) return 1;
  auto* results = new ResultPrinter();
  app->Loop().OnRender += engine::Delegate<void()>::Lambda(results, 1, [results] { results->AfterFrame(); });
  std::fflush(stdout);
  engine::WebPlatform::Run(std::move(app));
  return 0;
}
