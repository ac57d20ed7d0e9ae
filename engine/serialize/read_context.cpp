/*
 * Tracks where a read stands in the JSON and completes object references once their targets can
 * exist. Scopes push and pop path elements, and Fail and Warn report the resulting path.
 * DeferReference stores a reference with its owner and position; ResolveReferences later walks to
 * each target and offers candidates to the stored callback, which decides whether the type fits.
 */
#include "engine/serialize/read_context.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/serialize/content_error.h"

namespace engine {

ReadContext::ReadContext(std::string file, AssetSource* assets) : file_(std::move(file)), assets_(assets) {}

std::string ReadContext::Path() const {
  std::string p;
  for (const std::string& part : path_) p += "/" + part;
  return p;
}

void ReadContext::Fail(const std::string& message) const { throw ContentError(file_, Path(), message); }

void ReadContext::Warn(const std::string& message) const {
  Log::Warning(file_ + ": at " + (path_.empty() ? std::string("/") : Path()) + ": " + message);
}

ReadContext::Scope::Scope(ReadContext& c, std::string_view key) : context_(c) { c.path_.emplace_back(key); }
ReadContext::Scope::Scope(ReadContext& c, std::size_t index) : context_(c) { c.path_.push_back(std::to_string(index)); }
ReadContext::Scope::~Scope() { context_.path_.pop_back(); }

void ReadContext::DeferReference(std::string path, bool wantsObject, Assign assign) {
  if (!owner_) Fail("a reference to an object (\"" + path + "\") is only possible inside a template");
  // Path() is taken now because the scopes that make it up are gone by the time the reference is
  // resolved.
  pending_.push_back({std::move(path), Path(), owner_, wantsObject, std::move(assign)});
}

bool ReadContext::Resolve(const Pending& p) const {
  std::string_view path = p.path;
  std::string_view typeName;
  // "/Panel/Icon#Image" splits into type name "Image" and path "/Panel/Icon"; the leading slash
  // then moves the start to the root and leaves "Panel/Icon" to find.
  if (auto hash = path.find('#'); hash != std::string_view::npos) {
    typeName = path.substr(hash + 1);
    path = path.substr(0, hash);
  }
  const Transform* start = p.owner->GetTransform();
  if (!path.empty() && path.front() == '/') {
    start = root_ ? root_->GetTransform() : start->Root();
    path.remove_prefix(1);
  }
  Transform* target = start->Find(path);
  if (!target) return false;
  GameObject* go = target->GetGameObject();
  // Without a type name, an object reference is offered the GameObject and then its Transform, and
  // no other component.
  if (typeName.empty() && p.wantsObject) return p.assign(go) || p.assign(target);
  const TypeInfo* wanted = nullptr;
  if (!typeName.empty()) {
    wanted = TypeRegistry::Instance().Find(typeName);
    // "Transform" may be absent from the registry; the loop below then recognises it by pointer
    // instead of by type.
    if (!wanted && typeName != "Transform") return false;
  }
  for (const auto& c : go->Components()) {
    if (wanted) {
      const Component& component = *c;
      const TypeInfo* actual = TypeRegistry::Instance().Find(std::type_index(typeid(component)));
      if (!actual || !actual->IsA(wanted)) continue;
    } else if (typeName == "Transform" && c.get() != go->GetTransform()) {
      continue;
    }
    // Candidates come in component order, so with several matches the first one the callback
    // accepts wins.
    if (p.assign(c.get())) return true;
  }
  return false;
}

void ReadContext::ResolveReferences() {
  for (const Pending& p : pending_) {
    if (!Resolve(p)) {
      throw ContentError(file_, p.jsonPath, "dangling reference \"" + p.path + "\" (from '" + p.owner->Name() + "')");
    }
  }
  pending_.clear();
}

}  // namespace engine
