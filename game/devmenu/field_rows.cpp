/*
 * Turns the registered fields of an object into developer menu rows that read and write it through
 * the type registry. Append walks the type and its bases, reads each field as JSON and picks the
 * row from the kind of value found. The row's callbacks share a TunedField, which looks the object
 * up again on each use, applies the new value through the field's reader and puts the old one back
 * if the check objects.
 */
#include "game/devmenu/field_rows.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/read_context.h"
#include "game/devmenu/base_dev_content.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {

// One tunable field: where it is declared (its reader wants that type's pointer) and how to reach
// the object.
struct TunedField {
  // These are plain pointers into the type information, which therefore has to outlive the rows.
  const engine::TypeInfo* declaring;
  const engine::FieldInfo* field;
  FieldRows::Target target;
  FieldRows::Check check;

  void* Owner(engine::Object& object) const { return declaring->fromObject(&object); }

  std::optional<nlohmann::json> Read() const {
    engine::Object* object = target ? target() : nullptr;
    if (!object) return std::nullopt;
    nlohmann::json value;
    field->Write(Owner(*object), value);
    return value;
  }

  float ReadNumber() const {
    const auto value = Read();
    // A missing object or a value that is not a number reads as 0.
    return value && value->is_number() ? value->get<float>() : 0.0f;
  }

  void Write(const nlohmann::json& value) const {
    engine::Object* object = target ? target() : nullptr;
    if (!object) {
      CustomDebug::LogWarning("developer menu: nothing to set " + field->Name() + " on");
      return;
    }
    nlohmann::json old;
    field->Write(Owner(*object), old);
    // The check runs before and after the change, and only a new complaint undoes it. If the
    // object already gave the same reason beforehand, the change stays; otherwise one existing
    // problem would block the tuning of every other field.
    const std::string before = check ? check(*object, *field) : std::string();
    if (!Apply(*object, value)) return;
    const std::string after = check ? check(*object, *field) : std::string();
    if (!after.empty() && after != before) {
      Apply(*object, old);
      CustomDebug::LogWarning("developer menu: " + field->Name() + " " + value.dump() + " is taken back: " + after);
    }
  }

  bool Apply(engine::Object& object, const nlohmann::json& value) const {
    engine::ReadContext context("developer menu");
    engine::ReadContext::Scope scope(context, field->Name());
    // The reader reports a bad value by throwing ContentError. It is caught here so that a wrong
    // entry in the menu ends as a warning, and false tells Write to skip the second check.
    try {
      field->Read(value, Owner(object), context);
      return true;
    } catch (const engine::ContentError& e) {
      CustomDebug::LogWarning(std::string("developer menu: ") + e.what());
      return false;
    }
  }
};

enum class Kind { None, Bool, Int, Float };

Kind KindOf(const nlohmann::json& value) {
  if (value.is_boolean()) return Kind::Bool;
  if (value.is_number_integer()) return Kind::Int;
  if (value.is_number_float()) return Kind::Float;
  return Kind::None;
}

}  // namespace

int FieldRows::Append(BaseDevContent& content, const engine::TypeInfo& type, Target target, Check check) {
  // The sample only shows that there is an object to tune now. It is not kept, since the target
  // may return a different one later.
  engine::Object* sample = target ? target() : nullptr;
  if (!sample) {
    CustomDebug::LogWarning("developer menu: no " + type.name + " to tune; its rows are left out");
    return 0;
  }
  // Base fields first, as the registry reads them.
  std::vector<const engine::TypeInfo*> chain;
  for (const engine::TypeInfo* t = &type; t; t = t->base) chain.insert(chain.begin(), t);
  int rows = 0;
  for (const engine::TypeInfo* declaring : chain) {
    if (!declaring->fromObject) continue;
    for (const auto& f : declaring->fields) {
      // Shared ownership keeps the TunedField alive in the row callbacks after this loop has moved
      // on.
      auto tuned = std::make_shared<TunedField>(TunedField{declaring, f.get(), target, check});
      const auto value = tuned->Read();
      const Kind kind = value ? KindOf(*value) : Kind::None;
      const std::string& name = f->Name();
      const engine::FieldRange* range = f->Range();
      switch (kind) {
        case Kind::None:
          // This continues the field loop, so a field without a row also skips the count below,
          // while the breaks in the other cases reach it.
          continue;
        case Kind::Bool:
          content.AddTumblerWidget(name, value->get<bool>(), [tuned](bool on) { tuned->Write(on); });
          break;
        case Kind::Int:
        case Kind::Float: {
          const bool whole = kind == Kind::Int;
          if (!range) {
            if (whole) {
              content.AddInputIntWidget(name, [tuned](int v) { tuned->Write(v); });
            } else {
              content.AddInputFloatWidget(name, [tuned](float v) { tuned->Write(v); });
            }
            break;
          }
          auto slider = std::make_shared<SliderWidget>(name, value->get<float>(), static_cast<float>(range->min),
                                                       static_cast<float>(range->max), [tuned, whole](float v) {
                                                         if (whole) {
                                                           // The slider works in floats, so a whole-number
                                                           // field gets its value rounded to nearest, with
                                                           // halves away from zero: 2.5 is written as 3.
                                                           // Written as a float, it would reach the field's
                                                           // reader as a JSON decimal.
                                                           tuned->Write(static_cast<long long>(std::lround(v)));
                                                         } else {
                                                           tuned->Write(v);
                                                         }
                                                       });
          // Whole-number sliders need a whole step of at least 1: a step of 2.6 becomes 3, and
          // 0.25 rounds to 0 and is raised to 1.
          slider->Step = static_cast<float>(whole ? std::max(1.0, std::round(range->step)) : range->step);
          slider->Current = [tuned] { return tuned->ReadNumber(); };
          content.Add(std::move(slider));
          break;
        }
      }
      ++rows;
    }
  }
  return rows;
}

}  // namespace game
