/*
 * Advances the tweens of a scene and ends them early on request. The factory methods pack a tween
 * into a shared state, whose begin reads the starting value and whose apply writes an eased one.
 * Advance moves a state through delay, start, updates and completion, while Finish takes a
 * shortcut to the end. Both only mark a state done and the list shrinks at the end of Advance, so
 * callbacks may end tweens while it is being walked.
 */
#include "engine/anim/tween_runner.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/fadeable.h"
#include "engine/core/guarded_call.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// A curve decides its own end value: with one that ends at 0, a completed Float finishes on
// `from`, not on `to`.
float FinalEased(const detail::TweenState& s) { return s.curve ? s.curve->Evaluate(1.0f) : 1.0f; }

// A target (or written-to object) that was set and is gone ends the tween without callbacks.
bool Orphaned(const detail::TweenState& s) {
  return (s.hasGuard && !IsAlive(s.guard)) || (s.hasTarget && !s.target.Get());
}

void Guarded(const char* what, const std::function<void()>& f) {
  if (f) GuardedCall(what, nullptr, f);
}

}  // namespace

TweenRunner::~TweenRunner() {
  // Handles share the states and can outlive the runner; with done set, Finish returns at once on
  // them.
  for (auto& t : tweens_) t->done = true;
}

TweenRunner& TweenRunner::Of(Scene& scene) {
  if (auto* runner = scene.GetService<TweenRunner>()) return *runner;
  return *scene.AddService(std::make_unique<TweenRunner>(scene));
}

Tween TweenRunner::Add(std::shared_ptr<detail::TweenState> state) {
  tweens_.push_back(state);
  return Tween(std::move(state));
}

Tween TweenRunner::Float(float from, float to, float duration, std::function<void(float)> setter) {
  auto s = std::make_shared<detail::TweenState>();
  s->duration = std::max(0.0f, duration);
  s->apply = [from, to, setter = std::move(setter)](float e) {
    if (setter) setter(from + (to - from) * e);
  };
  return Add(std::move(s));
}

Tween TweenRunner::Position(Transform& transform, const glm::vec3& to, float duration, bool local) {
  auto s = std::make_shared<detail::TweenState>();
  s->duration = std::max(0.0f, duration);
  s->hasGuard = s->hasTarget = true;
  s->guard.Reset(&transform);
  s->target.Reset(&transform);
  // Shared by begin and apply. It is filled when the delay is over, so moves made during the delay
  // count.
  auto from = std::make_shared<glm::vec3>(0.0f);
  Transform* t = &transform;
  s->begin = [t, from, local] { *from = local ? t->LocalPosition() : t->Position(); };
  s->apply = [t, from, to, local](float e) {
    const glm::vec3 p = *from + (to - *from) * e;
    if (local) {
      t->SetLocalPosition(p);
    } else {
      t->SetPosition(p);
    }
  };
  return Add(std::move(s));
}

Tween TweenRunner::Alpha(IFadeable& fadeable, float to, float duration) {
  auto s = std::make_shared<detail::TweenState>();
  s->duration = std::max(0.0f, duration);
  // Without an Object there is nothing to watch, so the fadeable must then outlive the tween,
  // which writes through a raw pointer.
  if (auto* o = dynamic_cast<Object*>(&fadeable)) {
    s->hasGuard = s->hasTarget = true;
    s->guard.Reset(o);
    s->target.Reset(o);
  }
  auto from = std::make_shared<float>(0.0f);
  IFadeable* f = &fadeable;
  s->begin = [f, from] { *from = f->Alpha(); };
  s->apply = [f, from, to](float e) { f->SetAlpha(*from + (to - *from) * e); };
  return Add(std::move(s));
}

void TweenRunner::Finish(detail::TweenState& s, bool complete) {
  if (s.done) return;
  // Set before any callback, so ending the same tween from its own completion does nothing.
  s.done = true;
  if (!complete || Orphaned(s)) return;
  // Completing a tween still in its delay has to read the start first, or apply would begin from
  // zero.
  if (!s.started) {
    s.started = true;
    Guarded("tween start", s.begin);
  }
  if (s.apply) {
    const float e = FinalEased(s);
    Guarded("tween update", [&] { s.apply(e); });
  }
  Guarded("tween completion", s.onComplete);
}

int TweenRunner::KillTweensOf(const Object* target, bool complete) {
  // Null would also match tweens whose target is gone, as Get() returns null for them.
  if (!target) return 0;
  // Collect first: completions may start or kill tweens.
  std::vector<std::shared_ptr<detail::TweenState>> matched;
  for (const auto& t : tweens_)
    if (!t->done && t->hasTarget && t->target.Get() == target) matched.push_back(t);
  int ended = 0;
  for (const auto& t : matched) {
    // A completion run earlier in this loop may have ended this one, which is then not counted.
    if (t->done) continue;
    Finish(*t, complete);
    ++ended;
  }
  return ended;
}

int TweenRunner::KillAll(bool complete) {
  std::vector<std::shared_ptr<detail::TweenState>> matched;
  for (const auto& t : tweens_)
    if (!t->done) matched.push_back(t);
  int ended = 0;
  for (const auto& t : matched) {
    if (t->done) continue;
    Finish(*t, complete);
    ++ended;
  }
  return ended;
}

int TweenRunner::ActiveCount(const Object* target) const {
  int n = 0;
  for (const auto& t : tweens_)
    if (!t->done && (!target || (t->hasTarget && t->target.Get() == target))) ++n;
  return n;
}

void TweenRunner::Update() {
  const Time& time = scene_.GetTime();
  Advance(time.DeltaTime(), time.UnscaledDeltaTime());
}

void TweenRunner::Advance(float scaledDelta, float unscaledDelta) {
  // A callback that calls Advance would otherwise erase entries under the outer loop's index.
  if (advancing_) return;
  advancing_ = true;
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Hold it: a callback may add tweens and reallocate the list.
    std::shared_ptr<detail::TweenState> keep = tweens_[i];
    detail::TweenState& s = *keep;
    if (s.done) continue;
    if (Orphaned(s)) {
      s.done = true;
      continue;
    }
    s.time += s.ignoreTimeScale ? unscaledDelta : scaledDelta;
    if (s.time < s.delay) continue;
    if (!s.started) {
      s.started = true;
      Guarded("tween start", s.begin);
      if (s.done) continue;
    }
    const float local = s.time - s.delay;
    // With a delay of 0.5 and a duration of 2, a time of 1.5 gives 0.5. A zero duration is
    // complete on the first pass that reaches the end of the delay.
    const float progress = s.duration > 0 ? std::min(local / s.duration, 1.0f) : 1.0f;
    const float eased = s.curve ? s.curve->Evaluate(progress) : EvaluateEase(s.ease, progress);
    if (s.apply) Guarded("tween update", [&] { s.apply(eased); });
    if (s.done) continue;
    Guarded("tween update callback", s.onUpdate);
    if (s.done || progress < 1.0f) continue;
    s.done = true;
    Guarded("tween completion", s.onComplete);
  }
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->done; }), tweens_.end());
  advancing_ = false;
}

}  // namespace engine
