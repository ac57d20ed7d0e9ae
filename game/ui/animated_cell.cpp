/*
 * Runs the show and hide animations of a cell and tracks which of its states it is in. Show and
 * Hide decide whether there is anything to do, set the moving state, then play; the completion
 * calls the caller back and settles the state. Playback either jumps to the end value or runs a
 * tween whose progress passes through a curve to ApplyValue. Tweens are tied to the game object,
 * which is how enabling or disabling can finish them.
 */
#include "game/ui/animated_cell.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/anim/tween_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/serialize/type_builder.h"

namespace game {

namespace {
// Durations this close to zero count as none.
bool IsZeroDuration(float seconds) { return std::abs(seconds) <= 8 * std::numeric_limits<float>::denorm_min(); }

float EvaluateOrPass(const engine::AnimationCurve& curve, float x) { return curve.Empty() ? x : curve.Evaluate(x); }
}  // namespace

AnimatedCell::AnimatedCell()
    : inCurve(engine::AnimationCurve::Linear(0, 0, 1, 1)), outCurve(engine::AnimationCurve::Linear(0, 0, 1, 1)) {}

// Setting the present state again raises nothing. Show and Hide write the field directly and do
// not pass through here.
void AnimatedCell::SetCurrentState(ShowingState state) {
  if (state == currentState) return;
  currentState = state;
  onStateChanged.Raise(this);
}

// The sign is dropped, so -0.5 is stored as 0.5.
void AnimatedCell::SetInDuration(float seconds) { inDuration = std::abs(seconds); }
void AnimatedCell::SetOutDuration(float seconds) { outDuration = std::abs(seconds); }

void AnimatedCell::EnsureInitialized() {
  if (isInitialized) return;
  Initialize();
  // Set after Initialize returns, so IsInitialized is still false while it runs.
  isInitialized = true;
}

void AnimatedCell::Show(bool isImmediately, Callback onCompleted) {
  EnsureInitialized();
  const bool starts = currentState == ShowingState::None || currentState == ShowingState::Hided ||
                      currentState == ShowingState::Hiding || (currentState == ShowingState::Showing && isImmediately);
  if (!starts) {
    // Already shown or on its way: the caller's wish is met.
    if (onCompleted) onCompleted();
    return;
  }
  // Set before playing, because an immediate or zero-length animation completes inside the call;
  // setting it afterwards would overwrite Showed.
  currentState = ShowingState::Showing;
  engine::Ref<AnimatedCell> self(this);
  // The caller's callback runs first and still sees Showing. It may destroy the cell, so the
  // reference is looked up only after it returns.
  PlayShowAnimation(isImmediately, [self, done = std::move(onCompleted)] {
    if (done) done();
    if (AnimatedCell* cell = self.Get()) cell->currentState = ShowingState::Showed;
  });
}

// A cell in state None also starts a hide, which drives its look to 0 even though it was never
// shown.
void AnimatedCell::Hide(bool isImmediately, Callback onCompleted) {
  EnsureInitialized();
  const bool starts = currentState == ShowingState::None || currentState == ShowingState::Showing ||
                      currentState == ShowingState::Showed || (currentState == ShowingState::Hiding && isImmediately);
  if (!starts) {
    if (onCompleted) onCompleted();
    return;
  }
  currentState = ShowingState::Hiding;
  engine::Ref<AnimatedCell> self(this);
  PlayHidesAnimation(isImmediately, [self, done = std::move(onCompleted)] {
    if (done) done();
    if (AnimatedCell* cell = self.Get()) cell->currentState = ShowingState::Hided;
  });
}

void AnimatedCell::PlayShowAnimation(bool isImmediately, Callback onComplete) {
  PlayAnimation(inDuration, isImmediately, true, std::move(onComplete));
}

void AnimatedCell::PlayHidesAnimation(bool isImmediately, Callback onComplete) {
  PlayAnimation(outDuration, isImmediately, false, std::move(onComplete));
}

void AnimatedCell::PlayAnimation(float duration, bool isImmediately, bool showing, Callback onComplete) {
  engine::Scene* scene = GetScene();
  if (IsZeroDuration(duration) || isImmediately || !scene) {
    // The end value is exact here and the curves are not consulted.
    ApplyIfAlive(showing ? 1.0f : 0.0f);
    if (onComplete) onComplete();
    return;
  }
  // A running tween of the other direction keeps going; each applies its value on every update.
  engine::Ref<AnimatedCell> self(this);
  engine::TweenRunner::Of(*scene)
      .Float(
          0, 1, std::abs(duration),
          [self, showing](float x) {
            // With linear curves, progress 0.25 gives a factor of 0.25 when showing and 0.75 when
            // hiding, as the out curve measures the share already hidden.
            if (AnimatedCell* cell = self.Get())
              cell->ApplyIfAlive(showing ? EvaluateOrPass(cell->inCurve, x) : 1.0f - EvaluateOrPass(cell->outCurve, x));
          })
      .SetTarget(GetGameObject())
      .OnComplete([done = std::move(onComplete)] {
        if (done) done();
      });
}

// An object waiting to be destroyed is left as it is, though the completion still runs.
void AnimatedCell::ApplyIfAlive(float factor) {
  if (!GetGameObject() || GetGameObject()->IsDestroyPending()) return;
  ApplyValue(factor);
}

void AnimatedCell::FinishTweens() {
  // The target is the game object, not this cell, so tweens aimed at the same object by its other
  // components are finished too.
  if (engine::Scene* scene = GetScene()) engine::TweenRunner::Of(*scene).KillTweensOf(GetGameObject(), true);
}

void AnimatedCell::OnEnable() { FinishTweens(); }

// Finishing (rather than dropping) the tweens keeps every completion promise: a screen switched
// off mid-animation still reports, and its touch lock is released.
void AnimatedCell::OnDisable() { FinishTweens(); }

void AnimatedCell::Describe(engine::TypeBuilder<AnimatedCell>& t) {
  t.Field("inDuration", &AnimatedCell::inDuration);
  t.Field("outDuration", &AnimatedCell::outDuration);
  t.Field("inCurve", &AnimatedCell::inCurve);
  t.Field("outCurve", &AnimatedCell::outCurve);
}

}  // namespace game
