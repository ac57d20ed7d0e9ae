// The game executable: its flags, handed to the desktop run.
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/app/platform_options.h"
#include "engine/core/enum_names.h"
#include "engine/prefs/data_directory.h"
#include "game/app/level_type.h"
#include "game/startup/desktop_run.h"
#include "game/startup/start_scene.h"
#ifdef INGOT_DEVELOPMENT_BUILD
#include <filesystem>

#include "tools/content/content_pipeline.h"
#endif

namespace {

// "Level1, Level2, ... or Level6", from the enum.
std::string LevelNames() {
  // The first-name test comes before the last-name test, so a single entry reads as its bare name,
  // with no "or".
  std::string names;
  const auto entries = engine::EnumEntries<game::LevelType>();
  for (std::size_t i = 0; i < entries.size(); ++i)
    names += (i == 0 ? "" : i + 1 == entries.size() ? " or " : ", ") + std::string(entries[i].name);
  return names;
}

// Hands back the exit code, so a check in main can refuse with a single return.
int Usage(const std::string& what) {
  std::fprintf(stderr, "ingot: %s\n", what.c_str());
  return game::GameSession::ExitUsage;
}

}  // namespace

// Declares the flags, parses them, then fills one DesktopRunOptions and gives it to RunOnDesktop.
// Each refusal returns before that call, so a bad command line never starts a run. The order
// matters: the replay is read first because the frame count and the level are taken from it, and
// the content folder is settled before the live step copies its path.
int main(int argc, char** argv) {
  // First of all: a Ctrl+C, kill or closed terminal during start-up ends the run through its quit
  // path (which saves) instead of ending the process where it stands.
  engine::Application::InstallTerminationHandlers();
  engine::CommandLine cli("ingot",
                          "Ingot: a casual arena game of gold and teams.\n"
                          "Exits with 0 when the run did its job, 1 when it could not (it says why, with the file "
                          "and the field), 2 on a bad command line, 3 when a replay ended differently.");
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
  cli.AddOption("level", "LevelK", "play this level first: " + LevelNames());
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
  cli.AddRepeatedOption("set", "Type.field=value",
                        "a designer value for this run, over the content's (repeatable): any field the type registry "
                        "describes on a configuration asset or a component, GameConfig.matchDurationInSeconds=60, "
                        "Autopilot.goHomeWithBars=6, AiCharacter.bankWhenSecondsLeft=10; checked against the field's "
                        "range and the configuration's rules");
#ifdef INGOT_DEVELOPMENT_BUILD
  cli.AddOption("dev-tools", "MODE",
                "the developer tools: button (the floating button; F1 opens the menu, the right mouse button "
                "switches the debug drawing), menu (the menu opens at its game settings when the first match is under "
                "way), draw (the debug drawing on), off (none, as players see the game); default button");
#endif
  // A parse error sends the reason and the help to stderr with ExitUsage; help that was asked for
  // goes to stdout with 0.
  if (!cli.Parse(argc, argv)) {
    std::fprintf(stderr, "ingot: %s\n%s", cli.Error().c_str(), cli.Help().c_str());
    return game::GameSession::ExitUsage;
  }
  if (cli.Has("help")) {
    std::printf("%s", cli.Help().c_str());
    return 0;
  }

  game::DesktopRunOptions run;
  // An alias into run: what is set through it is part of what std::move(run) hands over at the
  // end, so nothing may rely on it after that call.
  game::GameSessionOptions& session = run.session;
  if (const auto file = cli.Value("replay")) {
    // The recording settles these, so a flag beside it is refused rather than ignored: --replay F
    // --seed 5 ends with "--replay takes --seed from the recording".
    for (const char* own : {"record", "seed", "level", "autoplay", "frames", "delta", "width", "height", "data-dir"})
      if (cli.Has(own)) return Usage(std::string("--replay takes --") + own + " from the recording");
    std::string why;
    run.replay = game::ReplayFile::Read(*file, &why);
    if (!run.replay) return Usage(why);
    run.replayPath = *file;
  }
  const auto& replay = run.replay;
  // The same optional feeds the session's limit, where an empty one becomes -1 (no limit), and the
  // platform options below, which get it still empty.
  std::optional<long long> frames = replay ? replay->input.frames : cli.IntValue("frames");
  session.maxFrames = frames.value_or(-1);
  const auto seed = cli.IntValue("seed");
  // On a replay this is a fresh draw, since --seed was refused above; the recorded seed and
  // autoplay are not copied into the session here but travel in run.replay.
  session.seed = seed ? static_cast<std::uint64_t>(*seed) : std::uint64_t{std::random_device{}()};
  session.autoplay = cli.Has("autoplay");
  run.levelName = replay ? replay->level : cli.Value("level");
  // A recorded level needs this check as much as --level does, as ReplayFile::Read tests only that
  // it is a string. With neither, firstLevel stays empty.
  if (const auto& level = run.levelName) {
    session.firstLevel = engine::EnumParse<game::LevelType>(*level);
    if (!session.firstLevel) return Usage("--level: no level \"" + *level + "\" (" + LevelNames() + ")");
  }
#ifdef INGOT_DEVELOPMENT_BUILD
  // A kept run has none: the menu changes the match while it runs, and that is not in the recording.
  const bool kept = replay || cli.Has("record");
  // Even --dev-tools off is refused: the test is for the flag's presence, not its mode. Without
  // the flag, a kept run falls to off and another to button.
  if (kept && cli.Has("dev-tools")) return Usage("--record and --replay run without the developer tools");
  const std::string devTools = cli.Value("dev-tools").value_or(kept ? "off" : "button");
  if (devTools != "off" && devTools != "button" && devTools != "menu" && devTools != "draw")
    return Usage("--dev-tools: no mode \"" + devTools + "\" (button, menu, draw or off)");
  // The modes menu and draw imply the tools themselves: menu sets devTools and devToolsOpenMenu,
  // while button sets devTools alone.
  session.devTools = devTools != "off";
  session.devToolsOpenMenu = devTools == "menu";
  session.devToolsDrawing = devTools == "draw";
#endif
  session.overrides = cli.Values("set");
  // A kept run plays on the content as it is: its recording holds no values of its own.
  if ((replay || cli.Has("record")) && !session.overrides.empty())
    return Usage("--record and --replay play the content as it is, without --set");
  run.recordPath = cli.Value("record").value_or("");
  run.recordFrames = cli.Value("record-frames").value_or("");
  run.recordEvery = static_cast<int>(cli.IntValue("record-every").value_or(4));
  run.recordFrom = cli.IntValue("record-from").value_or(1);
  std::string error;
  const auto platform = engine::PlatformOptionsFrom(cli, frames, &error);
  // cli.Error() is looked at again because the typed reads above come after Parse; an error found
  // there is shown in preference to the one from PlatformOptionsFrom.
  if (!cli.Error().empty() || !platform) return Usage(cli.Error().empty() ? error : cli.Error());
  run.platform = *platform;
  session.content = game::StartScene::ContentRoot(cli.Value("content"));
  session.dataDirectory = engine::UserDataDirectory("ingot", cli.Value("data-dir").value_or(""));
  session.pluginHost = cli.Value("plugin-host").value_or("desktop");
#ifdef INGOT_DEVELOPMENT_BUILD
  // The content designers edit is followed while the game runs (a window or off-screen): the folder
  // given with --content, read and watched as it is; or else the source folder the build's content
  // was copied from, each change carried into the copy by the build's own content step first.
  session.live.watch = true;
  session.live.levelChecker = INGOT_LEVELCHECK;
  std::error_code ec;
  // The error_code form gives false instead of throwing when the source folder cannot be looked
  // at. live.source then stays empty, which means the content folder itself is watched.
  if (!cli.Has("content") && std::filesystem::is_directory(INGOT_CONTENT_SOURCE, ec)) {
    session.live.source = INGOT_CONTENT_SOURCE;
    // Both paths are captured by value because the step outlives this block and run is moved from
    // below; a reference to session.content would point into the moved-from options.
    session.live.step = [source = session.live.source, copy = session.content](const auto& changes) {
      tools::ContentUpdate update = tools::UpdateContent(source, copy, changes);
      return engine::LiveContent::StepResult{std::move(update.changes), std::move(update.problems)};
    };
  }
#endif
  return game::RunOnDesktop(std::move(run));
}
