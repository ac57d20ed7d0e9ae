#pragma once

#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/text.h"

namespace game {

// A short text over the player's character ("Stolen!" and "+7"), that stays a moment and fades.
class Announcer final : public engine::Component {
 public:
  engine::Event<> OnFadeFinished;

  engine::Ref<engine::Text> textLabel;
  float fadeDelay = 0.6f;
  float fadeDuration = 0.5f;
  engine::AnimationCurve fadeCurve;

  // The message (if any) on one line and the count (if any) under it; then the fade.
  void Initialize(const std::string& message, const std::string& count);

  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<Announcer>& t);
};

}  // namespace game
