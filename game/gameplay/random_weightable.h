#pragma once

#include <string>

#include "engine/serialize/type_builder.h"

namespace game {

// An item of a weighted choice. Weights are never negative: assigning one below 0 is ignored.
class RandomWeightable {
 public:
  virtual ~RandomWeightable() = default;

  float Weight() const { return weight; }
  void SetWeight(float value) {
    if (value >= 0) weight = value;
  }

  float weight = 0;  // designer data, at least 0

  static void Describe(engine::TypeBuilder<RandomWeightable>& t) { t.Field("weight", &RandomWeightable::weight); }
};

template <class T>
class Weightable : public RandomWeightable {
 public:
  T value{};
};

class StringWeightable final : public Weightable<std::string> {
 public:
  static void Describe(engine::TypeBuilder<StringWeightable>& t) {
    t.Base<RandomWeightable>();
    t.Field("value", &StringWeightable::value);
  }
};

}  // namespace game
