#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every weak reference to it; cleared when the object dies.
struct Anchor {
  Object* object = nullptr;
};
}  // namespace detail

// Base of everything that lives in the scene or the asset database: a name and an instance id.
class Object {
 public:
  explicit Object(std::string name = {});
  virtual ~Object();

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::int64_t GetInstanceID() const { return instanceId_; }

  // True once Destroy was called on this object (or on what owns it), before the deferred
  // destruction happens.
  virtual bool IsDestroyPending() const { return destroyPending_; }

  const std::shared_ptr<detail::Anchor>& GetAnchor() const { return anchor_; }

 protected:
  void MarkDestroyPending() { destroyPending_ = true; }
  friend class Scene;

 private:
  std::string name_;
  std::int64_t instanceId_;
  bool destroyPending_ = false;
  std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace engine
