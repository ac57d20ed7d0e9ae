#pragma once

#include <string>
#include <string_view>

#include "engine/assets/scriptable_object.h"
#include "engine/serialize/type_builder.h"

namespace game {

// How well the autopilot plays the player's character: one skill, designer data in
// "Autopilot/<Name>.asset" (idle, novice, standard, expert). Whatever the skill, the autopilot only
// drags a finger; these values decide where it drags it.
class AutopilotSkill final : public engine::ScriptableObject {
 public:
  static constexpr const char* Folder = "Autopilot";

  // False: it never touches the screen.
  bool touches = true;
  // Banking: carrying this many sends it home; with any gold, so does this little time left.
  int goHomeWithBars = 8;
  float hurryHomeSeconds = 8;
  // Carrying at least fleeWithBars, a rival that could rob it (empty-handed, within fleeRadius)
  // sends it home (0: it never looks).
  int fleeWithBars = 0;
  float fleeRadius = 0;
  // Stealing on purpose: empty-handed and running (or about to), it runs at a rival carrier this
  // near with at least chaseMinBars (0: never).
  float chaseRadius = 5;
  int chaseMinBars = 3;
  // Guarding: with its team ahead and this little time left, empty-handed, it keeps to the front of
  // its base and runs at raiders within guardRadius of it (0: never).
  float guardSecondsLeft = 0;
  float guardRadius = 0;
  // Raiding: bars on the other team's base count as this many times as far (0: it never raids);
  // it goes home after taking raidBars there.
  float raidDistanceFactor = 2;
  int raidBars = 20;
  // With nothing to fetch in sight, it banks what it carries (else it waits at a pile with it).
  bool bankWhenNothingShows = true;
  // It makes up its mind again this often (0: every frame); in between it keeps going where it
  // last meant to, even if the bar is gone.
  float thinkSeconds = 0;
  // Bars farther than this are left to others, and it waits at the nearest pile with bars to come
  // (0: any bar in sight is worth the walk).
  float reach = 0;
  // Bars scattered on the ground are fetched like pile bars.
  bool looseGold = true;
  // Planning: it weighs every bar it could fetch by the bars around it, the way there and home,
  // and rivals nearer to it, instead of taking the nearest.
  bool plans = false;

  // The asset of a skill named on a command line ("expert" -> "Autopilot/Expert").
  static std::string ResourcePath(std::string_view name);

  static void Describe(engine::TypeBuilder<AutopilotSkill>& t);
};

}  // namespace game
