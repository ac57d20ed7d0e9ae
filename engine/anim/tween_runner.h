#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

class IFadeable;

// The tweens of one scene, advanced once per frame after the components' Update. Tweens made
// during a frame take part from that frame's pass on (made inside a tween callback: from the next).
class TweenRunner final : public SceneService {
 public:
  explicit TweenRunner(Scene& scene) : scene_(scene) {}
  ~TweenRunner() override;

  // The scene's runner, made on first use.
  static TweenRunner& Of(Scene& scene);

  // A number from `from` to `to`; `setter` gets every updated value.
  Tween Float(float from, float to, float duration, std::function<void(float)> setter);
  // The transform's world (or local) position from where it is when the delay ends to `to`.
  // Its target is the transform; it ends quietly when the transform is destroyed.
  Tween Position(Transform& transform, const glm::vec3& to, float duration, bool local = false);
  // Opacity from its value when the delay ends to `to`. When `fadeable` is an Object it is the
  // target, and the tween ends quietly once it is destroyed.
  Tween Alpha(IFadeable& fadeable, float to, float duration);

  // Ends every tween whose target is `target`, in the order they were made; with `complete` each
  // first jumps to its end value and runs its completion. Returns how many were ended.
  int KillTweensOf(const Object* target, bool complete = false);
  int KillAll(bool complete = false);
  // Tweens neither completed nor killed (those with `target`, if given).
  int ActiveCount(const Object* target = nullptr) const;

  void Update() override;
  // Advances every tween by the given scaled and real seconds (what Update does with the frame's).
  void Advance(float scaledDelta, float unscaledDelta);

  // Ends one tween (see Tween::Kill).
  static void Finish(detail::TweenState& state, bool complete);

 private:
  Tween Add(std::shared_ptr<detail::TweenState> state);

  Scene& scene_;
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  bool advancing_ = false;
};

}  // namespace engine
