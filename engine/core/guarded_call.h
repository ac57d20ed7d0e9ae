#pragma once

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

// Errors do not cross component boundaries: a callback that throws is logged, naming `what` and the
// object it ran for, and the caller goes on. The message is only built when something was thrown.
template <class F>
void GuardedCall(const char* what, const Object* owner, F&& f) {
  auto report = [&](const char* why) {
    std::string message = what;
    if (owner) message += " of '" + owner->Name() + "'";
    Log::Error(message + " threw" + why, owner);
  };
  try {
    f();
  } catch (const std::exception& e) {
    report((std::string(": ") + e.what()).c_str());
  } catch (...) {
    report(" an unknown exception");
  }
}

}  // namespace engine
