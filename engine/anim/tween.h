#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/anim/animation_curve.h"
#include "engine/anim/ease.h"
#include "engine/core/ref.h"

namespace engine {

class Object;
class TweenRunner;

namespace detail {
struct TweenState {
  float delay = 0;
  float duration = 0;
  float time = 0;  // seconds since the tween was made, delay included
  Ease ease = kDefaultEase;
  std::optional<AnimationCurve> curve;
  bool ignoreTimeScale = false;
  bool started = false;
  bool done = false;
  bool hasTarget = false;
  Ref<Object> target;  // what Kill(target) matches
  bool hasGuard = false;
  Ref<Object> guard;                       // the object `apply` writes to; the tween ends quietly when it is gone
  std::function<void()> begin;             // captures start values when the delay is over
  std::function<void(float eased)> apply;  // eased progress: 0 at the start, 1 at the end
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
};
}  // namespace detail

// A handle to one tween made by a TweenRunner. Settings chain and apply before its first update:
//   runner.Float(0, 1, 0.4f, [this](float v) { Apply(v); }).SetDelay(0.1f).SetTarget(gameObject);
// The default easing is kDefaultEase over scaled time with no delay. A handle may outlive its
// tween: once the tween has completed or been killed, every call is ignored.
class Tween {
 public:
  Tween() = default;

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // The curve maps normalised time 0..1 to the share of the way done; values above 1 overshoot.
  Tween& SetEase(const AnimationCurve& curve);
  // What KillTweensOf matches. A tween whose target has been destroyed ends quietly, without its
  // callbacks, so they never reach a dead object.
  Tween& SetTarget(const Object* target);
  // Real time instead of scaled game time.
  Tween& SetIgnoreTimeScale(bool ignore = true);
  // After every update, once the value is applied.
  Tween& OnUpdate(std::function<void()> callback);
  // Once, after the last update (or when killed with completion).
  Tween& OnComplete(std::function<void()> callback);

  // Neither completed nor killed.
  bool IsActive() const;
  // The delay is over and the value is being driven.
  bool IsPlaying() const;
  float Duration() const;
  // Seconds since the delay ended, at most the duration.
  float Elapsed() const;

  // Ends the tween; with `complete` it first jumps to its end value and runs its completion.
  void Kill(bool complete = false);

 private:
  friend class TweenRunner;
  explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}
  detail::TweenState* Live() const;

  std::shared_ptr<detail::TweenState> state_;
};

}  // namespace engine
