/*
 * Runs frames without waiting, each reporting a fixed duration, and turns termination signals into
 * Quit.
 */
#include "engine/app/headless_platform.h"

#include "engine/app/application.h"

namespace engine {

void HeadlessPlatform::PumpEvents(Application& app) {
  if (Application::TerminationRequested()) app.Quit();
}

float HeadlessPlatform::WaitForNextFrame(Application&) { return frameDelta_; }

}  // namespace engine
