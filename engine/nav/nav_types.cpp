/*
 * Makes the surface component known by requesting its type, discarding the result.
 */
#include "engine/nav/nav_types.h"

#include "engine/nav/nav_mesh_surface.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void RegisterNavTypes() { TypeOf<NavMeshSurface>(); }

}  // namespace engine
