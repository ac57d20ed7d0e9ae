/*
 * Builds a UI canvas in code, runs the application for three frames in an off-screen GL context
 * and checks pixels of the PNG it leaves behind. TestCanvas creates the scene objects and keeps
 * pointers to those the checks need; Picture reads the decoded image in screen coordinates. Sample
 * points come from the live layout of those objects, so the application has to stay alive until
 * the last check. The colour constants serve twice, as what is drawn and as what is expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/assets/asset_database.h"
#include "engine/gl/canvas_renderer.h"
#include "engine/input/screen.h"
#include "engine/platform_sdl/sdl_platform.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// These colours have to differ by more than the checks' tolerances in at least one channel.
// kBackground and kTrack are the closest pair: 0.05 apart in red, 0.08 in green and 0.14 in blue,
// so blue tells them apart.
const Color kBackground{0.10f, 0.16f, 0.32f, 1};
const Color kGold{0.95f, 0.71f, 0.19f, 1};
const Color kTrack{0.05f, 0.08f, 0.18f, 1};
const Color kGreen{0.30f, 0.80f, 0.35f, 1};
const Color kOrange{1.0f, 0.45f, 0.15f, 1};

// A white ring with soft edges, for the countdown dial.
std::shared_ptr<Sprite> RingSprite() {
  constexpr int n = 128;
  Image img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float d = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f);
      // The ring lies between radii 40 and 62, and its alpha falls off over one pixel at both
      // rims: d = 39.5 gives 0, d = 40 gives 0.5, d = 40.5 gives 1. The middle, radius 51, is
      // where the dial is sampled later.
      const float a = std::clamp(std::min(d - 40.0f, 62.0f - d) + 0.5f, 0.0f, 1.0f);
      img.Set(x, y, Color(1, 1, 1, a));
    }
  auto sprite = std::make_shared<Sprite>("Ring");
  sprite->texture = std::make_shared<Texture>("Ring", img);
  sprite->rect = Rect(0, 0, n, n);
  return sprite;
}

// The test canvas, laid out for the 1080 x 1920 reference.
struct TestCanvas {
  // The pointers below stay null until Build has run, and the scene has to outlive this struct.
  Scene& scene;
  GameObject* root = nullptr;
  Text* title = nullptr;
  Text* buttonLabel = nullptr;
  UiImage* dial = nullptr;
  Slider* slider = nullptr;
  InputField* field = nullptr;

  // Anchors are fractions of the parent, and size is added to the span between them. With equal
  // anchors it is the plain size; with anchors 0 to 1 and size -120 in a 1080 wide parent the node
  // is 960 wide, 60 in from either side.
  GameObject* Node(const char* name, GameObject* parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos,
                   glm::vec2 size) {
    GameObject* go = scene.CreateGameObject(name, parent->GetTransform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }
  Text* Label(GameObject* parent, const std::string& s, float size, TextAnchor align) {
    auto* t = Node("Label", parent, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    return t;
  }

  // Creation order is drawing order among siblings: the background comes first and lies beneath
  // the rest.
  void Build() {
    root = scene.CreateGameObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    Node("Background", root, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<UiImage>()->color = kBackground;

    title =
        Label(Node("Title", root, {0, 1}, {1, 1}, {0, -170}, {-120, 180}), "Ingot UI", 120, TextAnchor::MiddleCenter);
    title->font = "DejaVuSans-Bold";
    title->effect = TextEffect::Outline;
    // Dark enough in all channels for the outline check, which the background's blue of 0.32
    // fails.
    title->effectColor = Color(0.02f, 0.03f, 0.08f, 1);
    title->effectDistance = {6, -6};

    // The countdown dial: a dim full ring with 70 % of it lit, clockwise from the top.
    GameObject* dialNode = Node("Dial", root, {0.5f, 1}, {0.5f, 1}, {0, -560}, {420, 420});
    auto* back = dialNode->AddComponent<UiImage>();
    back->sprite = RingSprite();
    back->color = kTrack;
    dial = Node("Fill", dialNode, {0, 0}, {1, 1}, {0, 0}, {0, 0})->AddComponent<UiImage>();
    dial->sprite = back->sprite;
    dial->color = kOrange;
    dial->imageType = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillOrigin = FillOrigin::Top;
    dial->SetFillAmount(0.7f);
    Text* count = Label(dialNode, "3", 150, TextAnchor::MiddleCenter);
    count->font = "DejaVuSans-Bold";
    count->effect = TextEffect::Shadow;
    count->effectDistance = {5, -5};

    // A progress slider: green fill, white handle.
    GameObject* sliderNode = Node("Slider", root, {0.1f, 0.5f}, {0.9f, 0.5f}, {0, 60}, {0, 56});
    sliderNode->AddComponent<UiImage>()->color = kTrack;
    slider = sliderNode->AddComponent<Slider>();
    // Inset by 8 on all sides: in the 864 wide slider the area is 848 wide, so a value of 0.65
    // puts the handle's centre at 8 + 0.65 * 848 = 559, about 0.65 of the slider's width.
    GameObject* area = Node("Fill Area", sliderNode, {0, 0}, {1, 1}, {0, 0}, {-16, -16});
    auto* fill = Node("Fill", area, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    fill->AddComponent<UiImage>()->color = kGreen;
    GameObject* handle = Node("Handle", area, {0, 0.5f}, {0, 0.5f}, {0, 0}, {44, 96});
    handle->AddComponent<UiImage>()->color = Color::White();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    // Set after both rects are assigned, so the call has a fill and a handle to move.
    slider->SetValue(0.65f);

    // The nickname field, being edited.
    GameObject* fieldNode = Node("Nickname", root, {0.1f, 0.5f}, {0.9f, 0.5f}, {0, -140}, {0, 130});
    fieldNode->AddComponent<UiImage>()->color = Color(0.96f, 0.96f, 0.98f, 1);
    field = fieldNode->AddComponent<InputField>();
    Text* fieldText =
        Label(Node("Text", fieldNode, {0, 0}, {1, 1}, {0, 0}, {-60, -20}), "", 64, TextAnchor::MiddleLeft);
    fieldText->color = Color(0.12f, 0.12f, 0.18f, 1);
    field->textComponent = fieldText;
    // A caret that does not blink keeps the picture independent of the time at which it is taken.
    field->caretBlinkRate = 0;
    field->SetText("YOURNAME");

    // The start button.
    GameObject* buttonNode = Node("Play", root, {0.5f, 0}, {0.5f, 0}, {0, 520}, {620, 190});
    auto* face = buttonNode->AddComponent<UiImage>();
    face->color = kGold;
    auto* button = buttonNode->AddComponent<Button>();
    button->targetGraphic = face;
    buttonLabel = Label(buttonNode, "PLAY", 96, TextAnchor::MiddleCenter);
    buttonLabel->font = "DejaVuSans-Bold";
    buttonLabel->color = Color::White();
    buttonLabel->effect = TextEffect::Outline;
    buttonLabel->effectColor = Color(0.45f, 0.26f, 0.0f, 1);
    buttonLabel->effectDistance = {5, -5};

    // A colour picker and a toggle, as the developer menu uses them.
    GameObject* pickerNode = Node("Picker", root, {0, 0}, {0, 0}, {250, 215}, {300, 300});
    pickerNode->AddComponent<ColorPicker>()->SetColor(Color(0.2f, 0.6f, 1.0f, 1));
    GameObject* toggleNode = Node("Toggle", root, {1, 0}, {1, 0}, {-250, 240}, {150, 150});
    toggleNode->AddComponent<UiImage>()->color = Color(0.96f, 0.96f, 0.98f, 1);
    auto* mark = Node("Mark", toggleNode, {0, 0}, {1, 1}, {0, 0}, {-50, -50})->AddComponent<UiImage>();
    mark->color = kGreen;
    auto* toggle = toggleNode->AddComponent<Toggle>();
    toggle->graphic = mark;
    toggle->SetIsOn(true);
  }
};

// Screen pixels (origin bottom-left) to the image's rows, top first.
struct Picture {
  const engine::Image& img;
  Color At(glm::vec2 screen) const {
    const int x = static_cast<int>(screen.x);
    // Row 0 is the top: in an image 1920 high, screen y 0.5 becomes row 1919 and y 1919.5 becomes
    // row 0.
    const int y = img.height - 1 - static_cast<int>(screen.y);
    return img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
  }
  // Share of pixels inside a screen rectangle that satisfy `test`.
  template <class F>
  float Share(const Rect& r, F&& test) const {
    int hit = 0, all = 0;
    // Bounds are cut to whole pixels with the far edge excluded, and sampling at + 0.5 hits pixel
    // centres. A rectangle without pixels gives 0.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++all)
        if (test(At({x + 0.5f, y + 0.5f}))) ++hit;
    return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.0f;
  }
};

// Alpha is ignored, and a difference equal to the tolerance already counts as different.
bool Near(Color a, Color b, float tolerance = 0.08f) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}
bool Whiteish(Color c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

// The screen rectangle around the first line of a text's glyphs.
Rect LineBox(Text& text) {
  // Needs a text with at least one line, since front() of an empty list is undefined.
  const TextLayout& layout = text.CurrentLayout();
  const auto& line = layout.lines.front();
  const glm::mat4 m = text.GetRectTransform()->ComputeLayout().toScreen;
  // The box runs from the first to the last caret position and is trimmed in height, so that empty
  // space does not dilute the shares of ink.
  const glm::vec4 a = m * glm::vec4(line.caretX.front(), line.baseline + layout.descent * 0.3f, 0, 1);
  const glm::vec4 b = m * glm::vec4(line.caretX.back(), line.baseline + layout.ascent * 0.7f, 0, 1);
  return Rect::MinMax({a.x, a.y}, {b.x, b.y});
}

// docs/ui_canvas.png is this picture: INGOT_UI_SCREENSHOT_OUT=docs/ui_canvas.png runs it into the file.
TEST(CanvasScreenshotTest, TestCanvasDrawsOffScreenWithTextWhereItIs) {
  test::TempDir dir;
  const auto file = dir.Path() / "ui_canvas.png";
  PlatformOptions o;
  o.mode = PlatformMode::Offscreen;
  o.screenshotPath = file.string();
  // Has to be a frame that Run(3) reaches, otherwise no file is written.
  o.screenshotFrame = 3;
  std::string why;
  auto platform = SdlPlatform::Create(o, &why);
  ASSERT_TRUE(platform) << "no off-screen GL ES 3 context: " << why;
  Application app(std::move(platform));
  TestCanvas canvas{app.GetScene()};
  canvas.Build();
  canvas.field->ActivateInputField();
  ASSERT_EQ(app.Run(3), 0) << "the screenshot was not written";
  EXPECT_GT(CanvasRenderer::Of(app.GetScene()).LastDrawCalls(), 0);
  EXPECT_LE(CanvasRenderer::Of(app.GetScene()).LastDrawCalls(), 4) << "the canvas batches into a few draws";

  const auto bytes = ReadFileText(file);
  ASSERT_TRUE(bytes);
  const engine::Image img = engine::Image::DecodePng(*bytes);
  ASSERT_EQ(img.width, Screen::Width());
  ASSERT_EQ(img.height, Screen::Height());
  // Copied before the pixel checks, so the picture is there to look at when one of them fails.
  if (const char* out = std::getenv("INGOT_UI_SCREENSHOT_OUT"))
    std::filesystem::copy_file(file, out, std::filesystem::copy_options::overwrite_existing);
  const Picture pic{img};

  // Not blank: the background covers most of it, and the controls the rest.
  const Rect whole(0, 0, static_cast<float>(img.width), static_cast<float>(img.height));
  // The tight tolerance keeps kTrack, 0.05 away in red, out of the count.
  const float background = pic.Share(whole, [](Color c) { return Near(c, kBackground, 0.03f); });
  EXPECT_GT(background, 0.3f);
  EXPECT_LT(background, 0.9f);

  // Text pixels are where the text is: the title's line is partly white, the same band of
  // background below the title has none; the button label is white on gold.
  const Rect titleBox = LineBox(*canvas.title);
  // Rules out a collapsed box, whose share of white would be 0 for want of pixels.
  EXPECT_GT(titleBox.width, 200);
  const float titleInk = pic.Share(titleBox, Whiteish);
  EXPECT_GT(titleInk, 0.15f) << "white glyphs inside the title's line";
  const Rect belowTitle(titleBox.x, titleBox.y - titleBox.height * 1.2f, titleBox.width, titleBox.height * 0.5f);
  EXPECT_EQ(pic.Share(belowTitle, Whiteish), 0.0f) << "and none next to it";
  const Rect labelBox = LineBox(*canvas.buttonLabel);
  EXPECT_GT(pic.Share(labelBox, Whiteish), 0.1f);
  EXPECT_GT(pic.Share(labelBox, [](Color c) { return Near(c, kGold); }), 0.1f) << "on the button's face";
  // The title's outline is drawn: dark pixels hug the white ones.
  EXPECT_GT(pic.Share(titleBox, [](Color c) { return c.r < 0.1f && c.g < 0.1f && c.b < 0.15f; }), 0.05f);

  // The dial is lit for 70 % clockwise from the top: lit at 3 o'clock, dim at 10 o'clock.
  const auto dc = canvas.dial->GetRectTransform()->ScreenCorners();
  const glm::vec2 centre = (dc[0] + dc[2]) * 0.5f;
  // 51 of 64 is the middle of the ring's band in the sprite, scaled to the dial's half width: 210
  // becomes about 167.
  const float radius = (dc[2].x - dc[0].x) * 0.5f * (51.0f / 64.0f);
  EXPECT_TRUE(Near(pic.At(centre + glm::vec2(radius, 0)), kOrange, 0.1f));
  // Up and left at 45 degrees is 315 degrees clockwise from the top, past the lit 0.7 * 360 = 252.
  // The factor 0.7 on both axes gives a distance of 0.99 radius, still inside the ring.
  EXPECT_TRUE(Near(pic.At(centre + glm::vec2(-radius * 0.7f, radius * 0.7f)), kTrack, 0.1f));

  // The slider: green to the left of the handle, track to the right.
  const auto sc = canvas.slider->GetComponent<RectTransform>()->ScreenCorners();
  const float y = (sc[0].y + sc[2].y) * 0.5f;
  const float x0 = sc[0].x, x1 = sc[2].x;
  // The handle covers about 0.62 to 0.67 of the width, so 0.3 and 0.9 sample clear of it.
  EXPECT_TRUE(Near(pic.At({x0 + (x1 - x0) * 0.3f, y}), kGreen));
  EXPECT_TRUE(Near(pic.At({x0 + (x1 - x0) * 0.9f, y}), kTrack));
}

}  // namespace
}  // namespace engine
