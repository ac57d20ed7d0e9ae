#pragma once

#include <functional>
#include <string>

namespace engine {
class FieldInfo;
class Object;
struct TypeInfo;
}  // namespace engine

namespace game {

class BaseDevContent;

// Rows that tune an object's designer fields through the type registry, so every change goes
// through the field's setter and range exactly as loading does. A number with a range is a slider
// that moves in the range's steps; a number without one is a text input; a bool is a tumbler;
// other fields (text, lists, references) get no row.
class FieldRows {
 public:
  // The object to tune, looked up at every change (a configuration may be loaded again).
  using Target = std::function<engine::Object*()>;
  // After a change: a reason to take it back (the value goes back, the reason is logged), or "".
  using Check = std::function<std::string(const engine::Object&, const engine::FieldInfo&)>;

  // One row per field of `type` (and its bases) that can be tuned; returns how many.
  static int Append(BaseDevContent& content, const engine::TypeInfo& type, Target target, Check check = {});
};

}  // namespace game
