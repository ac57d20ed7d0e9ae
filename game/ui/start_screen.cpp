/*
 * Connects the name field and the start button to the saved statistics and the level flow.
 * Enabling fills the field with the stored nickname and subscribes both handlers; disabling
 * removes them. A finished edit is cleaned, stored, put on the label over the player's character
 * and, if cleaning changed it, written back to the field. The start button plays the level and
 * hides the screen.
 */
#include "game/ui/start_screen.h"

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/utf8.h"
#include "game/gameplay/level.h"
#include "game/gameplay/nickname_label.h"
#include "game/gameplay/player.h"
#include "game/persistence/statistics/game_statistics.h"
#include "game/persistence/statistics/statistics_manager.h"
#include "game/ui/level_flow.h"

namespace game {

namespace {
// None when there is no statistics manager; callers then skip reading or storing the name.
GameStatistics* Stats() {
  StatisticsManager* manager = StatisticsManager::InstanceIfExist();
  return manager ? manager->GameStats() : nullptr;
}

// ASCII whitespace only, so other Unicode spaces stay in a name.
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string StartScreen::SanitizeNickname(std::string_view typed) {
  std::size_t begin = 0, end = typed.size();
  while (begin < end && IsSpace(static_cast<unsigned char>(typed[begin]))) ++begin;
  while (end > begin && IsSpace(static_cast<unsigned char>(typed[end - 1]))) --end;
  std::string_view trimmed = typed.substr(begin, end - begin);
  // Cut after MaxNicknameLength code points, never inside one.
  std::size_t at = 0, count = 0;
  // Next moves `at` past one code point, so `at` counts bytes while `count` counts code points:
  // sixteen two-byte letters end with `at` at 32.
  while (at < trimmed.size() && count < MaxNicknameLength) {
    engine::utf8::Next(trimmed, at);
    ++count;
  }
  // The cut can leave a space at the end: fifteen letters, a space and another word are cut to
  // sixteen characters, then trimmed to fifteen.
  std::string result(trimmed.substr(0, at));
  while (!result.empty() && IsSpace(static_cast<unsigned char>(result.back()))) result.pop_back();
  if (result.empty()) return GameStatistics::DefaultNickname;
  return result;
}

void StartScreen::OnEnable() {
  GuiBaseScreen::OnEnable();
  if (engine::InputField* input = nicknameInput.Get()) {
    if (GameStatistics* stats = Stats()) input->SetTextWithoutNotify(stats->PlayerNickname());
    input->OnEndEdit += engine::Delegate<void(const std::string&)>::Bind<&StartScreen::NicknameInput_OnEndEdit>(this);
  }
  if (engine::Button* button = startButton.Get())
    button->OnClick += engine::Delegate<void()>::Bind<&StartScreen::StartButton_OnClick>(this);
}

// Each removal binds the same method and object as OnEnable did, so enabling the screen again does
// not add a second handler.
void StartScreen::OnDisable() {
  if (engine::InputField* input = nicknameInput.Get())
    input->OnEndEdit -= engine::Delegate<void(const std::string&)>::Bind<&StartScreen::NicknameInput_OnEndEdit>(this);
  if (engine::Button* button = startButton.Get())
    button->OnClick -= engine::Delegate<void()>::Bind<&StartScreen::StartButton_OnClick>(this);
  GuiBaseScreen::OnDisable();
}

void StartScreen::NicknameInput_OnEndEdit(const std::string& text) {
  const std::string nickname = SanitizeNickname(text);
  if (GameStatistics* stats = Stats()) stats->SetPlayerNickname(nickname);
  // The level behind the screen was made with the name as it was: its label over the player's
  // character takes the new one.
  if (ILevelFlow* flow = ILevelFlow::Current())
    if (Level* level = flow->CurrentLevel())
      if (Player* player = level->GetPlayer())
        if (NicknameLabel* label = player->GetNicknameLabel()) label->Initialize(nickname);
  if (nickname != text)
    if (engine::InputField* input = nicknameInput.Get()) input->SetTextWithoutNotify(nickname);
}

void StartScreen::StartButton_OnClick() {
  // One start per screen: a second tap in the same frame, or during the hide, does nothing.
  if (ItemState() != ShowingState::Showed) return;
  // With no flow in charge nothing is played, yet the screen still hides.
  if (ILevelFlow* flow = ILevelFlow::Current()) flow->PlayLevel();
  Hide(false);
}

void StartScreen::Describe(engine::TypeBuilder<StartScreen>& t) {
  t.Base<GuiBaseScreen>();
  t.Field("nicknameInput", &StartScreen::nicknameInput);
  t.Field("startButton", &StartScreen::startButton);
}

}  // namespace game
