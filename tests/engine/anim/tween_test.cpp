/*
 * Checks a scene's tween runner by running frames of fixed length and looking at what the setters,
 * updates and completions received. The fixture ties a scene, its loop and its runner together, so
 * a tween made in a test moves on with each RunFrame. The tests cover delays, easing, time scale,
 * killing by target, changes made inside a completion and targets destroyed halfway; the easing
 * functions are also checked alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/fadeable.h"
#include "engine/anim/tween_runner.h"
#include "engine/core/enum_names.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

// Frames of 1/8 s: exact in binary, so frame counts and values are exact too.
constexpr float kFrame = 0.125f;

class TweenTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(kFrame);
  }
  // Declared first because the loop and the runner are both made from it, and members are built in
  // the order of declaration.
  Scene scene;
  FrameLoop loop{scene};
  TweenRunner& tweens = TweenRunner::Of(scene);
};

TEST_F(TweenTest, FloatTweenWaitsForItsDelayThenEasesToTheEndOnce) {
  std::vector<float> values;
  int updates = 0, completions = 0;
  Tween t = tweens.Float(0, 10, 1.0f, [&](float v) { values.push_back(v); })
                .SetDelay(0.25f)
                .OnUpdate([&] { ++updates; })
                .OnComplete([&] { ++completions; });
  // The 0.25 s delay is two frames long: after the first the setter has not been called, and the
  // second uses the delay up exactly and delivers the start value.
  Frames(1);
  EXPECT_TRUE(values.empty()) << "still in its delay";
  EXPECT_FALSE(t.IsPlaying());
  Frames(1);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_FLOAT_EQ(values[0], 0.0f) << "the delay is over: the start value";
  Frames(1);
  // The default easing: quick start, gentle stop.
  EXPECT_FLOAT_EQ(values.back(), 10 * EvaluateEase(kDefaultEase, 0.125f));
  // A linear tween would be at 1.25 here.
  EXPECT_GT(values.back(), 10 * 0.125f);
  // These make ten frames in all, 1.25 s: the delay plus the full 1 s run, so the last value is
  // the end value.
  Frames(7);
  EXPECT_FLOAT_EQ(values.back(), 10.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(updates, static_cast<int>(values.size()));
  EXPECT_FALSE(t.IsActive());
  Frames(3);
  EXPECT_EQ(completions, 1);
  // One value when the delay ends and eight during the 1 s run make nine.
  EXPECT_EQ(values.size(), 9u) << "nothing after completion";
}

TEST_F(TweenTest, CurveEasingFollowsTheCurveAndMayOvershoot) {
  // Rises above 1 before settling back to 1, like a camera move that overshoots.
  const AnimationCurve curve({{0, 0, 0, 3}, {1, 1, -1, 0}});
  std::vector<float> values;
  tweens.Float(0, 1, 1.0f, [&](float v) { values.push_back(v); }).SetEase(curve);
  Frames(8);
  ASSERT_EQ(values.size(), 8u);
  // Without a delay the first frame already moves the tween, so value i belongs to time (i + 1) /
  // 8: the first to 0.125, the eighth to 1.
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(values[i], curve.Evaluate((i + 1) * kFrame)) << "frame " << i;
  EXPECT_GT(*std::max_element(values.begin(), values.end()), 1.0f);
  // A curve that ends short of 1 stops short.
  float last = 0;
  tweens.Float(0, 1, 0.5f, [&](float v) { last = v; }).SetEase(AnimationCurve::Linear(0, 0, 1, 0.9f));
  Frames(4);
  // The curve decides the final value, 0.9 of the way from 0 to 1; completion does not snap to the
  // target.
  EXPECT_FLOAT_EQ(last, 0.9f);
}

TEST_F(TweenTest, RunsOnScaledTimeUnlessToldOtherwise) {
  float scaled = 0, real = 0;
  tweens.Float(0, 1, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  tweens.Float(0, 1, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetIgnoreTimeScale();
  scene.GetTime().SetTimeScale(0.5f);
  Frames(4);
  // Four frames are 0.5 s of real time, but 0.25 s at half scale.
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_FLOAT_EQ(real, 0.5f);
  // At scale 0 the real-time tween gets its remaining 0.5 s and finishes, while the scaled one
  // gets none.
  scene.GetTime().SetTimeScale(0);
  Frames(4);
  EXPECT_FLOAT_EQ(scaled, 0.25f) << "paused with the game";
  EXPECT_FLOAT_EQ(real, 1.0f);
}

// A fadeable that is just a number, so an alpha tween can be tested without anything to draw.
struct Fader : IFadeable {
  float alpha = 1;
  float Alpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
};

TEST_F(TweenTest, KillingATargetsTweensWithAndWithoutCompleting) {
  GameObject* a = scene.CreateGameObject("A");
  GameObject* b = scene.CreateGameObject("B");
  std::string journal;
  float a1 = 0, a2 = 0, b1 = 0;
  tweens.Float(0, 1, 1, [&](float v) { a1 = v; }).SetTarget(a).OnComplete([&] { journal += "a1 "; });
  tweens.Float(0, 2, 1, [&](float v) { a2 = v; }).SetTarget(a).OnComplete([&] { journal += "a2 "; });
  tweens.Float(0, 3, 1, [&](float v) { b1 = v; }).SetTarget(b).OnComplete([&] { journal += "b1 "; });
  Frames(2);
  EXPECT_EQ(tweens.ActiveCount(a), 2);

  // Without completing: the values stay where they were, no completion runs.
  const float a1Before = a1;
  // Returns how many tweens it ended: the two on a, not the one on b.
  EXPECT_EQ(tweens.KillTweensOf(a, false), 2);
  Frames(2);
  EXPECT_EQ(a1, a1Before);
  EXPECT_EQ(journal, "");
  EXPECT_EQ(tweens.ActiveCount(a), 0);
  EXPECT_GT(b1, 0) << "other targets go on";

  // With completing: jump to the end and complete, in the order they were made.
  tweens.Float(0, 1, 1, [&](float v) { a1 = v; }).SetTarget(a).OnComplete([&] { journal += "a1 "; });
  // The 5 s delay is far from over when the kill comes, so this tween has not yet produced a value
  // of its own.
  tweens.Float(0, 2, 1, [&](float v) { a2 = v; }).SetTarget(a).SetDelay(5).OnComplete([&] { journal += "a2 "; });
  Frames(1);
  EXPECT_EQ(tweens.KillTweensOf(a, true), 2);
  EXPECT_EQ(a1, 1.0f);
  EXPECT_EQ(a2, 2.0f) << "even one still in its delay";
  EXPECT_EQ(journal, "a1 a2 ");
  EXPECT_EQ(tweens.KillTweensOf(a, true), 0) << "a second kill finds nothing";
  // b1 has had five of the eight frames it needs for its 1 s, so it completes during these.
  Frames(8);
  EXPECT_EQ(journal, "a1 a2 b1 ");
}

TEST_F(TweenTest, CompletionMayKillAndStartTweens) {
  GameObject* a = scene.CreateGameObject("A");
  std::string journal;
  float chained = 0;
  // A null setter is allowed; this tween serves as a timer of two frames whose completion changes
  // the runner's tweens in the middle of a pass.
  tweens.Float(0, 1, 0.25f, nullptr).OnComplete([&] {
    journal += "first ";
    // Completes the other tween on the spot, inside this callback, so its journal entry follows
    // "first " in the same frame.
    tweens.KillTweensOf(a, true);
    tweens.Float(0, 1, 0.25f, [&](float v) { chained = v; }).SetEase(Ease::Linear);
  });
  tweens.Float(0, 1, 10, nullptr).SetTarget(a).OnComplete([&] { journal += "killed "; });
  Frames(2);
  EXPECT_EQ(journal, "first killed ");
  EXPECT_EQ(chained, 0) << "a tween made during the pass starts with the next";
  Frames(1);
  // One frame is half of the 0.25 s run.
  EXPECT_FLOAT_EQ(chained, 0.5f);
}

TEST_F(TweenTest, PositionAndAlphaStartFromWhereTheyAreWhenTheDelayEnds) {
  GameObject* go = scene.CreateGameObject("Mover");
  Transform* t = go->GetTransform();
  t->SetPosition({0, 0, 0});
  tweens.Position(*t, {8, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
  Frames(1);
  t->SetPosition({4, 0, 0});  // moved during the delay: the tween starts here
  // The first of these five frames ends the delay and takes x = 4 as the start; the other four are
  // 0.5 s, half of the way to 8, which gives 6.
  Frames(5);
  EXPECT_FLOAT_EQ(t->Position().x, 4 + 4 * 0.5f);
  Frames(4);
  EXPECT_FLOAT_EQ(t->Position().x, 8.0f);

  Fader fader;
  fader.alpha = 0.8f;
  bool done = false;
  tweens.Alpha(fader, 0, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
  // Two frames are half of the 0.5 s run and take alpha from 0.8 to 0.4.
  Frames(2);
  EXPECT_FLOAT_EQ(fader.alpha, 0.4f);
  Frames(2);
  EXPECT_FLOAT_EQ(fader.alpha, 0.0f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsQuietly) {
  GameObject* go = scene.CreateGameObject("Mover");
  int updates = 0;
  bool completed = false;
  // No SetTarget here: being tied to the transform it moves is enough, whereas the Float below has
  // just its explicit target.
  tweens.Position(*go->GetTransform(), {1, 0, 0}, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
    completed = true;
  });
  tweens.Float(0, 1, 1.0f, nullptr).SetTarget(go).OnComplete([&] { completed = true; });
  Frames(1);
  EXPECT_EQ(updates, 1);
  scene.Destroy(go);
  Frames(10);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(completed);
  // Both tweens must have left the runner, not merely stopped.
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
  // The list comes from the enum's entries, so an ease added there is checked as well.
  for (const auto& e : EnumEntries<Ease>()) {
    EXPECT_NEAR(EvaluateEase(e.value, 0), 0, 1e-6) << e.name;
    EXPECT_NEAR(EvaluateEase(e.value, 1), 1, 1e-6) << e.name;
  }
  // InQuad squares the time, 0.5 * 0.5 = 0.25, and OutQuad is its mirror image, 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutCubic, 0.5f), 0.5f);
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f) << "Back overshoots";
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, 2.0f), 1.0f) << "time is clamped";
}

}  // namespace
}  // namespace engine
