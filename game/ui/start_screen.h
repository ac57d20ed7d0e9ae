#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "game/ui/gui_base_screen.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace game {

// Before a match: the player's nickname, editable, and the button that starts the level.
class StartScreen final : public GuiBaseScreen {
 public:
  static constexpr std::size_t MaxNicknameLength = 16;  // characters

  // Designer data.
  engine::Ref<engine::InputField> nicknameInput;
  engine::Ref<engine::Button> startButton;

  // Starts the level (characters, in-game screen, countdown), then hides.
  void StartButton_OnClick();

  // The nickname to keep for what was typed: trimmed, at most MaxNicknameLength characters, and
  // the default name when nothing is left.
  static std::string SanitizeNickname(std::string_view typed);

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<StartScreen>& t);

 private:
  void NicknameInput_OnEndEdit(const std::string& text);
};

}  // namespace game
