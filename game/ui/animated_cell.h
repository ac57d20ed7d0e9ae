#pragma once

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/ui/gui_animateable.h"

namespace game {

// One animated part of a screen or popup. Its look follows a single factor, 0 hidden and 1 shown,
// shaped by `inCurve` while showing and `outCurve` while hiding; subclasses say what the factor moves.
//
// Show from None, Hided or Hiding (or an immediate Show while Showing) starts a show; any other Show
// is already where it was asked to go and completes at once. Hide mirrors it. Tweens of the element
// finish, completion included, when its object is enabled or disabled, so whoever waits on an
// element is never left waiting (a screen's touch lock depends on it).
class AnimatedCell : public engine::Component, public IGuiAnimateable {
 public:
  AnimatedCell();

  float inDuration = 0;             // designer data, seconds
  float outDuration = 0;            // designer data, seconds
  engine::AnimationCurve inCurve;   // progress 0..1 to factor; empty passes progress through
  engine::AnimationCurve outCurve;  // progress 0..1 to the share hidden; empty passes it through

  engine::Event<IGuiAnimateable*>& OnStateChanged() override { return onStateChanged; }
  ShowingState CurrentState() const override { return currentState; }
  void SetCurrentState(ShowingState state) override;
  float InDuration() const override { return inDuration; }
  void SetInDuration(float seconds) override;
  float OutDuration() const override { return outDuration; }
  void SetOutDuration(float seconds) override;
  void Show(bool isImmediately, Callback onCompleted) override;
  void Hide(bool isImmediately, Callback onCompleted) override;

  bool IsInitialized() const { return isInitialized; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<AnimatedCell>& t);

 protected:
  // Runs once, before the first Show or Hide.
  virtual void Initialize() {}
  virtual void PlayShowAnimation(bool isImmediately, Callback onComplete);
  virtual void PlayHidesAnimation(bool isImmediately, Callback onComplete);
  // 0 hidden, 1 shown; curves may overshoot either end.
  virtual void ApplyValue(float factor) = 0;

 private:
  void EnsureInitialized();
  void PlayAnimation(float duration, bool isImmediately, bool showing, Callback onComplete);
  void ApplyIfAlive(float factor);
  void FinishTweens();

  bool isInitialized = false;
  ShowingState currentState = ShowingState::None;
  engine::Event<IGuiAnimateable*> onStateChanged;
};

}  // namespace game
