#pragma once

#include <functional>

#include "game/app/gui_screen_type.h"
#include "game/ui/gui_base_global_item.h"

namespace game {

// A full-screen item: the start, in-game and result screens derive from it.
class GuiBaseScreen : public GuiBaseGlobalItem<GuiBaseScreen> {
 public:
  GuiScreenType ScreenType() const { return screenType; }

  // Records the type, runs OnInitialize, then hands the screen to the callback as a TS (none when
  // it is not one).
  template <class TS>
  void BaseInitialize(GuiScreenType type, const std::function<void(TS*)>& initializeCallback) {
    screenType = type;
    OnInitialize();
    if (initializeCallback) initializeCallback(dynamic_cast<TS*>(this));
  }

  static void Describe(engine::TypeBuilder<GuiBaseScreen>& t);

 protected:
  // Runs while the screen is being created, before it starts showing.
  virtual void OnInitialize() {}

 private:
  GuiScreenType screenType = GuiScreenType::None;
};

}  // namespace game
