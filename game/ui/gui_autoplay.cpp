/*
 * Plays the start and result screens through synthetic input, split over two callbacks. Update
 * looks at the topmost screen, waits out its delay and queues a tap or moves the step on;
 * Application_OnPlatformEvents turns that into touches and keys, at most one action a frame. The
 * two share the step, the tap flags and the count of keys still to press. Update holds back while
 * a tap is queued or the finger is down, so a press is finished before the next is chosen.
 */
#include "game/ui/gui_autoplay.h"

#include <cstdio>

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game_manager.h"
#include "game/ui/complete_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/start_screen.h"

namespace game {

namespace {
// Averages two opposite corners: (100, 40) and (300, 100) give (200, 70). A control without a
// rectangle gives (0, 0).
glm::vec2 CentreOf(const engine::Component& c) {
  const auto* rect = c.GetComponent<engine::RectTransform>();
  if (!rect) return {0, 0};
  const auto corners = rect->ScreenCorners();
  return (corners[0] + corners[2]) * 0.5f;
}
}  // namespace

void GuiAutoplay::Start() {
  if (!IsOn()) SetEnabled(false);
}

void GuiAutoplay::OnEnable() {
  app = engine::Application::Current();
  if (app)
    app->Loop().OnPlatformEvents += engine::Delegate<void()>::Bind<&GuiAutoplay::Application_OnPlatformEvents>(this);
}

void GuiAutoplay::OnDisable() {
  // Uses the application stored by OnEnable, so the listener leaves the loop it was added to. A
  // finger still down is lifted here, as no later platform event would do it.
  if (app) {
    app->Loop().OnPlatformEvents -= engine::Delegate<void()>::Bind<&GuiAutoplay::Application_OnPlatformEvents>(this);
    if (fingerDown) app->GetInput().TouchUp(FingerId, tapAt, true);
  }
  fingerDown = false;
  app = nullptr;
}

GuiBaseScreen* GuiAutoplay::TopScreen() const {
  GuiManager* gui = GuiManager::InstanceIfExist();
  ScreenController* screens = gui ? gui->Screens() : nullptr;
  if (!screens) return nullptr;
  GuiBaseScreen* top = nullptr;
  for (const auto& ref : screens->ActualScreens())
    if (GuiBaseScreen* s = ref.Get(); s && (!top || s->Order() > top->Order())) top = s;
  return top;
}

void GuiAutoplay::Tap(const engine::Component& control) {
  tapAt = CentreOf(control);
  tapQueued = true;
  ++taps;
}

// Decides once per frame; presses happen with the next frame's platform events.
void GuiAutoplay::Update() {
  GuiBaseScreen* top = TopScreen();
  // A new top screen starts over with a fresh delay. If that cuts the typing short, nicknameTyped
  // is still false and the nickname is typed again on the next start screen.
  if (top != watched.Get()) {
    watched.Reset(top);
    shownFor = 0;
    step = Step::Idle;
  }
  if (!top || top->ItemState() != ShowingState::Showed || tapQueued || fingerDown) return;
  if (GameManager* gm = GameManager::InstanceIfExist(); gm && gm->IsTouchLocked()) return;
  // Only frames that pass the checks above count, so a touch lock or a tap in progress pauses the
  // delay.
  shownFor += GetScene()->GetTime().DeltaTime();

  if (auto* start = dynamic_cast<StartScreen*>(top)) {
    if (shownFor < startDelay) return;
    engine::InputField* field = start->nicknameInput.Get();
    // TapField is chosen only when the field exists and is handled in this same call, which is why
    // the field is used unchecked below.
    if (step == Step::Idle) step = (!nicknameTyped && field) ? Step::TapField : Step::TapStart;
    switch (step) {
      case Step::TapField:
        Tap(*field);
        step = Step::ClearField;
        // One Backspace for each unit of the present text: a size of 5 takes five frames of
        // deleting, then one more to move on to TypeName.
        keysPending = static_cast<int>(field->GetText().size());
        break;
      case Step::ClearField:
      case Step::TypeName:
      case Step::EndEdit:
        break;  // typed during the platform events
      case Step::TapStart:
        if (engine::Button* button = start->startButton.Get()) Tap(*button);
        // Back to Idle, so if the screen is still showing after the press, the button is tapped
        // again.
        step = Step::Idle;
        break;
      default:
        break;
    }
    return;
  }
  if (auto* result = dynamic_cast<CompleteScreen*>(top)) {
    // Leaving Idle makes each shown result print once, before the delay, while the tap below
    // repeats until the screen goes.
    if (step == Step::Idle) {
      PrintResult(*result, ++resultsPrinted);
      step = Step::TapNext;
    }
    if (shownFor < resultDelay) return;
    if (engine::Button* button = result->nextButton.Get()) Tap(*button);
  }
}

void GuiAutoplay::Application_OnPlatformEvents() {
  engine::Input& input = app->GetInput();
  // Release comes before any new press and takes its own frame, so down and up are seen in
  // separate frames.
  if (fingerDown) {
    input.TouchUp(FingerId, tapAt);
    fingerDown = false;
    return;
  }
  if (tapQueued) {
    input.TouchDown(FingerId, tapAt);
    fingerDown = true;
    tapQueued = false;
    return;
  }
  // Typing into the field the last tap selected, one key a frame.
  switch (step) {
    case Step::ClearField:
      if (keysPending == 0) {
        input.PressKey(engine::KeyCode::End);
        input.ReleaseKey(engine::KeyCode::End);
        step = Step::TypeName;
        keysPending = 0;
        break;
      }
      // End first, because the tap may have put the caret anywhere and Backspace deletes only what
      // is before it.
      input.PressKey(engine::KeyCode::End);
      input.ReleaseKey(engine::KeyCode::End);
      input.PressKey(engine::KeyCode::Backspace);
      input.ReleaseKey(engine::KeyCode::Backspace);
      --keysPending;
      break;
    case Step::TypeName:
      input.AddText(nickname);
      step = Step::EndEdit;
      break;
    case Step::EndEdit:
      input.PressKey(engine::KeyCode::Return);
      input.ReleaseKey(engine::KeyCode::Return);
      nicknameTyped = true;
      step = Step::TapStart;
      // Restarts the delay, so the finished nickname stays in view for startDelay before the start
      // button is tapped.
      shownFor = 0;
      break;
    default:
      break;
  }
}

void GuiAutoplay::PrintResult(const CompleteScreen& result, int match) {
  auto textOf = [](const engine::Ref<engine::Text>& t) { return t ? t->GetText() : std::string(); };
  // Any type other than Victory and Defeat prints as a draw.
  const char* outcome = result.ScreenType() == GuiScreenType::Victory  ? "VICTORY"
                        : result.ScreenType() == GuiScreenType::Defeat ? "DEFEAT"
                                                                       : "DRAW";
  const std::string player = result.playerScore ? textOf(result.playerScore->scoreText) : "?";
  const std::string enemy = result.enemyScore ? textOf(result.enemyScore->scoreText) : "?";
  std::printf("\nmatch %d: %s  %s : %s\n", match, outcome, player.c_str(), enemy.c_str());
  std::printf("  %-22s %4s   %-22s %4s\n", "YOUR TEAM", "bars", "RIVALS", "bars");
  auto half = [&](const engine::Ref<PlayerScoresInfo>& info) {
    char cell[64];
    // A missing or hidden half still fills its width with blanks, which keeps the right column
    // aligned.
    if (!info || info->IsHidden()) {
      std::snprintf(cell, sizeof cell, "%-22s %4s", "", "");
    } else {
      const std::string name = (info->IsWinner() ? "* " : "  ") + textOf(info->nicknameText);
      // Pads or cuts the name to 22 chars. The two-char winner mark counts, which leaves 20 for
      // the nickname.
      std::snprintf(cell, sizeof cell, "%-22.22s %4s", name.c_str(), textOf(info->scoreText).c_str());
    }
    return std::string(cell);
  };
  if (const ScoresTable* table = result.scoresTable.Get())
    for (const auto& row : table->Cells())
      if (const ScoresTableCell* cell = row.Get())
        std::printf("  %s   %s\n", half(cell->teammateScoresInfo).c_str(), half(cell->enemyScoresInfo).c_str());
  std::printf("  (* the winning team)\n");
  // Pushes the table out at once even when standard output is buffered, as it is into a pipe.
  std::fflush(stdout);
}

void GuiAutoplay::Describe(engine::TypeBuilder<GuiAutoplay>& t) {
  t.Field("nickname", &GuiAutoplay::nickname);
  t.Field("startDelay", &GuiAutoplay::startDelay);
  t.Field("resultDelay", &GuiAutoplay::resultDelay);
}

}  // namespace game
