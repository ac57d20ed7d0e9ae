// The UI's per-frame costs on a busy screen: a scores table of 24 rows (two names, two scores, a
// row panel and two crowns each) on a full-screen canvas. BM_BuildScoresCanvas builds its mesh;
// BM_ScoresCanvasFrame is what a frame costs with the mesh kept until something changes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/tween_runner.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_batcher.h"
#include "engine/ui/canvas_mesh_cache.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

struct ScoresScreen {
  Scene scene;
  Canvas* canvas = nullptr;

  explicit ScoresScreen(int rows) {
    UiSystem::Of(scene).SetScreen({1080, 2340, 420, std::nullopt});
    GameObject* root = scene.CreateGameObject("Canvas");
    root->AddComponent<RectTransform>();
    canvas = root->AddComponent<Canvas>();
    for (int r = 0; r < rows; ++r) {
      GameObject* row = Element(root, "Row", {0.05f, 0}, {0.95f, 0}, {0, 200.0f + r * 80}, {0, 72});
      row->AddComponent<UiImage>()->color = Color(0, 0, 0, 0.35f);
      for (int side = 0; side < 2; ++side) {
        const float x0 = side * 0.5f;
        auto* name = Element(row, "Name", {x0 + 0.08f, 0}, {x0 + 0.38f, 1}, {0, 0}, {0, 0})->AddComponent<Text>();
        name->text = "Player" + std::to_string(r * 2 + side);
        name->fontSize = 40;
        name->alignment = TextAnchor::MiddleLeft;
        name->effect = TextEffect::Outline;
        auto* score = Element(row, "Score", {x0 + 0.38f, 0}, {x0 + 0.48f, 1}, {0, 0}, {0, 0})->AddComponent<Text>();
        score->text = std::to_string(17 * r + side);
        score->fontSize = 44;
        score->alignment = TextAnchor::MiddleRight;
        Element(row, "Crown", {x0 + 0.04f, 0.5f}, {x0 + 0.04f, 0.5f}, {0, 0}, {48, 48})
            ->AddComponent<UiImage>()
            ->imageType = ImageType::Filled;
      }
    }
  }
  GameObject* Element(GameObject* parent, const char* name, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos,
                      glm::vec2 size) {
    GameObject* go = scene.CreateGameObject(name, parent->GetTransform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }
};

void BM_BuildScoresCanvas(benchmark::State& state) {
  ScoresScreen screen(static_cast<int>(state.range(0)));
  UiSystem& ui = UiSystem::Of(screen.scene);
  UiMesh mesh;
  CanvasBatcher::Build(*screen.canvas, ui, mesh);  // glyphs rasterised once, outside the timing
  for (auto _ : state) {
    CanvasBatcher::Build(*screen.canvas, ui, mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
  state.counters["draws"] = static_cast<double>(mesh.commands.size());
}
BENCHMARK(BM_BuildScoresCanvas)->Arg(8)->Arg(24);

// A frame's canvas work as the renderer does it: collect, compare with what the kept mesh was
// built from, rebuild only on a change. Unchanged, or with one score going up every frame.
void BM_ScoresCanvasFrame(benchmark::State& state, bool scoreChanging) {
  ScoresScreen screen(24);
  UiSystem& ui = UiSystem::Of(screen.scene);
  Text* score = nullptr;
  std::vector<Text*> texts;
  screen.canvas->GetGameObject()->GetComponentsInChildren(texts);
  for (Text* t : texts)
    if (t->GetGameObject()->Name() == "Score") score = t;
  CanvasMeshCache cache;
  cache.Get(*screen.canvas, ui);
  int points = 0;
  for (auto _ : state) {
    if (scoreChanging) score->SetText(std::to_string(++points % 1000));
    benchmark::DoNotOptimize(cache.Get(*screen.canvas, ui).mesh.vertices.data());
  }
  state.counters["rebuilds"] = static_cast<double>(cache.Rebuilds());
}
BENCHMARK_CAPTURE(BM_ScoresCanvasFrame, unchanged, false);
BENCHMARK_CAPTURE(BM_ScoresCanvasFrame, scoreChanging, true);

void BM_RaycastScoresCanvas(benchmark::State& state) {
  ScoresScreen screen(24);
  UiSystem& ui = UiSystem::Of(screen.scene);
  float y = 0;
  for (auto _ : state) {
    y = y > 2300 ? 0 : y + 37;
    benchmark::DoNotOptimize(ui.Raycast({540, y}).graphic);
  }
}
BENCHMARK(BM_RaycastScoresCanvas);

void BM_TweenRunner(benchmark::State& state) {
  Scene scene;
  TweenRunner& tweens = TweenRunner::Of(scene);
  float sink = 0;
  for (int i = 0; i < state.range(0); ++i)
    tweens.Float(0, 1, 1e9f, [&sink](float v) { sink += v; }).SetEase(Ease::OutBack);
  for (auto _ : state) tweens.Advance(1.0f / 60, 1.0f / 60);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_TweenRunner)->Arg(100)->Arg(1000);

}  // namespace
