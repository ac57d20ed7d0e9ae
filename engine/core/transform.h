#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

enum class Space { World, Self };

// Told whenever a watched transform's HasChanged flag goes up, with the token it was watched with,
// so that a watcher visits what changed instead of every transform it follows. A watcher clears
// the flag once it has looked; until then further changes tell it nothing new.
class TransformWatcher {
 public:
  virtual void TransformChanged(int token) = 0;

 protected:
  ~TransformWatcher() = default;
};

// Position, rotation and scale of a GameObject, and its place in the hierarchy.
// Axes: +x right, +y up, +z forward. Euler angles are degrees applied z, then x, then y.
class Transform final : public Component {
 public:
  glm::vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  glm::quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(Euler(degrees)); }
  void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

  glm::vec3 Position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat Rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(Euler(degrees)); }
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 LossyScale() const;

  const glm::mat4& LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  // Turns +z toward the target, +y toward `up`.
  void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

  // Hierarchy.
  Transform* Parent() const;
  // worldPositionStays keeps the world pose; otherwise the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t ChildCount() const;
  Transform* GetChild(std::size_t index) const;
  // Child by name or by a "a/b/c" path below this transform.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* Root() const;
  bool IsChildOf(const Transform* ancestor) const;

  // Drawing. A moving body is drawn between its last two physics steps, so that it moves on every
  // rendered frame, while its transform keeps the pose of the last step, which gameplay reads. These
  // give where this transform is drawn (carried along by the nearest ancestor drawn off its pose);
  // a camera or a label that follows a body on screen reads them too.
  const glm::mat4& RenderMatrix() const;
  glm::vec3 RenderPosition() const { return glm::vec3(RenderMatrix()[3]); }
  glm::quat RenderRotation() const;
  // Draws this transform (and what it carries) at p, q until its pose or an ancestor's next changes.
  void SetRenderPose(const glm::vec3& p, const glm::quat& q);

  // Set whenever the pose of this transform or of an ancestor changes; cleared by whoever watches.
  bool HasChanged() const { return hasChanged_; }
  void SetHasChanged(bool changed) { hasChanged_ = changed; }
  // One watcher at a time (the scene's physics world); none to stop.
  void SetWatcher(TransformWatcher* watcher, int token) {
    watcher_ = watcher;
    watchToken_ = token;
  }
  TransformWatcher* Watcher() const { return watcher_; }
  int WatchToken() const { return watchToken_; }

  // After a move in the hierarchy: the cached world pose is stale.
  void ParentChanged() {
    dirty_ = false;
    MarkDirty();
  }

  static glm::quat Euler(const glm::vec3& degrees);
  static glm::vec3 ToEuler(const glm::quat& q);

 private:
  void MarkDirty();
  void UpdateWorld() const;
  // The nearest transform, this one or an ancestor, that was ever drawn off its pose.
  const Transform* RenderAnchor() const;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool dirty_ = true;
  bool hasChanged_ = true;
  TransformWatcher* watcher_ = nullptr;
  int watchToken_ = -1;
  bool hasRenderPose_ = false;           // drawn through renderCorrection_ until the pose next changes
  bool drawnOffPose_ = false;            // ever had a render pose: carries its descendants' drawing
  glm::mat4 renderCorrection_{1.0f};     // from the pose to where it is drawn, in world space
  mutable glm::mat4 renderWorld_{1.0f};  // the last RenderMatrix() that differed from the pose
  mutable const Transform* renderAnchor_ = nullptr;
  mutable std::uint64_t renderAnchorEpoch_ = ~std::uint64_t{0};
};

}  // namespace engine
