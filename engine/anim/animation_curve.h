#pragma once

#include <vector>

#include "engine/serialize/serialize_fwd.h"

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
};

// A curve of keyframes with tangents, evaluated as cubic Hermite segments and clamped outside its
// first and last key. An infinite tangent holds the value of the segment's start (a step).
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Constant(float t0, float t1, float value);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Zero slopes at both ends: starts and ends gently.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  const std::vector<Keyframe>& Keys() const { return keys_; }
  // Inserts in time order.
  void AddKey(const Keyframe& key);
  bool Empty() const { return keys_.empty(); }

  friend bool operator==(const AnimationCurve&, const AnimationCurve&);

 private:
  std::vector<Keyframe> keys_;
};

bool operator==(const Keyframe& a, const Keyframe& b);

// A list of keys, each [time, value], [time, value, inTangent, outTangent] or an object with those
// names, in time order.
template <>
struct FieldTraits<AnimationCurve> {
  static void Read(const json& v, AnimationCurve& out, ReadContext& c);
  static json Write(const AnimationCurve& v);
};

}  // namespace engine
