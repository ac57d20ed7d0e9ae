#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

// One team's gold on the in-game screen: the bars on its base as a number and as a filled bar.
class TeamProgressBar final : public engine::Component {
 public:
  // The bar fills at this many bars whatever the level holds; the number still shows the truth.
  static constexpr int MaxPossibleProgressForBar = 200;

  // Designer data.
  engine::Ref<engine::Slider> progressSlider;
  engine::Ref<engine::Text> progressCounterText;

  void ClearProgress();
  void SetProgress(int currentValue, int maxValue);

  static void Describe(engine::TypeBuilder<TeamProgressBar>& t);

 private:
  void SetCounter(int value);

  int shownCounter = -1;
};

}  // namespace game
