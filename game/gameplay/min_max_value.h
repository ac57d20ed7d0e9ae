/*
 * Pairs a lower and an upper bound of one type and registers them for serialization. The template
 * holds the storage, while each final class fixes T and supplies its own Describe, which passes
 * its builder down to DescribePair.
 */
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/serialize/type_builder.h"

namespace game {

// A designer-set pair of bounds. Stored as given: nothing checks that min <= max.
template <class T>
class MinMaxValue {
 public:
  MinMaxValue() = default;
  MinMaxValue(T min, T max) : minValue(min), maxValue(max) {}

  T MinValue() const { return minValue; }
  T MaxValue() const { return maxValue; }

  // Both bounds are value-initialised: a default MinMaxInt runs from 0 to 0.
  T minValue{};
  T maxValue{};

 protected:
  // S is deduced from the caller's builder, so the shared fields register under the concrete type.
  template <class S>
  static void DescribePair(engine::TypeBuilder<S>& t) {
    t.Field("minValue", &MinMaxValue<T>::minValue);
    t.Field("maxValue", &MinMaxValue<T>::maxValue);
  }
};

class MinMaxFloat final : public MinMaxValue<float> {
 public:
  using MinMaxValue::MinMaxValue;
  static void Describe(engine::TypeBuilder<MinMaxFloat>& t) { DescribePair(t); }
};

class MinMaxInt final : public MinMaxValue<int> {
 public:
  using MinMaxValue::MinMaxValue;
  static void Describe(engine::TypeBuilder<MinMaxInt>& t) { DescribePair(t); }
};

class MinMaxVector2 final : public MinMaxValue<glm::vec2> {
 public:
  using MinMaxValue::MinMaxValue;
  static void Describe(engine::TypeBuilder<MinMaxVector2>& t) { DescribePair(t); }
};

class MinMaxVector3 final : public MinMaxValue<glm::vec3> {
 public:
  using MinMaxValue::MinMaxValue;
  static void Describe(engine::TypeBuilder<MinMaxVector3>& t) { DescribePair(t); }
};

}  // namespace game
