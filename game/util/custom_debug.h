#pragma once

#include <fmt/format.h>

#include <string_view>

namespace engine {
class Object;
}

namespace game {

// Every diagnostic of the game goes through here. Messages reach the platform log only while
// Enable() is true, which is the development-build flag: release builds log nothing.
class CustomDebug {
 public:
  static constexpr const char* DEFINE_DEBUG = "DEBUG_TARGET";

  static bool Enable();

  static void Log(std::string_view message, const engine::Object* context = nullptr);
  static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
  static void LogError(std::string_view message, const engine::Object* context = nullptr);

  // "{0}"-style formats.
  template <class... A>
  static void LogFormat(fmt::format_string<A...> format, A&&... args) {
    if (Enable()) Log(fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  static void LogWarningFormat(fmt::format_string<A...> format, A&&... args) {
    if (Enable()) LogWarning(fmt::format(format, std::forward<A>(args)...));
  }
  template <class... A>
  static void LogErrorFormat(fmt::format_string<A...> format, A&&... args) {
    if (Enable()) LogError(fmt::format(format, std::forward<A>(args)...));
  }
};

}  // namespace game
