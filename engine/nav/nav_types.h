#pragma once

namespace engine {

// Registers the navigation component types (NavMeshSurface) so that templates can use them.
void RegisterNavTypes();

}  // namespace engine
