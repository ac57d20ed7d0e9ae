/*
 * Edits a line of UTF-8 text in place and shows it through a Text component and a caret object.
 * Selection or a press leads to ActivateInputField, which notes the starting text and registers
 * the field as typing target; ProcessInput then applies keystrokes to text and caret_, and
 * DeactivateInputField ends the edit and raises OnEndEdit. caret_ is a byte index into text. Code
 * that changes text must also set caret_ and then call UpdateDisplay, directly or through Changed,
 * so that the label, placeholder and caret follow.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace engine {

void InputField::Describe(TypeBuilder<InputField>& t) {
  t.Base<Selectable>();
  t.Field("textComponent", &InputField::textComponent);
  t.Field("placeholder", &InputField::placeholder);
  t.Field("text", &InputField::text);
  t.Field("characterLimit", &InputField::characterLimit).Range(0, 100000, 1);
  t.Field("contentType", &InputField::contentType);
  t.Field("caretBlinkRate", &InputField::caretBlinkRate).Range(0, 100, 0.1);
  t.Field("caretWidth", &InputField::caretWidth);
}

// Without a scene the time stands at 0, so the elapsed blink time is 0 too and the caret counts as
// being in its visible half.
double InputField::Now() const {
  const Scene* s = GetScene();
  return s ? s->GetTime().UnscaledTimeSinceStart() : 0.0;
}

// Applies neither characterLimit nor contentType, which are checked only for typed text. During an
// edit original_ stays as it was, so Escape still goes back to the text from before the edit.
void InputField::SetTextWithoutNotify(std::string value) {
  text = std::move(value);
  caret_ = text.size();
  UpdateDisplay();
}

void InputField::SetText(std::string value) {
  if (value == text) {
    caret_ = text.size();
    return;
  }
  SetTextWithoutNotify(std::move(value));
  OnValueChanged.Raise(text);
}

void InputField::SetCaretPosition(std::size_t byte) {
  // Clamps to the end, then steps back over UTF-8 continuation bytes (10xxxxxx). In "é", bytes C3
  // A9, position 1 becomes 0. The blink restarts so that a moved caret is visible at once.
  byte = std::min(byte, text.size());
  while (byte > 0 && byte < text.size() && (static_cast<unsigned char>(text[byte]) & 0xc0) == 0x80) --byte;
  caret_ = byte;
  blinkStart_ = Now();
  UpdateCaret();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActiveAndEnabled() || !interactable) return;
  // Set before the selection changes below, so an OnSelect that leads back here returns at the
  // first check.
  focused_ = true;
  original_ = text;
  // No frame has the number -1, so the next ProcessInput starts its count of keystrokes afresh.
  keystrokeFrame_ = -1;
  caret_ = text.size();
  blinkStart_ = Now();
  if (Scene* s = GetScene()) {
    UiSystem::Of(*s).RequestTextInput(true);
    UiSystem::Of(*s).SetTypingTarget(this);
    // Keep the event system's selection in step, so a press elsewhere ends the edit.
    if (EventSystem* es = EventSystem::Current(*s); es && es->CurrentSelectedGameObject() != GetGameObject())
      es->SetSelectedGameObject(GetGameObject());
  }
  UpdateDisplay();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first for the same reason as in ActivateInputField: an OnDeselect caused by clearing
  // the selection finds the edit already over, and OnEndEdit is raised once.
  focused_ = false;
  if (Scene* s = GetScene()) {
    UiSystem::Of(*s).RequestTextInput(false);
    UiSystem::Of(*s).SetTypingTarget(nullptr, this);
    if (EventSystem* es = EventSystem::Current(*s); es && es->CurrentSelectedGameObject() == GetGameObject())
      es->SetSelectedGameObject(nullptr);
  }
  UpdateDisplay();
  // Raised last, when the field is unfocused and its display is up to date, so a handler sees the
  // finished state.
  OnEndEdit.Raise(text);
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

void InputField::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  // The base call may already have started the edit by selecting the object. Activation puts the
  // caret at the end, so the pressed position is applied after it.
  if (!focused_) ActivateInputField();
  Text* t = textComponent.Get();
  const RectTransform* rt = t ? t->GetRectTransform() : nullptr;
  glm::vec2 local;
  if (focused_ && rt && !text.empty() && rt->ScreenPointToLocal(data.position, local))
    SetCaretPosition(t->CurrentLayout().ByteAt(local));
}

// Judges one character against the text as it is now, with `at` the byte index where it would go.
// Typing "1.2.3" into an empty DecimalNumber field gives "1.23": the second point is refused
// because one is already there.
bool InputField::Accepts(char32_t c, std::size_t at) const {
  if (c < 0x20 || c == 0x7f) return false;
  auto digit = [](char32_t d) { return d >= '0' && d <= '9'; };
  switch (contentType) {
    case InputContentType::Standard:
      return true;
    case InputContentType::Alphanumeric:
      return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    case InputContentType::IntegerNumber:
      return digit(c) || (c == '-' && at == 0 && text.find('-') == std::string::npos);
    case InputContentType::DecimalNumber:
      return digit(c) || (c == '-' && at == 0 && text.find('-') == std::string::npos) ||
             (c == '.' && text.find('.') == std::string::npos);
  }
  return false;
}

// The limit counts code points, not bytes, and refused characters do not use it up. With a limit
// of 3 and "ab" in the field, typing "cd" adds only the c. Text already over the limit is not cut.
// utf8::Next moves i on, so skipping a character cannot stall the loop.
void InputField::Insert(std::string_view typed) {
  std::size_t count = utf8::CountCodePoints(text);
  for (std::size_t i = 0; i < typed.size();) {
    const char32_t c = utf8::Next(typed, i);
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    if (!Accepts(c, caret_)) continue;
    std::string encoded;
    utf8::Append(encoded, c);
    text.insert(caret_, encoded);
    caret_ += encoded.size();
    ++count;
  }
}

// The display is updated before the event, so listeners find the label and caret matching the
// text.
void InputField::Changed() {
  blinkStart_ = Now();
  UpdateDisplay();
  OnValueChanged.Raise(text);
}

void InputField::ProcessInput(Input& input) {
  if (!focused_) return;
  const Scene* scene = GetScene();
  const long long frame = scene ? static_cast<long long>(scene->GetTime().FrameCount()) : -1;
  // Several calls can come in one frame, and keystrokesDone_ lets each go on where the last
  // stopped: after three keystrokes taken, the next call begins at index 3. Without a scene there
  // is no frame number, and every call starts at 0.
  if (frame != keystrokeFrame_ || frame < 0) {
    keystrokeFrame_ = frame;
    keystrokesDone_ = 0;
  }
  // Compared after the loop, so a burst of typing raises one OnValueChanged, and a letter removed
  // again in the same call raises none.
  const std::string before = text;
  // In the order it was typed: a letter after a Backspace in the same frame stays. What an earlier
  // call this frame took is not taken again.
  const std::vector<Input::Keystroke>& keystrokes = input.Keystrokes();
  for (; keystrokesDone_ < keystrokes.size(); ++keystrokesDone_) {
    const Input::Keystroke& k = keystrokes[keystrokesDone_];
    switch (k.key) {
      case KeyCode::None:
        Insert(input.TextOf(k));
        break;
      case KeyCode::Backspace:
        if (caret_ > 0) {
          // Removes back to the previous character boundary, so a character of several bytes goes
          // as a whole.
          const std::size_t from = utf8::PreviousBoundary(text, caret_);
          text.erase(from, caret_ - from);
          caret_ = from;
        }
        break;
      case KeyCode::Delete:
        if (caret_ < text.size()) text.erase(caret_, utf8::NextBoundary(text, caret_) - caret_);
        break;
      case KeyCode::LeftArrow:
        SetCaretPosition(utf8::PreviousBoundary(text, caret_));
        break;
      case KeyCode::RightArrow:
        SetCaretPosition(utf8::NextBoundary(text, caret_));
        break;
      case KeyCode::Home:
        SetCaretPosition(0);
        break;
      case KeyCode::End:
        SetCaretPosition(text.size());
        break;
      case KeyCode::Escape:
        // Back while typing leaves the field and goes no further: the game does not hear it.
        input.ConsumeKeyDown(KeyCode::Escape);
        keystrokesDone_ = keystrokes.size();
        // Typing from this call is reported before it is undone. If the edit began with "ab" and c
        // and Escape come together, listeners get "abc", then "ab", and then OnEndEdit with "ab".
        if (text != before) Changed();
        if (text != original_) {
          text = original_;
          caret_ = text.size();
          Changed();
        }
        DeactivateInputField();
        return;
      case KeyCode::Return:
        keystrokesDone_ = keystrokes.size();
        if (text != before) Changed();
        DeactivateInputField();
        return;
      default:
        break;
    }
  }
  if (text != before) Changed();
}

void InputField::Update() {
  if (!focused_) return;
  if (Scene* s = GetScene()) {
    if (Input* input = UiSystem::Of(*s).TypingInput()) ProcessInput(*input);
  }
  // Runs each frame of an edit because blinking depends on time alone. If ProcessInput has just
  // ended the edit, this leaves the caret hidden.
  UpdateCaret();
}

void InputField::UpdateDisplay() {
  // The label gets the text first, since UpdateCaret measures the label's layout.
  if (Text* t = textComponent.Get()) t->SetText(text);
  if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
  UpdateCaret();
}

void InputField::UpdateCaret() {
  Text* t = textComponent.Get();
  GameObject* caret = caretObject_.Get();
  // One cycle is twice the rate. At 0.85 a cycle lasts 1.7 seconds: 1.0 second in, the caret is
  // off; at 2.0 seconds the remainder is 0.3 and it is on.
  const bool visible =
      focused_ && t && (caretBlinkRate <= 0 || std::fmod(Now() - blinkStart_, 2.0 * caretBlinkRate) < caretBlinkRate);
  if (!visible) {
    if (caret && caret->ActiveSelf()) caret->SetActive(false);
    return;
  }
  Scene* s = GetScene();
  if (!caret && s) {
    caret = s->CreateGameObject("Caret", t->GetTransform());
    auto* rt = caret->AddComponent<RectTransform>();
    // Anchored to the lower left corner of the text's rectangle with the pivot at the bottom
    // centre, which the position set below relies on.
    rt->anchorMin = rt->anchorMax = glm::vec2(0);
    rt->pivot = glm::vec2(0.5f, 0);
    auto* image = caret->AddComponent<UiImage>();
    // The caret must not catch presses meant for the field beneath it.
    image->raycastTarget = false;
    caretObject_.Reset(caret);
  }
  if (!caret) return;
  const TextLayout& layout = t->CurrentLayout();
  const RectTransform* textRect = t->GetRectTransform();
  const Rect r = textRect ? textRect->GetRect() : Rect();
  const glm::vec2 at = layout.CaretPosition(caret_);
  auto* rt = caret->GetComponent<RectTransform>();
  // Subtracting the rectangle's minimum corner turns a layout position into an offset from the
  // anchor: with r.x at -100 and at.x at -60, the caret stands 40 units in. descent is negative
  // below the baseline, so ascent 24 and descent -6 give a caret 30 high that starts 6 below it.
  rt->anchoredPosition = glm::vec2(at.x - r.x, at.y + layout.descent - r.y);
  rt->sizeDelta = glm::vec2(caretWidth, layout.ascent - layout.descent);
  if (auto* image = caret->GetComponent<UiImage>()) image->color = t->color;
  if (!caret->ActiveSelf()) caret->SetActive(true);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateDisplay();
}

void InputField::OnDisable() {
  // Disabling in the middle of an edit keeps the typed text and still raises OnEndEdit; only
  // Escape restores the old text.
  DeactivateInputField();
  Selectable::OnDisable();
  if (GameObject* caret = caretObject_.Get(); caret && caret->ActiveSelf()) caret->SetActive(false);
}

}  // namespace engine
