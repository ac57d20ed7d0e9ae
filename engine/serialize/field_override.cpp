/*
 * Parses settings of the form Type.field=value, tries each on a throwaway object and keeps those
 * that read without a ContentError, so a bad value is reported by Add() and not first met on a
 * real object. ApplyTo() later writes the kept values through the same Set() that the trial used.
 * The list stays in the order of adding, and where two entries set one field the later wins.
 */
#include "engine/serialize/field_override.h"

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/read_context.h"

namespace engine {

namespace {

// Reads through the type that declares the field, which may be a base of the object's own type. A
// ContentError passes on to the caller.
void Set(const FieldOverride& o, const nlohmann::json& value, Object& object, AssetSource* assets) {
  ReadContext context(o.Origin(), assets);
  ReadContext::Scope scope(context, o.field->Name());
  o.field->Read(value, o.declaring->fromObject(&object), context);
  context.ResolveReferences();
}

// An object of `type`, or of a type made from it when it is abstract, to try a value on; kept
// alive by `holder` (a component lives on a detached object).
Object* Scratch(const TypeInfo& type, std::unique_ptr<GameObject>& holder, std::shared_ptr<Object>& asset) {
  const TypeInfo* concrete = nullptr;
  // An exact match replaces an earlier find and is then kept; without one, the first makeable
  // derived type stands in.
  for (const TypeInfo* t : TypeRegistry::Instance().All())
    if (t->IsA(&type) && (t->createAsset || t->addComponent) && (!concrete || t == &type)) concrete = t;
  if (!concrete) return nullptr;
  if (concrete->createAsset) {
    asset = concrete->createAsset();
    return asset.get();
  }
  holder = std::make_unique<GameObject>("--set");
  return holder->AddComponent(*concrete);
}

std::string Names(const std::vector<const FieldInfo*>& fields) {
  std::string out;
  for (const FieldInfo* f : fields) out += (out.empty() ? "" : ", ") + f->Name();
  return out;
}

}  // namespace

bool FieldOverrides::Add(std::string_view text, std::string* error, AssetSource* assets) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = "--set " + std::string(text) + ": " + why;
    return false;
  };
  // The dot is sought only before the equals sign, so in "A.b=1.5" it is the one after A. An empty
  // value is allowed, an empty type or field name is not.
  const auto equals = text.find('=');
  const auto dot = text.substr(0, equals).find('.');
  if (equals == std::string_view::npos || dot == std::string_view::npos || dot == 0 || dot + 1 == equals)
    return fail("expected Type.field=value (GameConfig.matchDurationInSeconds=60)");
  const std::string typeName(text.substr(0, dot));
  const std::string fieldName(text.substr(dot + 1, equals - dot - 1));
  const std::string valueText(text.substr(equals + 1));
  FieldOverride o;
  o.text = std::string(text);
  o.type = TypeRegistry::Instance().Find(typeName);
  if (!o.type || o.type->kind == TypeInfo::Kind::Record)
    return fail("no configuration asset or component type \"" + typeName + "\"");
  o.field = o.type->FindField(fieldName);
  if (!o.field) return fail(typeName + " has no field \"" + fieldName + "\" (" + Names(o.type->AllFields()) + ")");
  // FindField may return an inherited field, so the base chain is walked until the type holding
  // that very FieldInfo turns up.
  for (const TypeInfo* t = o.type; t && !o.declaring; t = t->base)
    for (const auto& f : t->fields)
      if (f.get() == o.field) o.declaring = t;
  if (!o.declaring || !o.declaring->fromObject) return fail(typeName + "." + fieldName + " cannot be set");

  // These own the scratch object and must outlive both trial reads below.
  std::unique_ptr<GameObject> holder;
  std::shared_ptr<Object> asset;
  Object* scratch = Scratch(*o.type, holder, asset);
  if (!scratch) return fail("no object of type " + typeName + " can be made to take the value");
  // Parsing without exceptions yields a discarded value for text that isn't JSON: 60 becomes a
  // number, while hello is kept as a string without needing quotes.
  const nlohmann::json parsed = nlohmann::json::parse(valueText, nullptr, false);
  const bool json = !parsed.is_discarded();
  o.value = json ? parsed : nlohmann::json(valueText);
  try {
    Set(o, o.value, *scratch, assets);
  } catch (const ContentError& first) {
    // 007 for a text field, say: taken as the text it is.
    if (!json || parsed.is_string()) {
      if (error) *error = first.what();
      return false;
    }
    // A value such as 60 parses as a number; if the field refuses it, the raw text "60" gets a
    // second try. When that fails too, the first error is the one reported.
    try {
      Set(o, nlohmann::json(valueText), *scratch, assets);
      o.value = nlohmann::json(valueText);
    } catch (const ContentError&) {
      if (error) *error = first.what();
      return false;
    }
  }
  all_.push_back(std::move(o));
  return true;
}

std::vector<std::string> FieldOverrides::Texts() const {
  std::vector<std::string> out;
  for (const FieldOverride& o : all_) out.push_back(o.text);
  return out;
}

bool FieldOverrides::Touches(const TypeInfo& type) const {
  for (const FieldOverride& o : all_)
    if (type.IsA(o.type)) return true;
  return false;
}

// No early exit: the last match is returned, in line with what ApplyTo() leaves in the object.
const FieldOverride* FieldOverrides::Find(const TypeInfo& type, std::string_view field) const {
  const FieldOverride* found = nullptr;
  for (const FieldOverride& o : all_)
    if (type.IsA(o.type) && o.field->Name() == field) found = &o;
  return found;
}

// An override naming a base type also reaches objects of derived types. If a read throws, the
// overrides before it stay applied.
void FieldOverrides::ApplyTo(const TypeInfo& type, Object& object, AssetSource* assets) const {
  for (const FieldOverride& o : all_)
    if (type.IsA(o.type)) Set(o, o.value, object, assets);
}

}  // namespace engine
