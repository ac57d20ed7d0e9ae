/*
 * Makes one engine::TypeOf call for each of the game's interface component types, from the
 * framework and its animation cells to the screens and their parts. The returned values are
 * dropped, so the calls matter only for what they do inside the engine's type system. Nothing is
 * kept here between calls.
 */
#include "game/ui/ui_types.h"

#include "engine/serialize/type_builder.h"
#include "game/ui/canvas_helper.h"
#include "game/ui/complete_screen.h"
#include "game/ui/game_screen.h"
#include "game/ui/gui_autoplay.h"
#include "game/ui/gui_base_popup.h"
#include "game/ui/gui_base_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_visual_controller.h"
#include "game/ui/in_game_controller.h"
#include "game/ui/level_info_root.h"
#include "game/ui/nickname_labels_layout.h"
#include "game/ui/offset_cell.h"
#include "game/ui/opacity_cell.h"
#include "game/ui/player_scores_info.h"
#include "game/ui/popup_controller.h"
#include "game/ui/ribbon_score.h"
#include "game/ui/scale_cell.h"
#include "game/ui/scores_table.h"
#include "game/ui/scores_table_cell.h"
#include "game/ui/screen_controller.h"
#include "game/ui/start_screen.h"
#include "game/ui/team_color_tint.h"
#include "game/ui/team_progress_bar.h"
#include "game/ui/test_popup.h"

namespace game {

// A type missing from this list gets no TypeOf call from here, so a new component needs a line of
// its own as well as its header above.
void RegisterUiTypes() {
  using engine::TypeOf;
  // The framework.
  TypeOf<GuiManager>();
  TypeOf<ScreenController>();
  TypeOf<PopupController>();
  TypeOf<InGameController>();
  TypeOf<NicknameLabelsLayout>();
  TypeOf<CanvasHelper>();
  // Show and hide animation.
  TypeOf<GuiVisualController>();
  // Declared through one of the other headers, since no include above is named after it.
  TypeOf<AnimatedCell>();
  TypeOf<OffsetCell>();
  TypeOf<OpacityCell>();
  TypeOf<ScaleCell>();
  // Items.
  TypeOf<GuiBaseScreen>();
  TypeOf<GuiBasePopup>();
  // Follows GuiBasePopup, the class it derives from.
  TypeOf<TestPopup>();
  // The screens.
  TypeOf<StartScreen>();
  TypeOf<GameScreen>();
  TypeOf<LevelInfoRoot>();
  TypeOf<TeamProgressBar>();
  TypeOf<CompleteScreen>();
  TypeOf<RibbonScore>();
  TypeOf<ScoresTable>();
  TypeOf<ScoresTableCell>();
  TypeOf<PlayerScoresInfo>();
  TypeOf<TeamColorTint>();
  TypeOf<GuiAutoplay>();
}

}  // namespace game
