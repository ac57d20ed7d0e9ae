/*
 * Builds a detached tree of game objects from a JSON node and wraps it in a Template. Each node's
 * object is created, or cloned from a nested template, before its common values, components and
 * children are applied in that order, so overrides always land on a complete copy. Scopes opened
 * on the ReadContext follow the position in the JSON while values are read. References are
 * resolved once, after the whole tree stands.
 */
#include "engine/assets/template.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/serialize/field_traits.h"
#include "engine/serialize/json_fields.h"
#include "engine/serialize/type_builder.h"

namespace engine {

namespace {

class TemplateBuilder {
 public:
  // `database` may be null: plain nodes can still be built, but a nested template is an error and
  // no values set for the run are applied.
  TemplateBuilder(ReadContext& context, AssetDatabase* database) : context_(context), database_(database) {}

  // The root is at depth 0, so a node at depth 64 is accepted and one at 65 fails. `defaultName`
  // serves only nodes without a template; a nested copy starts with the name it was cloned with.
  std::unique_ptr<GameObject> BuildNode(const json& node, const std::string& defaultName, int depth) {
    if (depth > kMaxTemplateDepth) context_.Fail(TooDeep());
    if (!node.is_object()) detail::WrongKind(node, "an object node", context_);
    // Members are checked before anything is built, so a misspelt "childs" is an error instead of
    // a silently missing part of the tree.
    for (auto it = node.begin(); it != node.end(); ++it) {
      static const char* const known[] = {"name",      "active",     "layer",    "tag",
                                          "transform", "components", "children", "template"};
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) {
        ReadContext::Scope s(context_, it.key());
        context_.Fail("unknown node member \"" + it.key() +
                      "\" (expected name, active, layer, tag, transform, components, children or template)");
      }
    }
    std::unique_ptr<GameObject> go;
    const bool nested = node.contains("template");
    if (nested) {
      ReadContext::Scope s(context_, "template");
      go = Nested(node["template"]);
      // The clone brings levels of its own that BuildNode did not count. At depth 60, a template
      // of height 4 just fits, as 64, and one of height 5 fails.
      if (depth + Height(*go) > kMaxTemplateDepth) context_.Fail(TooDeep());
    } else {
      go = std::make_unique<GameObject>(defaultName);
    }
    if (depth == 0) context_.SetTemplateRoot(go.get());
    ApplyCommon(*go, node);
    if (node.contains("components")) {
      ReadContext::Scope s(context_, "components");
      // `nested` lets entries edit the components that came with the clone; on a plain node every
      // entry adds one.
      ReadComponents(*go, node["components"], nested);
    }
    if (node.contains("children")) {
      ReadContext::Scope s(context_, "children");
      const json& children = node["children"];
      if (!children.is_array()) detail::WrongKind(children, "a list of child nodes", context_);
      for (std::size_t i = 0; i < children.size(); ++i) {
        ReadContext::Scope si(context_, i);
        // Children listed here join those the nested template brought; they do not replace or edit
        // them.
        go->AppendDetachedChild(BuildNode(children[i], "GameObject", depth + 1));
      }
    }
    return go;
  }

 private:
  static std::string TooDeep() {
    return "the object tree nests deeper than " + std::to_string(kMaxTemplateDepth) + " levels";
  }
  // Levels below `go` (0 for a leaf); bounded, since every template was checked when it loaded.
  static int Height(const GameObject& go) {
    int h = 0;
    for (std::size_t i = 0; i < go.ChildCount(); ++i) h = std::max(h, 1 + Height(*go.GetChild(i)));
    return h;
  }

  std::unique_ptr<GameObject> Nested(const json& path) {
    if (!path.is_string()) detail::WrongKind(path, "a template path", context_);
    if (!database_) context_.Fail("nested templates cannot be read here");
    const std::string p = path.get<std::string>();
    // An asset of another type at this path also gives null here, and so the same "not found"
    // error.
    auto tmpl = std::dynamic_pointer_cast<Template>(database_->LoadForCopy(p));
    if (!tmpl) context_.Fail("template \"" + p + "\" not found");
    // Overrides are written to a clone, so the loaded template and other copies of it stay as they
    // are.
    return Scene::CloneDetached(*tmpl->Root());
  }

  // A member that is absent leaves its value alone: the default on a new object, the template's
  // own on a nested copy.
  void ApplyCommon(GameObject& go, const json& node) {
    if (node.contains("name")) {
      ReadContext::Scope s(context_, "name");
      std::string name;
      FieldTraits<std::string>::Read(node["name"], name, context_);
      go.SetName(name);
      // The transform holds a name of its own, which has to be kept the same as the object's.
      go.GetTransform()->SetName(name);
    }
    if (node.contains("active")) {
      ReadContext::Scope s(context_, "active");
      bool active = true;
      FieldTraits<bool>::Read(node["active"], active, context_);
      go.SetActive(active);
    }
    if (node.contains("layer")) {
      ReadContext::Scope s(context_, "layer");
      int layer = 0;
      FieldTraits<int>::Read(node["layer"], layer, context_);
      if (layer < 0 || layer > 31) context_.Fail("layer must be 0..31");
      go.SetLayer(layer);
    }
    if (node.contains("tag")) {
      ReadContext::Scope s(context_, "tag");
      std::string tag;
      FieldTraits<std::string>::Read(node["tag"], tag, context_);
      go.SetTag(tag);
    }
    if (node.contains("transform")) {
      ReadContext::Scope s(context_, "transform");
      const json& t = node["transform"];
      if (!t.is_object()) detail::WrongKind(t, "an object {position, rotation, scale}", context_);
      Transform* tr = go.GetTransform();
      for (auto it = t.begin(); it != t.end(); ++it) {
        ReadContext::Scope sk(context_, it.key());
        if (it.key() == "position") {
          glm::vec3 p;
          FieldTraits<glm::vec3>::Read(it.value(), p, context_);
          tr->SetLocalPosition(p);
        } else if (it.key() == "rotation") {
          glm::quat q;
          FieldTraits<glm::quat>::Read(it.value(), q, context_);
          tr->SetLocalRotation(q);
        } else if (it.key() == "scale") {
          glm::vec3 sc;
          // One number scales evenly: 2 becomes (2, 2, 2).
          if (it.value().is_number()) {
            float u = 1;
            FieldTraits<float>::Read(it.value(), u, context_);
            sc = glm::vec3(u);
          } else {
            FieldTraits<glm::vec3>::Read(it.value(), sc, context_);
          }
          tr->SetLocalScale(sc);
        } else {
          context_.Fail("unknown transform member \"" + it.key() + "\" (expected position, rotation or scale)");
        }
      }
    }
  }

  void ReadComponents(GameObject& go, const json& list, bool overrideExisting) {
    if (!list.is_array()) detail::WrongKind(list, "a list of components", context_);
    const TypeRegistry& registry = TypeRegistry::Instance();
    // Holds each component that an entry has edited or added, so that no later entry picks it
    // again.
    std::vector<const Component*> edited;
    for (std::size_t i = 0; i < list.size(); ++i) {
      ReadContext::Scope si(context_, i);
      const json& entry = list[i];
      if (!entry.is_object()) detail::WrongKind(entry, "a component object", context_);
      if (!entry.contains("type") || !entry["type"].is_string())
        context_.Fail("a component needs \"type\": the name of a component type");
      const std::string typeName = entry["type"].get<std::string>();
      const TypeInfo* type = registry.Find(typeName);
      // A registered type is not enough: it must be a component and have a function that adds it
      // to an object.
      if (!type || type->kind != TypeInfo::Kind::Component || !type->addComponent) {
        ReadContext::Scope st(context_, "type");
        context_.Fail(typeName == "Transform" ? std::string("the transform is set with the node's \"transform\"")
                                              : "unknown component type \"" + typeName + "\"");
      }
      Component* component = nullptr;
      if (overrideExisting) {
        // Each nested component is edited by one entry at most: reading one twice would replace
        // lists whose elements the first read's pending references point into.
        for (const auto& c : go.Components()) {
          const Component& candidate = *c;
          const TypeInfo* actual = registry.Find(std::type_index(typeid(candidate)));
          // IsA lets an entry that names a base type edit a component derived from it. With two
          // Walkers in the clone, the first "Walker" entry takes the first, the second finds that
          // one in `edited` and takes the next, and a third finds none and adds a component.
          if (actual && actual->IsA(type) && std::find(edited.begin(), edited.end(), c.get()) == edited.end()) {
            component = c.get();
            break;
          }
        }
      }
      if (!component) component = go.AddComponent(*type);
      edited.push_back(component);
      if (entry.contains("enabled")) {
        ReadContext::Scope se(context_, "enabled");
        bool enabled = true;
        FieldTraits<bool>::Read(entry["enabled"], enabled, context_);
        component->SetEnabled(enabled);
      }
      // Looked up again from the object itself, since a matched component may be of a type derived
      // from the entry's. Its derived fields can then be set as well.
      const TypeInfo* actual = registry.Find(std::type_index(typeid(*component)));
      context_.SetOwner(&go);
      // "type" and "enabled" are named here because they were dealt with above and are not fields
      // of the component.
      ReadObjectFields(*actual, *component, entry, context_, {"type", "enabled"});
      // Values set for the run win over the template's (and over those of a template it nests).
      if (database_ && database_->Overrides().Touches(*actual))
        database_->Overrides().ApplyTo(*actual, *component, database_);
    }
  }

  ReadContext& context_;
  AssetDatabase* database_;
};

}  // namespace

Template::Template(std::string name, std::unique_ptr<GameObject> root)
    : Object(std::move(name)), root_(std::move(root)) {}

std::shared_ptr<Template> Template::FromJson(std::string name, const json& value, ReadContext& context,
                                             AssetDatabase* database) {
  TemplateBuilder builder(context, database);
  // The root falls back on the template's name when its node gives none. If reading fails, the
  // unique_ptr frees what was built.
  std::unique_ptr<GameObject> root = builder.BuildNode(value, name, 0);
  // Has to wait for the whole tree, as a component may refer to an object that comes later in the
  // JSON.
  context.ResolveReferences();
  return std::make_shared<Template>(std::move(name), std::move(root));
}

}  // namespace engine
