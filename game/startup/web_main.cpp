// The game in a browser: the page passes its address's options as arguments (?seed=7&level=Level2
// &autoplay), one GameSession sets the run up over the web platform, and the browser drives its
// frames. The session lives as long as the page.
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/core/enum_names.h"
#include "engine/platform_web/web_audio_output.h"
#include "engine/platform_web/web_platform.h"
#include "game/startup/game_session.h"
#include "game/startup/start_scene.h"
#include "game/ui/complete_screen.h"
#include "game/ui/gui_autoplay.h"
#include "game/ui/gui_manager.h"

namespace {

// Each result the player reaches, as the desktop's autoplay prints it, on the browser's console.
class ResultPrinter {
 public:
  // Takes the last result screen in the list, which runs oldest first, and compares it with the
  // one seen on the previous frame, so a result that stays up for many frames is printed once.
  // When no result is up, printed_ goes back to null, ready for the next match. The pointer is
  // only compared, never followed, because the screen may be destroyed between frames. With
  // autoplay on, nothing is printed here and matches_ does not advance.
  void AfterFrame() {
    game::GuiManager* gui = game::GuiManager::InstanceIfExist();
    game::ScreenController* screens = gui ? gui->Screens() : nullptr;
    const game::CompleteScreen* shown = nullptr;
    if (screens)
      for (const auto& ref : screens->ActualScreens())
        if (const auto* result = dynamic_cast<const game::CompleteScreen*>(ref.Get())) shown = result;
    if (shown && shown != printed_ && !game::GuiAutoplay::IsOn()) game::GuiAutoplay::PrintResult(*shown, ++matches_);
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
  cli.AddOption("level", "LevelK", "play this level first");
  cli.AddOption("dev-tools", "MODE", "development builds: button, menu, draw or off (default button)");
  std::string why;
  // A parse error does not stop the start-up; it is reported below with any level error.
  if (!cli.Parse(argc, argv)) why = cli.Error();

  game::GameSessionOptions options;
  options.content = game::StartScene::ContentRoot(std::nullopt);
  options.dataDirectory = engine::WebPlatform::kDataDirectory;
  const auto seed = cli.IntValue("seed");
  // Without a seed option, one random_device draw is widened to 64 bits.
  options.seed = seed ? static_cast<std::uint64_t>(*seed) : std::uint64_t{std::random_device{}()};
  options.autoplay = cli.Has("autoplay");
  if (const auto level = cli.Value("level")) {
    options.firstLevel = engine::EnumParse<game::LevelType>(*level);
    // An unknown name leaves firstLevel empty, and the run goes on without a chosen level.
    if (!options.firstLevel) why = "no level \"" + *level + "\"";
  }
  const std::string devTools = cli.Value("dev-tools").value_or("button");
  // Only "off" disables the tools. For example, "menu" gives true, true, false for the three
  // flags, while an unrecognised word gives true, false, false, the same as "button".
  options.devTools = devTools != "off";
  options.devToolsOpenMenu = devTools == "menu";
  options.devToolsDrawing = devTools == "draw";
  if (!why.empty()) std::fprintf(stderr, "ingot: %s; the address's other options still hold\n", why.c_str());

  auto platform = engine::WebPlatform::Create(&why);
  if (!platform) {
    engine::WebPlatform::ReportFailure(why);
    return game::GameSession::ExitFailure;
  }
  auto audio = engine::WebAudioOutput::Open(&why);
  // Missing sound is not fatal, unlike a missing platform: the session is given the null output.
  if (!audio) std::printf("ingot: %s, so the game plays without sound.\n", why.c_str());
  auto* session = new game::GameSession(std::move(options), std::move(platform), std::move(audio));
  // The session can be done straight after construction, so this check comes before its
  // application is used.
  if (session->IsDone()) {
    engine::WebPlatform::ReportFailure(session->Failure());
    return session->ExitCode();
  }
  auto* results = new ResultPrinter();
  // The handler holds a raw pointer, so the printer is on the heap and is kept, like the session.
  session->App().Loop().OnRender += engine::Delegate<void()>::Lambda(results, 1, [results] { results->AfterFrame(); });
  std::fflush(stdout);
  // The first callback steps one frame and returns false once the session is done; the second ends
  // the session.
  engine::WebPlatform::Run(
      [session] {
        session->StepFrame();
        return !session->IsDone();
      },
      [session] { session->End(); });
  return game::GameSession::ExitSuccess;
}
