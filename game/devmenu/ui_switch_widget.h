#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// A row that steps through a list of items with a left and a right button, wrapping at both ends,
// and reports the item it lands on (also when it is the only one). A row without items shows
// NoItems and its buttons do nothing; a starting index outside the items is brought inside.
class UISwitchWidget final : public engine::Component {
 public:
  static constexpr const char* NoItems = "-";

  // Designer data.
  engine::Ref<engine::Button> leftButton;
  engine::Ref<engine::Button> rightButton;
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Text> selectedText;

  void Init(const std::string& labelText, const std::vector<std::string>& items, int currentIndex,
            engine::Delegate<void(const std::string&)> onChange);

  int Current() const { return current; }

  static void Describe(engine::TypeBuilder<UISwitchWidget>& t);

 private:
  void LeftButton_OnClick();
  void RightButton_OnClick();
  void Select(int index);

  std::vector<std::string> items_;
  engine::Delegate<void(const std::string&)> onChange_;
  int current = 0;
};

}  // namespace game
