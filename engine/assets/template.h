#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {

class AssetDatabase;
class ReadContext;

// A designer-made object tree: loaded once from JSON into an inactive, detached prototype; copies
// are made with Scene::Instantiate(*tmpl->Root()).
//
// JSON: {"name", "active", "layer", "tag", "transform": {"position", "rotation", "scale"},
//        "components": [{"type": "Rigidbody", "enabled": true, <fields>...}],
//        "children": [<node>..., {"template": "Props/Pile", <overrides>...}]}
// A child with "template" is a copy of that template; its name, active flag, transform and the
// fields of its components can be overridden, and children added. Override entries match the
// nested components of their type in order (the second "Walker" entry edits the second Walker);
// entries beyond those add components.
// Object trees nest at most this deep (a root's children are at depth 1), nested templates
// included; deeper content is an error rather than a stack that runs out.
inline constexpr int kMaxTemplateDepth = 64;

class Template final : public Object {
 public:
  Template(std::string name, std::unique_ptr<GameObject> root);

  const GameObject* Root() const { return root_.get(); }
  GameObject* MutableRoot() { return root_.get(); }
  // Takes the object tree of `fresh` (a new load of the same file), which gets this one's: copies
  // made from now on are of the new tree, and every holder of this template sees it.
  void SwapRoot(Template& fresh) { root_.swap(fresh.root_); }

  // Builds a template; throws ContentError on bad content.
  static std::shared_ptr<Template> FromJson(std::string name, const nlohmann::json& value, ReadContext& context,
                                            AssetDatabase* database);

 private:
  std::unique_ptr<GameObject> root_;
};

}  // namespace engine
