/*
 * Runs an on/off row: Init stores and shows the start state, and each click flips it, redraws and
 * reports it.
 */
#include "game/devmenu/ui_tumbler_widget.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace game {

void UITumblerWidget::Describe(engine::TypeBuilder<UITumblerWidget>& t) {
  t.Field("button", &UITumblerWidget::button);
  t.Field("label", &UITumblerWidget::label);
  t.Field("text", &UITumblerWidget::text);
  t.Field("face", &UITumblerWidget::face);
  t.Field("onColor", &UITumblerWidget::onColor);
  t.Field("offColor", &UITumblerWidget::offColor);
}

void UITumblerWidget::Init(const std::string& labelText, bool enabled, engine::Delegate<void(bool)> onChange) {
  if (engine::Text* l = label.Get()) l->SetText(labelText);
  isEnabled = enabled;
  onChange_ = std::move(onChange);
  // Only draws the state; the callback is not told of the starting value.
  Show();
  if (engine::Button* b = button.Get()) {
    const engine::Delegate<void()> handler(this, &UITumblerWidget::Button_OnClick);
    b->OnClick -= handler;
    b->OnClick += handler;
  }
}

void UITumblerWidget::Button_OnClick() {
  // The flip and the redraw come before the callback, so a receiver that reads IsEnabled() already
  // finds the new state.
  isEnabled = !isEnabled;
  Show();
  onChange_(isEnabled);
}

void UITumblerWidget::Show() {
  if (engine::Text* t = text.Get()) t->SetText(isEnabled ? ON : OFF);
  // Without a face graphic the two colours go unused and the text alone tells the state.
  if (engine::Graphic* g = face.Get()) g->SetColor(isEnabled ? onColor : offColor);
}

}  // namespace game
