#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/type_info.h"
#include "engine/serialize/read_context.h"

namespace engine {

class Object;

// Reads the members of a JSON object into the registered fields of `object` (of type `type` or
// derived). Keys listed in `reserved` are skipped; any other unknown key is a ContentError.
void ReadObjectFields(const TypeInfo& type, Object& object, const nlohmann::json& value, ReadContext& context,
                      std::initializer_list<std::string_view> reserved = {});
nlohmann::json WriteObjectFields(const TypeInfo& type, const Object& object);

}  // namespace engine
