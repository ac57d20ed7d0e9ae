#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager.h"
#include "game/ui/in_game_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/screen_controller.h"

namespace game {

// The always-existing manager of the user interface: the screen, popup and in-game controllers,
// and the camera the interface renders for.
class GuiManager final : public AlwaysExistingManager<GuiManager> {
 public:
  // Designer data.
  engine::Ref<engine::Camera> uiCamera;    // none: the interface draws over everything
  std::vector<std::string> sortingLayers;  // the interface's sorting layers, back to front
  engine::Ref<PopupController> popupController;
  engine::Ref<ScreenController> screenController;
  engine::Ref<InGameController> inGameController;

  PopupController* Popups() const { return popupController.Get(); }
  ScreenController* Screens() const { return screenController.Get(); }
  InGameController* InGame() const { return inGameController.Get(); }

  void Awake() override;
  void Initialize() override;

  static void Describe(engine::TypeBuilder<GuiManager>& t);
};

}  // namespace game
