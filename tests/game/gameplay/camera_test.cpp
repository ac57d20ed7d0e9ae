#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/input/screen.h"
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
  // Moves towards x = 10 while the other coordinates stay, so from x = 0 the curve's value times
  // ten is the expected x. The callback counts, which also reveals a second call.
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
  // Adds 1 only if the camera is already at its goal when called, and 100 otherwise, so the total
  // of 1 proves both the order and the single call.
  camera->MoveCamera(glm::vec3(1, 2, 3), engine::Transform::Euler(glm::vec3(30, 0, 0)), true, 5.0f,
                     [&] { finished += X() == 1 ? 1 : 100; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(camera->GetTransform()->Position(), glm::vec3(1, 2, 3));
}

TEST_F(CameraTest, TheMoveFinishesWhenTheCurveFirstReachesOneOrElseWhenItEnds) {
  // Overshoot: 1 is reached at 40 % of the way; the camera goes on past the pose and back.
  int finished = 0;
  // The peak of 1.2 carries x to 12 before it comes back to 10. The callback belongs to the first
  // arrival at 1, not to the end.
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
  // This curve never reaches 1, so only its end can finish the move, leaving x at 9.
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
  // The offset is taken here: (0, 10, -10) less (2, 0, 3) is (-2, 10, -13). Added to the target's
  // next place (3, 0, 5), it gives (1, 10, -8).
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

// Where the ray through a screen point meets the ground.
glm::vec3 GroundAt(const engine::Camera& lens, glm::vec2 screen) {
  // Solves for the distance at which the ray's height is 0: from height 18 with a downward part of
  // -0.9 it is 20. The ray must not run level, or the division has no answer.
  const engine::Ray r = lens.ScreenPointToRay(screen);
  return r.GetPoint(-r.origin.y / r.direction.y);
}

TEST_F(CameraTest, KeptOnTheFieldTheViewStopsAtItsEdgesAndFollowsExactlyInside) {
  auto* lens = camera->GetGameObject()->AddComponent<engine::Camera>();
  lens->SetFieldOfView(50);
  camera->GetTransform()->SetPositionAndRotation(glm::vec3(0, 18, -8), engine::Transform::Euler({62, 0, 0}));
  camera->keepViewOnField = true;
  camera->fieldWidthInView = false;  // a view narrower than the field, to stop at its sides
  camera->fieldSettleTime = 0;
  camera->fieldMarginSides = camera->fieldMarginNear = camera->fieldMarginFar = 0;
  camera->SetField({-6, -20}, {6, 20}, 0);
  engine::GameObject* target = app.GetScene().CreateGameObject("Target");
  camera->Follow(target->GetTransform());
  const float w = static_cast<float>(lens->PixelWidth()), h = static_cast<float>(lens->PixelHeight());
  auto moveTo = [&](glm::vec3 p) {
    target->GetTransform()->SetPosition(p);
    Frames(1);
  };

  moveTo({0, 0, 2});
  EXPECT_EQ(camera->GetTransform()->Position(), glm::vec3(0, 18, -6)) << "inside, the plain follow";
  moveTo({0, 0, -19});
  EXPECT_NEAR(GroundAt(*lens, {w / 2, 0}).z, -20, 1e-3f) << "the bottom edge on the near end";
  moveTo({0, 0, 19});
  EXPECT_NEAR(GroundAt(*lens, {w / 2, h}).z, 20, 1e-3f) << "the top edge on the far end";
  moveTo({5.5f, 0, 0});
  const float row = lens->WorldToScreenPoint(target->GetTransform()->Position()).y;
  EXPECT_NEAR(GroundAt(*lens, {w, row}).x, 6, 1e-3f) << "the target's row ends at the side";

  // The far end below the interface covering the top tenth, and a field shorter than the view: in the
  // middle of what shows, as much screen below its near end as above its far end, wherever the target.
  camera->screenTopInset = 0.1f;
  moveTo({0, 0, 19});
  EXPECT_NEAR(GroundAt(*lens, {w / 2, h * 0.9f}).z, 20, 1e-3f);
  camera->SetField({-6, -3}, {6, 3}, 0);
  for (const float z : {2.5f, -2.5f}) {
    moveTo({0, 0, z});
    const float nearGap = lens->WorldToScreenPoint(glm::vec3(0, 0, -3)).y;
    const float farGap = h * 0.9f - lens->WorldToScreenPoint(glm::vec3(0, 0, 3)).y;
    EXPECT_GT(nearGap, 0.05f * h) << "the near end above the bottom edge";
    EXPECT_NEAR(nearGap, farGap, 0.5f) << "at " << z;
  }

  // Settling takes a moment rather than a jump.
  camera->fieldSettleTime = 0.2f;
  camera->SetField({-6, -20}, {6, 20}, 0);
  moveTo({0, 0, -19});
  EXPECT_LT(GroundAt(*lens, {w / 2, 0}).z, -20.5f) << "on its way";
  Frames(100);
  EXPECT_NEAR(GroundAt(*lens, {w / 2, 0}).z, -20, 1e-2f);
}

// A screen of any shape, resized under the camera: the whole width of the field on the target's row
// while following, and a pose at rest backed off on screens narrower than 9:19.5 so that it sees as
// far across as there (and taken again, as it was, when the screen gets wide again).
TEST_F(CameraTest, EveryShapeSeesTheFieldFromWallToWall) {
  auto* lens = camera->GetGameObject()->AddComponent<engine::Camera>();
  lens->SetFieldOfView(50);
  camera->fieldSettleTime = 0;
  camera->fieldMarginSides = 0.5f;
  camera->SetField({-6, -10}, {6, 10}, 0);
  engine::GameObject* target = app.GetScene().CreateGameObject("Target");
  target->GetTransform()->SetPosition(glm::vec3(0, 0, 0));
  camera->GetTransform()->SetPositionAndRotation(glm::vec3(0, 9, -6), engine::Transform::Euler({55, 0, 0}));
  camera->Follow(target->GetTransform());
  const glm::ivec2 shapes[] = {{1080, 2520}, {1080, 2340}, {1080, 1920}, {320, 480}, {1080, 1080}, {2560, 1080}};
  for (const glm::ivec2& size : shapes) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    engine::Screen::SetSize(size);
    Frames(1);
    const float w = static_cast<float>(lens->PixelWidth());
    const float row = lens->WorldToScreenPoint(target->GetTransform()->Position()).y;
    EXPECT_LE(GroundAt(*lens, {0, row}).x, -6.5f + 1e-3f);
    EXPECT_GE(GroundAt(*lens, {w, row}).x, 6.5f - 1e-3f);
  }
  camera->StopFollow();

  camera->defaultCameraPosition = glm::vec3(0, 14, -12);
  camera->defaultCameraRotation = glm::vec3(50, 0, 0);
  engine::Screen::SetSize({1080, 2340});
  camera->SetDefault();
  const glm::vec3 asMade = camera->GetTransform()->Position();
  auto across = [&] {
    const float w = static_cast<float>(lens->PixelWidth()), h = static_cast<float>(lens->PixelHeight());
    return GroundAt(*lens, {w, h / 2}).x - GroundAt(*lens, {0, h / 2}).x;
  };
  const float seen = across();
  engine::Screen::SetSize({1080, 2520});
  Frames(1);
  EXPECT_NEAR(across(), seen, 0.05f * seen) << "a taller phone sees as far across";
  EXPECT_LT(camera->GetTransform()->Position().z, asMade.z) << "from farther back";
  engine::Screen::SetSize({1080, 1920});
  Frames(1);
  EXPECT_EQ(camera->GetTransform()->Position(), asMade) << "as made, on a screen as wide as its pose's or wider";
  engine::Screen::SetSize({engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight});
}

}  // namespace
}  // namespace game
