/*
 * Shows one announcement at a time: Initialize writes the text and restarts the clock, then Update
 * holds it, fades it out and raises OnFadeFinished once.
 */
#include "game/gameplay/announcer.h"

#include <algorithm>

#include "engine/anim/ease.h"
#include "engine/core/scene.h"

namespace game {

void Announcer::Describe(engine::TypeBuilder<Announcer>& t) {
  t.Field("textLabel", &Announcer::textLabel);
  t.Field("fadeDelay", &Announcer::fadeDelay);
  t.Field("fadeDuration", &Announcer::fadeDuration);
  t.Field("fadeCurve", &Announcer::fadeCurve);
}

void Announcer::Awake() {
  // The label's own alpha is the full strength that later fades scale from, so it is read before
  // one changes it.
  if (const engine::Text* text = textLabel.Get()) madeAlpha = text->Alpha();
}

void Announcer::Initialize(const std::string& message, const std::string& count) {
  engine::Text* text = textLabel.Get();
  if (!text) return;
  shown.clear();
  if (!message.empty()) shown.append(message).append("\n");
  shown.append(count);
  text->SetText(shown);
  text->SetAlpha(madeAlpha);
  elapsed = 0;
  fading = true;
}

// The fade runs here rather than as a tween, so an announcement makes nothing on the heap.
void Announcer::Update() {
  engine::Text* text = textLabel.Get();
  if (!fading || !text) return;
  elapsed += GetScene()->GetTime().DeltaTime();
  if (elapsed < fadeDelay) return;
  // With a delay of 0.6 and a duration of 0.5, 0.85 seconds gives 0.5. A zero duration ends the
  // fade at once.
  const float progress = fadeDuration > 0 ? std::min((elapsed - fadeDelay) / fadeDuration, 1.0f) : 1.0f;
  const float eased =
      fadeCurve.Empty() ? engine::EvaluateEase(engine::kDefaultEase, progress) : fadeCurve.Evaluate(progress);
  text->SetAlpha(madeAlpha * (1 - eased));
  if (progress < 1.0f) return;
  // Cleared before the event, so a listener may call Initialize again and have its new fade kept.
  fading = false;
  OnFadeFinished.Raise();
}

}  // namespace game
