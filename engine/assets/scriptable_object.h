#pragma once

#include "engine/core/object.h"

namespace engine {

// Base of configuration assets: designer-edited data objects loaded from ".asset" JSON files, whose
// "type" member names the registered type.
class ScriptableObject : public Object {
 public:
  using Object::Object;
};

}  // namespace engine
