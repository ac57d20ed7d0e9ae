#include "game/devmenu/ui_color_widget.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/text.h"

namespace game {

void UIColorWidget::Describe(engine::TypeBuilder<UIColorWidget>& t) {
  t.Field("colorPicker", &UIColorWidget::colorPicker);
  t.Field("label", &UIColorWidget::label);
}

void UIColorWidget::Init(const std::string& labelText, const engine::Color& currentColor,
                         engine::Delegate<void(const engine::Color&)> onChange) {
  if (engine::Text* l = label.Get()) l->SetText(labelText);
  if (engine::ColorPicker* picker = colorPicker.Get()) {
    // Set first: the picker reports the user's picks only, and the callback joins after.
    picker->SetColor(currentColor);
    picker->OnColorChanged += std::move(onChange);
  }
}

}  // namespace game
