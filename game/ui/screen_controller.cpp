/*
 * Opens the asked screen at once, with no queue: it is created, placed, ordered and initialised
 * before Show, and its canvas is enabled last.
 */
#include "game/ui/screen_controller.h"

#include "engine/serialize/type_builder.h"

namespace game {

GuiBaseScreen* ScreenController::Show(GuiScreenType type, bool isImmediately,
                                      const InitializeCallback& initializeCallback) {
  const std::int32_t order = NextOrder();
  GuiBaseScreen* screen = CreateItem(type);
  // On failure the initialize callback is not passed on, so callers must check for null.
  if (!screen) return nullptr;
  PlaceOnCanvas(screen);
  screen->SetOrder(order);
  screen->BaseInitialize<GuiBaseScreen>(type, initializeCallback);
  screen->Show(isImmediately);
  if (engine::Canvas* canvas = screen->RootCanvas()) canvas->SetEnabled(true);
  return screen;
}

void ScreenController::Describe(engine::TypeBuilder<ScreenController>& t) { DescribeController(t); }

}  // namespace game
