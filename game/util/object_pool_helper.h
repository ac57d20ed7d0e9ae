#pragma once

#include <functional>
#include <memory>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"

namespace game {

// Where code takes copies from pools and gives them back.
class ObjectPoolHelper {
 public:
  using PreAction = std::function<void(engine::GameObject*)>;

  // A pooled copy when the template has (or may get) a pool, else a fresh copy with its name.
  static engine::GameObject* Clone(engine::GameObject* original, bool autocreatepool = true,
                                   const PreAction& preAction = {});
  static engine::GameObject* Clone(const std::shared_ptr<engine::Template>& tmpl, bool autocreatepool = true,
                                   const PreAction& preAction = {});
  // Parks copies of the template in its pool (made when missing) until it holds `count`.
  static void Prewarm(const std::shared_ptr<engine::Template>& tmpl, int count);
  // Back to its pool, or destroyed when it does not belong to one.
  static void ReturnToPool(engine::GameObject* go);
};

}  // namespace game
