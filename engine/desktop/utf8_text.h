#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text that crosses to something that takes UTF-8 only (the session bus aborts the process on
// anything else; JSON has no other form).
class Utf8Text {
 public:
  // Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
  // no surrogates, nothing above U+10FFFF.
  static bool IsValid(std::string_view text);
  // `text` with every byte that is not part of a well-formed sequence replaced by U+FFFD.
  static std::string Repaired(std::string_view text);
};

}  // namespace engine
