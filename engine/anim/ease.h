#pragma once

#include <array>

#include "engine/core/enum_names.h"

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

constexpr auto EnumEntries(Ease) {
  return std::array{
      EnumEntry<Ease>{"Linear", Ease::Linear},         EnumEntry<Ease>{"InSine", Ease::InSine},
      EnumEntry<Ease>{"OutSine", Ease::OutSine},       EnumEntry<Ease>{"InOutSine", Ease::InOutSine},
      EnumEntry<Ease>{"InQuad", Ease::InQuad},         EnumEntry<Ease>{"OutQuad", Ease::OutQuad},
      EnumEntry<Ease>{"InOutQuad", Ease::InOutQuad},   EnumEntry<Ease>{"InCubic", Ease::InCubic},
      EnumEntry<Ease>{"OutCubic", Ease::OutCubic},     EnumEntry<Ease>{"InOutCubic", Ease::InOutCubic},
      EnumEntry<Ease>{"InQuart", Ease::InQuart},       EnumEntry<Ease>{"OutQuart", Ease::OutQuart},
      EnumEntry<Ease>{"InOutQuart", Ease::InOutQuart}, EnumEntry<Ease>{"InExpo", Ease::InExpo},
      EnumEntry<Ease>{"OutExpo", Ease::OutExpo},       EnumEntry<Ease>{"InOutExpo", Ease::InOutExpo},
      EnumEntry<Ease>{"InBack", Ease::InBack},         EnumEntry<Ease>{"OutBack", Ease::OutBack},
      EnumEntry<Ease>{"InOutBack", Ease::InOutBack},   EnumEntry<Ease>{"OutElastic", Ease::OutElastic},
      EnumEntry<Ease>{"InBounce", Ease::InBounce},     EnumEntry<Ease>{"OutBounce", Ease::OutBounce},
  };
}

// Quick start, gentle stop: reads well for UI moves and fades that set no easing of their own.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// `t` is clamped to 0..1.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
