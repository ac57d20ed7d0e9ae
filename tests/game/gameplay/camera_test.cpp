#include <gtest/gtest.h>

#include "game/gameplay/camera_controller.h"
#include "match_fixture.h"

namespace game {
namespace {

class CameraTest : public test::MatchFixture {
 protected:
  void SetUp() override {
    engine::GameObject* go = app.GetScene().CreateGameObject("Main Camera");
    camera = go->AddComponent<CameraController>();
    go->GetTransform()->SetPosition(glm::vec3(0, 10, -10));
  }
  void Move(engine::AnimationCurve curve, float duration, int* finished) {
    camera->cameraCurve = std::move(curve);
    camera->MoveCamera(glm::vec3(10, 10, -10), engine::Transform::Euler(glm::vec3(45, 0, 0)), false, duration,
                       [finished] { ++*finished; });
  }
  float X() const { return camera->GetTransform()->Position().x; }

  CameraController* camera = nullptr;
};

TEST_F(CameraTest, AnImmediateMoveLandsAndFinishesBeforeItReturns) {
  int finished = 0;
  camera->MoveCamera(glm::vec3(1, 2, 3), engine::Transform::Euler(glm::vec3(30, 0, 0)), true, 5.0f,
                     [&] { finished += X() == 1 ? 1 : 100; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(camera->GetTransform()->Position(), glm::vec3(1, 2, 3));
}

TEST_F(CameraTest, TheMoveFinishesWhenTheCurveFirstReachesOneOrElseWhenItEnds) {
  // Overshoot: 1 is reached at 40 % of the way; the camera goes on past the pose and back.
  int finished = 0;
  Move(engine::AnimationCurve({{0, 0, 0, 0}, {0.4f, 1, 0, 0}, {0.7f, 1.2f, 0, 0}, {1, 1, 0, 0}}), 1.0f, &finished);
  Frames(22);
  EXPECT_EQ(finished, 1);
  Frames(14);
  EXPECT_GT(X(), 10.5f) << "overshooting";
  Frames(20);
  EXPECT_EQ(finished, 1) << "once";
  EXPECT_NEAR(X(), 10, 1e-3f);

  // A curve that stops at 0.9: 90 % of the way, finished at the end.
  camera->GetTransform()->SetPosition(glm::vec3(0, 10, -10));
  finished = 0;
  Move(engine::AnimationCurve::Linear(0, 0, 1, 0.9f), 0.5f, &finished);
  Frames(20);
  EXPECT_EQ(finished, 0);
  Frames(10);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(X(), 9, 1e-3f);
}

TEST_F(CameraTest, FollowingKeepsTheOffsetAndTheRotation) {
  engine::GameObject* target = app.GetScene().CreateGameObject("Target");
  target->GetTransform()->SetPosition(glm::vec3(2, 0, 3));
  const glm::quat rotation = camera->GetTransform()->Rotation();
  camera->Follow(target->GetTransform());
  target->GetTransform()->SetPosition(glm::vec3(3, 0, 5));
  Frames(1);
  EXPECT_EQ(camera->GetTransform()->Position(), glm::vec3(1, 10, -8));
  EXPECT_EQ(camera->GetTransform()->Rotation(), rotation);
  camera->StopFollow();
  target->GetTransform()->SetPosition(glm::vec3(0, 0, 0));
  Frames(1);
  EXPECT_EQ(camera->GetTransform()->Position(), glm::vec3(1, 10, -8));
}

}  // namespace
}  // namespace game
