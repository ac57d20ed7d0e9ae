#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "game/util/class_state.h"

namespace engine {
class Application;
class Button;
class InputField;
}  // namespace engine

namespace game {

class CompleteScreen;
class GuiBaseScreen;

// With autoplay on, plays the screens as a person would: it types a nickname once, taps the start
// button, and after a look at the result taps the next button. Every press is a synthetic touch at
// the middle of the real control, fed to the application's input with the platform's own events,
// so it goes through the event system, the touch lock and the buttons like a finger.
class GuiAutoplay final : public engine::Component {
 public:
  static constexpr int FingerId = 11;

  // Designer data.
  std::string nickname = "Goldie";
  float startDelay = 1.2f;   // s a shown start screen is left before its button is tapped
  float resultDelay = 3.0f;  // s a shown result is left before its button is tapped

  int Taps() const { return taps; }

  // Whether this run plays by itself (the command line decides, before start-up).
  static bool IsOn() { return on; }
  static void SetOn(bool value) { on = value; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<GuiAutoplay>& t);

  // The result as the screen shows it, as a table on standard output (also where a person plays: the
  // browser's console).
  static void PrintResult(const CompleteScreen& result, int match);

 private:
  enum class Step { Idle, TapField, ClearField, TypeName, EndEdit, TapStart, TapNext };

  void Application_OnPlatformEvents();
  GuiBaseScreen* TopScreen() const;
  void Tap(const engine::Component& control);

  engine::Application* app = nullptr;
  engine::Ref<GuiBaseScreen> watched;
  float shownFor = 0;
  Step step = Step::Idle;
  bool nicknameTyped = false;
  bool fingerDown = false;
  bool tapQueued = false;
  glm::vec2 tapAt{0, 0};
  int keysPending = 0;
  int taps = 0;
  int resultsPrinted = 0;

  static inline ClassValue<bool> on;
};

}  // namespace game
