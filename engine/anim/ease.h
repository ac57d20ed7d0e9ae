#pragma once

namespace engine {

// Easing functions over normalised time 0..1; each maps 0 to 0 and 1 to 1 (Back and Elastic
// overshoot in between).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutElastic,
  InBounce,
  OutBounce,
};

// Quick start, gentle stop: reads well for UI moves and fades that set no easing of their own.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `t` is clamped to 0..1.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
