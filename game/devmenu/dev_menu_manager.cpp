/*
 * Replaces what the developer overlay shows with a new content. Initialize gets the overlay and
 * its panel, takes hold of the content, clears the old rows and then has AddRow match each
 * descriptor's dynamic type to one of the panel's Add methods. The content is kept in shared
 * state, where Content finds it.
 */
#include "game/devmenu/dev_menu_manager.h"

#include <string>
#include <typeinfo>

#include "game/devmenu/base_dev_content.h"
#include "game/devmenu/dev_canvas.h"
#include "game/devmenu/dev_menu.h"
#include "game/util/class_state.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {

struct ShownContent {
  std::shared_ptr<BaseDevContent> current;
  // The one before stays alive too: its rows wait for the end of the frame to be destroyed.
  std::shared_ptr<BaseDevContent> previous;
};

ClassValue<ShownContent>& Shown() {
  static ClassValue<ShownContent> shown;
  return shown;
}

// One row for the descriptor; false for a kind the panel does not know.
bool AddRow(DevMenu& panel, const Widget& widget) {
  // The input kinds first: the whole-number and decimal inputs are inputs too.
  if (const auto* w = dynamic_cast<const InputWidget*>(&widget)) {
    panel.AddInputField(*w);
  } else if (const auto* w = dynamic_cast<const ButtonWidget*>(&widget)) {
    panel.AddButton(*w);
  } else if (const auto* w = dynamic_cast<const ColorWidget*>(&widget)) {
    panel.AddColor(*w);
  } else if (const auto* w = dynamic_cast<const SwitchWidget*>(&widget)) {
    panel.AddSwitcher(*w);
  } else if (const auto* w = dynamic_cast<const TumblerWidget*>(&widget)) {
    panel.AddTumbler(*w);
  } else if (const auto* w = dynamic_cast<const SeparatorWidget*>(&widget)) {
    panel.AddSeparator(*w);
  } else if (const auto* w = dynamic_cast<const SliderWidget*>(&widget)) {
    panel.AddSlider(*w);
  } else {
    return false;
  }
  // True means the kind was recognised, not that a row was made: the panel logs a missing template
  // itself, and its null result is not passed on.
  return true;
}

}  // namespace

DevCanvas* DevMenuManager::Initialize(std::shared_ptr<BaseDevContent> baseDevContent) {
  DevCanvas* canvas = DevCanvas::Prefab().Instance();
  DevMenu* panel = canvas ? canvas->DevMenu() : nullptr;
  if (!panel) {
    CustomDebug::LogError(std::string("DevMenuManager: the overlay \"") + DevCanvas::PrefabPath +
                          "\" cannot be made or has no panel");
    // Nothing has changed yet on this path, so the content shown before stays the current one and
    // the new one is not kept.
    return canvas;
  }
  ShownContent& shown = Shown().Get();
  // The old content has to move to previous before current is overwritten, or it could be released
  // while its rows are still waiting to be destroyed.
  shown.previous = std::move(shown.current);
  shown.current = std::move(baseDevContent);
  panel->ClearWidgets();
  // A null content is a valid way to empty the panel.
  if (!shown.current) return canvas;
  const auto& widgets = shown.current->Widgets();
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const Widget* widget = widgets[i].get();
    if (!widget) {
      CustomDebug::LogError("DevMenuManager: row " + std::to_string(i) + " is empty; left out");
    } else if (!AddRow(*panel, *widget)) {
      CustomDebug::LogError("DevMenuManager: row " + std::to_string(i) + " \"" + widget->Label +
                            "\" is of a kind the menu cannot show (" + typeid(*widget).name() + "); left out");
    }
  }
  return canvas;
}

// The pointer is borrowed, and null before the first successful Initialize or after a null
// content.
BaseDevContent* DevMenuManager::Content() { return Shown()->current.get(); }

}  // namespace game
