#pragma once

#include <memory>

#include "engine/app/platform.h"
#include "engine/app/platform_options.h"

namespace engine {

// The platform for the options. A window falls back to off-screen rendering when there is no
// display, and off-screen falls back to headless when there is no GL ES 3 context; each fallback is
// logged with its reason. Null only when a screenshot was asked for and nothing can draw it.
std::unique_ptr<Platform> CreatePlatform(const PlatformOptions& options);

}  // namespace engine
