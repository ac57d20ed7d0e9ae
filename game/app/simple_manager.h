#pragma once

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/deinitializable.h"
#include "game/app/initializable.h"

namespace game {

// A manager needed only sometimes: created on first request by GameManager::GetSimpleManager. It
// joins the update hub only when it implements one of the update interfaces.
class SimpleManager : public engine::Component, public IInitializable, public IDeinitializable {
 public:
  void Initialize() override;
  void Deinitialize() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<SimpleManager>& t);

 private:
  bool IsUpdatable();
  int registrations_ = 0;  // one per Initialize not yet undone
};

}  // namespace game
