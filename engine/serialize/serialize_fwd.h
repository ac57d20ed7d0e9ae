#pragma once

// What a header needs to declare a type's designer fields (`static void Describe(TypeBuilder<T>&)`)
// or a field kind's JSON traits, without the JSON library: the definitions include type_builder.h.

#include <nlohmann/json_fwd.hpp>

namespace engine {

using json = nlohmann::json;

template <class T>
class TypeBuilder;
template <class T>
struct FieldTraits;
class ReadContext;

}  // namespace engine
