#pragma once

#include <memory>

namespace game {

class BaseDevContent;
class DevCanvas;

// Puts a content on the developer overlay: the overlay is made once from the "DevCanvas" template,
// and its panel gets one row per descriptor, in order. A second call shows the new content in place
// of the old one; descriptors the panel cannot show are left out (logged) and the rest still come.
class DevMenuManager {
 public:
  // The overlay, or none (logged) when it cannot be made. The manager keeps the content while it is
  // shown.
  static DevCanvas* Initialize(std::shared_ptr<BaseDevContent> baseDevContent);
  static BaseDevContent* Content();
};

}  // namespace game
