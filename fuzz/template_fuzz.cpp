// Templates as designers write them: every input is a .prefab beside the game's content (which it
// may nest or reference), loaded and copied.
#include "engine/assets/template.h"
#include "engine/core/scene.h"
#include "fuzz/content_loaders.h"
#include "game/startup/game_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ContentLoaders loaders(game::RegisterGameTypes);
  auto tmpl = std::dynamic_pointer_cast<engine::Template>(loaders.LoadAs("Fuzz.prefab", fuzz::Text(data, size)));
  if (tmpl && tmpl->Root()) engine::Scene::CloneDetached(*tmpl->Root());
  return 0;
}
