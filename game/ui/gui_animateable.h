#pragma once

#include <functional>

#include "engine/core/event.h"
#include "game/ui/showing_state.h"

namespace game {

// An element of a screen or popup that animates in and out (moves, fades, scales).
class IGuiAnimateable {
 public:
  using Callback = std::function<void()>;

  virtual ~IGuiAnimateable() = default;

  // Raised with the element when CurrentState is set to a new value from outside.
  virtual engine::Event<IGuiAnimateable*>& OnStateChanged() = 0;
  virtual ShowingState CurrentState() const = 0;
  virtual void SetCurrentState(ShowingState state) = 0;
  virtual float InDuration() const = 0;
  virtual void SetInDuration(float seconds) = 0;
  virtual float OutDuration() const = 0;
  virtual void SetOutDuration(float seconds) = 0;
  // `onCompleted` runs once the element is shown (hidden), also when it already was.
  virtual void Show(bool isImmediately, Callback onCompleted) = 0;
  virtual void Hide(bool isImmediately, Callback onCompleted) = 0;
};

}  // namespace game
