/*
 * Copies scene objects and assets. For scene objects, the template overload unwraps the root and
 * forwards to the one that instantiates it in a scene. For assets, templates and texts are rebuilt
 * directly, while other types go through the type registry, which supplies an empty asset to be
 * filled field by field. Missing input, or an asset type that cannot be created, gives null.
 */
#include "game/app/object_creator.h"

#include "engine/assets/text_asset.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace game {

engine::GameObject* ObjectCreator::CreateObject(const engine::Template* tmpl, engine::GameObject* anchor,
                                                bool shouldUsePool, bool shouldReset) {
  return tmpl ? CreateObject(tmpl->Root(), anchor, shouldUsePool, shouldReset) : nullptr;
}

engine::GameObject* ObjectCreator::CreateObject(const engine::GameObject* original, engine::GameObject* anchor, bool,
                                                bool shouldReset) {
  if (!original) return nullptr;
  // The anchor's own scene comes first, so the copy lands in the same scene as its parent; an
  // anchor in no scene falls back to the active one.
  engine::Scene* scene = anchor && anchor->GetScene() ? anchor->GetScene() : engine::Scene::Active();
  if (!scene) return nullptr;
  engine::GameObject* copy = scene->Instantiate(*original, anchor ? anchor->GetTransform() : nullptr);
  if (copy && shouldReset) {
    engine::Transform* t = copy->GetTransform();
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
    t->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
  }
  return copy;
}

std::shared_ptr<engine::Object> ObjectCreator::Create(const std::shared_ptr<engine::Object>& asset) {
  if (!asset) return nullptr;
  if (auto* tmpl = dynamic_cast<const engine::Template*>(asset.get()))
    return std::make_shared<engine::Template>(tmpl->Name(), engine::Scene::CloneDetached(*tmpl->Root()));
  if (auto* text = dynamic_cast<const engine::TextAsset*>(asset.get()))
    return std::make_shared<engine::TextAsset>(text->Name(), text->Text());
  const engine::Object& original = *asset;
  // typeid on a reference to a polymorphic object gives its dynamic type, so the concrete asset
  // class is looked up and not Object.
  const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find(std::type_index(typeid(original)));
  if (!type || !type->createAsset) return nullptr;
  std::shared_ptr<engine::Object> copy = type->createAsset();
  copy->SetName(asset->Name());
  // Walks from the concrete type up through its bases, so inherited fields are copied too. A level
  // without both casts is skipped, but the walk goes on to its base.
  for (const engine::TypeInfo* t = type; t; t = t->base) {
    if (!t->fromConstObject || !t->fromObject) continue;
    for (const auto& field : t->fields) field->Copy(t->fromConstObject(asset.get()), t->fromObject(copy.get()));
  }
  return copy;
}

}  // namespace game
