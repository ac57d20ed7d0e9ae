/*
 * Configures, queries and ends a tween through state shared with its runner. Setters go through
 * Live, so on an empty handle or a finished tween they change nothing, yet still return the handle
 * for chaining.
 */
#include "engine/anim/tween.h"

#include <algorithm>

#include "engine/anim/tween_runner.h"
#include "engine/core/object.h"

namespace engine {

detail::TweenState* Tween::Live() const { return state_ && !state_->done ? state_.get() : nullptr; }

Tween& Tween::SetDelay(float seconds) {
  if (auto* s = Live()) s->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* s = Live()) {
    s->ease = ease;
    // Drops a curve set earlier, so the later easing call wins.
    s->curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (auto* s = Live()) s->curve = curve;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (auto* s = Live()) {
    // The flag tells a target that has since been destroyed from none being set.
    s->hasTarget = target != nullptr;
    s->target.Reset(const_cast<Object*>(target));
  }
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
  if (auto* s = Live()) s->ignoreTimeScale = ignore;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto* s = Live()) s->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* s = Live()) s->onComplete = std::move(callback);
  return *this;
}

bool Tween::IsActive() const { return Live() != nullptr; }
bool Tween::IsPlaying() const { return Live() && state_->started; }
float Tween::Duration() const { return state_ ? state_->duration : 0.0f; }

float Tween::Elapsed() const {
  if (!state_) return 0.0f;
  // The time includes the delay: 1.25 s with a delay of 0.5 gives 0.75, and 0 while still waiting.
  return std::clamp(state_->time - state_->delay, 0.0f, state_->duration);
}

void Tween::Kill(bool complete) {
  if (state_) TweenRunner::Finish(*state_, complete);
}

}  // namespace engine
