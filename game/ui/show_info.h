#pragma once

#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "game/ui/gui_animateable.h"

namespace game {

// One animated element of a visual controller with its timings, in seconds.
struct ShowInfo {
  engine::Ref<IGuiAnimateable> item;
  float showDelay = 0;
  float showDuration = 0.3f;
  float hideDelay = 0;
  float hideDuration = 0.2f;

  static void Describe(engine::TypeBuilder<ShowInfo>& t) {
    t.Field("item", &ShowInfo::item);
    t.Field("showDelay", &ShowInfo::showDelay);
    t.Field("showDuration", &ShowInfo::showDuration);
    t.Field("hideDelay", &ShowInfo::hideDelay);
    t.Field("hideDuration", &ShowInfo::hideDuration);
  }
};

}  // namespace game
