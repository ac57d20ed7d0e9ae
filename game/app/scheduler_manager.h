#pragma once

#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager.h"

namespace game {

// The always-existing manager whose object carries the Scheduler.
class SchedulerManager final : public AlwaysExistingManager<SchedulerManager> {
 public:
  static void Describe(engine::TypeBuilder<SchedulerManager>&) {}
};

}  // namespace game
