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
// Its character keeps it and shows it again for each announcement.
class Announcer final : public engine::Component {
 public:
  engine::Event<> OnFadeFinished;

  engine::Ref<engine::Text> textLabel;
  float fadeDelay = 0.6f;
  float fadeDuration = 0.5f;
  engine::AnimationCurve fadeCurve;

  // The message (if any) on one line and the count (if any) under it, at full strength; then the fade.
  void Initialize(const std::string& message, const std::string& count);
  bool IsFading() const { return fading; }

  void Awake() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<Announcer>& t);

 private:
  float madeAlpha = 1;
  bool fading = false;
  float elapsed = 0;
  std::string shown;  // kept, so the next message is written into its room
};

}  // namespace game
