/*
 * Stores the local pose as the source of truth and derives the world pose on demand. Local setters
 * mark the subtree stale, and the first world read rebuilds it, ancestors first; world setters
 * convert into the parent's space and go through the local ones. A dirty transform thus has only
 * dirty descendants, which lets the marking walk stop early. Drawing may add a world-space
 * correction, taken from the nearest transform up the chain that was ever drawn off its pose.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

// Maps into 0 to just under 360: -90 gives 270, 725 gives 5. Adding 360 to a tiny negative such as
// -0.00001 rounds to 360 in float, so the top end is folded to 0.
float NormalizeDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 359.9999f) d = 0;
  return d;
}
}  // namespace

glm::quat Transform::Euler(const glm::vec3& degrees) {
  const glm::vec3 r = degrees * kDegToRad;
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor turns a vector first. ToEuler takes this exact product apart, so the two
  // must change together.
  return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; the rotation is Ry * Rx * Rz.
  const float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
  // Rounding can carry the sine slightly past 1, where asin gives NaN.
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {
    // Near x = 90 or -90 degrees, y and z turn about the same axis and only their combination can
    // be recovered, so y takes it all: (90, 30, 10) comes back as about (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {NormalizeDegrees(x * kRadToDeg), NormalizeDegrees(y * kRadToDeg), NormalizeDegrees(z * kRadToDeg)};
}

void Transform::MarkDirty() {
  hasRenderPose_ = false;
  // A dirty and flagged transform's descendants are dirty and flagged already (and drawn at their
  // pose); one a watcher cleared without reading its pose is still dirty and must be flagged again.
  if (dirty_ && hasChanged_) return;
  dirty_ = true;
  if (!hasChanged_) {
    hasChanged_ = true;
    if (watcher_) watcher_->TransformChanged(watchToken_);
  }
  GameObject* go = GetGameObject();
  for (const auto& child : go->children_) child->GetTransform()->MarkDirty();
}

// Recurses up through the parent's getters, so the ancestors are clean before this is. Under an
// unrotated parent at x = 10 with scale 2, a local x of 3 lands at 16.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (Transform* p = Parent()) {
    world_ = p->LocalToWorldMatrix() * local;
    // Kept apart from the matrix, whose axes also carry scale.
    worldRotation_ = p->Rotation() * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  // Gets MarkDirty past its early return, so the children are visited even if this transform was
  // already dirty and flagged. The other local setters and SetParent do the same.
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}

const glm::mat4& Transform::RenderMatrix() const {
  const Transform* anchor = RenderAnchor();
  if (!anchor || !anchor->hasRenderPose_) return LocalToWorldMatrix();
  // The returned reference points at this member, which the next corrected call on the same
  // transform overwrites.
  renderWorld_ = anchor->renderCorrection_ * LocalToWorldMatrix();
  return renderWorld_;
}

glm::quat Transform::RenderRotation() const {
  const Transform* anchor = RenderAnchor();
  if (anchor && anchor->hasRenderPose_) return glm::quat_cast(glm::mat3(anchor->renderCorrection_)) * Rotation();
  return Rotation();
}

void Transform::SetRenderPose(const glm::vec3& p, const glm::quat& q) {
  const glm::vec3 position = Position();
  const glm::quat rotation = Rotation();  // both leave the world pose clean, so the next change clears this
  // Read right to left: position to the origin, turn by the difference in rotation, out to p. With
  // no turn, a body at x = 2 drawn at 1.5 shifts all it carries by -0.5.
  renderCorrection_ = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(glm::normalize(q) * glm::inverse(rotation)) *
                      glm::translate(glm::mat4(1.0f), -position);
  hasRenderPose_ = true;
  // Needed the first time only: descendants may have cached an anchor that skips this transform,
  // and a new epoch makes them search again.
  if (!drawnOffPose_) {
    drawnOffPose_ = true;
    if (Scene* s = GetGameObject()->GetScene()) s->NoteHierarchyChange();
  }
}

// The cached answer, which may be null, holds while the scene's hierarchy epoch stands still.
// Without a scene there is no epoch to compare, so each call walks the ancestors.
const Transform* Transform::RenderAnchor() const {
  const Scene* s = GetGameObject()->GetScene();
  if (s && renderAnchorEpoch_ == s->HierarchyEpoch()) return renderAnchor_;
  const Transform* anchor = nullptr;
  for (const Transform* t = this; t && !anchor; t = t->Parent())
    if (t->drawnOffPose_) anchor = t;
  renderAnchor_ = anchor;
  renderAnchorEpoch_ = s ? s->HierarchyEpoch() : ~std::uint64_t{0};
  return anchor;
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }

glm::quat Transform::Rotation() const {
  UpdateWorld();
  return worldRotation_;
}

// Lengths of the matrix columns, so signs are lost: a scale of -2 reads as 2.
glm::vec3 Transform::LossyScale() const {
  const glm::mat4& m = LocalToWorldMatrix();
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

void Transform::SetPosition(const glm::vec3& p) {
  if (Transform* parent = Parent()) {
    SetLocalPosition(glm::vec3(parent->WorldToLocalMatrix() * glm::vec4(p, 1.0f)));
  } else {
    SetLocalPosition(p);
  }
}

void Transform::SetRotation(const glm::quat& q) {
  if (Transform* parent = Parent()) {
    SetLocalRotation(glm::inverse(parent->Rotation()) * q);
  } else {
    SetLocalRotation(q);
  }
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  if (Transform* parent = Parent()) {
    // Both values go in together, so the subtree is marked once.
    SetLocalPositionAndRotation(glm::vec3(parent->WorldToLocalMatrix() * glm::vec4(p, 1.0f)),
                                glm::inverse(parent->Rotation()) * q);
  } else {
    SetLocalPositionAndRotation(p, q);
  }
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  // The delta is rotated but not scaled, so its length is in world units in either space.
  SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat r = Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    SetLocalRotation(localRotation_ * r);
  } else {
    SetRotation(r * Rotation());
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  const glm::vec3 forward = target - Position();
  if (glm::dot(forward, forward) < 1e-12f) return;
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  // With `up` along the view the cross product vanishes. Looking straight up with the default
  // `up`, this fallback points the transform's +y at world +z.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

Transform* Transform::Parent() const {
  GameObject* p = GetGameObject()->parent_;
  return p ? p->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject* go = GetGameObject();
  GameObject* newParent = parent ? parent->GetGameObject() : nullptr;
  if (newParent == go->parent_) return;
  // IsChildOf counts the transform itself, so this also refuses self-parenting. A cycle would keep
  // the walks up the parents from ending.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: cannot parent '" + go->Name() + "' under its own descendant '" + newParent->Name() + "'");
    return;
  }
  if (newParent && newParent->GetScene() != go->GetScene()) {
    Log::Error("SetParent: '" + go->Name() + "' and '" + newParent->Name() + "' are not in the same scene");
    return;
  }
  glm::vec3 p{};
  glm::quat q{};
  glm::vec3 s{};
  // Must be read before the move, while the old parent still defines the world pose.
  if (worldPositionStays) {
    p = Position();
    q = Rotation();
    s = LossyScale();
  }
  go->MoveUnder(newParent);
  if (worldPositionStays) {
    if (parent) {
      const glm::vec3 ps = parent->LossyScale();
      // Fields are written directly, as the one MarkDirty below serves all three. World scale 6
      // under a parent's 2 becomes 3; a zero parent scale cannot be divided out, so the world
      // value is stored.
      localScale_ = glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
      localPosition_ = glm::vec3(parent->WorldToLocalMatrix() * glm::vec4(p, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * q);
    } else {
      localScale_ = s;
      localPosition_ = p;
      localRotation_ = q;
    }
  }
  dirty_ = false;
  MarkDirty();
}

std::size_t Transform::ChildCount() const { return GetGameObject()->children_.size(); }

Transform* Transform::GetChild(std::size_t index) const {
  const auto& c = GetGameObject()->children_;
  return index < c.size() ? c[index]->GetTransform() : nullptr;
}

// Walks one path part at a time: "arm/../leg" goes to the child arm, back here, then to leg. Empty
// parts and "." are skipped, so an empty path returns this transform. Among children of equal name
// the first wins, with no return to try the others.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current = current->Parent();
      if (!current) return nullptr;
      continue;
    }
    const Transform* next = nullptr;
    for (const auto& child : current->GetGameObject()->children_) {
      if (child->Name() == part) {
        next = child->GetTransform();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  GameObject* go = GetGameObject();
  const auto* list = go->SiblingList();
  if (!list) return 0;
  for (std::size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == go) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  GameObject* go = GetGameObject();
  auto* list = go->SiblingList();
  if (!list || list->empty()) return;
  const int from = GetSiblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  auto item = std::move((*list)[static_cast<std::size_t>(from)]);
  list->erase(list->begin() + from);
  // `to` counts positions after the removal, so the object ends exactly there: moving 0 to 2 in
  // [a, b, c] gives [b, c], then [b, c, a].
  list->insert(list->begin() + to, std::move(item));
}

// SetSiblingIndex clamps this to the last position.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Root() const {
  const Transform* t = this;
  while (Transform* p = t->Parent()) t = p;
  return const_cast<Transform*>(t);
}

// True for the transform itself, false for a null ancestor.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->Parent())
    if (t == ancestor) return true;
  return false;
}

}  // namespace engine
