#pragma once

#include <vector>

#include "engine/core/color.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

struct GradientKey {
  float time = 0;
  Color color;
};

// Colour (alpha included) over 0..1, linear between keys, held outside them. No keys is white.
class Gradient {
 public:
  Gradient() = default;
  explicit Gradient(std::vector<GradientKey> keys);
  static Gradient Constant(Color c) { return Gradient({{0, c}}); }
  static Gradient Between(Color a, Color b) { return Gradient({{0, a}, {1, b}}); }

  Color Evaluate(float t) const;
  const std::vector<GradientKey>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  friend bool operator==(const Gradient& a, const Gradient& b);

 private:
  std::vector<GradientKey> keys_;
};

// A colour (one key), or a list of [time, colour] pairs in time order: [[0, "#FFFFFF"], [1, "#FFFFFF00"]].
template <>
struct FieldTraits<Gradient> {
  static void Read(const json& v, Gradient& out, ReadContext& c);
  static json Write(const Gradient& g);
};

}  // namespace engine
