/*
 * Fills a text row and passes the field's text to the callback when the set button is clicked,
 * without checking or parsing it.
 */
#include "game/devmenu/ui_input_widget.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace game {

void UIInputWidget::Describe(engine::TypeBuilder<UIInputWidget>& t) {
  t.Field("buttonSet", &UIInputWidget::buttonSet);
  t.Field("label", &UIInputWidget::label);
  t.Field("inputField", &UIInputWidget::inputField);
}

void UIInputWidget::Init(const std::string& labelText, engine::Delegate<void(const std::string&)> setValue) {
  if (engine::Text* l = label.Get()) l->SetText(labelText);
  setValue_ = std::move(setValue);
  if (engine::Button* b = buttonSet.Get()) {
    const engine::Delegate<void()> handler(this, &UIInputWidget::ButtonSet_OnClick);
    // Removing the handler first keeps a single subscription when Init runs again; the click then
    // uses the newest setValue_.
    b->OnClick -= handler;
    b->OnClick += handler;
  }
}

void UIInputWidget::ButtonSet_OnClick() {
  const engine::InputField* field = inputField.Get();
  // Without an input field the callback still runs, with an empty string.
  setValue_(field ? field->GetText() : std::string());
}

}  // namespace game
