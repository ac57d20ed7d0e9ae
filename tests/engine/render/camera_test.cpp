/*
 * Checks how a camera maps points between the world, the screen and the viewport, and which camera
 * is taken as the main one. Both tests put their cameras in the scene of a headless application.
 * The expected pixels depend on the screen size, which is static state set before any projection.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/app/headless_platform.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"

namespace engine {
namespace {

TEST(CameraTest, ProjectsWorldPointsToScreenPixelsAndBack) {
  Application app(std::make_unique<HeadlessPlatform>());
  // The view's centre is therefore at pixel 270, 480.
  Screen::SetSize({540, 960});
  GameObject* go = app.GetScene().CreateGameObject("Camera");
  go->GetTransform()->SetPosition({0, 10, -10});
  go->GetTransform()->LookAt({0, 0, 0});
  auto* cam = go->AddComponent<Camera>();

  const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 270, 1e-3);
  EXPECT_NEAR(centre.y, 480, 1e-3);
  // The camera is 10 up and 10 back from the origin, so the distance is the root of 100 + 100,
  // about 14.14.
  EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-4) << "z is the distance in front of the camera";
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 270) << "+x is to the right";
  EXPECT_GT(cam->WorldToScreenPoint({0, 0, 1}).y, 480) << "farther along the view is higher up the screen";
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";

  for (glm::vec3 p : {glm::vec3(2, 0, 3), glm::vec3(-4, 1, -2), glm::vec3(0.5f, 3, 6)}) {
    const glm::vec3 s = cam->WorldToScreenPoint(p);
    // The depth in s.z is what makes the way back exact; the ray gets only x and y, so just its
    // direction can be compared.
    const glm::vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, p), 0, 1e-3) << "round trip of " << p.x << "," << p.y << "," << p.z;
    const Ray ray = cam->ScreenPointToRay(glm::vec2(s));
    const glm::vec3 toP = glm::normalize(p - ray.origin);
    EXPECT_NEAR(glm::dot(ray.direction, toP), 1.0f, 1e-5f) << "the picking ray goes through the point";
  }
  // The field of view spans the screen height.
  cam->SetFieldOfView(90);
  GameObject* flat = app.GetScene().CreateGameObject("Flat");
  auto* straight = flat->AddComponent<Camera>();
  straight->SetFieldOfView(90);
  // At 90 degrees the half height of the view equals the depth. At depth 5 it is 5, so y = 5 lands
  // on the top edge and y = -5 on the bottom one.
  EXPECT_NEAR(straight->WorldToScreenPoint({0, 5, 5}).y, 960, 1e-2);
  EXPECT_NEAR(straight->WorldToViewportPoint({0, -5, 5}).y, 0, 1e-5);
}

TEST(CameraTest, MainIsTheTaggedCameraElseTheFirst) {
  Application app(std::make_unique<HeadlessPlatform>());
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* first = app.GetScene().CreateGameObject("A")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), first);
  GameObject* tagged = app.GetScene().CreateGameObject("B");
  tagged->SetTag("MainCamera");
  auto* main = tagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), first);
  // A frame is run before the check, by which time the first camera must be gone. The tagged one
  // still exists but is disabled, so no camera is left to choose.
  app.GetScene().Destroy(first->GetGameObject());
  app.RunFrame();
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace engine
