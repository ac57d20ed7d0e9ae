#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Input;
class Text;

enum class InputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

// A single-line text field. Pressing it starts editing: typed text (the platform's text input,
// so phone keyboards work) goes in at the caret, Backspace and Delete remove, arrows, Home and End
// move the caret. Editing ends with Return, with a press anywhere else, or when the field is
// disabled, and then OnEndEdit reports the text; Escape (Back) puts back the text editing started
// with before it ends, and goes no further (the game's Back does not hear it). `placeholder` shows while the text is
// empty. The caret is drawn by a child image the field makes under its text component.
class InputField final : public Selectable, public ISelectHandler, public IDeselectHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  std::string text;
  int characterLimit = 0;  // code points; 0 is no limit
  InputContentType contentType = InputContentType::Standard;
  float caretBlinkRate = 0.85f;  // seconds on, then as long off; 0 never blinks
  float caretWidth = 3;
  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;

  static void Describe(TypeBuilder<InputField>& t);

  const std::string& GetText() const { return text; }
  // Raises OnValueChanged when the text changes; the caret goes to the end.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);

  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  // Ends editing (OnEndEdit), if editing.
  void DeactivateInputField();
  std::size_t CaretPosition() const { return caret_; }  // a byte index on a character boundary
  void SetCaretPosition(std::size_t byte);

  // This frame's typing not taken yet, in the order it was typed. The UI hands it over before the
  // frame's updates (UiSystem::DispatchTyping), and Update takes what came after; Escape is taken
  // from the input, so Back while typing reaches nothing else.
  void ProcessInput(Input& input);

  void OnSelect() override;
  void OnDeselect() override;
  void OnPointerDown(PointerEventData& data) override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Accepts(char32_t c, std::size_t at) const;
  void Insert(std::string_view typed);
  void Changed();
  void UpdateDisplay();
  void UpdateCaret();
  double Now() const;

  bool focused_ = false;
  long long keystrokeFrame_ = -1;  // the frame keystrokesDone_ counts in
  std::size_t keystrokesDone_ = 0;
  std::size_t caret_ = 0;
  std::string original_;
  double blinkStart_ = 0;
  Ref<GameObject> caretObject_;
};

}  // namespace engine
