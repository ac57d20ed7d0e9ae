/*
 * Samples a colour from keys kept in time order, and reads and writes such gradients as JSON. The
 * constructor sorts, and Evaluate relies on that order for its end checks and its scan. Read turns
 * a single colour into a one-key gradient, while Write gives a list of pairs even for one key.
 */
#include "engine/render/gradient.h"

#include <algorithm>

#include "engine/serialize/type_builder.h"

namespace engine {

Gradient::Gradient(std::vector<GradientKey> keys) : keys_(std::move(keys)) {
  // Stable, so keys that share a time keep their given order, which decides the two sides of a
  // hard step.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
  if (keys_.empty()) return Color::White();
  if (t <= keys_.front().time) return keys_.front().color;
  if (t >= keys_.back().time) return keys_.back().color;
  for (std::size_t i = 1; i < keys_.size(); ++i) {
    // The first key at or after t ends the segment: with keys at 0, 0.4 and 1, t = 0.7 blends the
    // last two by 0.3 / 0.6 = 0.5.
    if (t > keys_[i].time) continue;
    const GradientKey& a = keys_[i - 1];
    const GradientKey& b = keys_[i];
    const float span = b.time - a.time;
    return span > 0 ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
  }
  return keys_.back().color;
}

bool operator==(const Gradient& a, const Gradient& b) {
  if (a.keys_.size() != b.keys_.size()) return false;
  for (std::size_t i = 0; i < a.keys_.size(); ++i)
    if (a.keys_[i].time != b.keys_[i].time || !(a.keys_[i].color == b.keys_[i].color)) return false;
  return true;
}

void FieldTraits<Gradient>::Read(const json& v, Gradient& out, ReadContext& c) {
  // Only an array that starts with an array is a key list, so [1, 0, 0] goes to the colour reader.
  const bool list = v.is_array() && !v.empty() && v[0].is_array();
  if (!list) {
    Color single;
    FieldTraits<Color>::Read(v, single, c);
    out = Gradient::Constant(single);
    return;
  }
  std::vector<GradientKey> keys;
  for (std::size_t i = 0; i < v.size(); ++i) {
    ReadContext::Scope s(c, i);
    const json& k = v[i];
    if (!k.is_array() || k.size() != 2) c.Fail("expected a gradient key [time, colour]");
    GradientKey key;
    {
      ReadContext::Scope s0(c, std::size_t{0});
      FieldTraits<float>::Read(k[0], key.time, c);
    }
    {
      ReadContext::Scope s1(c, std::size_t{1});
      FieldTraits<Color>::Read(k[1], key.color, c);
    }
    // Equal times pass, so a file can hold a hard step.
    if (!keys.empty() && key.time < keys.back().time) c.Fail("gradient keys must be in time order");
    keys.push_back(key);
  }
  out = Gradient(std::move(keys));
}

json FieldTraits<Gradient>::Write(const Gradient& g) {
  json a = json::array();
  for (const GradientKey& k : g.Keys()) a.push_back(json::array({k.time, FieldTraits<Color>::Write(k.color)}));
  return a;
}

}  // namespace engine
