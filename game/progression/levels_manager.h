#pragma once

#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager.h"

namespace game {

// The always-existing manager of level progression. The level cycle (persisted order, palettes,
// match flow) is built with the levels; at start-up it exists and is asked to create the first level.
class LevelsManager final : public AlwaysExistingManager<LevelsManager> {
 public:
  static constexpr const char* LevelsManagerDataKey = "LevelsManagerData";

  // Creates the next level; until levels exist there is none to create.
  void CreateLevel();
  int CreateLevelRequests() const { return createLevelRequests; }

  static void Describe(engine::TypeBuilder<LevelsManager>&) {}

 private:
  int createLevelRequests = 0;
};

}  // namespace game
