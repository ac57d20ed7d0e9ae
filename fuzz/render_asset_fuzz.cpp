// Render and interface assets in their JSON forms: every input is loaded as a material, a
// procedural mesh, a colour ramp and a sprite. Bad content must end as a ContentError.
#include "engine/assets/asset_database.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_types.h"
#include "engine/serialize/content_error.h"
#include "engine/ui/ui_assets.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Setup {
  Setup() {
    fuzz::QuietLog();
    engine::RegisterRenderTypes();
    engine::RegisterRenderAssetLoaders(db);
    engine::RegisterUiAssetLoaders(db);
    db.SetAsCurrent();
  }
  fuzz::ContentCopy content;
  engine::AssetDatabase db{content.Path()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  static constexpr const char* kKinds[] = {"mat", "mesh", "ramp", "sprite"};
  for (const char* kind : kKinds) setup.content.Write(std::string("Resources/Fuzz.") + kind, fuzz::Text(data, size));
  for (const char* kind : kKinds) {
    // By file name, so that each kind's loader reads it.
    const std::string name = std::string("Fuzz.") + kind;
    try {
      setup.db.LoadForReference(name);
    } catch (const engine::ContentError&) {
    }
    setup.db.Unload(name);
  }
  return 0;
}
