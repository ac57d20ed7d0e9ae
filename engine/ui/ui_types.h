#pragma once

namespace engine {

// The registration list of the UI component types (canvas, rect transform, graphics, controls,
// event system).
void RegisterUiTypes();

}  // namespace engine
