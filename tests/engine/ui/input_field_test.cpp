/*
 * Drives a text input field through simulated frames and checks its text, focus, caret and
 * end-of-edit reports. The fixture puts the field and a second box on the canvas; the tests tap to
 * focus, send characters and keys through Input, then read the field, its text component and
 * `ended`. Tap runs two frames, Type and Key one each, so results can be checked right after a
 * call. Focus has to come first, because characters sent to an unfocused field are dropped. The
 * last test packs several strokes into one frame, as their order within it is what matters there.
 */
#include "engine/ui/input_field.h"

#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

class InputFieldTest : public UiFixture {
 protected:
  void SetUp() override {
    // Centred at (540, 960) and 600 by 100, the box spans x 240 to 840 and y 910 to 1010, so a tap
    // at (540, 960) hits it.
    UiImage* back = Box("Nickname", {540, 960}, {600, 100});
    field = back->GetGameObject()->AddComponent<InputField>();
    field->targetGraphic = back;
    // Positions are relative to the parent's bottom-left corner (240, 910): centre 300 and width
    // 560 put the text's left edge at 240 + 300 - 280 = 260 on the screen.
    GameObject* textObject = Element("Text", {300, 50}, {560, 80}, back->GetGameObject());
    text = textObject->AddComponent<Text>();
    text->fontSize = 48;
    text->alignment = TextAnchor::MiddleLeft;
    field->textComponent = text;
    Text* hint = Element("Placeholder", {300, 50}, {560, 80}, back->GetGameObject())->AddComponent<Text>();
    hint->text = "Your name";
    field->placeholder = hint;
    // The tests count on these eight letters: eight Backspaces empty the field, and a limit of 10
    // leaves room for two more.
    field->SetTextWithoutNotify("YOURNAME");
    field->OnEndEdit += [this](const std::string& s) { ended.push_back(s); };
    // Covers x 440 to 640 and y 200 to 400, clear of the field, so a tap at (540, 300) lands on
    // another element.
    Box("Elsewhere", {540, 300}, {200, 200});
  }
  // Disabling the field ends an edit; `ended` does not outlive the test.
  void TearDown() override { field->OnEndEdit.Clear(); }
  void Type(const std::string& s) {
    Frame([&](Input& in) { in.AddText(s); });
  }
  // Press and release fall in one frame, so one call is one stroke and no key stays held into the
  // next frame.
  void Key(KeyCode k) {
    Frame([&](Input& in) {
      in.PressKey(k);
      in.ReleaseKey(k);
    });
  }

  InputField* field = nullptr;
  Text* text = nullptr;
  // Holds one entry per OnEndEdit report in order, so its size also shows whether an edit was
  // reported twice.
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingEditsAtTheCaretAndReturnEndsTheEdit) {
  EXPECT_FALSE(field->IsFocused());
  Type("ignored");
  EXPECT_EQ(field->GetText(), "YOURNAME") << "not editing yet";
  Tap({540, 960});
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(ui.WantsTextInput());
  Key(KeyCode::End);
  Key(KeyCode::Backspace);
  Key(KeyCode::Backspace);
  // The two Backspaces left "YOURNA". The é takes two bytes in UTF-8, so a Backspace that removed
  // single bytes would leave a broken character behind.
  Type("é2");
  EXPECT_EQ(field->GetText(), "YOURNAé2");
  EXPECT_EQ(text->GetText(), "YOURNAé2") << "shown by the text component";
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->GetText(), "YOURNAé") << "a multi-byte character is removed whole";
  Key(KeyCode::Home);
  Type("Mr ");
  EXPECT_EQ(field->GetText(), "Mr YOURNAé");
  EXPECT_TRUE(ended.empty());
  Key(KeyCode::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(ui.WantsTextInput());
  EXPECT_EQ(ended, (std::vector<std::string>{"Mr YOURNAé"}));
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditAndAnEmptyTextIsReported) {
  Tap({540, 960});
  for (int i = 0; i < 8; ++i) Key(KeyCode::Backspace);
  EXPECT_EQ(field->GetText(), "");
  EXPECT_TRUE(field->placeholder->Enabled()) << "the placeholder shows for an empty text";
  Tap({540, 300});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{""}));
  // This point is outside both boxes and the field is already unfocused, so no second report may
  // follow.
  Tap({10, 10});
  EXPECT_EQ(ended.size(), 1u) << "ends once";
}

TEST_F(InputFieldTest, EscapePutsBackTheTextEditingStartedWith) {
  Tap({540, 960});
  Type("XYZ");
  // Escape still reports the end of the edit, but with the restored text and not with
  // "YOURNAMEXYZ".
  Key(KeyCode::Escape);
  EXPECT_EQ(field->GetText(), "YOURNAME");
  EXPECT_EQ(ended, (std::vector<std::string>{"YOURNAME"}));
}

TEST_F(InputFieldTest, LimitsAndContentTypesFilterWhatIsTyped) {
  field->characterLimit = 10;
  Tap({540, 960});
  // Eight letters are there already, so the limit of 10 lets in "AB" and refuses the rest.
  Type("ABCDEFGH\t\n");
  EXPECT_EQ(field->GetText(), "YOURNAMEAB") << "control characters dropped, then the limit";
  field->DeactivateInputField();

  // Taken literally, 0 would let nothing in; the typing below succeeds because 0 means no limit.
  field->characterLimit = 0;
  field->contentType = InputContentType::IntegerNumber;
  field->SetText("");
  Tap({540, 960});
  // The minus is accepted only at the start: the letter, the second minus and the point are
  // dropped, which leaves "-1235".
  Type("-1a2-3.5");
  EXPECT_EQ(field->GetText(), "-1235");
  field->contentType = InputContentType::DecimalNumber;
  // The type changes in the middle of an edit. The first point is now accepted, while the last is
  // refused because the number already has one.
  Type(".5.");
  EXPECT_EQ(field->GetText(), "-1235.5");
}

TEST_F(InputFieldTest, TheCaretStandsAtTheEditPointWhileFocused) {
  Tap({540, 960});
  Frame();
  // The fixture makes no caret, so it is looked up by name under the text; the assertion below
  // stops the test before a null is used.
  GameObject* caret =
      text->GetTransform()->Find("Caret") ? text->GetTransform()->Find("Caret")->GetGameObject() : nullptr;
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->ActiveInHierarchy());
  const float atEnd = caret->GetComponent<RectTransform>()->ScreenCorners()[0].x;
  Key(KeyCode::Home);
  const float atStart = caret->GetComponent<RectTransform>()->ScreenCorners()[0].x;
  EXPECT_LT(atStart, atEnd);
  // The caret is centred on the edit point, so its left corner lies half its width before 260.
  EXPECT_NEAR(atStart, 260 - field->caretWidth / 2, 1.0) << "the text's left edge";
  // A press inside the text moves the caret near the pressed character.
  Tap({atEnd - 1, 960});
  // One unit left of the end caret is still nearer to the end than to the gap before the last
  // letter, so the caret goes from 0 to 8.
  EXPECT_EQ(field->CaretPosition(), field->GetText().size());
  Key(KeyCode::Return);
  EXPECT_FALSE(caret->ActiveSelf()) << "hidden once editing ends";
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// What a fast typist or a recorded run feeds in one frame is taken in the order it came: a letter
// typed after a Backspace stays, two Backspaces remove two characters, and keys after Return or
// Escape do not reach the field any more.
TEST_F(InputFieldTest, OneFramesTypingIsTakenInTheOrderItCame) {
  // With KeyCode::None the stroke is typed text; with any other key, `text` is ignored.
  struct Stroke {
    KeyCode key;
    const char* text;
  };
  struct Case {
    const char* name;
    std::vector<Stroke> strokes;
    const char* kept;
    bool editing;
  };
  // Example, "a whole name after clearing": Home and two Deletes give "URNAME", End and Backspace
  // give "URNAM", and the typed text makes it "URNAMTester".
  const Case cases[] = {
      {"a letter after a Backspace", {{KeyCode::Backspace, ""}, {KeyCode::None, "T"}}, "YOURNAMT", true},
      {"every Backspace counts",
       {{KeyCode::Backspace, ""}, {KeyCode::Backspace, ""}, {KeyCode::Backspace, ""}, {KeyCode::None, "x"}},
       "YOURNx",
       true},
      {"a whole name after clearing",
       {{KeyCode::Home, ""},
        {KeyCode::Delete, ""},
        {KeyCode::Delete, ""},
        {KeyCode::End, ""},
        {KeyCode::Backspace, ""},
        {KeyCode::None, "Tester"}},
       "URNAMTester",
       true},
      {"the caret moves between letters",
       {{KeyCode::None, "ab"}, {KeyCode::LeftArrow, ""}, {KeyCode::None, "c"}},
       "YOURNAMEacb",
       true},
      {"nothing after Return", {{KeyCode::None, "!"}, {KeyCode::Return, ""}, {KeyCode::None, "?"}}, "YOURNAME!", false},
      {"Escape puts back, whatever came before",
       {{KeyCode::None, "zz"}, {KeyCode::Escape, ""}, {KeyCode::None, "y"}},
       "YOURNAME",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset before the tap, since the text present when editing starts is what Escape restores.
    field->SetTextWithoutNotify("YOURNAME");
    Tap({540, 960});
    ASSERT_TRUE(field->IsFocused());
    bool escapeHeard = false;
    Frame([&](Input& in) {
      for (const Stroke& s : c.strokes) {
        if (s.key == KeyCode::None) {
          in.AddText(s.text);
        } else {
          in.PressKey(s.key);
          in.ReleaseKey(s.key);
        }
      }
    });
    // Key edges last until the next BeginFrame, so false in the Escape case means that the field
    // consumed the press.
    escapeHeard = input.GetKeyDown(KeyCode::Escape);
    EXPECT_EQ(field->GetText(), c.kept);
    EXPECT_EQ(field->IsFocused(), c.editing);
    EXPECT_FALSE(escapeHeard) << "Back while typing is the field's alone";
    // Four of the six cases are still editing here; ending the edit lets the next case start
    // unfocused.
    field->DeactivateInputField();
  }
}

}  // namespace
}  // namespace engine::test
