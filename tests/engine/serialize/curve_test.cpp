/*
 * Evaluates animation curves between, at and beyond their keys, and checks that added keys are
 * kept in time order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/animation_curve.h"

namespace engine {
namespace {

TEST(AnimationCurveTest, HermiteSegmentsMatchKnownPoints) {
  const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 3.0f);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  // At s 0.25 this is 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
  // Tangents shape the segment: a curve that overshoots above 1 before settling.
  const AnimationCurve overshoot({{0, 0, 0, 6}, {1, 1, 0, 0}});
  // At s 0.6 the rise to 1 gives 0.648 and the start tangent of 6 adds 6 * 0.096 = 0.576: 1.224 in
  // all.
  EXPECT_GT(overshoot.Evaluate(0.6f), 1.0f);
  EXPECT_FLOAT_EQ(overshoot.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurveTest, ClampsOutsideAndStepsOnInfiniteTangents) {
  const AnimationCurve c({{1, 5, 0, 0}, {2, 7, 0, 0}});
  EXPECT_EQ(c.Evaluate(-10), 5);
  EXPECT_EQ(c.Evaluate(10), 7);
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve step({{0, 1, 0, inf}, {1, 2, inf, 0}});
  // An infinite tangent holds the first key's value right up to the next key.
  EXPECT_EQ(step.Evaluate(0.99f), 1);
  AnimationCurve added;
  added.AddKey({2, 1, 0, 0});
  added.AddKey({0, 0, 0, 0});
  // The key at time 0 was added last, yet comes first.
  EXPECT_EQ(added.Keys().front().time, 0);
}

}  // namespace
}  // namespace engine
