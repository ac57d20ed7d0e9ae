/*
 * Lets callers such as KxSystemPopupManager::CheckText localize a text without knowing who
 * implements it.
 */
#pragma once

#include <string>
#include <string_view>

namespace game {

class ILocalizationManager {
 public:
  virtual ~ILocalizationManager() = default;
  virtual std::string LocalizedStringOrSource(std::string_view source) = 0;
};

}  // namespace game
