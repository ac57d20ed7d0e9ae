/*
 * Checks rotation conventions and the conversion between local and world poses with small cases
 * that can be worked out by hand. Parents are moved after a child's pose was read, so that a stale
 * cached pose would show.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/scene.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, EulerFollowsYawPitchRollConvention) {
  // A 90 degree yaw turns +x toward -z and +z toward +x.
  const glm::quat yaw = Transform::Euler({0, 90, 0});
  ExpectNear(yaw * glm::vec3(1, 0, 0), {0, 0, -1});
  ExpectNear(yaw * glm::vec3(0, 0, 1), {1, 0, 0});
  // z first, then x, then y.
  const glm::quat q = Transform::Euler({30, 45, 60});
  const glm::quat manual = Transform::Euler({0, 45, 0}) * Transform::Euler({30, 0, 0}) * Transform::Euler({0, 0, 60});
  ExpectNear(q * glm::vec3(1, 2, 3), manual * glm::vec3(1, 2, 3));
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 270, 0), glm::vec3(350, 5, 180), glm::vec3(80, 0, 0)}) {
    // Angles must come back as they went in, so 270 and 350 may not turn into -90 and -10. Pitch
    // stays clear of 90, where yaw and roll can no longer be told apart.
    ExpectNear(Transform::ToEuler(Transform::Euler(e)), e, 1e-2f);
  }
}

TEST(TransformTest, WorldPoseFollowsTheParentAndTheCacheIsRefreshed) {
  Scene scene;
  GameObject* parent = scene.CreateGameObject("P");
  GameObject* child = scene.CreateGameObject("C", parent->GetTransform());
  Transform* p = parent->GetTransform();
  Transform* c = child->GetTransform();
  c->SetLocalPosition({1, 0, 0});
  p->SetLocalScale({2, 2, 2});
  p->SetLocalRotation(Transform::Euler({0, 90, 0}));
  p->SetLocalPosition({0, 5, 0});
  // Scale comes first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), the yaw makes
  // it (0, 0, -2), and the offset gives (0, 5, -2).
  ExpectNear(c->Position(), {0, 5, -2});
  p->SetLocalPosition({0, 0, 0});  // moving the parent after the child's pose was read
  ExpectNear(c->Position(), {0, 0, -2});
  c->SetPosition({4, 0, 0});
  // The same steps undone: turning (4, 0, 0) back gives (0, 0, 4), and dividing by the scale of 2
  // gives (0, 0, 2).
  ExpectNear(c->LocalPosition(), {0, 0, 2});
  ExpectNear(c->InverseTransformPoint(c->Position()), {0, 0, 0});
}

TEST(TransformTest, ReparentingKeepsOrResetsTheWorldPose) {
  Scene scene;
  Transform* a = scene.CreateGameObject("A")->GetTransform();
  Transform* b = scene.CreateGameObject("B")->GetTransform();
  a->SetPosition({10, 0, 0});
  a->SetRotation(Transform::Euler({0, 90, 0}));
  b->SetPosition({1, 2, 3});
  b->SetParent(a, true);
  ExpectNear(b->Position(), {1, 2, 3});
  // Still facing +z under a parent yawed by 90 degrees, so the local rotation was changed to make
  // up for it.
  ExpectNear(b->Forward(), {0, 0, 1});
  Transform* d = scene.CreateGameObject("D")->GetTransform();
  d->SetLocalPosition({1, 0, 0});
  d->SetParent(a, false);
  ExpectNear(d->LocalPosition(), {1, 0, 0});
  // The local (1, 0, 0) is turned to (0, 0, -1) and then moved by the parent's (10, 0, 0).
  ExpectNear(d->Position(), {10, 0, -1});
  EXPECT_EQ(a->Find("B"), b);
  EXPECT_EQ(b->Find(".."), a);
  EXPECT_EQ(a->Find("Missing"), nullptr);
  d->SetAsFirstSibling();
  EXPECT_EQ(a->GetChild(0), d);
}

}  // namespace
}  // namespace engine
