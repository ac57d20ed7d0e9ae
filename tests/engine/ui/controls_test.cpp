/*
 * Drives a button, a slider, a toggle and a colour picker with simulated touches and direct setter
 * calls, then checks their values, their visuals and the events they report. Touches go in through
 * the fixture's Frame or Tap, and the expectations rely on the control having reacted by the time
 * these return. Callbacks feed local counters or lists, which shows missing as well as surplus
 * notifications.
 */
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

class ControlsTest : public UiFixture {
 protected:
  // A horizontal slider 400 wide at the screen centre (x 340..740), with a fill and a handle.
  Slider* MakeSlider() {
    UiImage* back = Box("Slider", {540, 960}, {400, 40});
    GameObject* go = back->GetGameObject();
    auto* slider = go->AddComponent<Slider>();
    GameObject* area = Element("Area", {0, 0}, {0, 0}, go);
    auto* areaRect = area->GetComponent<RectTransform>();
    // The area matches the track exactly, so a finger position converts directly to a slider
    // fraction: x 440 is (440 - 340) / 400 = 0.25.
    areaRect->anchorMin = {0, 0};
    areaRect->anchorMax = {1, 1};
    GameObject* fill = Element("Fill", {0, 0}, {0, 0}, area);
    fill->AddComponent<UiImage>();
    GameObject* handle = Element("Handle", {0, 0}, {40, 60}, area);
    handle->AddComponent<UiImage>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->fillRect->anchorMax = {0, 1};
    return slider;
  }
};

TEST_F(ControlsTest, ButtonTintsWhilePressedAndClicksOnlyWhenInteractable) {
  UiImage* image = Box("Button", {540, 960}, {300, 100});
  auto* button = image->GetGameObject()->AddComponent<Button>();
  button->targetGraphic = image;
  int clicks = 0;
  button->OnClick += [&] { ++clicks; };
  Frame([](Input& in) { in.TouchDown(0, {540, 960}); });
  // The image is white, so the drawn colour under the tint is the pressed colour itself.
  EXPECT_EQ(image->DrawColor(), button->pressedColor);
  EXPECT_EQ(image->GetColor(), Color::White()) << "the tint leaves the colour alone";
  Frame([](Input& in) { in.TouchUp(0, {540, 960}); });
  EXPECT_EQ(image->DrawColor(), Color::White());
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  EXPECT_EQ(image->Tint(), button->disabledColor);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, SliderKeepsItsValueInRangeAndFollowsTheFinger) {
  Slider* slider = MakeSlider();
  std::vector<float> reported;
  slider->OnValueChanged += [&](float v) { reported.push_back(v); };
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  slider->SetValue(25);
  EXPECT_EQ(slider->Value(), 10) << "kept within range";
  slider->SetMaxValue(5);
  EXPECT_EQ(slider->Value(), 5) << "a new maximum pulls the value in";
  // Two entries prove that setting the range alone reported nothing: 25 was cut to 10, then the
  // new maximum cut 10 to 5.
  EXPECT_EQ(reported, (std::vector<float>{10, 5}));
  slider->SetValueWithoutNotify(2.5f);
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.5f) << "the fill shows the value";
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.5f);

  // Press at a quarter of the track, then drag: the value follows from the first move on.
  Frame([](Input& in) { in.TouchDown(0, {440, 960}); });
  EXPECT_FLOAT_EQ(slider->Value(), 1.25f);
  Frame([](Input& in) { in.TouchMove(0, {443, 960}); });
  // Three pixels are enough to move the value: (443 - 340) / 400 * 5 = 1.2875.
  EXPECT_NEAR(slider->Value(), 5 * 103.0f / 400, 1e-4) << "no drag threshold for sliders";
  // Far above the track as well: the slider keeps the pointer it was pressed with, and x 900 lies
  // past the end at 740.
  Frame([](Input& in) { in.TouchMove(0, {900, 1500}); });
  EXPECT_EQ(slider->Value(), 5) << "dragged past the end";
  Frame([](Input& in) { in.TouchUp(0, {900, 1500}); });

  slider->wholeNumbers = true;
  slider->SetValue(2.4f);
  EXPECT_EQ(slider->Value(), 2);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsMark) {
  UiImage* back = Box("Toggle", {540, 960}, {80, 80});
  // Centred on the toggle, so the second tap lands on the mark, visible by then, and still has to
  // reach the toggle.
  UiImage* mark = Box("Mark", {40, 40}, {60, 60}, back->GetGameObject());
  auto* toggle = back->GetGameObject()->AddComponent<Toggle>();
  toggle->graphic = mark;
  toggle->SetIsOnWithoutNotify(false);
  std::vector<bool> reported;
  toggle->OnValueChanged += [&](bool on) { reported.push_back(on); };
  EXPECT_FALSE(mark->Enabled());
  Tap({540, 960});
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(mark->Enabled());
  Tap({540, 960});
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, ColorPickerPicksSaturationValueAndHue) {
  GameObject* go = Element("Picker", {540, 960}, {500, 600});
  auto* picker = go->AddComponent<ColorPicker>();
  picker->SetColor({1, 0, 0, 0.5f});
  std::vector<Color> picked;
  picker->OnColorChanged += [&](const Color& c) { picked.push_back(c); };
  EXPECT_TRUE(picked.empty()) << "setting the colour is not a pick";

  const auto corners = go->GetComponent<RectTransform>()->ScreenCorners();
  const glm::vec2 min = corners[0], max = corners[2];
  // Bottom-left of the square is black; the hue bar is below it.
  const Rect square = picker->SquareRect();
  // SquareRect is in the picker's own coordinates: subtracting the rect's lower edge gives an
  // offset, which is added to the screen corner. This holds while one canvas unit is one pixel.
  const float squareBottom = min.y + (square.y - go->GetComponent<RectTransform>()->GetRect().y);
  Tap({min.x + 1, squareBottom + 1});
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_NEAR(picked[0].r, 0, 0.01f);
  EXPECT_EQ(picked[0].a, 0.5f) << "alpha is kept";
  // Drag along the hue bar to its middle: cyan-ish at full value once the square is set back.
  picker->SetColor({1, 0, 0, 1});
  Frame([&](Input& in) { in.TouchDown(0, {min.x + 2, min.y + 10}); });
  Frame([&](Input& in) { in.TouchMove(0, {(min.x + max.x) * 0.5f, min.y + 10}); });
  Frame([&](Input& in) { in.TouchUp(0, {(min.x + max.x) * 0.5f, min.y + 10}); });
  // Pure red had set saturation and value to 1, so the drag changed the hue alone: 0.5 is 180
  // degrees, which is cyan, with red 0 and green and blue 1.
  EXPECT_NEAR(picker->Hue(), 0.5f, 0.01f);
  const Color c = picker->CurrentColor();
  EXPECT_NEAR(c.r, 0, 0.02f);
  EXPECT_NEAR(c.g, 1, 0.02f);
  EXPECT_NEAR(c.b, 1, 0.02f);

  // A round trip: this blue has value 0.8, saturation (0.8 - 0.2) / 0.8 = 0.75 and hue 220
  // degrees, and has to come back unchanged within rounding.
  float h, s, v;
  ColorPicker::ToHsv({0.2f, 0.4f, 0.8f, 1}, h, s, v);
  const Color back = ColorPicker::FromHsv(h, s, v);
  EXPECT_NEAR(back.r, 0.2f, 1e-5);
  EXPECT_NEAR(back.g, 0.4f, 1e-5);
  EXPECT_NEAR(back.b, 0.8f, 1e-5);
}

}  // namespace
}  // namespace engine::test
