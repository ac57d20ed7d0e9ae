#pragma once

#include <string>

namespace game {

// The player's country; this platform has no lookup and answers with the maker's own.
class KxCountryCodeRegister {
 public:
  static std::string LocalPlayerCountryCode() { return "BY"; }
};

}  // namespace game
