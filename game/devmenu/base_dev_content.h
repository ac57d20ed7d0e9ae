#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/devmenu/widget.h"
#include "game/util/class_state.h"
#include "game/util/dev_menu_rows.h"

namespace game {

// What the developer menu shows: a list of row descriptors, built in code. It always begins with
// "UA button", which makes the floating button see-through (for recordings; it still drags and
// opens the panel). Held by the menu while the menu shows it; not copied, since its rows call back
// into it.
class BaseDevContent : public IDevMenuRowBuilder {
 public:
  static constexpr const char* UaButtonLabel = "UA button";
  static ClassEvent<bool> OnChangeDebugButtonVisibility;

  BaseDevContent();
  ~BaseDevContent() override;
  BaseDevContent(const BaseDevContent&) = delete;
  BaseDevContent& operator=(const BaseDevContent&) = delete;

  // In row order. An entry may be a descriptor of a kind the menu does not know, or none: the menu
  // leaves such rows out.
  const std::vector<std::shared_ptr<Widget>>& Widgets() const { return widgets; }

  virtual void ChangeUaButtonVisibility(bool isVisible);
  virtual void DevCanvas_OnDevContentEnable(bool isShowing);

  BaseDevContent& AddButtonWidget(const std::string& label, const std::string& text,
                                  engine::Delegate<void()> onClick) override;
  BaseDevContent& AddColorWidget(const std::string& label, const engine::Color& currentColor,
                                 engine::Delegate<void(const engine::Color&)> onChange) override;
  BaseDevContent& AddInputWidget(const std::string& label,
                                 engine::Delegate<void(const std::string&)> setValue) override;
  BaseDevContent& AddInputIntWidget(const std::string& label, engine::Delegate<void(int)> setValue) override;
  BaseDevContent& AddInputFloatWidget(const std::string& label, engine::Delegate<void(float)> setValue) override;
  BaseDevContent& AddSwitchWidget(const std::string& label, const std::vector<std::string>& items, int currentIndex,
                                  engine::Delegate<void(const std::string&)> onChange) override;
  BaseDevContent& AddTumblerWidget(const std::string& label, bool isOn, engine::Delegate<void(bool)> onChange) override;
  BaseDevContent& AddSeparator(const std::string& label) override;
  BaseDevContent& AddSlider(const std::string& label, float value, float minValue, float maxValue,
                            engine::Delegate<void(float)> onChange) override;
  // Any descriptor, as it is.
  BaseDevContent& Add(std::shared_ptr<Widget> widget);

 private:
  std::vector<std::shared_ptr<Widget>> widgets;
};

}  // namespace game
