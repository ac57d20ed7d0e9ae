// Toasts and native popups in the game's window: their queues and timing, the popup's buttons and
// Back, and what they look like off-screen.
#include "engine/desktop/system_overlay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "engine/app/application.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "tests/support/offscreen_shot.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Headless frames of 0.1 s whose platform events a test scripts.
class KeyPlatform final : public Platform {
 public:
  const char* ModeName() const override { return "scripted"; }
  // Runs the script for the current frame number, if there is one, before the frame's components
  // update.
  void PumpEvents(Application& app) override {
    auto it = events.find(app.GetScene().GetTime().FrameCount());
    if (it != events.end()) it->second(app.GetInput());
  }
  // A fixed step without real waiting, so the frames run at full speed and time is the same on
  // each run.
  float WaitForNextFrame(Application&) override { return 0.1f; }
  std::map<long long, std::function<void(Input&)>> events;
};

// The negative button gets no label and so does not exist. The callback keeps the pointer, so the
// vector must outlive the popup.
SystemOverlay::Popup TwoButtons(std::vector<int>* answers, bool cancelable = true) {
  SystemOverlay::Popup p;
  p.title = "Leave the match?";
  p.message = "The gold you carry stays on the field.";
  p.cancelable = cancelable;
  p.labels[SystemOverlay::Positive] = "Leave";
  p.labels[SystemOverlay::Neutral] = "Later";
  p.onButton = [answers](int i) { answers->push_back(i); };
  return p;
}

TEST(SystemOverlayTest, ToastsQueueAndShowTwoSecondsEach) {
  ScopedLogCapture log;
  // Without an application nothing but Tick moves time on.
  SystemOverlay overlay(nullptr);
  overlay.ShowToast("Press Back to exit");
  overlay.ShowToast("Saved");
  EXPECT_EQ(log.Count("toast: Press Back to exit"), 1) << "written whatever the build";
  ASSERT_TRUE(overlay.CurrentToast());
  EXPECT_EQ(*overlay.CurrentToast(), "Press Back to exit");
  EXPECT_EQ(overlay.PendingToasts(), 1u);
  // 1.9 s is short of the two seconds; the next 0.2 s makes 2.1 s and brings up the second toast,
  // which another 2.0 s is enough to end. PendingToasts leaves out the one on show.
  overlay.Tick(1.9f);
  EXPECT_EQ(*overlay.CurrentToast(), "Press Back to exit");
  overlay.Tick(0.2f);
  EXPECT_EQ(*overlay.CurrentToast(), "Saved");
  overlay.Tick(2.0f);
  EXPECT_EQ(overlay.CurrentToast(), nullptr);
}

TEST(SystemOverlayTest, AButtonAnswersWithItsIndexAndBackCancelsOnlyWhenAllowed) {
  std::vector<int> answers;
  SystemOverlay overlay(nullptr);
  overlay.ShowPopup(TwoButtons(&answers));
  overlay.ShowPopup(TwoButtons(&answers, false));
  EXPECT_EQ(overlay.PendingPopups(), 1u) << "the second waits for the first";
  // Neither a button without a label nor an index out of range answers, and the popup stays. A
  // valid press answers and brings up the next popup at once.
  EXPECT_FALSE(overlay.PressButton(SystemOverlay::Negative)) << "no such button";
  EXPECT_FALSE(overlay.PressButton(7));
  EXPECT_TRUE(overlay.PressButton(SystemOverlay::Neutral));
  EXPECT_EQ(answers, (std::vector<int>{SystemOverlay::Neutral}));
  ASSERT_TRUE(overlay.CurrentPopup());
  EXPECT_FALSE(overlay.Cancel()) << "not cancelable";
  EXPECT_TRUE(overlay.PressButton(SystemOverlay::Positive));
  EXPECT_EQ(answers, (std::vector<int>{SystemOverlay::Neutral, SystemOverlay::Positive}));
  EXPECT_EQ(overlay.CurrentPopup(), nullptr);
  overlay.ShowPopup(TwoButtons(&answers));
  EXPECT_TRUE(overlay.Cancel());
  EXPECT_EQ(answers.size(), 2u) << "cancelling answers nothing";
}

TEST(SystemOverlayTest, InTheWindowBackGoesToThePopupNotToTheGameAndClicksPressButtons) {
  auto p = std::make_unique<KeyPlatform>();
  // The application takes ownership of the platform. The plain pointer lets the test go on adding
  // events and is valid as long as the application lives.
  KeyPlatform* platform = p.get();
  Application app(std::move(p));
  // Declared after the application, so it is destroyed before it.
  SystemOverlay overlay(&app);
  std::vector<int> answers;
  overlay.ShowPopup(TwoButtons(&answers, false));
  int gameSawBack = 0;
  // The game reads Back in its frame, after the platform's events.
  struct BackReader : Component {
    int* count = nullptr;
    void Update() override { *count += Application::Current()->GetInput().GetKeyDown(KeyCode::Escape) ? 1 : 0; }
  };
  app.GetScene().CreateGameObject("Game")->AddComponent<BackReader>()->count = &gameSawBack;
  // Scripts are keyed by the scene's frame count, which runs on through the loops below, so later
  // events need later numbers. Press and release fall in different frames.
  platform->events[2] = [](Input& in) { in.PressKey(KeyCode::Escape); };
  platform->events[3] = [](Input& in) { in.ReleaseKey(KeyCode::Escape); };
  for (int i = 0; i < 3; ++i) app.RunFrame();
  EXPECT_EQ(gameSawBack, 0) << "a popup keeps Back from the game";
  ASSERT_TRUE(overlay.CurrentPopup()) << "and a popup that cannot be cancelled stays";

  // A click on the positive button, where it is drawn.
  GameObject* button = overlay.ButtonObject(SystemOverlay::Positive);
  ASSERT_TRUE(button);
  // Corners 0 and 2 are opposite each other, so halfway between them is the centre.
  const auto corners = button->GetComponent<RectTransform>()->ScreenCorners();
  const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
  // Down and up come in separate frames, as in a real click.
  platform->events[4] = [centre](Input& in) { in.TouchDown(0, centre); };
  platform->events[5] = [centre](Input& in) { in.TouchUp(0, centre); };
  for (int i = 0; i < 3; ++i) app.RunFrame();
  EXPECT_EQ(answers, (std::vector<int>{SystemOverlay::Positive}));
  EXPECT_EQ(overlay.CurrentPopup(), nullptr);

  // Without a popup Back is the game's again.
  platform->events[7] = [](Input& in) { in.PressKey(KeyCode::Escape); };
  for (int i = 0; i < 2; ++i) app.RunFrame();
  EXPECT_EQ(gameSawBack, 1);
}

// Screen pixels (origin bottom-left) of a picture whose rows run from the top.
Color PixelAt(const Image& img, glm::vec2 p) {
  return img.At(std::clamp(static_cast<int>(p.x), 0, img.width - 1),
                std::clamp(img.height - 1 - static_cast<int>(p.y), 0, img.height - 1));
}
glm::vec2 Centre(GameObject* go) {
  const auto c = go->GetComponent<RectTransform>()->ScreenCorners();
  return (c[0] + c[2]) * 0.5f;
}
// The fraction of an object's pixels that pass the test. Two pixels are left out on each side to
// keep clear of blended edges, and samples are taken at pixel centres. A rectangle with nothing
// left gives 0 instead of dividing by zero, so a check for a minimum share fails on it.
float Share(const Image& img, GameObject* go, const std::function<bool(Color)>& test) {
  const auto c = go->GetComponent<RectTransform>()->ScreenCorners();
  int hit = 0, all = 0;
  for (int y = static_cast<int>(c[0].y) + 2; y < static_cast<int>(c[2].y) - 2; ++y)
    for (int x = static_cast<int>(c[0].x) + 2; x < static_cast<int>(c[2].x) - 2; ++x, ++all)
      hit += test(PixelAt(img, {x + 0.5f, y + 0.5f})) ? 1 : 0;
  return all ? static_cast<float>(hit) / static_cast<float>(all) : 0;
}

// docs/system_overlay.png is this picture: INGOT_OVERLAY_SCREENSHOT_OUT=docs/system_overlay.png
// runs it into the file.
TEST(SystemOverlayScreenshotTest, AToastAndAPopupAreDrawnOverTheGame) {
  test::TempDir dir;
  const auto file = dir.Path() / "overlay.png";
  std::string why;
  auto platform = engine::test::OffscreenShot(file, 30, &why);  // half a second: the toast has faded in
  ASSERT_TRUE(platform) << "no off-screen GL ES 3 context: " << why;
  Application app(std::move(platform));
  // The game's own screen: a gold canvas, sorted high.
  GameObject* game = app.GetScene().CreateGameObject("GameCanvas");
  game->AddComponent<RectTransform>();
  // The high order puts the game's canvas to the test: the overlay has to be drawn over it all the
  // same.
  game->AddComponent<Canvas>()->sortingOrder = 1000;
  GameObject* fill = app.GetScene().CreateGameObject("Fill", game->GetTransform());
  auto* rt = fill->AddComponent<RectTransform>();
  // Anchors at opposite corners with no extra size stretch the fill over the whole canvas.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  const Color gold{0.95f, 0.71f, 0.19f, 1};
  fill->AddComponent<UiImage>()->color = gold;

  SystemOverlay overlay(&app);
  std::vector<int> answers;
  SystemOverlay::Popup popup = TwoButtons(&answers);
  popup.labels[SystemOverlay::Negative] = "Stay";
  overlay.ShowPopup(popup);
  overlay.ShowToast("Press Back to exit");
  // The run has to reach the frame at which the platform takes its picture, so this 30 goes with
  // the one given above.
  ASSERT_EQ(app.Run(30), 0) << "the screenshot was not written";
  const auto bytes = ReadFileText(file);
  ASSERT_TRUE(bytes);
  const Image img = Image::DecodePng(*bytes);
  // Copied before the colours are checked, so the picture is there to look at even when a check
  // fails.
  if (const char* out = std::getenv("INGOT_OVERLAY_SCREENSHOT_OUT"))
    std::filesystem::copy_file(file, out, std::filesystem::copy_options::overwrite_existing);

  // The game's gold is dimmed behind the popup; the card is white; the toast is a dark pill at the
  // bottom with light text; the buttons carry blue labels.
  const Color corner = PixelAt(img, {4, static_cast<float>(img.height) - 4});
  EXPECT_LT(corner.r, gold.r * 0.6f);
  EXPECT_GT(corner.r, gold.r * 0.3f);
  // The buttons are direct children of the card, so the card is reached through one of them. Text
  // and labels take part of its area, hence 60 percent and not all of it.
  GameObject* card = overlay.ButtonObject(SystemOverlay::Positive)->GetTransform()->Parent()->GetGameObject();
  EXPECT_GT(Share(img, card, [](Color c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; }), 0.6f);
  for (int index : {SystemOverlay::Positive, SystemOverlay::Negative, SystemOverlay::Neutral}) {
    GameObject* b = overlay.ButtonObject(index);
    ASSERT_TRUE(b);
    // Letters cover little of a button, so a small share of blue is enough to show that the label
    // was drawn.
    EXPECT_GT(Share(img, b, [](Color c) { return c.b > 0.6f && c.r < 0.5f; }), 0.03f) << "label of button " << index;
  }
  const glm::vec2 left = Centre(overlay.ButtonObject(SystemOverlay::Neutral));
  const glm::vec2 right = Centre(overlay.ButtonObject(SystemOverlay::Positive));
  EXPECT_LT(left.x, Centre(overlay.ButtonObject(SystemOverlay::Negative)).x);
  EXPECT_LT(Centre(overlay.ButtonObject(SystemOverlay::Negative)).x, right.x) << "neutral, negative, positive";
  GameObject* toast = overlay.Root()->GetTransform()->Find("Toast")->GetGameObject();
  // Screen y grows upwards, so the lowest quarter is where y is small.
  EXPECT_LT(Centre(toast).y, img.height * 0.25f);
  // The two shares are measured on the same rectangle: mostly dark for the pill, with a little
  // light for the letters on it.
  EXPECT_GT(Share(img, toast, [](Color c) { return c.r < 0.2f && c.g < 0.2f; }), 0.4f) << "the pill";
  EXPECT_GT(Share(img, toast, [](Color c) { return c.r > 0.8f && c.g > 0.8f; }), 0.02f) << "its text";
}

// docs/games_overlay.png is this picture: INGOT_GAMES_SCREENSHOT_OUT=docs/games_overlay.png runs it.
TEST(SystemOverlayScreenshotTest, AListOfAchievementsAndANotificationBanner) {
  test::TempDir dir;
  const auto file = dir.Path() / "games.png";
  std::string why;
  auto platform = engine::test::OffscreenShot(file, 30, &why);  // the banner has slid in
  ASSERT_TRUE(platform) << "no off-screen GL ES 3 context: " << why;
  Application app(std::move(platform));
  SystemOverlay overlay(&app);
  SystemOverlay::Popup list;
  list.title = "Achievements";
  // Rows turn the popup into a list. It still needs a labelled button, through which the card is
  // found below.
  list.rows = {{"First Victory", "Win a match", "\u2713", false},
               {"Full Stack", "Carry 20 bars at once", "100 XP", true},
               {"Light Fingers", "Take a carrier's gold", "\u2713", false}};
  list.labels[SystemOverlay::Positive] = "Close";
  overlay.ShowPopup(list);
  overlay.ShowBanner("Your gold is waiting", "The piles refill every day.");
  ASSERT_EQ(app.Run(30), 0);
  const Image img = Image::DecodePng(*ReadFileText(file));
  if (const char* out = std::getenv("INGOT_GAMES_SCREENSHOT_OUT"))
    std::filesystem::copy_file(file, out, std::filesystem::copy_options::overwrite_existing);
  GameObject* banner = overlay.Root()->GetTransform()->Find("Banner")->GetGameObject();
  EXPECT_GT(Centre(banner).y, img.height * 0.8f) << "at the top";
  EXPECT_GT(Share(img, banner, [](Color c) { return c.r > 0.95f && c.g > 0.95f; }), 0.5f) << "a light card";
  GameObject* card = overlay.ButtonObject(SystemOverlay::Positive)->GetTransform()->Parent()->GetGameObject();
  // Rows are counted by name among the card's direct children, so renaming or nesting them in the
  // overlay breaks this check.
  int rows = 0;
  for (std::size_t i = 0; i < card->GetTransform()->ChildCount(); ++i)
    rows += card->GetTransform()->GetChild(i)->GetGameObject()->Name() == "Row" ? 1 : 0;
  EXPECT_EQ(rows, 3);
}

}  // namespace
}  // namespace engine
