/*
 * Runs a row that steps through a list of names. Init copies the items, settles the start index
 * and connects the buttons without reporting anything; each click then goes through Select, which
 * wraps the index, shows the item and reports it. While there are items, current stays a valid
 * index into items_, and Select relies on that.
 */
#include "game/devmenu/ui_switch_widget.h"

#include <algorithm>

#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/util/custom_debug.h"

namespace game {

void UISwitchWidget::Describe(engine::TypeBuilder<UISwitchWidget>& t) {
  t.Field("leftButton", &UISwitchWidget::leftButton);
  t.Field("rightButton", &UISwitchWidget::rightButton);
  t.Field("label", &UISwitchWidget::label);
  t.Field("selectedText", &UISwitchWidget::selectedText);
}

void UISwitchWidget::Init(const std::string& labelText, const std::vector<std::string>& items, int currentIndex,
                          engine::Delegate<void(const std::string&)> onChange) {
  if (engine::Text* l = label.Get()) l->SetText(labelText);
  items_ = items;
  onChange_ = std::move(onChange);
  const int count = static_cast<int>(items_.size());
  // Both cases only warn; the row is still set up, with the index corrected below.
  if (count == 0) {
    CustomDebug::LogWarning("developer menu: the switch \"" + labelText + "\" has no items", this);
  } else if (currentIndex < 0 || currentIndex >= count) {
    CustomDebug::LogWarning("developer menu: the switch \"" + labelText + "\" starts at " +
                                std::to_string(currentIndex) + ", outside its " + std::to_string(count) + " items",
                            this);
  }
  // An index of 7 among 3 items becomes 2, and -1 becomes 0. The empty list is handled apart
  // because std::clamp needs a lower bound no greater than the upper, and count - 1 would be -1.
  current = count == 0 ? 0 : std::clamp(currentIndex, 0, count - 1);
  if (engine::Text* t = selectedText.Get()) t->SetText(count == 0 ? std::string(NoItems) : items_[current]);
  const engine::Delegate<void()> left(this, &UISwitchWidget::LeftButton_OnClick);
  const engine::Delegate<void()> right(this, &UISwitchWidget::RightButton_OnClick);
  if (engine::Button* b = leftButton.Get()) {
    // Taking the handler off first keeps one click to one step if Init is called again.
    b->OnClick -= left;
    b->OnClick += left;
    b->SetInteractable(count > 0);
  }
  if (engine::Button* b = rightButton.Get()) {
    b->OnClick -= right;
    b->OnClick += right;
    b->SetInteractable(count > 0);
  }
}

void UISwitchWidget::LeftButton_OnClick() { Select(current - 1); }

void UISwitchWidget::RightButton_OnClick() { Select(current + 1); }

void UISwitchWidget::Select(int index) {
  const int count = static_cast<int>(items_.size());
  if (count == 0) return;
  // With 3 items, left from 0 asks for -1 and lands on 2, and right from 2 asks for 3 and lands on
  // 0. A single item lands on itself and is reported again.
  current = index < 0 ? count - 1 : (index >= count ? 0 : index);
  if (engine::Text* t = selectedText.Get()) t->SetText(items_[current]);
  onChange_(items_[current]);
}

}  // namespace game
