#pragma once

#include <vector>

#include "engine/core/random.h"

namespace game {

// Weighted picks over RandomWeightable items, from the game's one random source.
class RandomUtility {
 public:
  // The first item whose running weight reaches weight-total × r, r uniform in [0, 1]; none for an
  // empty list. With every weight 0 the first item is taken.
  template <class T>
  static const T* Random(const std::vector<T>& items) {
    return Random(items, engine::Random::Shared().Value());
  }
  template <class T>
  static const T* Random(const std::vector<T>& items, float r) {
    float total = 0;
    for (const T& item : items) total += item.Weight();
    const float v = total * r;
    float running = 0;
    for (const T& item : items) {
      running += item.Weight();
      if (v <= running) return &item;
    }
    return nullptr;
  }
};

}  // namespace game
