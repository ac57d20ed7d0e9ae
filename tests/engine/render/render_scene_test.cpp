/*
 * Runs the arena scene for 18 frames on an off-screen GL context, writes the frame to a PNG and
 * checks that picture. The places to sample come from the live scene: its camera projects the
 * objects' positions to pixels, so the application has to outlive the checks. Colours are compared
 * channel against channel with a margin instead of to exact values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "arena_scene.h"
#include "engine/app/application.h"
#include "engine/assets/asset_database.h"
#include "engine/core/transform.h"
#include "engine/gl/graphics_device.h"
#include "engine/input/screen.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"
#include "engine/render/light.h"
#include "engine/render/scene_renderer.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// The mean colour of the 5 x 5 pixels around a world point's place on the screen.
Color Around(const Image& img, const Camera& cam, const glm::vec3& world) {
  const glm::vec3 s = cam.WorldToScreenPoint(world);
  // Screen y counts up from the bottom and image rows count down from the top, hence the flip: in
  // a 960 high picture, screen y 0 is row 959.
  const int cx = static_cast<int>(s.x), cy = img.height - 1 - static_cast<int>(s.y);
  Color sum(0, 0, 0, 0);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const Color c = img.At(cx + dx, cy + dy);
      sum = Color(sum.r + c.r / 25, sum.g + c.g / 25, sum.b + c.b / 25, sum.a + c.a / 25);
    }
  return sum;
}

float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }

TEST(RenderSceneTest, ArenaRendersOffScreenWithItsColoursInPlace) {
  test::TempDir dir;
  const auto file = dir.Path() / "arena.png";
  PlatformOptions o;
  o.mode = PlatformMode::Offscreen;
  o.screenshotPath = file.string();
  o.screenshotFrame = 18;  // 0.3 s: the burst of sparks is in the air
  std::string why;
  auto platform = SdlPlatform::Create(o, &why);
  ASSERT_TRUE(platform) << "no off-screen GL ES 3 context: " << why;
  // Taken before the platform moves into the application, because the draw call checks at the end
  // still need its device.
  SdlPlatform* sdl = platform.get();
  Application app(std::move(platform));
  const test::ArenaScene arena = test::ArenaScene::Build(app.GetScene());
  // The same count as screenshotFrame, so that the run reaches the frame to be captured.
  ASSERT_EQ(app.Run(18), 0) << "the screenshot was not written";
  EXPECT_EQ(Screen::Size(), glm::ivec2(540, 960));

  const auto bytes = ReadFileText(file);
  ASSERT_TRUE(bytes);
  const Image img = Image::DecodePng(*bytes);
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);
  if (const char* out = std::getenv("INGOT_SCREENSHOT_OUT"))
    std::filesystem::copy_file(file, out, std::filesystem::copy_options::overwrite_existing);

  std::set<int> colours;
  for (int y = 0; y < img.height; y += 3)
    for (int x = 0; x < img.width; x += 3) {
      const Color c = img.At(x, y);
      // Each channel is cut to 16 levels and packed into one integer, so near-equal shades count
      // once: (1, 0.5, 0) gives 15 * 256 + 7 * 16 + 0 = 3952.
      colours.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 + static_cast<int>(c.b * 15));
    }
  EXPECT_GT(colours.size(), 40u) << "the picture is nearly blank";

  const Camera& cam = *arena.camera;
  const Color blue = Around(img, cam, arena.blue->GetTransform()->Position() + glm::vec3(0, 0.6f, 0));
  const Color red = Around(img, cam, arena.red->GetTransform()->Position() + glm::vec3(0, 0.6f, 0));
  EXPECT_GT(blue.b, blue.r + 0.25f) << "blue character";
  EXPECT_GT(red.r, red.b + 0.25f) << "red character";
  EXPECT_GT(red.r, red.g + 0.25f) << "red character";
  const Color bar = Around(img, cam, arena.bars.front()->GetTransform()->Position());
  EXPECT_GT(bar.r, 0.6f) << "gold bar";
  EXPECT_GT(bar.g, bar.b + 0.25f) << "gold bar";
  const Color floor = Around(img, cam, arena.floorPoint);
  EXPECT_GT(floor.g, floor.r + 0.1f) << "floor";
  const Color wall = Around(img, cam, arena.wallPoint);
  EXPECT_GT(wall.r, wall.g + 0.15f) << "wall";
  EXPECT_GT(wall.r, wall.b + 0.15f) << "wall";

  // The red character's shadow falls on the floor away from the light.
  const Light& sun = *SceneRenderer::Of(app.GetScene()).MainLight();
  const glm::vec3 travel = sun.GetTransform()->Forward();
  const glm::vec3 top = arena.red->GetTransform()->Position() + glm::vec3(0, 1.0f, 0);
  // Follows the light from the head down to y 0. With top.y 1 and travel.y -0.5 the factor is -2,
  // so the point is top + 2 * travel. A level light would divide by zero.
  const glm::vec3 shadow = top - travel * (top.y / travel.y);
  const Color shaded = Around(img, cam, shadow);
  // A second floor point off to the side serves as the reference, so the check doesn't depend on
  // the light's absolute strength.
  const Color lit = Around(img, cam, shadow + glm::vec3(-1.5f, 0, 1.5f));
  EXPECT_LT(Brightness(shaded), Brightness(lit) - 0.08f) << "shadow";

  // Sparks: bright warm pixels over the blue base, where nothing else is yellow.
  const glm::vec3 c = cam.WorldToScreenPoint(arena.sparksAt + glm::vec3(0, 0.6f, 0));
  int sparks = 0;
  for (int y = -60; y <= 60; ++y)
    for (int x = -60; x <= 60; ++x) {
      const Color p = img.At(static_cast<int>(c.x) + x, img.height - 1 - static_cast<int>(c.y) + y);
      // Blue has to lie 0.1 below green, which keeps white out: (1, 0.9, 0.5) counts and (1, 1, 1)
      // doesn't.
      if (p.r > 0.85f && p.g > 0.7f && p.b < p.g - 0.1f) ++sparks;
    }
  EXPECT_GT(sparks, 80) << "particle burst";

  // The lower bound shows that a real scene was drawn; the upper one fails if batching breaks down
  // into a draw per object.
  EXPECT_GT(sdl->Device().LastDrawCalls(), 5);
  EXPECT_LE(sdl->Device().LastDrawCalls(), 20);
}

}  // namespace
}  // namespace engine
