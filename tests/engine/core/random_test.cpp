#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

namespace engine {
namespace {

TEST(RandomTest, IntegersStayInHalfOpenRangeAndCoverIt) {
  Random r(1);
  int seen[5] = {};
  for (int i = 0; i < 5000; ++i) {
    const int v = r.Range(10, 15);
    ASSERT_GE(v, 10);
    ASSERT_LT(v, 15);
    ++seen[v - 10];
  }
  // 5000 draws over five values give about 1000 each; 800 lies some seven standard deviations
  // below that.
  for (int count : seen) EXPECT_GT(count, 800);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(r.Range(3, 3), 3);
  EXPECT_EQ(r.Range(4, 2), 4);
}

TEST(RandomTest, FloatsReachBothEnds) {
  EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
  EXPECT_EQ(Random::UnitFromBits(0xffffffffu), 1.0f);
  Random r(2);
  for (int i = 0; i < 1000; ++i) {
    const float v = r.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
  }
}

TEST(RandomTest, SeedsRepeatAndBallPointsStayInside) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
  glm::vec3 mean(0);
  for (int i = 0; i < 4000; ++i) {
    const glm::vec3 p = a.InsideUnitSphere();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    mean += p;
  }
  mean /= 4000.0f;
  // Evenly spread points cancel out, so a mean away from the origin would show a lean to one side.
  EXPECT_LT(glm::length(mean), 0.05f);
}

// The three coordinates are drawn one after another, z first, whatever the compiler: GCC and clang
// evaluate a constructor's arguments in opposite orders, so drawing them there gave a desktop build
// and the web build (or the clang preset) other points, and so other matches, for one seed.
TEST(RandomTest, BallPointsDrawTheirCoordinatesInOneOrderOnEveryCompiler) {
  for (std::uint64_t seed : {1ull, 7ull, 123456789ull}) {
    Random ball(seed), draws(seed);
    const glm::vec3 p = ball.InsideUnitSphere();
    glm::vec3 expected;
    do {
      expected.z = draws.Range(-1.0f, 1.0f);
      expected.y = draws.Range(-1.0f, 1.0f);
      expected.x = draws.Range(-1.0f, 1.0f);
    } while (glm::dot(expected, expected) > 1.0f);
    EXPECT_EQ(p.x, expected.x) << "seed " << seed;
    EXPECT_EQ(p.y, expected.y) << "seed " << seed;
    EXPECT_EQ(p.z, expected.z) << "seed " << seed;
  }
}

TEST(RandomTest, PickGivesNoneFromAnEmptyList) {
  Random r(3);
  std::vector<int> empty;
  EXPECT_EQ(r.Pick(empty), nullptr);
  std::vector<int> three{1, 2, 3};
  bool hit[3] = {};
  for (int i = 0; i < 200; ++i) hit[*r.Pick(three) - 1] = true;
  EXPECT_TRUE(hit[0] && hit[1] && hit[2]);
}

}  // namespace
}  // namespace engine
