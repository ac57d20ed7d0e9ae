/*
 * Keeps keyframes sorted by time and interpolates between the two that surround a given time. The
 * constructor sorts and AddKey inserts in place, and the binary search in Evaluate depends on that
 * order. Read collects its keys in a local list and hands them to the constructor, while Write
 * emits the four-number form of a key.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/serialize/field_traits.h"
#include "engine/serialize/type_builder.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // A stable sort keeps keys of equal time in the order given, so a jump made of two keys at one
  // time keeps its direction.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // From (0, 1) to (2, 5) the slope is 2, and Evaluate(1) gives 3, on the straight line. Equal
  // times get slope 0 instead of a division by zero.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
  // A key whose time is already present goes after the existing ones, as in the constructor's
  // stable sort.
  auto it =
      std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (keys_.size() == 1 || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // This finds the first key later than the time. Where two keys share exactly that time, the
  // later one becomes k0 and its value is returned.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *it;
  const Keyframe& k0 = *(it - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  // Tested before the arithmetic, because a zero weight times an infinite tangent would give NaN.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Tangents are slopes per unit of time, so their weights are scaled by dt below. With zero
  // tangents and values 0 to 1, a quarter of the way (s = 0.25) yields 0.15625.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

bool operator==(const Keyframe& a, const Keyframe& b) {
  return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
}

bool operator==(const AnimationCurve& a, const AnimationCurve& b) { return a.keys_ == b.keys_; }

void FieldTraits<AnimationCurve>::Read(const json& v, AnimationCurve& out, ReadContext& c) {
  const json* keys = &v;
  if (v.is_object()) {
    if (!v.contains("keys") || v.size() != 1) c.Fail("expected a curve {\"keys\": [...]}");
    keys = &v["keys"];
  }
  if (!keys->is_array()) detail::WrongKind(*keys, "a list of curve keys", c);
  std::vector<Keyframe> result;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    ReadContext::Scope s(c, i);
    const json& k = (*keys)[i];
    Keyframe key;
    if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
      // The two-number form leaves both tangents at 0, so the curve is flat at that key.
      float f[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < k.size(); ++j) {
        ReadContext::Scope s2(c, j);
        FieldTraits<float>::Read(k[j], f[j], c);
      }
      key = {f[0], f[1], f[2], f[3]};
    } else if (k.is_object()) {
      // Fields left out of the object keep the zero defaults of Keyframe.
      for (auto it = k.begin(); it != k.end(); ++it) {
        ReadContext::Scope s2(c, it.key());
        float* target = it.key() == "time"         ? &key.time
                        : it.key() == "value"      ? &key.value
                        : it.key() == "inTangent"  ? &key.inTangent
                        : it.key() == "outTangent" ? &key.outTangent
                                                   : nullptr;
        if (!target) c.Fail("unknown curve key field \"" + it.key() + "\"");
        FieldTraits<float>::Read(it.value(), *target, c);
      }
    } else {
      c.Fail("expected a curve key [time, value] or [time, value, inTangent, outTangent]");
    }
    // Equal times pass, since two keys at one time describe a jump.
    if (!result.empty() && key.time < result.back().time) c.Fail("curve keys must be in time order");
    result.push_back(key);
  }
  out = AnimationCurve(std::move(result));
}

json FieldTraits<AnimationCurve>::Write(const AnimationCurve& v) {
  json a = json::array();
  for (const Keyframe& k : v.Keys()) a.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
  return a;
}

}  // namespace engine
