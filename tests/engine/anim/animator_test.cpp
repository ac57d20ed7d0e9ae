/*
 * Drives an Animator through whole frames and checks what its procedural animations read and how
 * they move transforms. The fixture puts the Animator on a root object with a child body; tests
 * set parameters between frames and then look at the outcome. The last test builds a similar
 * object from prefab text instead of code.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/anim_types.h"
#include "engine/anim/procedural_animation.h"
#include "engine/anim/walk_cycle_animation.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/serialize/type_builder.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Records what it reads every frame.
class Probe final : public ProceduralAnimation {
 public:
  struct Seen {
    float speed;
    bool holding;
    bool started;
    float dt;
  };
  std::vector<Seen> seen;
  static void Describe(TypeBuilder<Probe>& t) { t.Base<ProceduralAnimation>(); }
  void Animate(Animator& a, float dt) override {
    // ConsumeTrigger changes state: reading a set trigger clears it, so one SetTrigger appears as
    // started in a single entry.
    seen.push_back({a.GetFloat("Speed"), a.GetBool("IsHoldingGold"), a.ConsumeTrigger("GameStart"), dt});
  }
};

std::vector<AnimatorParameter> CharacterParameters() {
  // Speed defaults to 1, so a test that wants a standing character has to set it to 0 itself.
  return {{"Speed", AnimatorParameterType::Float, 1, false},
          {"IsHoldingGold", AnimatorParameterType::Bool, 0, false},
          {"GameStart", AnimatorParameterType::Trigger, 0, false}};
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* root = scene.CreateGameObject("Character");
    animator = root->AddComponent<Animator>();
    animator->parameters = CharacterParameters();
    // The body is a child of the animator's object, so an animation added to it has to look
    // upwards to find its animator.
    body = scene.CreateGameObject("Body", root->GetTransform());
  }
  void Frames(int n) {
    // One frame is 1/8 s, so 16 frames make 2 s.
    for (int i = 0; i < n; ++i) loop.RunFrame(0.125f);
  }
  Scene scene;
  FrameLoop loop{scene};
  Animator* animator = nullptr;
  GameObject* body = nullptr;
};

TEST_F(AnimatorTest, ProceduralAnimationReadsParametersAndConsumesTriggersOnce) {
  Probe* probe = body->AddComponent<Probe>();
  // The animation is counted as soon as it is added, before a frame has run.
  EXPECT_EQ(animator->AnimationCount(), 1u) << "found the animator on its parent";
  Frames(1);
  ASSERT_EQ(probe->seen.size(), 1u);
  EXPECT_FLOAT_EQ(probe->seen[0].speed, 1) << "declared default";
  EXPECT_FALSE(probe->seen[0].started);

  animator->SetFloat("Speed", 2);
  animator->SetBool("IsHoldingGold", true);
  animator->SetTrigger("GameStart");
  EXPECT_TRUE(animator->IsTriggerSet("GameStart"));
  animator->speed = 2;
  // Two frames after one SetTrigger: entry 1 sees the trigger, entry 2 no longer does, while the
  // float and bool keep their values.
  Frames(2);
  EXPECT_FLOAT_EQ(probe->seen[1].speed, 2);
  EXPECT_TRUE(probe->seen[1].holding);
  EXPECT_TRUE(probe->seen[1].started);
  EXPECT_FALSE(probe->seen[2].started) << "a trigger is consumed once";
  EXPECT_FLOAT_EQ(probe->seen[1].dt, 0.25f) << "frame time times the animator's speed";

  probe->SetEnabled(false);
  Frames(1);
  // One frame and then two gave three entries; the disabled frame adds none.
  EXPECT_EQ(probe->seen.size(), 3u) << "a disabled animation is not advanced";
  probe->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(probe->seen.size(), 4u);
}

TEST_F(AnimatorTest, UndeclaredOrMistypedParametersAreIgnoredWithOneWarning) {
  ScopedLogCapture log;
  animator->SetFloat("Jump", 3);
  // The second write to the same unknown name must not add another log line.
  animator->SetFloat("Jump", 4);
  EXPECT_EQ(animator->GetFloat("Jump"), 0);
  EXPECT_EQ(log.Count("\"Jump\""), 1);
  animator->SetBool("Speed", true);  // Speed is a float
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1);
  EXPECT_FALSE(animator->ConsumeTrigger("IsHoldingGold"));
  // The three warnings are one for Jump however often it is used, one for writing the float Speed
  // as a bool, and one for consuming a bool as a trigger.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(AnimatorTest, WalkCycleFollowsSpeedHoldingAndHop) {
  GameObject* legL = scene.CreateGameObject("LegL", body->GetTransform());
  GameObject* armL = scene.CreateGameObject("ArmL", body->GetTransform());
  // Unlike the probe, this animation sits on the animator's own object and reaches the body parts
  // through the references set below.
  auto* walk = animator->GetGameObject()->AddComponent<WalkCycleAnimation>();
  walk->body = body->GetTransform();
  walk->leftLeg = legL->GetTransform();
  walk->leftArm = armL->GetTransform();
  // Gives the size of the rotation in degrees without its axis, so swings forwards and backwards
  // count alike.
  auto angle = [](GameObject* g) { return glm::degrees(glm::angle(g->GetTransform()->LocalRotation())); };

  animator->SetFloat("Speed", 0);
  Frames(4);
  EXPECT_NEAR(angle(legL), 0, 1e-3) << "standing still";
  EXPECT_NEAR(body->GetTransform()->LocalPosition().y, 0, 1e-6);

  animator->SetFloat("Speed", 1);
  float widest = 0;
  // The widest angle over 2 s is kept, because a single frame might catch the leg near the middle
  // of its swing.
  for (int i = 0; i < 16; ++i) {
    Frames(1);
    widest = std::max(widest, angle(legL));
  }
  EXPECT_GT(widest, 10) << "legs swing while walking";
  EXPECT_LE(widest, walk->legSwingDegrees + 1e-3);

  animator->SetFloat("Speed", 0);
  animator->SetBool("IsHoldingGold", true);
  // The arm gets 2 s to reach its raised position, which is then checked to within one degree.
  Frames(16);
  EXPECT_NEAR(angle(armL), walk->armsUpDegrees, 1.0) << "arms up while carrying";

  animator->SetTrigger("GameStart");
  // At 0.25 s the hop must be in the air, and four frames later, at 0.75 s, it must be over; a hop
  // that ends outside this span fails the test.
  Frames(2);
  EXPECT_TRUE(walk->IsHopping());
  EXPECT_GT(body->GetTransform()->LocalPosition().y, 0.1f);
  Frames(4);
  EXPECT_FALSE(walk->IsHopping());
  EXPECT_NEAR(body->GetTransform()->LocalPosition().y, 0, 1e-3) << "lands where it stood";
}

TEST(AnimTypesTest, AnimatorParametersReadFromATemplate) {
  // Runs before the load, since the prefab names its components by type.
  RegisterAnimTypes();
  test::TempDir dir;
  dir.Write("Resources/Walker.prefab", R"({
    "name": "Walker",
    "components": [
      {"type": "Animator", "speed": 1.5, "parameters": [
        {"name": "Speed", "type": "Float", "defaultFloat": 1},
        {"name": "IsHoldingGold", "type": "Bool"},
        {"name": "GameStart", "type": "Trigger"}]},
      {"type": "WalkCycleAnimation", "body": "Body", "hopHeight": 0.3}
    ],
    "children": [{"name": "Body"}]
  })");
  AssetDatabase db(dir.Path());
  auto tmpl = db.Load<Template>("Walker");
  ASSERT_NE(tmpl, nullptr);
  Scene scene;
  GameObject* walker = scene.Instantiate(*tmpl->Root());
  auto* a = walker->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->speed, 1.5f);
  // Nothing has called SetFloat, so this value comes from defaultFloat in the prefab.
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1);
  EXPECT_TRUE(a->HasParameter("GameStart"));
  auto* walk = walker->GetComponent<WalkCycleAnimation>();
  ASSERT_NE(walk, nullptr);
  // The prefab gives the body as a name; it must resolve to the child of this new instance.
  EXPECT_EQ(walk->body.Get(), walker->GetTransform()->Find("Body"));
  EXPECT_FLOAT_EQ(walk->hopHeight, 0.3f);
  EXPECT_EQ(a->AnimationCount(), 1u);
}

}  // namespace
}  // namespace engine
