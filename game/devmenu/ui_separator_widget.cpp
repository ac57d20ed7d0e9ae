/*
 * Puts the heading text into the row's label, or does nothing when no label is set.
 */
#include "game/devmenu/ui_separator_widget.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/text.h"

namespace game {

void UISeparatorWidget::Describe(engine::TypeBuilder<UISeparatorWidget>& t) {
  t.Field("label", &UISeparatorWidget::label);
}

void UISeparatorWidget::Init(const std::string& labelText) {
  if (engine::Text* l = label.Get()) l->SetText(labelText);
}

}  // namespace game
