#pragma once

#include <memory>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

// Makes scene objects from templates, and plain copies of assets.
class ObjectCreator {
 public:
  // A copy of the template under `anchor` (a root of the active scene when none). With shouldReset
  // the copy sits at local position zero, identity rotation and scale one. shouldUsePool has no
  // effect: the copy is always a fresh one.
  static engine::GameObject* CreateObject(const engine::Template* tmpl, engine::GameObject* anchor, bool shouldUsePool,
                                          bool shouldReset);
  static engine::GameObject* CreateObject(const engine::GameObject* original, engine::GameObject* anchor,
                                          bool shouldUsePool, bool shouldReset);
  template <class T>
  static T* CreateObject(const engine::Template* tmpl, engine::GameObject* anchor, bool shouldUsePool,
                         bool shouldReset) {
    engine::GameObject* copy = CreateObject(tmpl, anchor, shouldUsePool, shouldReset);
    return copy ? copy->GetComponent<T>() : nullptr;
  }

  // A plain copy of an asset: a template with a copied prototype, a text, or a registered asset type
  // with its designer fields copied. None for assets of unregistered types.
  static std::shared_ptr<engine::Object> Create(const std::shared_ptr<engine::Object>& asset);
  template <class T>
  static std::shared_ptr<T> Create(const std::shared_ptr<T>& asset) {
    return std::dynamic_pointer_cast<T>(Create(std::static_pointer_cast<engine::Object>(asset)));
  }
};

}  // namespace game
