// A steady frame of a running match allocates nothing: characters run round a pen of gold bars and
// push them about (bodies moving and touching, triggers sweeping over bars), the world is drawn
// off-screen, a canvas shows a score whose text changes every frame, and a finger steers. Counted: operator new and,
// outside the sanitizer builds, the C allocation functions that Bullet, SDL and Mesa use.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/gl/canvas_renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

// Runs its character round a circle by MovePosition, as the game's characters move, and counts
// what it bumps into and what its trigger sweeps over.
class CircleRunner : public Component {
 public:
  Rigidbody* body = nullptr;
  float radius = 1.6f;
  float speed = 4.0f;
  float phase = 0;
  int touches = 0;
  int sweeps = 0;
  void FixedUpdate() override {
    phase += speed / radius * GetScene()->GetTime().FixedDeltaTime();
    body->SetVelocity(glm::vec3(0.0f));
    body->MovePosition({radius * std::cos(phase), 0, radius * std::sin(phase)});
  }
  void OnCollisionEnter(const Collision&) override { ++touches; }
  void OnTriggerEnter(Collider&) override { ++sweeps; }
};

// Shows a score that goes up every frame.
class ScoreLabel : public Component {
 public:
  Text* text = nullptr;
  int score = 0;
  void Update() override { text->SetText("Gold " + std::to_string(++score)); }
};

// The player's steering: a panel over the whole screen that follows a dragging finger.
class SteeringPanel : public Component, public IDragHandler {
 public:
  int drags = 0;
  void OnDrag(PointerEventData&) override { ++drags; }
};

// A finger on the screen, sent as the platform gets it.
void Finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 7;
  e.tfinger.x = x;
  e.tfinger.y = y;
  SDL_PushEvent(&e);
}

struct Match {
  std::shared_ptr<Mesh> box = MeshBuilder::Box();
  std::shared_ptr<Mesh> capsule = MeshBuilder::Capsule(0.5f, 2.0f);
  std::shared_ptr<Material> toon = std::make_shared<Material>(Shader::Find("Toon"));
  std::vector<CircleRunner*> runners;
  std::vector<Rigidbody*> bars;
  ScoreLabel* label = nullptr;
  SteeringPanel* steering = nullptr;

  GameObject* Drawn(Scene& scene, const char* name, const glm::vec3& at, const glm::vec3& size) {
    GameObject* go = scene.CreateGameObject(name);
    go->GetTransform()->SetPosition(at);
    go->GetTransform()->SetLocalScale(size);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(box);
    r->SetSharedMaterial(toon);
    return go;
  }
  // A solid box drawn at its size.
  GameObject* Solid(Scene& scene, const char* name, const glm::vec3& at, const glm::vec3& size) {
    GameObject* go = Drawn(scene, name, at, size);
    go->AddComponent<BoxCollider>();  // unit box, scaled with its object
    return go;
  }

  explicit Match(Application& app) {
    Scene& scene = app.GetScene();
    PhysicsWorld::Attach(scene, app.Loop());
    GameObject* cam = scene.CreateGameObject("Camera");
    cam->GetTransform()->SetPosition({0, 9, -9});
    cam->GetTransform()->LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->GetTransform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();

    Solid(scene, "Floor", {0, -0.5f, 0}, {12, 1, 12});
    for (int side = 0; side < 4; ++side) {  // a pen that keeps the bars within the runners' reach
      const float s = side % 2 ? 1.0f : -1.0f;
      const bool alongX = side < 2;
      Solid(scene, "Wall", alongX ? glm::vec3(0, 0.5f, 2.6f * s) : glm::vec3(2.6f * s, 0.5f, 0),
            alongX ? glm::vec3(5.4f, 1, 0.2f) : glm::vec3(0.2f, 1, 5.4f));
    }
    for (int i = 0; i < 40; ++i) {
      GameObject* bar = Solid(scene, "Bar",
                              {-1.0f + 0.5f * static_cast<float>(i % 5), 0.1f + 0.21f * (i / 20),
                               -1.2f + 0.35f * static_cast<float>((i / 5) % 4)},
                              {0.45f, 0.2f, 0.25f});
      bars.push_back(bar->AddComponent<Rigidbody>());
    }
    for (int i = 0; i < 3; ++i) {
      GameObject* go = scene.CreateGameObject("Runner");
      auto* c = go->AddComponent<CapsuleCollider>();
      c->SetRadius(0.35f);
      c->SetHeight(1.4f);
      c->SetCenter({0, 0.7f, 0});
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetConstraints(kFreezePositionY | kFreezeRotation);
      rb->SetMaxAngularVelocity(0);
      auto* runner = go->AddComponent<CircleRunner>();
      runner->body = rb;
      runner->phase = 2.1f * static_cast<float>(i);
      runner->radius = 0.8f + 0.6f * static_cast<float>(i);
      go->GetTransform()->SetPosition(
          {runner->radius * std::cos(runner->phase), 0, runner->radius * std::sin(runner->phase)});
      auto* mesh = scene.CreateGameObject("Mesh", go->GetTransform())->AddComponent<MeshRenderer>();
      mesh->GetTransform()->SetLocalPosition({0, 0.7f, 0});
      mesh->SetMesh(capsule);
      mesh->SetSharedMaterial(toon);
      GameObject* trigger = scene.CreateGameObject("Trigger", go->GetTransform());
      auto* sphere = trigger->AddComponent<SphereCollider>();
      sphere->SetRadius(0.8f);
      sphere->SetIsTrigger(true);
      runners.push_back(runner);
    }

    GameObject* canvas = scene.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* panel = scene.CreateGameObject("Panel", canvas->GetTransform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = {0.1f, 0.85f};
    rt->anchorMax = {0.9f, 0.95f};
    panel->AddComponent<UiImage>()->color = Color(0, 0, 0, 0.4f);
    GameObject* score = scene.CreateGameObject("Score", panel->GetTransform());
    auto* srt = score->AddComponent<RectTransform>();
    srt->anchorMin = {0, 0};
    srt->anchorMax = {1, 1};
    auto* text = score->AddComponent<Text>();
    text->fontSize = 60;
    text->alignment = TextAnchor::MiddleCenter;
    text->effect = TextEffect::Outline;
    label = canvas->AddComponent<ScoreLabel>();
    label->text = text;
    GameObject* steer = scene.CreateGameObject("Steering", canvas->GetTransform());
    auto* steerRect = steer->AddComponent<RectTransform>();
    steerRect->anchorMin = {0, 0};
    steerRect->anchorMax = {1, 1};
    steer->AddComponent<UiImage>()->color = Color(1, 1, 1, 0);
    steering = steer->AddComponent<SteeringPanel>();
    scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();

    // A canvas on which nothing changes: built and uploaded once.
    GameObject* still = scene.CreateGameObject("Still");
    still->AddComponent<RectTransform>();
    still->AddComponent<Canvas>()->sortingOrder = 1;
    GameObject* button = scene.CreateGameObject("Pause", still->GetTransform());
    auto* brt = button->AddComponent<RectTransform>();
    brt->anchorMin = brt->anchorMax = {0.9f, 0.05f};
    brt->sizeDelta = {120, 120};
    button->AddComponent<UiImage>()->color = Color(1, 0.8f, 0.2f, 1);
    GameObject* caption = scene.CreateGameObject("Caption", button->GetTransform());
    auto* crt = caption->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 1};
    caption->AddComponent<Text>()->text = "II";
  }
  int Touches() const {
    int n = 0;
    for (const CircleRunner* r : runners) n += r->touches;
    return n;
  }
  int Sweeps() const {
    int n = 0;
    for (const CircleRunner* r : runners) n += r->sweeps;
    return n;
  }
  int AwakeBars() const {
    int n = 0;
    for (const Rigidbody* b : bars) n += !b->IsSleeping();
    return n;
  }
};

TEST(SteadyFrameTest, AFrameOfARunningMatchAllocatesNothing) {
  PlatformOptions o;
  o.mode = PlatformMode::Offscreen;
  o.width = 270;
  o.height = 480;
  std::string why;
  auto platform = SdlPlatform::Create(o, &why);
  if (!platform) GTEST_SKIP() << "no off-screen GL context: " << why;
  Application app(std::move(platform));
  Match match(app);
  // The finger goes down and steers in circles from then on. Long enough for every kind of contact
  // to have happened and every buffer to have grown.
  Finger(SDL_FINGERDOWN, 0.5f, 0.6f);
  int frame = 0;
  auto run = [&] {
    const float a = 0.05f * static_cast<float>(frame++);
    Finger(SDL_FINGERMOTION, 0.5f + 0.2f * std::cos(a), 0.6f + 0.1f * std::sin(a));
    app.RunFrame();
  };
  for (int i = 0; i < 600; ++i) run();

  const int touches = match.Touches(), sweeps = match.Sweeps(), score = match.label->score,
            drags = match.steering->drags;
  const CanvasRenderer& canvases = CanvasRenderer::Of(app.GetScene());
  int uploads = 0;
  const long before = test::AllocationCount(), driverBefore = test::DriverAllocationCount();
  for (int i = 0; i < 300; ++i) {
    run();
    uploads += canvases.LastUploads();
  }
  const long allocations = test::AllocationCount() - before;

  EXPECT_EQ(allocations, 0) << (test::CountsMalloc() ? "counting malloc too" : "counting operator new only");
  std::printf("300 frames: %ld allocations, and %ld in the GL driver's own calls\n", allocations,
              test::DriverAllocationCount() - driverBefore);
  // What the frames did.
  EXPECT_GT(match.Touches(), touches) << "runners kept bumping into bars";
  EXPECT_GT(match.Sweeps(), sweeps) << "triggers kept sweeping over bars";
  EXPECT_GT(match.AwakeBars(), 5);
  EXPECT_EQ(match.steering->drags, drags + 300) << "the finger steered every frame";
  EXPECT_EQ(uploads, 300) << "the score's canvas every frame, the still one never";
  EXPECT_EQ(match.label->score, score + 300);
  EXPECT_EQ(match.label->text->text, "Gold " + std::to_string(score + 300));
}

}  // namespace
}  // namespace engine
