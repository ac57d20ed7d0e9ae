/*
 * Fills a button row from its designer references, skipping the ones that are not set.
 */
#include "game/devmenu/ui_button_widget.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

void UIButtonWidget::Describe(engine::TypeBuilder<UIButtonWidget>& t) {
  t.Field("label", &UIButtonWidget::label);
  t.Field("button", &UIButtonWidget::button);
  t.Field("text", &UIButtonWidget::text);
}

void UIButtonWidget::Init(const std::string& labelText, const std::string& caption, engine::Delegate<void()> onClick) {
  if (engine::Text* l = label.Get()) l->SetText(labelText);
  if (engine::Text* c = text.Get()) c->SetText(caption);
  // The callback is added to those already there, so a second Init would leave the first one
  // subscribed too; call it once per row.
  if (engine::Button* b = button.Get()) b->OnClick += std::move(onClick);
}

}  // namespace game
