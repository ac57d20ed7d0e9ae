// Whole matches: how fast the game simulates one headless, what a steady match frame allocates, how
// many draw calls a rendered match frame takes, how much memory an off-screen match holds at most,
// and what the off-screen run's latest picture costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/gl/canvas_renderer.h"
#include "engine/gl/graphics_device.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"
#include "engine/render/png_encoder.h"
#include "game/gameplay/level.h"
#include "game/startup/game_session.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_dir.h"
#include "tools/sim/match_runner.h"

namespace {

// The game's state on the build's content, read once for every match of a benchmark; the log quiet.
struct Content {
  struct Quiet {
    Quiet() {
      engine::Log::SetDevelopmentBuild(false);
      engine::Log::SetSink([](engine::LogLevel, std::string_view, const engine::Object*) {});
    }
    ~Quiet() { engine::Log::SetSink({}); }
  } quiet;
  engine::test::TempDir dir;
  game::GameSession state{Options()};
  engine::AssetDatabase& db = state.Content();

  static game::GameSessionOptions Options() {
    game::GameSessionOptions options;
    options.content = INGOT_BENCH_CONTENT;
    return options;
  }
};

// A match of the game's own configuration, start-up to result: simulated seconds per CPU second.
void BM_WholeMatchHeadless(benchmark::State& state) {
  Content content;
  const auto level = static_cast<game::LevelType>(state.range(0));
  double simulated = 0, cpu = 0;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    game::MatchSetup setup;
    setup.seed = seed++;
    setup.level = level;
    const game::MatchRecord r = game::PlayMatch(setup, content.db, content.dir.Path());
    simulated += static_cast<double>(r.frames) * setup.frameDelta;
    cpu += r.cpuSeconds;
  }
  state.counters["simulated_s_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0;
}
BENCHMARK(BM_WholeMatchHeadless)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

// The game started on `platform` with the autopilot, run until the match has gone on for `seconds`.
struct RunningMatch {
  RunningMatch(Content& content, std::unique_ptr<engine::Platform> platform, double seconds, bool devTools = false) {
    game::GameSessionOptions options;
    options.sharedContent = &content.db;
    options.dataDirectory = content.dir.Path();
    options.readPreferences = false;
    options.seed = 3;
    options.autoplay = true;
    options.selfRunning = true;
    options.firstLevel = game::LevelType::Level3;
    options.devTools = devTools;  // the button of the developer menu on the screen, as a development build shows it
    options.beforeStart = [this](game::GameSession&) {
      game::Level::OnStartPlaying += engine::Delegate<void()>::Lambda(this, 1, [this] { started = true; });
    };
    session = std::make_unique<game::GameSession>(std::move(options), std::move(platform));
    while (!started && !session->IsDone()) session->StepFrame();
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) session->StepFrame();
  }
  void Frame() { session->StepFrame(); }
  engine::Application& App() { return session->App(); }

  std::unique_ptr<game::GameSession> session;
  bool started = false;
};

// One frame of a match in full swing, after its first second: heap allocations per frame.
void BM_SteadyMatchFrame(benchmark::State& state) {
  Content content;
  RunningMatch match(content, std::make_unique<engine::HeadlessPlatform>(), 1.0);
  long frames = 0;
  // INGOT_TRACE_ALLOCATIONS=1 writes where each one comes from to standard error.
  engine::test::TraceAllocations(std::getenv("INGOT_TRACE_ALLOCATIONS") != nullptr);
  const long before = engine::test::AllocationCount();
  for (auto _ : state) {
    match.Frame();
    ++frames;
  }
  engine::test::TraceAllocations(false);
  state.counters["allocations_per_frame"] =
      static_cast<double>(engine::test::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyMatchFrame)->Iterations(1200);

// An off-screen platform, or none (and the benchmark skipped) where GL ES 3 cannot be had.
std::unique_ptr<engine::SdlPlatform> Offscreen(benchmark::State& state) {
  engine::PlatformOptions options;
  options.mode = engine::PlatformMode::Offscreen;
  std::string why;
  auto platform = engine::SdlPlatform::Create(options, &why);
  if (!platform) state.SkipWithError(("no off-screen GL ES 3 context: " + why).c_str());
  return platform;
}

// A rendered frame of a match in full swing (off-screen, Mesa), with the developer tools (1) or
// without (0): its draw calls as the GL got them, and of those the world's (shadows included) and the
// interface's; and the spread of its wall time, frame by frame (the driver's work on the frame before
// is waited for, as a window's swap would).
void BM_RenderedMatchFrame(benchmark::State& state) {
  Content content;
  auto platform = Offscreen(state);
  if (!platform) return;
  engine::SdlPlatform* sdl = platform.get();
  RunningMatch match(content, std::move(platform), 20.0, state.range(0) != 0);
  const engine::CanvasRenderer& canvases = engine::CanvasRenderer::Of(match.App().GetScene());
  int most = 0;
  double all = 0, world = 0, ui = 0;
  long frames = 0;
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    match.Frame();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    most = std::max(most, sdl->LastFrameDrawCalls());
    all += sdl->LastFrameDrawCalls();
    world += sdl->Device().LastDrawCalls();
    ui += canvases.LastDrawCalls();
    ++frames;
  }
  state.counters["frame_draw_calls"] = all / static_cast<double>(frames);
  state.counters["frame_draw_calls_most"] = most;
  state.counters["world_draw_calls"] = world / static_cast<double>(frames);
  state.counters["interface_draw_calls"] = ui / static_cast<double>(frames);
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) { return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
  state.counters["frame_ms_p10"] = at(0.1);
  state.counters["frame_ms_median"] = at(0.5);
  state.counters["frame_ms_p90"] = at(0.9);
}
BENCHMARK(BM_RenderedMatchFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

// The process's peak resident memory in MB since it was last reset.
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
  return 0;
}

// A whole match played by the autopilot off-screen, as scripts/play runs without a display: the
// process's peak resident memory from making the window to the result.
void BM_OffscreenMatchPeakMemory(benchmark::State& state) {
  Content content;
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident now
    auto platform = Offscreen(state);
    if (!platform) return;
    RunningMatch match(content, std::move(platform), 0.0);
    bool finished = false;
    game::Level::OnFinish += engine::Delegate<void()>::Lambda(&match, 2, [&] { finished = true; });
    long frames = 0;
    while (!finished && frames < 60 * 120) {
      match.Frame();
      ++frames;
    }
    game::Level::OnFinish -= engine::Delegate<void()>::Lambda(&match, 2, [&] { finished = true; });
    state.counters["peak_rss_mb"] = PeakResidentMb();
    state.counters["match_frames"] = static_cast<double>(frames);
  }
}
BENCHMARK(BM_OffscreenMatchPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

// The picture an off-screen run keeps as latest_frame.png, taken and written as the frame recorder
// does: its allocations once the first has been written, and its size.
void BM_LatestFramePicture(benchmark::State& state) {
  Content content;
  auto platform = Offscreen(state);
  if (!platform) return;
  engine::SdlPlatform* sdl = platform.get();
  RunningMatch match(content, std::move(platform), 20.0);
  const std::filesystem::path file = content.dir.Path() / "latest_frame.png";
  engine::Image picture;
  engine::PngEncoder png;
  // The first picture makes the buffers the others reuse.
  sdl->Capture(picture);
  png.Write(picture, file);
  long allocations = 0, pictures = 0;
  for (auto _ : state) {
    const long before = engine::test::AllocationCount();
    sdl->Capture(picture);
    if (!png.Write(picture, file)) state.SkipWithError("cannot write the picture");
    allocations += engine::test::AllocationCount() - before;
    ++pictures;
  }
  state.counters["allocations_per_picture"] = static_cast<double>(allocations) / static_cast<double>(pictures);
  state.counters["picture_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024;
}
BENCHMARK(BM_LatestFramePicture)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
