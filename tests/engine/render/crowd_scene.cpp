/*
 * Builds a larger match whose size is set by the number of bars and characters. Meshes and
 * materials are made once and handed to many renderers, while team colour and ramp are set per
 * character. Random choices are drawn from one seeded generator in a fixed order, so equal counts
 * give an equal scene. Bars are placed first, then the characters with their hats, rings and
 * carried stacks as children.
 */
#include "crowd_scene.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"

namespace engine::test {

namespace {

std::shared_ptr<Material> CrowdMaterial(Color c, std::shared_ptr<Texture> ramp = nullptr) {
  auto m = std::make_shared<Material>(Shader::Find("Toon"));
  m->SetMainColor(c);
  // Without a ramp the property stays unset on the material.
  if (ramp) m->SetTexture("_DiffuseRampTex", std::move(ramp));
  return m;
}

MeshRenderer* Place(Scene& scene, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, glm::vec3 p,
                    glm::vec3 euler = glm::vec3(0), Transform* parent = nullptr) {
  GameObject* go = scene.CreateGameObject("Part", parent);
  go->GetTransform()->SetLocalPosition(p);
  go->GetTransform()->SetLocalEulerAngles(euler);
  auto* r = go->AddComponent<MeshRenderer>();
  r->SetMesh(std::move(mesh));
  r->SetSharedMaterial(std::move(m));
  return r;
}

}  // namespace

// A count of zero or less skips its loop and leaves that vector empty.
CrowdScene CrowdScene::Build(Scene& scene, int barCount, int characterCount) {
  CrowdScene c;
  // Every draw moves this generator on. An added or reordered draw, or another barCount, therefore
  // changes all that is placed afterwards, the characters included.
  Random random(42);
  GameObject* cam = scene.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->GetTransform()->SetPosition({0, 17, -11});
  cam->GetTransform()->LookAt({0, 0, 0.5f});
  c.camera = cam->AddComponent<Camera>();
  GameObject* sun = scene.CreateGameObject("Sun");
  sun->GetTransform()->SetEulerAngles({45, -40, 0});
  sun->AddComponent<Light>();

  Place(scene, MeshBuilder::Box({12, 0.2f, 16}), CrowdMaterial(Color(0.56f, 0.83f, 0.69f)), {0, -0.1f, 0})
      ->SetCastShadows(false);
  auto wallX = MeshBuilder::Box({0.5f, 0.8f, 16.5f});
  auto wallZ = MeshBuilder::Box({12.5f, 0.8f, 0.5f});
  auto wall = CrowdMaterial(Color(0.95f, 0.56f, 0.47f));
  // The field is 12 by 16, so wall centres are at 6 + 0.25 and 8 + 0.25, with the inner faces on
  // its edges.
  Place(scene, wallX, wall, {-6.25f, 0.4f, 0});
  Place(scene, wallX, wall, {6.25f, 0.4f, 0});
  Place(scene, wallZ, wall, {0, 0.4f, 8.25f});
  Place(scene, wallZ, wall, {0, 0.4f, -8.25f});
  auto plate = MeshBuilder::Cylinder(1.6f, 0.06f);
  const glm::vec3 bases[2] = {{-3.5f, 0.03f, -5.5f}, {3.5f, 0.03f, 5.5f}};
  const Color teamColor[2] = {Color(0.24f, 0.49f, 1.0f), Color(1.0f, 0.31f, 0.42f)};
  for (int t = 0; t < 2; ++t) {
    Place(scene, plate, CrowdMaterial(teamColor[t]), bases[t])->SetCastShadows(false);
    GameObject* fx = scene.CreateGameObject("Sparkle");
    fx->GetTransform()->SetPosition(bases[t]);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->SetEmissionRate(30);
    ps->SetStartSpeed({0.5f, 1.5f});
    ps->SetStartSize({0.1f, 0.2f});
    ps->SetShape(ParticleSystemShapeType::Circle, 1.4f);
    // Runs the system ahead by one second at build time, at 30 particles a second, instead of
    // waiting for frames to pass.
    ps->Simulate(1.0f);
  }

  MeshBuilder ingot;
  ingot.AddTaperedBox({0.56f, 0.28f}, {0.42f, 0.17f}, 0.18f);
  auto barMesh = ingot.Build("GoldBar");
  auto gold = CrowdMaterial(Color(1.0f, 0.77f, 0.2f));
  gold->SetFloat("_Glossiness", 0.75f);
  auto ghost = std::make_shared<Material>(Shader::Find("Transparent"));
  ghost->SetMainColor(Color(1.0f, 0.85f, 0.4f, 0.35f));
  for (int i = 0; i < barCount; ++i) {
    const float a = random.Range(0.0f, 6.2831f);
    // The root spreads bars evenly over the disc. A value of 0.25 gives r = 2.5: a quarter of the
    // bars fall within half the radius, which holds a quarter of the area. Without it they would
    // crowd the middle.
    const float r = std::sqrt(random.Value()) * 5.0f;
    // Stretching z by 1.3 makes the disc an oval reaching 6.5, inside the wall at 8. The height
    // cycles through 0.09, 0.27 and 0.45, the centres of three stacked layers.
    const glm::vec3 p(std::cos(a) * r, 0.09f + 0.18f * static_cast<float>(i % 3), std::sin(a) * r * 1.3f);
    c.bars.push_back(Place(scene, barMesh, gold, p, {0, random.Range(0.0f, 180.0f), 0}));
  }

  MeshBuilder body;
  body.SetTransform(glm::vec3(0, 0.75f, 0));
  body.AddCapsule(0.42f, 1.5f);
  auto bodyMesh = body.Build("Body");
  const std::shared_ptr<Mesh> hats[3] = {MeshBuilder::Sphere(0.3f), MeshBuilder::Cone(0.35f, 0.6f),
                                         MeshBuilder::Cylinder(0.32f, 0.25f)};
  // Skins: None and three hats, each with its own body material.
  std::shared_ptr<Material> skins[4];
  for (auto& s : skins) s = CrowdMaterial(Color::White());
  skins[1]->SetFloat("_RimStrength", 0.3f);
  skins[2]->SetFloat("_Glossiness", 0.2f);
  skins[3]->SetFloat("_RimStrength", 0.05f);
  auto hatMaterial = CrowdMaterial(Color(0.95f, 0.9f, 0.8f));
  const std::shared_ptr<Texture> ramps[2] = {
      Texture::Ramp("BlueRamp", {Color(0.2f, 0.25f, 0.45f), Color(0.55f, 0.6f, 0.75f), Color(0.75f, 0.75f, 0.8f)}),
      Texture::Ramp("RedRamp", {Color(0.45f, 0.2f, 0.25f), Color(0.75f, 0.55f, 0.6f), Color(0.8f, 0.75f, 0.75f)})};
  auto ring = Texture::SoftDot("Ring");
  for (int i = 0; i < characterCount; ++i) {
    const int team = i % 2;
    // Indexes the four skins, so the upper bound has to be exclusive.
    const int skin = random.Range(0, 4);
    const glm::vec3 p(random.Range(-5.0f, 5.0f), 0, random.Range(-7.0f, 7.0f));
    MeshRenderer* r = Place(scene, bodyMesh, skins[skin], p, {0, random.Range(0.0f, 360.0f), 0});
    // The team's look is set through the renderer's GetMaterial and not on skins[skin], because
    // characters of both teams can draw the same skin.
    Material* own = r->GetMaterial();
    own->SetMainColor(teamColor[team]);
    own->SetTexture("_DiffuseRampTex", ramps[team]);
    Transform* t = r->GetTransform();
    c.characters.push_back(r->GetGameObject());
    // Skin 0 wears no hat, hence the shift by one. The hat's centre is just above the body's top
    // at 1.5.
    if (skin > 0) Place(scene, hats[skin - 1], hatMaterial, {0, 1.55f, 0}, glm::vec3(0), t);
    GameObject* circle = scene.CreateGameObject("TeamCircle", t);
    circle->GetTransform()->SetLocalEulerAngles({90, 0, 0});
    auto* s = circle->AddComponent<SpriteRenderer>();
    s->SetSprite(ring);
    s->SetColor(teamColor[team]);
    s->SetSize({1.5f, 1.5f});
    s->SetSortingOrder(-1);  // on the ground, under every other transparent thing
    // Gives 0 to 20, so a stack can be all ghosts or all gold.
    const int carried = random.Range(0, 21);
    // All 20 slots are filled whatever is carried, so the number of renderers depends only on the
    // counts passed in. Twelve characters have 240 slots, and the top one is at 0.5 + 0.19 * 19 =
    // 4.11.
    for (int slot = 0; slot < 20; ++slot)
      Place(scene, barMesh, slot < carried ? gold : ghost, {0, 0.5f + 0.19f * static_cast<float>(slot), -0.6f},
            glm::vec3(0), t);
  }
  return c;
}

}  // namespace engine::test
