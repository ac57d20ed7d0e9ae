/*
 * Converts single field values between designer JSON and C++, and repoints object references after
 * a clone. The compiler picks a FieldTraits specialisation by the field's type: Read fills an
 * existing value or fails through the ReadContext, Write makes the JSON, and kinds that can hold
 * references also have Remap. Containers and records hand their elements to the traits of the
 * element type, under a ReadContext::Scope that gives an error its JSON path. References to
 * objects are only queued while reading, so the place they are read into must keep its address
 * until ReadContext::ResolveReferences has run.
 */
#pragma once

// JSON reading, writing and reference remapping of designer-data field types.
//   [SECTION] scalars and strings
//   [SECTION] enums
//   [SECTION] math types and colours
//   [SECTION] containers
//   [SECTION] references to objects and assets
//   [SECTION] plain records (types with a Describe function)

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/enum_names.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "engine/core/type_name.h"
#include "engine/serialize/read_context.h"

namespace engine {

using json = nlohmann::json;

// Declared without a body, so a field whose type has no specialisation below stops the build
// instead of being skipped at run time.
template <class T>
struct FieldTraits;

// Only declared here, because type_builder.h includes this header; a reference to it is enough for
// the concept below.
template <class T>
class TypeBuilder;

// A type describes its designer fields with `static void Describe(TypeBuilder<T>&)`.
template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
  T::Describe(b);
};

// Defined in type_builder.h. The record traits at the end of this header call it from templates,
// so its body is needed only where those are instantiated.
template <class T>
const TypeInfo& TypeOf();

namespace detail {
inline std::string KindOf(const json& v) { return v.type_name(); }
// The Read functions count on this not returning: they go on to use the value straight after the
// call, with no return of their own.
[[noreturn]] inline void WrongKind(const json& v, const char* expected, ReadContext& c) {
  c.Fail(std::string("expected ") + expected + ", got " + KindOf(v));
}
}  // namespace detail

// Whether values of a type can hold references that cloning must remap.
template <class T>
inline constexpr bool kMayHoldRefs = Describable<T> && !std::is_base_of_v<Object, T>;
// A container may hold references exactly when its element or mapped type may, so the answer is
// worked out recursively; map keys are not considered. Asset pointers match none of these and give
// false, so a clone shares its assets with the source.
template <class T>
inline constexpr bool kMayHoldRefs<Ref<T>> = true;
template <class T, class A>
inline constexpr bool kMayHoldRefs<std::vector<T, A>> = kMayHoldRefs<T>;
template <class K, class V, class C, class A>
inline constexpr bool kMayHoldRefs<std::map<K, V, C, A>> = kMayHoldRefs<V>;
template <class K, class V, class H, class E, class A>
inline constexpr bool kMayHoldRefs<std::unordered_map<K, V, H, E, A>> = kMayHoldRefs<V>;

// [SECTION] scalars and strings

template <>
struct FieldTraits<bool> {
  static void Read(const json& v, bool& out, ReadContext& c) {
    if (!v.is_boolean()) detail::WrongKind(v, "true or false", c);
    out = v.get<bool>();
  }
  static json Write(const bool& v) { return v; }
};

// bool is an integral type too and is excluded here, so that true and 1 do not stand in for each
// other.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
  static void Read(const json& v, T& out, ReadContext& c) {
    // Left unset because both number branches assign it and the third one never returns.
    long double x;
    if (v.is_number_integer()) {
      x = v.is_number_unsigned() ? static_cast<long double>(v.get<unsigned long long>())
                                 : static_cast<long double>(v.get<long long>());
    } else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()) {
      // A whole number written with a fraction part counts as an integer: 60.0 equals its own
      // floor and gives 60, while 60.5 falls through to the error.
      x = v.get<double>();
    } else {
      detail::WrongKind(v, "an integer", c);
    }
    // The bounds are compared in long double before the cast, so a value cannot wrap into range:
    // for an 8-bit unsigned T, 300 is above 255 and -1 is below 0, and both fail.
    if (x < static_cast<long double>(std::numeric_limits<T>::min()) ||
        x > static_cast<long double>(std::numeric_limits<T>::max()))
      c.Fail("integer " + v.dump() + " is out of range");
    out = static_cast<T>(x);
  }
  static json Write(const T& v) { return v; }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldTraits<T> {
  static void Read(const json& v, T& out, ReadContext& c) {
    // Integers pass as well, so a designer can write 60 for a float field.
    if (!v.is_number()) detail::WrongKind(v, "a number", c);
    // A number the type cannot hold would be infinite (and undefined to convert): an error instead.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      c.Fail("number " + v.dump() + " is out of range");
    out = static_cast<T>(d);
  }
  static json Write(const T& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static void Read(const json& v, std::string& out, ReadContext& c) {
    if (!v.is_string()) detail::WrongKind(v, "a string", c);
    out = v.get<std::string>();
  }
  static json Write(const std::string& v) { return v; }
};

// [SECTION] enums: by integer value or by member name

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
  using U = std::underlying_type_t<E>;
  static void Read(const json& v, E& out, ReadContext& c) {
    if (v.is_number_integer()) {
      U raw{};
      // Reading through the underlying type applies its range check. Whether the number matches a
      // named member is not checked, so a combination of flags can be given as an integer.
      FieldTraits<U>::Read(v, raw, c);
      out = static_cast<E>(raw);
      return;
    }
    if (!v.is_string()) detail::WrongKind(v, "an enum name or integer", c);
    const std::string name = v.get<std::string>();
    if (auto parsed = EnumParse<E>(name)) {
      out = *parsed;
      return;
    }
    // Stays empty for an enum without registered names, and the message then leaves out the list
    // of choices.
    std::string known;
    if constexpr (NamedEnum<E>) {
      for (const auto& e : EnumEntries<E>()) known += (known.empty() ? "" : ", ") + std::string(e.name);
    }
    c.Fail("unknown member \"" + name + "\" of " + std::string(SimpleTypeName<E>()) +
           (known.empty() ? std::string() : " (one of " + known + ")"));
  }
  static json Write(const E& v) {
    if constexpr (NamedEnum<E>) {
      for (const auto& e : EnumEntries<E>())
        if (e.value == v) return std::string(e.name);
    }
    // A value that matches no entry is written as its integer, which Read takes back.
    return static_cast<U>(v);
  }
};

// [SECTION] math types and colours

namespace detail {
// Fills `out`, which must have room for N floats, from a list of exactly N numbers or from an
// object keyed by component. N may be 4 at most, the number of names there are. In the object
// form, components left out keep what `out` held: {"y": 5} read over (1, 2, 3) gives (1, 5, 3).
template <int N>
void ReadFloats(const json& v, float* out, ReadContext& c, const char* what) {
  if (v.is_array()) {
    if (v.size() != static_cast<std::size_t>(N))
      c.Fail(std::string("expected ") + what + " of " + std::to_string(N) + " numbers, got " +
             std::to_string(v.size()));
    for (int i = 0; i < N; ++i) {
      ReadContext::Scope s(c, static_cast<std::size_t>(i));
      FieldTraits<float>::Read(v[static_cast<std::size_t>(i)], out[i], c);
    }
    return;
  }
  if (v.is_object()) {
    static const char* const names[4] = {"x", "y", "z", "w"};
    for (auto it = v.begin(); it != v.end(); ++it) {
      int index = -1;
      for (int i = 0; i < N; ++i)
        if (it.key() == names[i]) index = i;
      // Names past N count as unknown too, so "w" is refused for a vector of three.
      if (index < 0) c.Fail("unknown component \"" + it.key() + "\" of " + what);
      ReadContext::Scope s(c, it.key());
      FieldTraits<float>::Read(it.value(), out[index], c);
    }
    return;
  }
  WrongKind(v, what, c);
}
}  // namespace detail

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(const json& v, V& out, ReadContext& c) { detail::ReadFloats<N>(v, &out[0], c, "a vector"); }
  static json Write(const V& v) {
    json a = json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};

template <int N>
struct FieldTraits<glm::vec<N, int, glm::defaultp>> {
  using V = glm::vec<N, int, glm::defaultp>;
  // Integer vectors take the list form only; each element goes through the int reader, so 2.0 is
  // accepted and 2.5 is not.
  static void Read(const json& v, V& out, ReadContext& c) {
    if (!v.is_array() || v.size() != static_cast<std::size_t>(N))
      c.Fail("expected an array of " + std::to_string(N) + " integers");
    for (int i = 0; i < N; ++i) {
      ReadContext::Scope s(c, static_cast<std::size_t>(i));
      FieldTraits<int>::Read(v[static_cast<std::size_t>(i)], out[i], c);
    }
  }
  static json Write(const V& v) {
    json a = json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};

// Three numbers are Euler degrees; four are a quaternion (x, y, z, w).
template <>
struct FieldTraits<glm::quat> {
  static void Read(const json& v, glm::quat& out, ReadContext& c) {
    // The length of the list alone decides the meaning, so it is tested before any number is read.
    // ReadFloats then gets a list of the right size and fills every element of the local array.
    if (v.is_array() && v.size() == 3) {
      glm::vec3 e;
      detail::ReadFloats<3>(v, &e[0], c, "Euler angles");
      out = Transform::Euler(e);
      return;
    }
    if (v.is_array() && v.size() == 4) {
      float q[4];
      detail::ReadFloats<4>(v, q, c, "a quaternion");
      // The glm constructor takes w first, while the JSON has it last. Normalising lets rounded or
      // scaled input still give a pure rotation: [0, 0, 0, 2] becomes the identity.
      out = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
      return;
    }
    c.Fail("expected a rotation: [x, y, z] Euler degrees or [x, y, z, w] quaternion, got " + v.dump());
  }
  // Rotations are written as four numbers even when they were read from Euler degrees, so the
  // three-number form does not come back.
  static json Write(const glm::quat& q) { return json::array({q.x, q.y, q.z, q.w}); }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
  static void Read(const json& v, Color& out, ReadContext& c) {
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      // The length is tested first, so s[0] is not reached for an empty string.
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#') c.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      unsigned long bits = 0;
      for (std::size_t i = 1; i < s.size(); ++i) {
        const char ch = s[i];
        int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                           : -1;
        if (d < 0) c.Fail("bad hex digit in colour \"" + s + "\"");
        bits = bits * 16 + static_cast<unsigned long>(d);
      }
      // Six digits get an opaque alpha byte, so both forms unpack alike: "#FF8000" gives 0xFF8000,
      // then 0xFF8000FF, which is red 1, green 128/255 (about 0.5), blue 0 and alpha 1.
      if (s.size() == 7) bits = (bits << 8) | 0xffu;
      out = Color(static_cast<float>((bits >> 24) & 0xff) / 255.0f, static_cast<float>((bits >> 16) & 0xff) / 255.0f,
                  static_cast<float>((bits >> 8) & 0xff) / 255.0f, static_cast<float>(bits & 0xff) / 255.0f);
      return;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Alpha starts at 1, so a list of three numbers is an opaque colour.
      float f[4] = {0, 0, 0, 1};
      for (std::size_t i = 0; i < v.size(); ++i) {
        ReadContext::Scope s(c, i);
        FieldTraits<float>::Read(v[i], f[i], c);
      }
      out = Color(f[0], f[1], f[2], f[3]);
      return;
    }
    detail::WrongKind(v, "a colour ([r, g, b, a] or \"#RRGGBBAA\")", c);
  }
  static json Write(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
};

// [SECTION] containers

template <class T, class A>
struct FieldTraits<std::vector<T, A>> {
  static void Read(const json& v, std::vector<T, A>& out, ReadContext& c) {
    if (!v.is_array()) detail::WrongKind(v, "a list", c);
    // Sized once before reading, because a Ref element queues its own address for later: growing
    // the vector would move the elements. The move at the end hands over the same storage, so with
    // the standard allocator those addresses stay good. Building aside also leaves `out` as it was
    // when an element fails.
    std::vector<T, A> result(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      ReadContext::Scope s(c, i);
      FieldTraits<T>::Read(v[i], result[i], c);
    }
    out = std::move(result);
  }
  static json Write(const std::vector<T, A>& v) {
    json a = json::array();
    for (const T& e : v) a.push_back(FieldTraits<T>::Write(e));
    return a;
  }
  static void Remap(std::vector<T, A>& v, const RemapTable& t) {
    // Skips the loop, and the need for the element's traits to have a Remap, when elements cannot
    // hold references.
    if constexpr (kMayHoldRefs<T>) {
      for (T& e : v) FieldTraits<T>::Remap(e, t);
    }
  }
};

namespace detail {
// Turns the text of a JSON object key into K by making it a JSON value and using K's own Read, so
// range and name checks are those of a field.
template <class K>
K ReadKey(const std::string& key, ReadContext& c) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else {
    json asValue;
    if constexpr (std::is_enum_v<K>) {
      // A leading digit or minus sign means an integer value, as no C++ member name starts that
      // way; "3" is parsed to a number, while "Gold" stays a string and is looked up by name.
      const bool numeric = !key.empty() && (key[0] == '-' || (key[0] >= '0' && key[0] <= '9'));
      asValue = numeric ? json::parse(key, nullptr, false) : json(key);
    } else {
      // The last argument turns exceptions off: text that is not JSON comes back as discarded, and
      // the check below reports it with the path of the key.
      asValue = json::parse(key, nullptr, false);
    }
    if (asValue.is_discarded()) c.Fail("bad map key \"" + key + "\"");
    K out{};
    FieldTraits<K>::Read(asValue, out, c);
    return out;
  }
}
template <class K>
std::string WriteKey(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else {
    json j = FieldTraits<K>::Write(key);
    // A string is taken as it is, since dump() would put quotes around an enum name and ReadKey
    // would not find it again.
    return j.is_string() ? j.get<std::string>() : j.dump();
  }
}
}  // namespace detail

// Maps are JSON objects; enum keys by member name (or integer), numeric keys as their text.
template <class Map>
struct MapFieldTraits {
  using K = typename Map::key_type;
  using V = typename Map::mapped_type;
  static void Read(const json& v, Map& out, ReadContext& c) {
    if (!v.is_object()) detail::WrongKind(v, "an object (a map)", c);
    // The map read replaces the old one rather than merging into it, and a failure leaves the old
    // one whole. Map nodes keep their address through inserts, and with the standard allocator
    // through the final move, which queued Ref values depend on.
    Map result;
    for (auto it = v.begin(); it != v.end(); ++it) {
      ReadContext::Scope s(c, it.key());
      K key = detail::ReadKey<K>(it.key(), c);
      // Different texts can give the same key, such as "1" and "1.0" for an integer, or a member's
      // name and its number for an enum. Without this test the later would silently replace the
      // earlier.
      if (result.count(key)) c.Fail("duplicate map key \"" + it.key() + "\"");
      FieldTraits<V>::Read(it.value(), result[key], c);
    }
    out = std::move(result);
  }
  static json Write(const Map& m) {
    json o = json::object();
    for (const auto& [k, v] : m) o[detail::WriteKey(k)] = FieldTraits<V>::Write(v);
    return o;
  }
  static void Remap(Map& m, const RemapTable& t) {
    if constexpr (kMayHoldRefs<V>) {
      for (auto& [k, v] : m) FieldTraits<V>::Remap(v, t);
    }
  }
};
template <class K, class V, class C, class A>
struct FieldTraits<std::map<K, V, C, A>> : MapFieldTraits<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct FieldTraits<std::unordered_map<K, V, H, E, A>> : MapFieldTraits<std::unordered_map<K, V, H, E, A>> {};

// [SECTION] references to objects and assets

// A path inside the template, relative to the object holding the field ("Body/Legs", "..",
// "" for itself) or from the template root ("/Body"); "#Type" picks a component ("Body#Renderer").
template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(const json& v, Ref<T>& out, ReadContext& c) {
    if (v.is_null()) {
      out.Reset();
      return;
    }
    if (!v.is_string()) detail::WrongKind(v, "a reference path (string) or null", c);
    // Tells the resolver to look for the object itself rather than for one of its components.
    constexpr bool wantsObject =
        std::is_same_v<T, GameObject> || std::is_same_v<T, Transform> || std::is_same_v<T, Object>;
    Ref<T>* target = &out;
    // The target may not be built yet, so the path is queued with this callback, which runs from
    // ResolveReferences. It writes through the address of `out`, and returns false without
    // changing the reference when the candidate is not a T.
    c.DeferReference(v.get<std::string>(), wantsObject, [target](Object* candidate) {
      T* p = dynamic_cast<T*>(candidate);
      if (!p) return false;
      target->Reset(p);
      return true;
    });
  }
  // Writes the name of the target, not the path it was read from; an empty reference gives null.
  static json Write(const Ref<T>& r) {
    if (T* p = r.Get()) {
      const Object* o;
      if constexpr (std::is_base_of_v<Object, T>) {
        o = p;
      } else {
        // T may be an interface outside the Object hierarchy, so the object behind it is found at
        // run time; null is written when there is none.
        o = dynamic_cast<const Object*>(p);
      }
      return o ? json(o->Name()) : json(nullptr);
    }
    return nullptr;
  }
  static void Remap(Ref<T>& r, const RemapTable& t) {
    if (!r.IsSet()) return;
    // A target missing from the table was not part of the clone, so the reference keeps pointing
    // at it. One that was copied is swapped for its copy.
    if (Object* copy = t.Find(r.AnchorIdentity())) r.Reset(dynamic_cast<T*>(copy));
  }
};

// An asset by resource path ("Materials/Gold") or by GUID ({"guid": "..."} or 32 hex digits).
// A missing asset is none and a warning; an asset of another type is an error.
template <class T>
requires std::is_base_of_v<Object, T>
struct FieldTraits<std::shared_ptr<T>> {
  // null is handled before the asset source is needed, so an empty reference can be read even in a
  // context that has none.
  static void Read(const json& v, std::shared_ptr<T>& out, ReadContext& c) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    std::string key;
    if (v.is_string()) {
      key = v.get<std::string>();
    } else if (v.is_object() && v.size() == 1 && v.contains("guid") && v["guid"].is_string()) {
      // Both forms end up as one key, because LoadForReference takes a path or a GUID alike.
      key = v["guid"].get<std::string>();
    } else {
      detail::WrongKind(v, "an asset path or {\"guid\": ...}", c);
    }
    if (!c.Assets()) c.Fail("asset references cannot be read here");
    std::shared_ptr<Object> asset = c.Assets()->LoadForReference(key);
    if (!asset) {
      c.Warn("asset \"" + key + "\" not found; left empty");
      out.reset();
      return;
    }
    out = std::dynamic_pointer_cast<T>(asset);
    if (!out) c.Fail("asset \"" + key + "\" is not a " + std::string(SimpleTypeName<T>()));
  }
  static json Write(const std::shared_ptr<T>& a) { return a ? json(a->Name()) : json(nullptr); }
};

// [SECTION] plain records (types with a Describe function)

void ReadRecordFields(const TypeInfo& type, void* record, const json& v, ReadContext& c);
json WriteRecordFields(const TypeInfo& type, const void* record);

// Records are values stored inside their owner and are read in place, so fields the JSON omits
// keep their values. Types derived from Object are excluded: fields point at those through Ref or
// shared_ptr.
template <class T>
requires(Describable<T> && !std::is_base_of_v<Object, T>) struct FieldTraits<T> {
  static void Read(const json& v, T& out, ReadContext& c) { ReadRecordFields(TypeOf<T>(), &out, v, c); }
  static json Write(const T& v) { return WriteRecordFields(TypeOf<T>(), &v); }
  static void Remap(T& v, const RemapTable& t) {
    // Each field decides for itself whether it can hold references, so the call does nothing for
    // plain numbers and strings.
    for (const auto& f : TypeOf<T>().fields) f->Remap(&v, t);
  }
};

}  // namespace engine
