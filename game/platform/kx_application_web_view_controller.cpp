/*
 * Hands the address to the running application; without one, nothing opens and the answer is
 * false.
 */
#include "game/platform/kx_application_web_view_controller.h"

#include "engine/app/application.h"

namespace game {

bool KxApplicationWebViewController::ShowUrlInApplication(std::string_view url, std::string_view) {
  engine::Application* app = engine::Application::Current();
  return app && app->OpenUrl(url);
}

}  // namespace game
