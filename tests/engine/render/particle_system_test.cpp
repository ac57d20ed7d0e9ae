/*
 * Steps particle systems through fixed frames and compares counts, states and motion with values
 * worked out by hand. The fixture owns the application and creates the systems in its scene, and
 * Frames moves time on. Because a new system already plays, tests that need a clean start stop and
 * clear it before setting it up.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/core/transform.h"
#include "engine/render/draw_collector.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  // A frame lasts 0.02 s, so 50 frames make one second.
  ParticleSystemTest() : app_(std::make_unique<HeadlessPlatform>(0.02f)) {}
  ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
    GameObject* go = app_.GetScene().CreateGameObject(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    // A fixed seed keeps random values the same from run to run.
    ps->SetSeed(3);
    return ps;
  }
  void Frames(int n) { app_.Run(n); }
  Application app_;
};

TEST_F(ParticleSystemTest, RateAndBurstsEmitOverTheDurationAndParticlesDieOfAge) {
  ParticleSystem* ps = Make();
  ps->Stop();
  ps->Clear();
  ps->SetLooping(false);
  ps->SetDuration(1.0f);
  ps->SetEmissionRate(50);
  ps->SetStartLifetime(0.5f);
  // The last two numbers are the repeats and the time between them: the second burst gives 5 at
  // 0.5 s and 5 more at 0.7 s.
  ps->SetBursts({ParticleBurst{0.0f, FloatRange(12), 1, 0.1f}, ParticleBurst{0.5f, FloatRange(5), 2, 0.2f}});
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  Frames(5);  // 0.1 s: the first burst and 5 from the rate
  EXPECT_EQ(ps->ParticleCount(), 12 + 5);
  Frames(45);  // 1.0 s: the run has ended; what lives was born in the last 0.5 s (the 0.7 s burst too)
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsAlive()) << "particles still live";
  // A rate of 50 over the last 0.5 s leaves 25, and the 0.7 s burst adds 5. The burst at 0.5 s has
  // just reached its age limit. The margin of 1 allows for a particle on the edge.
  EXPECT_NEAR(ps->ParticleCount(), 25 + 5, 1);
  // 0.52 s is longer than a lifetime, so even the last particle born is dead.
  Frames(26);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->IsStopped()) << "a finished run stops by itself";
}

TEST_F(ParticleSystemTest, ControlsReachChildSystemsAndTheRateMultiplierScalesEmission) {
  ParticleSystem* root = Make("Root");
  ParticleSystem* child = Make("Child", root->GetTransform());
  for (ParticleSystem* ps : {root, child}) {
    ps->SetEmissionRate(100);
    // Longer than the whole test runs, so none die of age and the counts show emission alone.
    ps->SetStartLifetime(10);
  }
  child->SetEmissionRateMultiplier(0.5f);
  Frames(50);  // 1 s
  EXPECT_NEAR(root->ParticleCount(), 100, 1);
  EXPECT_NEAR(child->ParticleCount(), 50, 1);

  root->Pause();
  EXPECT_TRUE(child->IsPaused());
  const glm::vec3 before = child->Particles().front().position;
  Frames(10);
  EXPECT_EQ(child->Particles().front().position, before) << "paused particles stay put";
  root->Play();
  EXPECT_TRUE(child->IsPlaying());

  root->Stop(false);
  EXPECT_TRUE(root->IsStopped());
  EXPECT_TRUE(child->IsEmitting()) << "without children only the root stops";
  // The root is already stopped, yet the call must still reach the child.
  root->Stop();
  EXPECT_FALSE(child->IsEmitting());
  EXPECT_TRUE(root->IsAlive(false)) << "stopped, its particles live on";
  root->Clear(false);
  EXPECT_FALSE(root->IsAlive(false));
  EXPECT_TRUE(root->IsAlive(true)) << "the child still has particles";
  root->Clear();
  EXPECT_FALSE(root->IsAlive());
  root->SetEmissionRateMultiplier(0);
  root->Play(false);
  Frames(10);
  EXPECT_EQ(root->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, SimulationSpaceGravityAndLifetimeCurvesShapeTheParticles) {
  ParticleSystem* local = Make("Local");
  ParticleSystem* world = Make("World");
  for (ParticleSystem* ps : {local, world}) {
    ps->Stop();
    ps->Clear();
    ps->SetShape(ParticleSystemShapeType::Point);
    ps->SetStartSpeed(0);
    ps->SetStartLifetime(2);
    ps->Emit(1);
  }
  world->SetSimulationSpace(ParticleSystemSimulationSpace::World);
  // The particle emitted in the loop was born before the switch to world space, so it is replaced.
  // This has to happen before the move to x = 5, or the new one would not start at the origin.
  world->Clear();
  world->Emit(1);
  local->SetGravityModifier(1);
  local->GetTransform()->SetPosition({5, 0, 0});
  world->GetTransform()->SetPosition({5, 0, 0});
  Frames(50);  // 1 s of gravity: v = -9.81, y about -4.9 (semi-implicit steps)
  EXPECT_NEAR(local->Particles().front().velocity.y, -9.81f, 1e-3f);
  // Adding speed before position at each step gives 9.81 * 0.0004 * 1275, about 5.0, a little more
  // than the exact 4.9. The tolerance covers the difference.
  EXPECT_NEAR(local->Particles().front().position.y, -4.9f, 0.15f);
  EXPECT_GT(local->WorldBounds().Center().x, 4.5f) << "local particles move with their object";
  EXPECT_LT(world->WorldBounds().Center().x, 0.5f) << "world particles stay where they were born";

  // Over its life a particle shrinks and fades as the curves say.
  world->SetSizeOverLifetime(AnimationCurve::Linear(0, 1, 1, 0));
  world->SetColorOverLifetime(Gradient::Between(Color::White(), Color(1, 1, 1, 0)));
  DrawCollector out;
  out.Begin({});
  world->Collect(out);
  ASSERT_EQ(out.Instances().size(), 1u);
  // The particle is 1 s into a life of 2 s, so both curves are at their middle, 0.5. They were set
  // after its birth and still apply when it is collected.
  EXPECT_NEAR(out.Instances()[0].color.a, 0.5f, 0.02f);
  // The length of the matrix's first column is the scale along x, which is the drawn size.
  EXPECT_NEAR(glm::length(glm::vec3(out.Instances()[0].model[0])), 0.5f, 0.02f);
}

}  // namespace
}  // namespace engine
