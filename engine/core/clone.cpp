// Cloning of object trees: Scene::CloneDetached.
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace engine {

namespace {

// Pairs a source component with its copy and registered type, so that the second pass can fill in
// the fields without walking the trees again.
struct ClonedComponent {
  const Component* source;
  Component* copy;
  const TypeInfo* type;
};

// First pass: copies the objects and adds components whose registered fields are not yet copied.
// The table receives each original with its copy, and comps collects the work for the second pass.
std::unique_ptr<GameObject> CopyTree(const GameObject& src, RemapTable& table, std::vector<ClonedComponent>& comps) {
  auto copy = std::make_unique<GameObject>(src.Name());
  copy->SetActive(src.ActiveSelf());
  copy->SetLayer(src.Layer());
  copy->SetTag(src.Tag());
  const Transform* st = src.GetTransform();
  Transform* ct = copy->GetTransform();
  ct->SetLocalPositionAndRotation(st->LocalPosition(), st->LocalRotation());
  ct->SetLocalScale(st->LocalScale());
  table.Add(&src, copy.get());
  table.Add(st, ct);
  const TypeRegistry& registry = TypeRegistry::Instance();
  for (const auto& c : src.Components()) {
    // The new object already has a transform, which was filled in above.
    if (c.get() == st) continue;
    const Component& component = *c;
    const TypeInfo* type = registry.Find(std::type_index(typeid(component)));
    if (!type || !type->addComponent) {
      Log::Error("Instantiate: component of unregistered type " + std::string(typeid(component).name()) + " on '" +
                 src.Name() + "' is not copied");
      continue;
    }
    Component* cc = type->addComponent(*copy);
    cc->SetName(c->Name());
    cc->SetEnabled(c->Enabled());
    table.Add(c.get(), cc);
    comps.push_back({c.get(), cc, type});
  }
  for (std::size_t i = 0; i < src.ChildCount(); ++i) {
    copy->AppendDetachedChild(CopyTree(*src.GetChild(i), table, comps));
  }
  return copy;
}

}  // namespace

std::unique_ptr<GameObject> Scene::CloneDetached(const GameObject& original) {
  RemapTable table;
  std::vector<ClonedComponent> comps;
  std::unique_ptr<GameObject> root = CopyTree(original, table, comps);
  // Second pass, once every copy exists: field values, with references into the tree remapped.
  for (const ClonedComponent& cc : comps) {
    // Walks from the component's own type up through its bases, since each level lists its own
    // fields and needs the pointer converted to that level.
    for (const TypeInfo* t = cc.type; t; t = t->base) {
      const void* from = t->fromConstObject(cc.source);
      void* to = t->fromObject(cc.copy);
      for (const auto& f : t->fields) {
        // Copy must come first: it brings over the source's value, and Remap then redirects
        // references in it to the copies.
        f->Copy(from, to);
        f->Remap(to, table);
      }
    }
  }
  return root;
}

}  // namespace engine
