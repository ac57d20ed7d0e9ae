/*
 * Builds render frames from small headless scenes and checks the list of draws, without drawing
 * anything. The fixture's Add puts a renderer into the scene, Build has the scene's SceneRenderer
 * turn the scene into a RenderFrame, and At and Count look things up in the result. Build returns
 * a reference, and the tests finish reading one frame before they build the next. Between them
 * they cover batching, per-instance colours and ramps, culling, render poses, the order of
 * transparent draws and the flattened shadows.
 */
#include "engine/render/scene_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "crowd_scene.h"
#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"

namespace engine {
namespace {

// A headless scene with a camera at the origin looking along +z.
class SceneRendererTest : public ::testing::Test {
 protected:
  SceneRendererTest() : app_(std::make_unique<HeadlessPlatform>()) {
    RegisterRenderTypes();
    GameObject* cam = scene().CreateGameObject("Camera");
    camera_ = cam->AddComponent<Camera>();
    GameObject* sun = scene().CreateGameObject("Sun");
    // A pitch of 50 degrees makes the light shine downward, which the shadow tests need; a
    // negative pitch would shine upward and give no shadow draws.
    sun->GetTransform()->SetEulerAngles({50, 30, 0});
    light_ = sun->AddComponent<Light>();
  }
  Scene& scene() { return app_.GetScene(); }
  SceneRenderer& renderer() { return SceneRenderer::Of(scene()); }
  // Mesh and material are shared pointers, so several renderers can hold the same ones and fall
  // into one batch. The mesh may be null, as in the culling test.
  MeshRenderer* Add(glm::vec3 p, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m) {
    GameObject* go = scene().CreateGameObject("R");
    go->GetTransform()->SetPosition(p);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMesh(std::move(mesh));
    r->SetSharedMaterial(std::move(m));
    return r;
  }
  const RenderFrame& Build() { return renderer().BuildFrame({540, 960}); }
  // The instance the frame draws at a position.
  InstanceData At(const RenderFrame& f, glm::vec3 p) {
    // Column 3 of the model matrix is its translation. The comparison is exact, so ask only for
    // positions that come through the transforms without rounding.
    for (const InstanceData& d : f.instances)
      if (glm::vec3(d.model[3]) == p) return d;
    // A miss fails the test but lets it go on, so a bare call to At is a check in itself that
    // something is drawn there.
    ADD_FAILURE() << "no instance at that position";
    return {};
  }
  int Count(const RenderFrame& f, DrawPass pass) {
    int n = 0;
    // Counts draws and not objects: three boxes in one batch add 1. The comparison adds 0 or 1.
    for (const DrawCommand& c : f.commands) n += c.pass == pass;
    return n;
  }

  Application app_;
  Camera* camera_ = nullptr;
  Light* light_ = nullptr;
  std::shared_ptr<Mesh> box_ = MeshBuilder::Box();
  // Member initialisers run before the constructor's body, so the shader is looked up before
  // RegisterRenderTypes is called there.
  std::shared_ptr<Material> toon_ = std::make_shared<Material>(Shader::Find("Toon"));
};

TEST_F(SceneRendererTest, AFullMatchCostsAHandfulOfDraws) {
  const test::CrowdScene crowd = test::CrowdScene::Build(scene(), 300, 12);
  // Takes the fixture's own camera out, so that the frame isn't built from its view at the origin.
  camera_->SetEnabled(false);
  const RenderFrame& f = Build();
  const RenderStats& s = renderer().Stats();
  EXPECT_LE(s.drawCalls, 25);
  EXPECT_GT(s.shadowDrawCalls, 0);
  EXPECT_EQ(s.culledRenderers, 0) << "the camera sees the whole field";
  // Every bar is drawn, lying ones and carried ones, through the one gold batch.
  const Mesh* bar = crowd.bars.front()->GetMesh().get();
  int barInstances = 0, barDraws = 0;
  // Only opaque commands are summed. The bars' shadow draws use the same pass list and would
  // otherwise be able to count a bar twice.
  for (const DrawCommand& c : f.commands)
    if (c.mesh == bar && c.pass == DrawPass::Opaque) {
      barInstances += static_cast<int>(c.instanceCount);
      ++barDraws;
    }
  EXPECT_EQ(barDraws, 1);
  EXPECT_GE(barInstances, 300);
}

TEST_F(SceneRendererTest, ColouringOneRendererLeavesTheOthersAloneAndKeepsOneDraw) {
  MeshRenderer* a = Add({-1, 0, 5}, box_, toon_);
  MeshRenderer* b = Add({1, 0, 5}, box_, toon_);
  // GetMaterial gives the renderer its own copy on first use, so the red lands there; toon_ stays
  // white and b goes on sharing it.
  a->GetMaterial()->SetMainColor(Color(1, 0, 0));
  EXPECT_TRUE(a->HasOwnMaterial());
  EXPECT_EQ(b->SharedMaterial(), toon_);
  EXPECT_EQ(toon_->MainColor(), Color::White());
  EXPECT_EQ(a->GetMaterial(), a->GetMaterial()) << "the copy is made once";

  const RenderFrame& f = Build();
  // The colour is stored with the instance and not taken from the batch's material, which is what
  // lets a red and a white box share a draw.
  EXPECT_EQ(At(f, {-1, 0, 5}).color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(At(f, {1, 0, 5}).color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(Count(f, DrawPass::Opaque), 1) << "materials that differ only in _MainColor share a draw";

  // A clone of a coloured object looks the same, and colouring the clone leaves the original.
  GameObject* copy = scene().Instantiate(*a->GetGameObject());
  // Moved away from the original, since At tells instances apart by position alone.
  copy->GetTransform()->SetPosition({0, 2, 5});
  auto* c = copy->GetComponent<MeshRenderer>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->SharedMaterial()->MainColor(), Color(1, 0, 0));
  c->GetMaterial()->SetMainColor(Color(0, 0, 1));
  EXPECT_EQ(a->GetMaterial()->MainColor(), Color(1, 0, 0));

  // Another texture is another draw; another ramp is not (ramps travel with the instance).
  b->GetMaterial()->SetTexture("_MainTex", Texture::Solid("Grey", Color(0.5f, 0.5f, 0.5f)));
  // The red box and its clone still share a draw, and the grey textured box needs its own: two.
  // Clearing the texture below brings it back into the batch.
  EXPECT_EQ(Count(Build(), DrawPass::Opaque), 2);
  b->GetMaterial()->SetTexture("_MainTex", nullptr);
  a->GetMaterial()->SetTexture("_DiffuseRampTex",
                               Texture::Ramp("Warm", {Color(0.4f, 0.2f, 0.2f), Color(1, 0.9f, 0.8f)}));
  const RenderFrame& ramps = Build();
  EXPECT_EQ(Count(ramps, DrawPass::Opaque), 1);
  // One row is the warm ramp, the other is the one that b and the clone still have in common.
  // params.x tells an instance which row to use.
  ASSERT_EQ(ramps.ramps.size(), 2u);
  EXPECT_NE(At(ramps, {-1, 0, 5}).params.x, At(ramps, {1, 0, 5}).params.x) << "each its own ramp row";
}

TEST_F(SceneRendererTest, CullsDisabledAndOutOfViewRenderers) {
  Add({0, 0, 5}, box_, toon_);
  Add({0, 0, -5}, box_, toon_);                                    // behind the camera
  Add({40, 0, 5}, box_, toon_);                                    // far off to the side
  Add({0, 0, 5000}, box_, toon_);                                  // past the far plane
  Add({0, 0, 6}, box_, toon_)->GetGameObject()->SetActive(false);  // inactive
  Add({0, 0, 7}, box_, toon_)->SetEnabled(false);                  // disabled
  Add({0, 0, 8}, nullptr, toon_);                                  // no mesh
  const RenderFrame& f = Build();
  EXPECT_EQ(renderer().Stats().visibleRenderers, 1);
  // Of the seven, only the ones behind, to the side and too far count as culled. The inactive, the
  // disabled and the meshless ones appear in neither number.
  EXPECT_EQ(renderer().Stats().culledRenderers, 3);
  ASSERT_EQ(f.instances.size(), 1u);
  EXPECT_EQ(glm::vec3(f.instances[0].model[3]), glm::vec3(0, 0, 5));
}

// A body drawn between two physics steps is drawn at its render pose, and so is what it carries;
// its pose changing again (a teleport, the next step) draws it there.
TEST_F(SceneRendererTest, DrawsAtRenderPosesUntilThePoseChanges) {
  MeshRenderer* body = Add({0, 0, 5}, box_, toon_);
  GameObject* hat = scene().CreateGameObject("Hat", body->GetTransform());
  hat->GetTransform()->SetLocalPosition({0, 1, 0});
  auto* hatRenderer = hat->AddComponent<MeshRenderer>();
  hatRenderer->SetMesh(box_);
  hatRenderer->SetSharedMaterial(toon_);
  Transform* t = body->GetTransform();
  t->SetRenderPose({0.5f, 0, 5}, Transform::Euler({0, 90, 0}));
  EXPECT_EQ(t->Position(), glm::vec3(0, 0, 5)) << "the pose stays";
  const RenderFrame& f = Build();
  const InstanceData drawn = At(f, {0.5f, 0, 5});
  // model[0] is where the local x axis ends up. A yaw of 90 degrees turns it from +x to -z, so its
  // z is -1.
  EXPECT_NEAR(drawn.model[0].z, -1.0f, 1e-5f) << "turned as the render pose says";
  // The hat sits one unit above the body, and a turn about y leaves that offset alone: (0.5, 0, 5)
  // + (0, 1, 0).
  At(f, {0.5f, 1, 5});
  // Setting the pose drops the render pose, for the child as well: both are now drawn from x 0
  // instead of 0.5.
  t->SetPosition({0, 0, 6});
  const RenderFrame& g = Build();
  At(g, {0, 0, 6});
  At(g, {0, 1, 6});
  // What leaves the body no longer rides its render pose.
  t->SetRenderPose({0.5f, 0, 6}, glm::quat(1, 0, 0, 0));
  // Leaving the parent keeps the hat's true world position, (0, 0, 6) + (0, 1, 0), and not the
  // (0.5, 1, 6) at which it would have been drawn.
  hat->GetTransform()->SetParent(nullptr);
  const RenderFrame& h = Build();
  At(h, {0.5f, 0, 6});
  At(h, {0, 1, 6});
}

TEST_F(SceneRendererTest, TransparentThingsDrawAfterOpaqueOnesBackToFrontUnlessOrdered) {
  auto glass = std::make_shared<Material>(Shader::Find("Transparent"));
  auto tinted = glass->Clone("Tinted");
  // Unlike the main colour, this value isn't carried per instance, so the two glass boxes get
  // separate commands and their order can be read from the material.
  tinted->SetFloat("_RimStrength", 0.5f);  // a different batch
  MeshRenderer* nearOne = Add({0, 0, 4}, box_, glass);
  MeshRenderer* farOne = Add({0, 0, 12}, box_, tinted);
  Add({0, 0, 8}, box_, toon_);
  const RenderFrame& f = Build();
  std::vector<const Material*> order;
  // Shadow commands are left out, as they would mix other entries into the three that are
  // compared.
  for (const DrawCommand& c : f.commands)
    if (c.pass != DrawPass::Shadow) order.push_back(c.material);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], toon_.get());
  EXPECT_EQ(order[1], tinted.get()) << "the far one first";
  EXPECT_EQ(order[2], glass.get());
  // The sorting order outranks distance: by depth alone the box at z 12 would be drawn before the
  // one at z 4.
  farOne->SetSortingOrder(1);
  nearOne->SetSortingOrder(0);
  EXPECT_EQ(Build().commands.back().material, tinted.get()) << "a higher sorting order draws later";
  // Alpha 0 on glass leaves tinted as it is, because Clone gave it a colour of its own.
  glass->SetMainColor(Color(1, 1, 1, 0));
  const RenderFrame& clear = Build();
  EXPECT_EQ(Count(clear, DrawPass::Transparent), 1);
  for (const DrawCommand& c : clear.commands) EXPECT_NE(c.material, glass.get()) << "wholly clear: nothing to draw";
}

TEST_F(SceneRendererTest, ShadowsComeFromCastersUnderADownwardLight) {
  Add({0, 0, 5}, box_, toon_);
  // Still drawn in the opaque pass, but it must not add an instance to the shadow draw.
  Add({1, 0, 5}, box_, toon_)->SetCastShadows(false);
  const RenderFrame& f = Build();
  ASSERT_EQ(Count(f, DrawPass::Shadow), 1);
  for (const DrawCommand& c : f.commands) {
    if (c.pass == DrawPass::Shadow) {
      EXPECT_EQ(c.instanceCount, 1u) << "only the caster";
    }
  }
  // The shadow matrix flattens any point onto the ground plane, along the light.
  const glm::mat4& m = f.passes.front().light.shadowProjection;
  const glm::vec3 p(0.3f, 2.0f, -1.0f);
  // The result is used without dividing by w, so the matrix has to keep w at 1.
  const glm::vec3 flat = glm::vec3(m * glm::vec4(p, 1));
  // The plane lies at y 0.01, just above the ground, and not at 0.
  EXPECT_NEAR(flat.y, 0.01f, 1e-5f);
  const glm::vec3 along = glm::normalize(flat - p);
  // Two unit vectors have a dot product of 1 only if they point the same way, so the point has
  // moved along the light and not straight down.
  EXPECT_NEAR(glm::dot(along, glm::normalize(light_->GetTransform()->Forward())), 1.0f, 1e-4f);

  light_->GetTransform()->SetEulerAngles({-30, 0, 0});  // shining upward
  EXPECT_EQ(Count(Build(), DrawPass::Shadow), 0);
  // Turned downward again first, so that only the switched-off shadows can explain the second
  // zero.
  light_->GetTransform()->SetEulerAngles({50, 30, 0});
  light_->SetShadows(false);
  EXPECT_EQ(Count(Build(), DrawPass::Shadow), 0);
}

}  // namespace
}  // namespace engine
