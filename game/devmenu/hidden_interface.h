#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Canvas;
}  // namespace engine

namespace game {

// While enabled on the interface's manager, the screens, the popups and the in-game overlay are not
// drawn and take no pointer: their canvases are off, those of screens and popups shown in the
// meantime too (caught before each drawing). Everything under them keeps running and hearing the
// match, so switching this off gives the interface back as it is now, not as it was made.
class HiddenInterface final : public engine::Component {
 public:
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<HiddenInterface>& t);

 private:
  void HideAll();

  std::vector<engine::Ref<engine::Canvas>> hidden;  // the canvases this switched off, to switch on again
  std::vector<engine::Canvas*> scratch;
};

}  // namespace game
