/*
 * Fills the developer menu with rows for the running game and carries out what its standard
 * switches ask. The constructor hands the current palette and colour to the base class, appends
 * the configuration rows and the other sections, then sets two switches from live state. The
 * handlers look up the manager or level they need at each call and do nothing when it is absent,
 * so the menu may outlive a level.
 */
#include "game/devmenu/game_dev_content.h"

#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/serialize/type_builder.h"
#include "game/app/content_storage.h"
#include "game/app/game_manager.h"
#include "game/app/palette_type.h"
#include "game/devmenu/dev_canvas.h"
#include "game/devmenu/draggable_button.h"
#include "game/devmenu/field_rows.h"
#include "game/devmenu/hidden_interface.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/gameplay/palette.h"
#include "game/progression/levels_manager.h"
#include "game/ui/gui_manager.h"
#include "game/util/custom_debug.h"
#include "game/util/dev_menu_rows.h"

namespace game {

namespace {

constexpr const char* kMainColor = "_MainColor";

// The enum value serves as an index into PaletteNames, so the two agree only while PaletteType
// counts up from 0 in entry order. Without a levels manager the first name is chosen.
int CurrentPaletteIndex() {
  const LevelsManager* levels = LevelsManager::InstanceIfExist();
  return levels ? static_cast<int>(levels->CurrentPaletteType()) : 0;
}

engine::Color CurrentBackgroundColor() {
  const LevelsManager* levels = LevelsManager::InstanceIfExist();
  const Palette* palette = levels ? levels->CurrentPalette() : nullptr;
  return palette ? palette->PlayFieldBackgroundColor() : Palette().PlayFieldBackgroundColor();
}

void Recolor(engine::Renderer* renderer, const engine::Color& color) {
  if (!renderer) return;
  if (engine::Material* m = renderer->GetMaterial()) m->SetColor(kMainColor, color);
}

}  // namespace

std::vector<std::string> GameDevContent::PaletteNames() {
  std::vector<std::string> names;
  for (const auto& entry : engine::EnumEntries<PaletteType>()) names.emplace_back(entry.name);
  return names;
}

GameDevContent::GameDevContent() : OptionalDevContent(PaletteNames(), CurrentPaletteIndex(), CurrentBackgroundColor()) {
  FieldRows::Append(
      *this, engine::TypeOf<GameConfig>(), [] { return static_cast<engine::Object*>(GameConfig::Instance()); },
      [](const engine::Object& object, const engine::FieldInfo&) {
        // Only the first broken rule is returned; a non-empty text makes FieldRows take the change
        // back.
        const auto errors = static_cast<const GameConfig&>(object).DataErrors();
        return errors.empty() ? std::string() : errors.front().field + " " + errors.front().message;
      });
  DevMenuRows::BuildInto(*this);
  // The menu is built again each time it opens: the switches show how things are now.
  const DevCanvas* canvas = DevCanvas::Prefab().Instance();
  const DraggableButton* button = canvas ? canvas->ButtonDevMenu() : nullptr;
  const GuiManager* gui = GuiManager::InstanceIfExist();
  const HiddenInterface* hider = gui ? gui->GetComponent<HiddenInterface>() : nullptr;
  // The hider works while enabled, so the interface counts as shown when there is none or it is
  // off.
  const bool interfaceShown = !hider || !hider->Enabled();
  // Runs after all rows are in and matches by label, so a tumbler from another section with one of
  // these labels would be set too.
  for (const auto& widget : Widgets()) {
    auto* tumbler = dynamic_cast<TumblerWidget*>(widget.get());
    if (tumbler && tumbler->Label == UaButtonLabel) tumbler->IsOn = !button || button->IsImageShown();
    if (tumbler && tumbler->Label == UiUxLabel) tumbler->IsOn = interfaceShown;
  }
}

Level* GameDevContent::CurrentLevel() {
  const LevelsManager* levels = LevelsManager::InstanceIfExist();
  return levels ? levels->CurrentLevel() : nullptr;
}

void GameDevContent::OnUnlockAll() {
  if (GameManager* game = GameManager::InstanceIfExist()) game->ForceUnlockTouches();
}

void GameDevContent::OnChangeUIUX(bool isActive) {
  // The interface stops being drawn, not running: switched off and on, it shows what it would
  // have shown all along.
  GuiManager* gui = GuiManager::InstanceIfExist();
  if (!gui) return;
  HiddenInterface* hider = gui->GetComponent<HiddenInterface>();
  // Without a hider there is nothing to switch back on, so showing does not create one.
  if (!hider && isActive) return;
  // It has to sit on the GuiManager's own object, because HideAll looks for the manager there.
  if (!hider) hider = gui->GetGameObject()->AddComponent<HiddenInterface>();
  hider->SetEnabled(!isActive);
}

void GameDevContent::OnChangeBackground(const std::string& backgroundName) {
  const auto type = engine::EnumParse<PaletteType>(backgroundName);
  Level* level = CurrentLevel();
  if (!type || !level) return;
  auto palette = std::dynamic_pointer_cast<Palette>(ContentStorage::Instance()->OriginalObjectByType(*type));
  if (!palette) {
    CustomDebug::LogWarning("developer menu: no palette " + backgroundName);
    return;
  }
  // The current palette in LevelsManager is not changed, so a menu built again starts from that
  // one, not from this choice.
  Recolor(level->playfieldBackgroundRenderer.Get(), palette->PlayFieldBackgroundColor());
  Recolor(level->playfieldMainRenderer.Get(), palette->PlayFieldMainColor());
}

// Touches only the surround: the main surface keeps its colour, and picking a palette later
// overwrites this one.
void GameDevContent::OnChangeBackgroundColor(const engine::Color& backgroundColor) {
  if (Level* level = CurrentLevel()) Recolor(level->playfieldBackgroundRenderer.Get(), backgroundColor);
}

}  // namespace game
