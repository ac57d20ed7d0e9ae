// Configuration assets (".asset" JSON with a "type"): every input is loaded as one beside the
// game's content.
#include "fuzz/content_loaders.h"
#include "game/startup/game_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ContentLoaders loaders(game::RegisterGameTypes);
  loaders.LoadAs("Fuzz.asset", fuzz::Text(data, size));
  return 0;
}
