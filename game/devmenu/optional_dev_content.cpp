/*
 * Lays out the standard rows in their fixed order and ties each to a virtual handler that the
 * derived menu implements.
 */
#include "game/devmenu/optional_dev_content.h"

namespace game {

OptionalDevContent::OptionalDevContent(std::vector<std::string> backgroundNames, int index, engine::Color color)
    : backgrounds(std::move(backgroundNames)), currentIndex(index), currentColor(color) {
  // The handlers are pure virtual here, so binding them is fine but calling one must wait until
  // the derived object is constructed.
  AddButtonWidget("Unlock all", "UNLOCK", engine::Delegate<void()>(this, &OptionalDevContent::OnUnlockAll));
  AddTumblerWidget(UiUxLabel, true, engine::Delegate<void(bool)>(this, &OptionalDevContent::OnChangeUIUX));
  AddSwitchWidget("Background", backgrounds, currentIndex,
                  engine::Delegate<void(const std::string&)>(this, &OptionalDevContent::OnChangeBackground));
  AddColorWidget("BackgroundColor", currentColor,
                 engine::Delegate<void(const engine::Color&)>(this, &OptionalDevContent::OnChangeBackgroundColor));
  AddSeparator(GameSettingsLabel);
}

}  // namespace game
