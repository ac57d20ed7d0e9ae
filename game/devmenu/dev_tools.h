#pragma once

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/util/class_state.h"

namespace engine {
class GameObject;
}

namespace game {

// The developer tools of a development build, on one object made from the "DevTools" template:
// the developer menu (its floating button, F1 on a keyboard) with the game's content, rebuilt each
// time the panel opens so it shows the values as they are, and the debug drawing with its gesture.
class DevTools final : public engine::Component {
 public:
  static constexpr const char* PrefabPath = "DevTools";

  struct Options {
    bool enabled = false;       // the game's start-up asks for them
    bool openMenu = false;      // the panel opens at its game settings when the first match is under way
    bool debugDrawing = false;  // the debug drawing on from the start
  };
  static void SetOptions(const Options& options);
  static const Options& GetOptions();

  // Makes the tools under `parent` in a development build when they are enabled; none otherwise
  // (and none, logged, when the template is missing).
  static DevTools* Install(engine::GameObject* parent);

  // The panel's rows again, from a new content.
  void RebuildMenu();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<DevTools>& t);

 private:
  void DevCanvas_OnDevContentEnable(bool isShowing);
  void DevMenuRows_OnChanged();
  void Level_OnStartPlaying();

  static ClassValue<Options> options;
};

}  // namespace game
