/*
 * Runs the match's component and data types through engine::TypeOf, one call per type, so the
 * engine's type system meets them at one known point. RegisterGameplayTypes keeps nothing the
 * calls return, so it is run for their effect on that system alone. The includes bring in the
 * definitions of the types named.
 */
#include "game/gameplay/gameplay_types.h"

#include "engine/serialize/type_builder.h"
#include "game/gameplay/announcer.h"
#include "game/gameplay/autopilot.h"
#include "game/gameplay/autopilot_skill.h"
#include "game/gameplay/border.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/camera_target.h"
#include "game/gameplay/carried_gold_bars.h"
#include "game/gameplay/collision_reporter.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/min_max_value.h"
#include "game/gameplay/nickname_label.h"
#include "game/gameplay/player.h"
#include "game/gameplay/random_weightable.h"
#include "game/gameplay/rotator.h"
#include "game/gameplay/running_bar.h"
#include "game/gameplay/taptic_manager.h"
#include "game/gameplay/team_base.h"
#include "game/gameplay/team_circle.h"
#include "game/gameplay/touch_manager.h"
#include "game/gameplay/touches_handler.h"
#include "game/gameplay/vfx_handler.h"

namespace game {

// A new component or configuration type of the match gets its own line here, with its header
// included above. Each type is named once.
void RegisterGameplayTypes() {
  using engine::TypeOf;
  // The type is passed as a template argument only, so leaving out a line gives no compile error
  // here.
  TypeOf<GameConfig>();
  TypeOf<MinMaxFloat>();
  TypeOf<MinMaxInt>();
  TypeOf<MinMaxVector2>();
  TypeOf<MinMaxVector3>();
  TypeOf<RandomWeightable>();
  TypeOf<StringWeightable>();
  TypeOf<Level>();
  TypeOf<Border>();
  TypeOf<Character>();
  TypeOf<CarriedGoldBars>();
  TypeOf<ComponentTarget>();
  TypeOf<CollisionReporter>();
  TypeOf<GoldBar>();
  TypeOf<GoldPile>();
  TypeOf<TeamBase>();
  TypeOf<TeamCircle>();
  TypeOf<Player>();
  TypeOf<TouchManager>();
  TypeOf<TouchesHandler>();
  TypeOf<RunningBar>();
  TypeOf<CameraController>();
  TypeOf<CameraTarget>();
  TypeOf<AutopilotSkill>();
  TypeOf<Autopilot>();
  TypeOf<VfxHandler>();
  TypeOf<NicknameLabel>();
  TypeOf<Announcer>();
  TypeOf<TapticManager>();
  TypeOf<Rotator>();
}

}  // namespace game
