// The developer menu's rows, made from the game's own row templates: what each shows after Init and
// what it reports when the user acts; and the number inputs' parsing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/devmenu/ui_button_widget.h"
#include "game/devmenu/ui_color_widget.h"
#include "game/devmenu/ui_input_widget.h"
#include "game/devmenu/ui_separator_widget.h"
#include "game/devmenu/ui_slider_widget.h"
#include "game/devmenu/ui_switch_widget.h"
#include "game/devmenu/ui_tumbler_widget.h"
#include "game/devmenu/widget.h"
#include "tests/game/devmenu/devmenu_fixture.h"

namespace game {
namespace {

// Parse returns an empty optional for text it refuses, so a refusal can't be mistaken for a parsed
// 0.
TEST(InputWidgetTest, WholeNumbersTakeBlanksAndASignAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<int> parsed;
  };
  // The two limits of int are accepted and 2147483648, one above, is refused rather than wrapped
  // or clamped. The lowest value is written as a subtraction because 2147483648 doesn't fit an int
  // literal. Blanks are dropped at the ends only, so "1 000" fails, and a sign needs digits
  // straight after it.
  const Case cases[] = {{"42", 42},
                        {"  42 \t", 42},
                        {"+7", 7},
                        {"-3", -3},
                        {"2147483647", 2147483647},
                        {"-2147483648", -2147483647 - 1},
                        {"2147483648", {}},
                        {"12a", {}},
                        {"1.5", {}},
                        {"", {}},
                        {"  ", {}},
                        {"+-1", {}},
                        {"0x1A", {}},
                        {"1 000", {}},
                        {"+", {}}};
  for (const Case& c : cases) EXPECT_EQ(InputIntWidget::Parse(c.text), c.parsed) << '"' << c.text << '"';
}

// The point is the only decimal mark, and a comma makes the whole text invalid, whether meant as a
// decimal mark or as grouping.
TEST(InputWidgetTest, DecimalsReadTheSameEverywhereWithoutThousandsSeparators) {
  struct Case {
    const char* text;
    std::optional<float> parsed;
  };
  // "1e39" is well formed but beyond the largest float, about 3.4e38, so it is refused like text
  // that is no number. "inf" and "nan" are refused too, although the standard library's parsers
  // read them. In "3f" the leftover letter spoils the number before it.
  const Case cases[] = {
      {"1.5", 1.5f}, {" -0.25 ", -0.25f}, {"+2", 2.0f}, {"1.5e2", 150.0f}, {".5", 0.5f}, {"1,5", {}}, {"1,000.5", {}},
      {"1.5.2", {}}, {"inf", {}},         {"nan", {}},  {"1e39", {}},      {"", {}},     {"abc", {}}, {"3f", {}}};
  // Exact equality is fine here: every accepted case, such as 150 or -0.25, has an exact float
  // form.
  for (const Case& c : cases) EXPECT_EQ(InputFloatWidget::Parse(c.text), c.parsed) << '"' << c.text << '"';
}

// Shows the path of a typed text: SetValue parses it, and only a success stores the number and
// calls the callback.
TEST(InputWidgetTest, NumberInputsSendWhatParsesAndATextInputSendsItsText) {
  std::vector<int> ints;
  // Of the three texts the middle one fails, so the callback runs twice, and value ends at -5, the
  // last number that parsed.
  InputIntWidget whole("count", [&](int v) { ints.push_back(v); });
  whole.SetValue(" 42 ");
  whole.SetValue("12a");
  whole.SetValue("-5");
  EXPECT_EQ(ints, (std::vector<int>{42, -5}));
  EXPECT_EQ(whole.value, -5);

  std::vector<float> floats;
  InputFloatWidget decimal("speed", [&](float v) { floats.push_back(v); });
  // The comma text is dropped whole; it arrives neither as 1 nor as 15.
  decimal.SetValue("1,5");
  decimal.SetValue("2.25");
  EXPECT_EQ(floats, (std::vector<float>{2.25f}));

  std::vector<std::string> texts;
  InputWidget plain("name", [&](const std::string& s) { texts.push_back(s); });
  // A plain text input does no trimming, unlike the number inputs, so the blanks at both ends
  // arrive.
  plain.SetValue(" as typed ");
  EXPECT_EQ(texts, (std::vector<std::string>{" as typed "}));
  InputWidget silent("nothing", {});
  silent.SetValue("ignored");  // no callback: its own DefaultChangeValue, which does nothing
}

// Adds nothing to the shared fixture; it gives the row tests a suite name of their own.
class WidgetRowTest : public test::DevMenuFixture {};

// Uses real taps at screen positions, which also shows which part of the row reacts.
TEST_F(WidgetRowTest, AButtonRowShowsItsTextsAndReportsATap) {
  int clicks = 0;
  auto* row = MakeRow<UIButtonWidget>("DevMenu/ButtonWidget");
  ASSERT_NE(row, nullptr);
  row->Init("Unlock all", "UNLOCK", [&] { ++clicks; });
  // A frame runs between Init and the first use of the button's place on the screen.
  Frame();
  EXPECT_EQ(row->label->GetText(), "Unlock all");
  EXPECT_EQ(row->text->GetText(), "UNLOCK");
  EXPECT_EQ(clicks, 0) << "Init reports nothing";
  // Taps are delivered through an event system, so the scene needs one before the first Tap.
  scene.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
  Tap(test::CentreOf(*row->button));
  EXPECT_EQ(clicks, 1);
  Tap(test::CentreOf(*row->label));
  EXPECT_EQ(clicks, 1) << "the label is no button";
}

// The state given to Init is shown but not reported; each click afterwards flips it, then shows
// and reports the new one.
TEST_F(WidgetRowTest, ATumblerCreatedOffShowsOffAndATapTurnsItOn) {
  std::vector<bool> reported;
  auto* row = MakeRow<UITumblerWidget>("DevMenu/TumblerWidget");
  ASSERT_NE(row, nullptr);
  row->Init("UI/UX", false, [&](bool on) { reported.push_back(on); });
  EXPECT_EQ(row->text->GetText(), "OFF");
  EXPECT_EQ(row->face->GetColor(), row->offColor);
  row->button->OnClick.Raise();
  EXPECT_EQ(row->text->GetText(), "ON");
  EXPECT_EQ(row->face->GetColor(), row->onColor);
  row->button->OnClick.Raise();
  // Two clicks give exactly two reports, so the initial "off" was not among them.
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  EXPECT_EQ(row->text->GetText(), "OFF");
}

// Moves the index one step for each press, wrapping around, and reports the item's text rather
// than its index.
TEST_F(WidgetRowTest, ASwitchWrapsAtBothEndsAndReportsTheItemItLandsOn) {
  std::vector<std::string> reported;
  auto* row = MakeRow<UISwitchWidget>("DevMenu/SwitchWidget");
  ASSERT_NE(row, nullptr);
  row->Init("Background", {"Red", "Green", "Blue"}, 0, [&](const std::string& s) { reported.push_back(s); });
  EXPECT_EQ(row->selectedText->GetText(), "Red");
  EXPECT_TRUE(reported.empty());
  // With three items the index goes from 0 left to 2, then right to 0, 1 and 2, which gives Blue,
  // Red, Green, Blue. A further step right returns to 0.
  row->leftButton->OnClick.Raise();
  EXPECT_EQ(row->selectedText->GetText(), "Blue") << "left of the first is the last";
  row->rightButton->OnClick.Raise();
  row->rightButton->OnClick.Raise();
  row->rightButton->OnClick.Raise();
  EXPECT_EQ(reported, (std::vector<std::string>{"Blue", "Red", "Green", "Blue"}));
  row->rightButton->OnClick.Raise();
  EXPECT_EQ(row->Current(), 0) << "right of the last is the first";

  reported.clear();
  // With one item both directions wrap onto it, and each press still reports: reports follow
  // presses, not changes.
  auto* single = MakeRow<UISwitchWidget>("DevMenu/SwitchWidget");
  single->Init("Only", {"One"}, 0, [&](const std::string& s) { reported.push_back(s); });
  single->leftButton->OnClick.Raise();
  single->rightButton->OnClick.Raise();
  EXPECT_EQ(reported, (std::vector<std::string>{"One", "One"}));
  EXPECT_EQ(single->selectedText->GetText(), "One");
}

// Bad arguments to Init are logged and made harmless, so a row with a poor item list can't stop
// the menu from being built.
TEST_F(WidgetRowTest, ASwitchWithoutItemsOrWithABadIndexDoesNotBreak) {
  engine::ScopedLogCapture log;
  std::vector<std::string> reported;
  auto* empty = MakeRow<UISwitchWidget>("DevMenu/SwitchWidget");
  empty->Init("Nothing", {}, 0, [&](const std::string& s) { reported.push_back(s); });
  EXPECT_EQ(empty->selectedText->GetText(), UISwitchWidget::NoItems);
  // Raising the event directly goes past the disabled state of the buttons, so the handlers
  // themselves must cope with an empty list.
  empty->leftButton->OnClick.Raise();
  empty->rightButton->OnClick.Raise();
  EXPECT_TRUE(reported.empty());
  EXPECT_FALSE(empty->leftButton->IsInteractable());
  // The one message comes from Init; the two presses add none.
  EXPECT_EQ(log.Count("the switch \"Nothing\" has no items"), 1);

  struct Case {
    int index;
    int kept;
  };
  // An index outside the list goes to the nearest end: 7 becomes 2, the last of three, and -1
  // becomes 0.
  for (const Case c : {Case{7, 2}, Case{-1, 0}}) {
    auto* row = MakeRow<UISwitchWidget>("DevMenu/SwitchWidget");
    row->Init("Three", {"A", "B", "C"}, c.index, [&](const std::string& s) { reported.push_back(s); });
    EXPECT_EQ(row->Current(), c.kept) << c.index;
    // Builds the expected letter from the kept index: 2 gives 'C'.
    EXPECT_EQ(row->selectedText->GetText(), std::string(1, static_cast<char>('A' + c.kept)));
  }
  EXPECT_EQ(log.Count("outside its 3 items"), 2);
}

// This row has no step, so values pass through unrounded and are shown with one decimal.
TEST_F(WidgetRowTest, ASliderKeepsItsValueInRangeAndReportsOnlyTheUsersMoves) {
  std::vector<float> reported;
  auto* row = MakeRow<UISliderWidget>("DevMenu/SliderWidget");
  ASSERT_NE(row, nullptr);
  // The start value 42 lies above the range and is cut to 20 without a report, although it differs
  // from what the caller passed.
  row->Init("pushForce", 42.0f, 0.0f, 20.0f, [&](float v) { reported.push_back(v); });
  EXPECT_FLOAT_EQ(row->slider->Value(), 20.0f);
  EXPECT_EQ(row->sliderValue->GetText(), "20.0");
  EXPECT_EQ(row->minValue->GetText(), "0.0");
  EXPECT_EQ(row->maxValue->GetText(), "20.0");
  EXPECT_EQ(row->labelText->GetText(), "pushForce");
  EXPECT_TRUE(reported.empty()) << "nothing until the user moves it";
  row->slider->SetValue(2.0f);
  row->slider->SetValue(7.3f);
  // The floats compare exactly because the callback gets the value that was set, not the rounded
  // text.
  EXPECT_EQ(reported, (std::vector<float>{2.0f, 7.3f}));
  EXPECT_EQ(row->sliderValue->GetText(), "7.3");
}

// Adds the two optional arguments of Init: a step to snap to, and a getter that is asked what the
// target really holds.
TEST_F(WidgetRowTest, ASliderWithAStepMovesInStepsAndShowsWhatItsTargetHolds) {
  std::vector<float> reported;
  // Stands for the setting behind the slider; the callback may write it, and the getter reads it
  // back.
  float held = 3;
  auto* row = MakeRow<UISliderWidget>("DevMenu/SliderWidget");
  // The target refuses values above 10 and keeps what it had.
  row->Init(
      "count", 3.0f, 0.0f, 60.0f,
      [&](float v) {
        // Recorded before the limit is checked, so 12 appears among the reports although the
        // target never takes it.
        reported.push_back(v);
        if (v <= 10) held = v;
      },
      1.0f, [&] { return held; });
  EXPECT_EQ(row->sliderValue->GetText(), "3");
  EXPECT_EQ(row->maxValue->GetText(), "60");
  // 4.4 snaps to 4 and is reported. 4.2 snaps to the same 4, so nothing is sent. 12 is reported
  // and refused, and the getter's 4 moves the slider back.
  row->slider->SetValue(4.4f);
  row->slider->SetValue(4.2f);  // within the same step: nothing new
  row->slider->SetValue(12.0f);
  EXPECT_EQ(reported, (std::vector<float>{4.0f, 12.0f}));
  EXPECT_FLOAT_EQ(row->slider->Value(), 4.0f) << "the refused value springs back";
  EXPECT_EQ(row->sliderValue->GetText(), "4");
  // Changed behind the row's back: the row learns of it when it is enabled again, which is why it
  // is hidden and shown.
  held = 9;
  row->GetGameObject()->SetActive(false);
  row->GetGameObject()->SetActive(true);
  EXPECT_EQ(row->sliderValue->GetText(), "9") << "shown again as the target holds it";

  struct Case {
    float value, step;
    const char* text;
  };
  // The step sets the number of decimals: 50 gives none, 0.5 one, 0.05 two, 0.001 three, and no
  // step gives one. A small negative such as -0.04 rounds to zero and must lose its minus sign.
  const Case cases[] = {{2, 0, "2.0"},      {0.05f, 0, "0.1"},   {-0.04f, 0, "0.0"},  {0.9f, 0.05f, "0.90"},
                        {5000, 50, "5000"}, {1.3f, 0.5f, "1.3"}, {3, 0.001f, "3.000"}};
  for (const Case& c : cases) EXPECT_EQ(UISliderWidget::Format(c.value, c.step), c.text) << c.value << " " << c.step;
}

// The row handles only text; the descriptor's SetValue does the parsing, so the same row serves
// every kind of input.
TEST_F(WidgetRowTest, AnInputRowSendsItsTextOnlyFromTheSetButton) {
  std::vector<std::string> sent;
  auto* row = MakeRow<UIInputWidget>("DevMenu/InputWidget");
  ASSERT_NE(row, nullptr);
  InputIntWidget descriptor("minGoldInPileCount", [&](int v) { sent.push_back(std::to_string(v)); });
  row->Init(descriptor.Label, descriptor.SetValue);
  EXPECT_EQ(row->label->GetText(), "minGoldInPileCount");
  // Goes through a whole edit, from focus to leaving the field, to show that its end alone doesn't
  // send.
  row->inputField->ActivateInputField();
  row->inputField->SetText("12a");
  row->inputField->DeactivateInputField();
  EXPECT_TRUE(sent.empty()) << "finishing the edit sends nothing";
  row->buttonSet->OnClick.Raise();
  EXPECT_TRUE(sent.empty()) << "12a is no number";
  row->inputField->SetText(" 42 ");
  row->buttonSet->OnClick.Raise();
  // The blanks are gone because the text became the number 42 before the callback turned it into
  // text again.
  EXPECT_EQ(sent, (std::vector<std::string>{"42"}));
}

// The starting colour is set without a report; only a pick by the user calls back.
TEST_F(WidgetRowTest, AColourRowStartsAtItsColourAndReportsPicks) {
  std::vector<engine::Color> picked;
  auto* row = MakeRow<UIColorWidget>("DevMenu/ColorWidget");
  ASSERT_NE(row, nullptr);
  const engine::Color start(0.2f, 0.6f, 0.4f, 1);
  row->Init("BackgroundColor", start, [&](const engine::Color& c) { picked.push_back(c); });
  EXPECT_EQ(row->colorPicker->CurrentColor(), start);
  EXPECT_EQ(row->label->GetText(), "BackgroundColor");
  EXPECT_TRUE(picked.empty());
  scene.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
  Frame();
  const auto corners = row->colorPicker->GetComponent<engine::RectTransform>()->ScreenCorners();
  // Measured from corner 1 towards the opposite corner 3, each axis by its own share: nine tenths
  // across and two tenths down.
  Tap(corners[1] + (corners[3] - corners[1]) * glm::vec2(0.9f, 0.2f));  // near the square's top right
  // Press and release together make a single report.
  ASSERT_EQ(picked.size(), 1u) << "a pick in the square";
  EXPECT_EQ(picked[0], row->colorPicker->CurrentColor());
  EXPECT_NE(picked[0], start);

  auto* separator = MakeRow<UISeparatorWidget>("DevMenu/SeparatorWidget");
  ASSERT_NE(separator, nullptr);
  separator->Init("Game settings");
  EXPECT_EQ(separator->label->GetText(), "Game settings");
}

}  // namespace
}  // namespace game
