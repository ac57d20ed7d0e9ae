/*
 * Creates the developer tools object and keeps the menu's rows up to date while it is enabled.
 * Install checks the options and makes the object from its template; Awake then fills the menu and
 * applies the start-up options. From there on events drive it: the panel opening, or a change in
 * the registered rows while it is open, builds a new GameDevContent and hands it to
 * DevMenuManager.
 */
#include "game/devmenu/dev_tools.h"

#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/debug_gui.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"
#include "game/devmenu/custom_gui.h"
#include "game/devmenu/dev_canvas.h"
#include "game/devmenu/dev_menu.h"
#include "game/devmenu/dev_menu_manager.h"
#include "game/devmenu/game_dev_content.h"
#include "game/devmenu/optional_dev_content.h"
#include "game/gameplay/level.h"
#include "game/util/custom_debug.h"
#include "game/util/dev_menu_rows.h"

namespace game {

ClassValue<DevTools::Options> DevTools::options;

void DevTools::Describe(engine::TypeBuilder<DevTools>&) {}

void DevTools::SetOptions(const Options& o) { options = o; }

const DevTools::Options& DevTools::GetOptions() { return options; }

DevTools* DevTools::Install(engine::GameObject* parent) {
  // Options start out disabled, so SetOptions has to be called before this for the tools to be
  // made.
  if (!CustomDebug::Enable() || !options->enabled || !parent || !parent->GetScene()) return nullptr;
  engine::AssetDatabase* db = engine::AssetDatabase::Current();
  const std::shared_ptr<engine::Template> tmpl = db ? db->Load<engine::Template>(PrefabPath) : nullptr;
  if (!tmpl || !tmpl->Root()) {
    CustomDebug::LogError(std::string("DevTools: no template \"") + PrefabPath + "\"");
    return nullptr;
  }
  engine::GameObject* made = parent->GetScene()->Instantiate(*tmpl->Root(), parent->GetTransform());
  return made ? made->GetComponent<DevTools>() : nullptr;
}

// A font file that is already set is left alone.
void DevTools::Awake() {
  // The debug windows in the interface's own face, sized for the screen.
  if (engine::DebugGui::FontFile().empty())
    if (engine::Scene* scene = GetScene())
      engine::DebugGui::SetFontFile(engine::UiSystem::Of(*scene).Fonts().Locate(engine::FontLibrary::kDefaultFont));
  RebuildMenu();
  if (options->openMenu) Level::OnStartPlaying += engine::Delegate<void()>(this, &DevTools::Level_OnStartPlaying);
  if (options->debugDrawing)
    if (CustomGUI* gui = GetComponent<CustomGUI>()) gui->SetDebugGui(true);
}

void DevTools::OnEnable() {
  DevCanvas::OnDevContentEnable += engine::Delegate<void(bool)>(this, &DevTools::DevCanvas_OnDevContentEnable);
  DevMenuRows::OnChanged() += engine::Delegate<void()>(this, &DevTools::DevMenuRows_OnChanged);
}

// Taking off the level handler does no harm when openMenu was off or the handler has already
// removed itself.
void DevTools::OnDisable() {
  Level::OnStartPlaying -= engine::Delegate<void()>(this, &DevTools::Level_OnStartPlaying);
  DevCanvas::OnDevContentEnable -= engine::Delegate<void(bool)>(this, &DevTools::DevCanvas_OnDevContentEnable);
  DevMenuRows::OnChanged() -= engine::Delegate<void()>(this, &DevTools::DevMenuRows_OnChanged);
}

void DevTools::Level_OnStartPlaying() {
  // Removed before anything else, so the panel opens by itself at most once, even if the canvas
  // turns out to be missing.
  Level::OnStartPlaying -= engine::Delegate<void()>(this, &DevTools::Level_OnStartPlaying);
  DevCanvas* canvas = DevCanvas::Prefab().Instance();
  if (!canvas) return;
  // The panel is shown before scrolling because opening it rebuilds the rows; a scroll done first
  // would be aimed at rows about to be replaced.
  canvas->ChangeDevMenuVisibility(true);
  if (DevMenu* panel = canvas->DevMenu()) panel->ScrollToSeparator(OptionalDevContent::GameSettingsLabel);
}

void DevTools::RebuildMenu() { DevMenuManager::Initialize(std::make_shared<GameDevContent>()); }

void DevTools::DevCanvas_OnDevContentEnable(bool isShowing) {
  if (isShowing) RebuildMenu();
}

void DevTools::DevMenuRows_OnChanged() {
  const DevCanvas* canvas = DevCanvas::Prefab().Instance();
  // A closed panel can wait, since it is rebuilt when it next opens.
  if (canvas && canvas->IsDevMenuShown()) RebuildMenu();
}

}  // namespace game
