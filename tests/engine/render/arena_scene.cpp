/*
 * Fills a scene with one fixed arena and hands back pointers to the parts that tests look at. Toon
 * and Place do the repeated work: the first makes a material, the second an object with a mesh
 * renderer at a local pose, and Build strings them together from the floor up. The floor's top is
 * y = 0, and the heights of walls, bars and characters are worked out from that. The pointers in
 * the result refer to components of the scene passed in, so they are of use only while those
 * objects exist.
 */
#include "arena_scene.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/sprite_renderer.h"

namespace engine::test {

namespace {

std::shared_ptr<Material> Toon(Color c, float gloss = 0) {
  auto m = std::make_shared<Material>(Shader::Find("Toon"));
  m->SetMainColor(c);
  // A gloss of zero leaves the property unset on the material instead of writing 0 to it.
  if (gloss > 0) m->SetFloat("_Glossiness", gloss);
  return m;
}

// The pose is local, so for a child it is measured from the parent and follows the parent's turn.
// The renderer is returned so that callers can adjust it in the same statement, as the floor does
// to drop its shadow.
MeshRenderer* Place(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                    glm::vec3 position, glm::vec3 euler = glm::vec3(0), Transform* parent = nullptr) {
  GameObject* go = scene.CreateGameObject(name, parent);
  go->GetTransform()->SetLocalPosition(position);
  go->GetTransform()->SetLocalEulerAngles(euler);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetMesh(std::move(mesh));
  r->SetSharedMaterial(std::move(m));
  return r;
}

// The 1.5 tall capsule is lifted by half its height, so the mesh stands on y = 0 and a character
// can be placed by its feet.
std::shared_ptr<Mesh> CharacterMesh() {
  MeshBuilder b;
  b.SetTransform(glm::vec3(0, 0.75f, 0));
  b.AddCapsule(0.42f, 1.5f, 24, 8);
  // Set after the capsule, so only the eyes are dark and the body keeps the builder's default
  // white.
  b.SetColor(Color(0.12f, 0.12f, 0.16f));
  for (float x : {-0.15f, 0.15f}) {
    // At x = 0.15 the body's surface is about 0.39 in front of the axis. The eye is centred at
    // 0.37 and flattened to 0.045 deep, so it reaches 0.415 and just shows. It also marks +z as
    // the character's front.
    b.SetTransform(glm::vec3(x, 1.12f, 0.37f), glm::vec3(0), glm::vec3(1, 1.3f, 0.6f));
    b.AddSphere(0.075f, 12, 8);
  }
  return b.Build("Character");
}

}  // namespace

ArenaScene ArenaScene::Build(Scene& scene) {
  ArenaScene a;
  GameObject* cam = scene.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->GetTransform()->SetPosition({0, 12.5f, -8.6f});
  cam->GetTransform()->LookAt({0, 0, 0.3f});
  a.camera = cam->AddComponent<Camera>();
  a.camera->SetFieldOfView(52);
  a.camera->SetBackgroundColor(kSky);

  GameObject* sun = scene.CreateGameObject("Sun");
  sun->GetTransform()->SetEulerAngles({42, -40, 0});
  auto* light = sun->AddComponent<Light>();
  light->SetAmbientColor(Color(0.30f, 0.30f, 0.38f));

  // Floor tiles: one texel a tile, point-sampled across the top face.
  Image tiles(9, 13);
  // The image has as many texels as the floor box has units, 9 by 13, which makes a tile one unit
  // square. Neighbours differ in the parity of x + y, which gives the checker.
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 9; ++x) tiles.Set(x, y, (x + y) % 2 ? Color::White() : Color(0.93f, 0.96f, 0.93f));
  auto tileTexture = std::make_shared<Texture>("Tiles", tiles);
  tileTexture->SetFilter(FilterMode::Point);
  auto floorMaterial = Toon(kFloor);
  floorMaterial->SetTexture("_MainTex", tileTexture);
  // The box is 0.2 thick and centred at -0.1, which puts its top at y = 0.
  Place(scene, "Floor", MeshBuilder::Box({9.0f, 0.2f, 13.0f}), floorMaterial, {0, -0.1f, 0})->SetCastShadows(false);
  auto wallMaterial = Toon(kWall);
  auto wallX = MeshBuilder::Box({0.5f, 0.8f, 14.0f});
  auto wallZ = MeshBuilder::Box({9.0f, 0.8f, 0.5f});
  // Half the floor plus half a wall is 4.5 + 0.25 = 4.75, so the inner face meets the floor's
  // edge. In z it is 6.5 + 0.25 = 6.75. The side walls are 14 long, one more than the floor, to
  // fill the corners.
  Place(scene, "WallL", wallX, wallMaterial, {-4.75f, 0.4f, 0});
  Place(scene, "WallR", wallX, wallMaterial, {4.75f, 0.4f, 0});
  Place(scene, "WallN", wallZ, wallMaterial, {0, 0.4f, 6.75f});
  Place(scene, "WallS", wallZ, wallMaterial, {0, 0.4f, -6.75f});

  auto plate = MeshBuilder::Cylinder(1.3f, 0.06f);
  Place(scene, "BlueBase", plate, Toon(Color(0.45f, 0.62f, 1.0f)), {-2.6f, 0.03f, -4.4f})->SetCastShadows(false);
  Place(scene, "RedBase", plate, Toon(Color(1.0f, 0.55f, 0.6f)), {2.6f, 0.03f, 4.4f})->SetCastShadows(false);

  MeshBuilder ingot;
  ingot.AddTaperedBox({0.56f, 0.28f}, {0.42f, 0.17f}, 0.18f);
  auto barMesh = ingot.Build("GoldBar");
  a.barMaterial = Toon(kGold, 0.75f);
  a.barMaterial->SetColor("_SpecColor", Color(1, 0.95f, 0.75f));
  // Piles: crossed layers, narrowing upward.
  for (glm::vec3 pile : {glm::vec3(1.0f, 0, 0.4f), glm::vec3(-2.4f, 0, 2.6f)})
    for (int layer = 0; layer < 3; ++layer)
      for (int i = 0; i < 3 - layer; ++i) {
        // Centres each row on the pile. Layer 0 gets -0.34, 0 and 0.34, layer 1 gets -0.17 and
        // 0.17, and layer 2 gets 0. A bar is 0.28 wide, so the step leaves a gap of 0.06.
        const float off = (static_cast<float>(i) - static_cast<float>(2 - layer) * 0.5f) * 0.34f;
        // The row's direction and the bar's yaw change together, which keeps the long side of a
        // bar across its row.
        const bool turned = layer % 2 == 1;
        // A bar is 0.18 high about its own centre, so the layers sit at 0.09, 0.27 and 0.45 and
        // touch.
        const glm::vec3 p = pile + (turned ? glm::vec3(0, 0, off) : glm::vec3(off, 0, 0)) +
                            glm::vec3(0, 0.09f + 0.18f * static_cast<float>(layer), 0);
        a.bars.push_back(Place(scene, "Bar", barMesh, a.barMaterial, p, {0, turned ? 0.0f : 90.0f, 0}));
      }
  // The yaw comes from x, which turns these three by -24, 120 and 16 degrees.
  for (glm::vec3 p : {glm::vec3(-0.6f, 0.09f, -1.9f), glm::vec3(3.0f, 0.09f, -0.9f), glm::vec3(0.4f, 0.09f, 3.2f)})
    a.bars.push_back(Place(scene, "Bar", barMesh, a.barMaterial, p, {0, 40.0f * p.x, 0}));

  auto body = CharacterMesh();
  a.blue = Place(scene, "Blue", body, Toon(Color::White()), {-1.5f, 0, -1.6f}, {0, 35, 0});
  a.red = Place(scene, "Red", body, Toon(Color::White()), {2.2f, 0, 2.0f}, {0, 210, 0});
  a.blue->GetMaterial()->SetMainColor(kBlue);
  a.red->GetMaterial()->SetMainColor(kRed);

  // The blue one carries three bars; two more slots show as ghosts.
  auto ghost = std::make_shared<Material>(Shader::Find("Transparent"));
  ghost->SetMainColor(Color(1.0f, 0.85f, 0.4f, 0.35f));
  // Slots 0 to 2 are gold, 3 and 4 ghosts. The step of 0.19 leaves 0.01 between bars, and the
  // negative z puts the stack behind the back. These renderers are not added to bars.
  for (int i = 0; i < 5; ++i)
    Place(scene, "Carried", barMesh, i < 3 ? a.barMaterial : ghost, {0, 0.5f + 0.19f * static_cast<float>(i), -0.62f},
          {0, 0, 0}, a.blue->GetTransform());

  // A soft-edged ring to mark each character's team on the ground.
  Image ringImage(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Distance from the image's centre, where 1 is about the edge. The alpha peaks at 0.82 and
      // reaches zero 1/9 away, so the ring spans about 0.71 to 0.93 and is clear before the border
      // at 0.98.
      const float r = glm::length(glm::vec2(x - 31.5f, y - 31.5f)) / 32.0f;
      ringImage.Set(x, y, Color(1, 1, 1, glm::clamp(1.0f - std::abs(r - 0.82f) * 9.0f, 0.0f, 1.0f)));
    }
  auto ring = std::make_shared<Texture>("TeamRing", ringImage);
  for (auto [who, color] : {std::pair{a.blue, kBlue}, std::pair{a.red, kRed}}) {
    GameObject* glow = scene.CreateGameObject("TeamCircle", who->GetTransform());
    // Raised a little, as a sprite lying exactly in the floor's top plane would fight with it for
    // depth.
    glow->GetTransform()->SetLocalPosition({0, 0.02f, 0});
    glow->GetTransform()->SetLocalEulerAngles({90, 0, 0});
    auto* s = glow->AddComponent<SpriteRenderer>();
    s->SetSize({1.5f, 1.5f});
    s->SetColor(color);
    s->SetSprite(ring);
  }

  GameObject* fx = scene.CreateGameObject("Sparks");
  fx->GetTransform()->SetPosition(a.sparksAt);
  a.sparks = fx->AddComponent<ParticleSystem>();
  a.sparks->SetLooping(false);
  a.sparks->SetDuration(1);
  // With no steady rate, the sparks come only from the burst of 60 at time 0.
  a.sparks->SetEmissionRate(0);
  a.sparks->SetBursts({ParticleBurst{0, FloatRange(60), 1, 0.1f}});
  a.sparks->SetShape(ParticleSystemShapeType::Hemisphere, 0.3f);
  a.sparks->SetStartSpeed({2.0f, 4.0f});
  a.sparks->SetStartLifetime({0.8f, 1.4f});
  a.sparks->SetStartSize({0.15f, 0.3f});
  a.sparks->SetGravityModifier(0.5f);
  a.sparks->SetDrag(1.5f);
  a.sparks->SetSimulationSpace(ParticleSystemSimulationSpace::World);
  a.sparks->SetStartColor(Gradient::Between(Color(1, 0.95f, 0.5f), Color(1, 0.75f, 0.25f)));
  a.sparks->SetColorOverLifetime(Gradient({{0, Color::White()}, {0.7f, Color::White()}, {1, Color(1, 1, 1, 0)}}));
  a.sparks->SetMaterial(std::make_shared<Material>(Shader::Find("Particle")));
  // A fixed seed repeats the same random speeds, sizes and lifetimes from run to run.
  a.sparks->SetSeed(7);
  return a;
}

}  // namespace engine::test
