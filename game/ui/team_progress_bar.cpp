/*
 * Shows a team's progress as a number and as a slider fraction. SetProgress feeds both, and a
 * maximum of zero falls back to ClearProgress, which resets them.
 */
#include "game/ui/team_progress_bar.h"

#include <algorithm>
#include <string>

#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

void TeamProgressBar::ClearProgress() {
  SetCounter(0);
  if (engine::Slider* slider = progressSlider.Get()) slider->SetValue(0);
}

void TeamProgressBar::SetProgress(int currentValue, int maxValue) {
  if (maxValue == 0) {
    ClearProgress();
    return;
  }
  SetCounter(currentValue);
  // Both values are capped before dividing: 150 of 400 fills 150/200 = 0.75, and 250 of 400 fills
  // the bar while the counter reads 250. A negative maximum becomes 0 and gives an empty bar.
  const int current = std::clamp(currentValue, 0, MaxPossibleProgressForBar);
  const int max = std::clamp(maxValue, 0, MaxPossibleProgressForBar);
  if (engine::Slider* slider = progressSlider.Get())
    slider->SetValue(max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0.0f);
}

// Counts are short, so their text lives inside the string itself: no allocation when it changes.
void TeamProgressBar::SetCounter(int value) {
  engine::Text* text = progressCounterText.Get();
  // Skips an unchanged number, but an empty text is written regardless.
  if (!text || (value == shownCounter && !text->GetText().empty())) return;
  shownCounter = value;
  text->SetText(std::to_string(value));
}

void TeamProgressBar::Describe(engine::TypeBuilder<TeamProgressBar>& t) {
  t.Field("progressSlider", &TeamProgressBar::progressSlider);
  t.Field("progressCounterText", &TeamProgressBar::progressCounterText);
}

}  // namespace game
