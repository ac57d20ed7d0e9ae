/*
 * Forwards messages and their context object to the engine log in development builds and drops
 * them otherwise, asking for the build flag again on each call.
 */
#include "game/util/custom_debug.h"

#include "engine/core/log.h"

namespace game {

bool CustomDebug::Enable() { return engine::Log::IsDevelopmentBuild(); }

void CustomDebug::Log(std::string_view message, const engine::Object* context) {
  if (Enable()) engine::Log::Info(message, context);
}

void CustomDebug::LogWarning(std::string_view message, const engine::Object* context) {
  if (Enable()) engine::Log::Warning(message, context);
}

void CustomDebug::LogError(std::string_view message, const engine::Object* context) {
  if (Enable()) engine::Log::Error(message, context);
}

}  // namespace game
