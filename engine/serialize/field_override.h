#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetSource;
class FieldInfo;
class Object;
struct TypeInfo;

// A designer value set for one run, "Type.field=value": what `--set GameConfig.matchDurationInSeconds=60`
// gives. It wins over every file: it is set on each configuration asset of the type (or of a type
// derived from it) as it loads, and on each component of the type as its template loads, through
// the field's own reader, so its range and setter hold as they do for a file.
struct FieldOverride {
  std::string text;                     // as given: "GameConfig.matchDurationInSeconds=60"
  const TypeInfo* type = nullptr;       // the type named
  const TypeInfo* declaring = nullptr;  // the type (it or a base) that declares the field
  const FieldInfo* field = nullptr;
  nlohmann::json value;

  // Where its errors say they come from, as a file would: "--set GameConfig.matchDurationInSeconds=60".
  std::string Origin() const { return "--set " + text; }
};

// The values set for a run, in the order given (a later one for the same field wins).
class FieldOverrides {
 public:
  // Checks and keeps one "Type.field=value". The type is a registered configuration asset or
  // component type, the field one the type registry describes on it, and the value one the field
  // takes: its kind and its range. The value reads as JSON (60, true, [1, 2], "a b"); text that is
  // not JSON is a string (Texts/Nicknames). False, with the error as a file's would read, when not.
  bool Add(std::string_view text, std::string* error, AssetSource* assets = nullptr);

  const std::vector<FieldOverride>& All() const { return all_; }
  bool Empty() const { return all_.empty(); }
  // The overrides as given, for a report that lets a run be repeated.
  std::vector<std::string> Texts() const;

  // Whether any override is for `type` or one of its bases.
  bool Touches(const TypeInfo& type) const;
  // The override that set `field` on objects of `type`, or nullptr.
  const FieldOverride* Find(const TypeInfo& type, std::string_view field) const;
  // Sets every value given for `type` (the object's actual type) or its bases; throws ContentError
  // naming the override when the object refuses one.
  void ApplyTo(const TypeInfo& type, Object& object, AssetSource* assets = nullptr) const;

 private:
  std::vector<FieldOverride> all_;
};

}  // namespace engine
