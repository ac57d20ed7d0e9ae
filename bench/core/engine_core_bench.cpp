// Instantiating a 20-object template, and one frame of 1,000 components that override Update.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/assets/template.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/serialize/read_context.h"
#include "engine/serialize/type_builder.h"

namespace {

// Measures two engine costs: building an object tree from a template, and running a frame over
// many components. Spinner is the component in both: the first benchmark reads it from JSON, pivot
// included, while the second adds it from code and lets the frame loop call Update. Teardown in
// the first and the opening frame in the second stay outside the timings.
class Spinner : public engine::Component {
 public:
  float speed = 90;
  engine::Ref<engine::Transform> pivot;
  void Update() override { angle += speed * GetScene()->GetTime().DeltaTime(); }
  float angle = 0;
  static void Describe(engine::TypeBuilder<Spinner>& t) {
    t.Field("speed", &Spinner::speed);
    t.Field("pivot", &Spinner::pivot);
  }
};

// A root with 19 descendants, each with a component that references another object of the tree.
nlohmann::json TwentyObjectTemplate() {
  using nlohmann::json;
  json root = {{"name", "Root"}, {"components", json::array({{{"type", "Spinner"}, {"pivot", "Body"}}})}};
  json body = {{"name", "Body"}, {"children", json::array()}};
  // Root, Body and these 18 parts make 20 objects; Root and the parts carry a Spinner, Body has
  // none.
  for (int i = 0; i < 18; ++i) {
    body["children"].push_back({{"name", "Part" + std::to_string(i)},
                                {"transform", {{"position", {i, 0, 0}}}},
                                {"components", json::array({{{"type", "Spinner"}, {"pivot", "/Body"}}})}});
  }
  root["children"] = json::array({body});
  return root;
}

void BM_InstantiateTwentyObjectTemplate(benchmark::State& state) {
  // The JSON names Spinner only by a string, so its type is touched before the template is read.
  engine::TypeOf<Spinner>();
  engine::ReadContext context("bench.prefab");
  auto tmpl = engine::Template::FromJson("Root", TwentyObjectTemplate(), context, nullptr);
  engine::Scene scene;
  for (auto _ : state) {
    engine::GameObject* go = scene.Instantiate(*tmpl->Root());
    benchmark::DoNotOptimize(go);
    // Destroyed outside the timing, and flushed each time so that the scene doesn't grow from one
    // iteration to the next.
    state.PauseTiming();
    scene.Destroy(go);
    scene.FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateTwentyObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_FrameWithThousandUpdates(benchmark::State& state) {
  engine::Scene scene;
  engine::FrameLoop loop(scene);
  for (int i = 0; i < 1000; ++i) scene.CreateGameObject("s")->AddComponent<Spinner>();
  loop.RunFrame(1.0f / 60.0f);
  for (auto _ : state) loop.RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithThousandUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace
