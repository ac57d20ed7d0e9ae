// Render and interface assets in their JSON forms: every input is loaded as a material, a
// procedural mesh, a colour ramp and a sprite.
#include "engine/render/render_types.h"
#include "fuzz/content_loaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ContentLoaders loaders(engine::RegisterRenderTypes);
  for (const char* kind : {"mat", "mesh", "ramp", "sprite"})
    loaders.LoadAs(std::string("Fuzz.") + kind, fuzz::Text(data, size));
  return 0;
}
