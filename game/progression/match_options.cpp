/*
 * Keeps one set of match options for the whole process, returned to its defaults by every
 * class-state reset.
 */
#include "game/progression/match_options.h"

#include "game/util/class_state.h"

namespace game {

MatchOptions& MatchOptions::Current() {
  static MatchOptions* options = [] {
    static MatchOptions instance;
    ClassState::OnReset([] { instance = MatchOptions{}; });
    return &instance;
  }();
  return *options;
}

}  // namespace game
