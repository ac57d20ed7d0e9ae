#pragma once

#include <string>

namespace engine {

// One file of a content folder that changed, by its path from the folder's root, with '/'
// ("Resources/Palettes/Type_0.asset", "Sounds/Store.sound").
struct ContentChange {
  enum class Kind { Changed, Added, Removed };
  Kind kind = Kind::Changed;
  std::string path;

  bool operator==(const ContentChange&) const = default;
};

}  // namespace engine
