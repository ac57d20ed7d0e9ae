// Rendering a full match: 300 gold bars and 12 characters (hats, team rings, 20 carried-bar slots
// each), walls, bases, sparkles. Counters: draw calls per frame (shadows included), instances,
// triangles. BM_BuildFrame is the CPU work of culling, collecting, sorting and batching;
// BM_BuildAndSubmit adds the GL calls that submit the frame (off-screen, Mesa); BM_FullFrame also
// waits for llvmpipe to finish rasterising, which is software rendering and says little about a
// phone's GPU. BM_BuildFrameRunning is BM_BuildFrame with the characters running.
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/gl/graphics_device.h"
#include "engine/input/screen.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/scene_renderer.h"
#include "tests/engine/render/crowd_scene.h"

namespace engine {
namespace {

void Report(benchmark::State& state, const SceneRenderer& r) {
  state.counters["drawCalls"] = r.Stats().drawCalls;
  state.counters["shadowDraws"] = r.Stats().shadowDrawCalls;
  state.counters["instances"] = r.Stats().instances;
  state.counters["triangles"] = r.Stats().triangles;
}

void BM_BuildFrame(benchmark::State& state) {
  Application app(std::make_unique<HeadlessPlatform>());
  test::CrowdScene::Build(app.GetScene());
  SceneRenderer& r = SceneRenderer::Of(app.GetScene());
  for (auto _ : state) benchmark::DoNotOptimize(r.BuildFrame({540, 960}).commands.size());
  Report(state, r);
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

// The same match with its characters running, at 60 frames a second: every frame each one moves and
// turns, so it and the 20-odd things it carries need new world matrices, and it is drawn between
// two physics steps (a render pose), as a running character is.
void BM_BuildFrameRunning(benchmark::State& state) {
  Application app(std::make_unique<HeadlessPlatform>());
  const test::CrowdScene crowd = test::CrowdScene::Build(app.GetScene());
  SceneRenderer& r = SceneRenderer::Of(app.GetScene());
  std::vector<glm::vec3> home;
  for (GameObject* c : crowd.characters) home.push_back(c->GetTransform()->Position());
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    for (std::size_t i = 0; i < crowd.characters.size(); ++i) {
      const float phase = t + static_cast<float>(i);
      const glm::vec3 heading(std::cos(phase), 0, -std::sin(phase));
      const glm::vec3 p = home[i] + 2.0f * glm::vec3(std::sin(phase), 0, std::cos(phase));
      const glm::quat q = glm::angleAxis(phase, glm::vec3(0, 1, 0));
      Transform* tr = crowd.characters[i]->GetTransform();
      tr->SetPositionAndRotation(p, q);
      tr->SetRenderPose(p - heading * 0.05f, q);  // a little behind, between the last two steps
    }
    benchmark::DoNotOptimize(r.BuildFrame({540, 960}).commands.size());
  }
  Report(state, r);
}
BENCHMARK(BM_BuildFrameRunning)->Unit(benchmark::kMicrosecond);

std::unique_ptr<Application> OffscreenApp(benchmark::State& state, SdlPlatform*& sdl) {
  PlatformOptions o;
  o.mode = PlatformMode::Offscreen;
  std::string why;
  auto p = SdlPlatform::Create(o, &why);
  if (!p) {
    state.SkipWithError(("no off-screen GL context: " + why).c_str());
    return nullptr;
  }
  sdl = p.get();
  auto app = std::make_unique<Application>(std::move(p));
  test::CrowdScene::Build(app->GetScene());
  return app;
}

void BM_BuildAndSubmit(benchmark::State& state) {
  SdlPlatform* sdl = nullptr;
  auto app = OffscreenApp(state, sdl);
  if (!app) return;
  SceneRenderer& r = SceneRenderer::Of(app->GetScene());
  sdl->Device().Execute(r.BuildFrame(sdl->DrawableSize()));  // first frame uploads meshes and compiles shaders
  sdl->Device().Finish();
  int frames = 0;
  for (auto _ : state) {
    sdl->Device().Execute(r.BuildFrame(sdl->DrawableSize()));
    // Keep llvmpipe's queue from growing without bound; finishing is not timed.
    if (++frames % 8 == 0) {
      state.PauseTiming();
      sdl->Device().Finish();
      state.ResumeTiming();
    }
  }
  Report(state, r);
  state.counters["deviceDraws"] = sdl->Device().LastDrawCalls();
}
BENCHMARK(BM_BuildAndSubmit)->Unit(benchmark::kMicrosecond);

void BM_FullFrame(benchmark::State& state) {
  SdlPlatform* sdl = nullptr;
  auto app = OffscreenApp(state, sdl);
  if (!app) return;
  SceneRenderer& r = SceneRenderer::Of(app->GetScene());
  for (auto _ : state) {
    sdl->Device().Execute(r.BuildFrame(sdl->DrawableSize()));
    sdl->Device().Finish();
  }
  Report(state, r);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
