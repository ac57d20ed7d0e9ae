#pragma once

#include <memory>

#include "engine/assets/scriptable_object.h"
#include "engine/assets/template.h"
#include "engine/render/material.h"
#include "engine/serialize/type_builder.h"

namespace game {

// What a skin gives a character: a hat and a body material.
class SkinInfo final : public engine::ScriptableObject {
 public:
  std::shared_ptr<engine::Template> hatPrefab;
  std::shared_ptr<engine::Material> material;

  const std::shared_ptr<engine::Template>& HatPrefab() const { return hatPrefab; }
  const std::shared_ptr<engine::Material>& Material() const { return material; }

  static void Describe(engine::TypeBuilder<SkinInfo>& t) {
    t.Field("hatPrefab", &SkinInfo::hatPrefab);
    t.Field("material", &SkinInfo::material);
  }
};

}  // namespace game
