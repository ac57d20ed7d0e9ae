#include "game/gameplay/announcer.h"

#include "engine/anim/tween_runner.h"
#include "engine/core/scene.h"

namespace game {

void Announcer::Describe(engine::TypeBuilder<Announcer>& t) {
  t.Field("textLabel", &Announcer::textLabel);
  t.Field("fadeDelay", &Announcer::fadeDelay);
  t.Field("fadeDuration", &Announcer::fadeDuration);
  t.Field("fadeCurve", &Announcer::fadeCurve);
}

void Announcer::Initialize(const std::string& message, const std::string& count) {
  engine::Text* text = textLabel.Get();
  if (!text) return;
  text->SetText(message.empty() ? count : message + "\n" + count);
  engine::Tween tween = engine::TweenRunner::Of(*GetScene()).Alpha(*text, 0, fadeDuration).SetDelay(fadeDelay);
  tween.SetTarget(GetGameObject());
  if (!fadeCurve.Empty()) tween.SetEase(fadeCurve);
  tween.OnComplete([this] { OnFadeFinished.Raise(); });
}

void Announcer::OnDestroy() { engine::TweenRunner::Of(*GetScene()).KillTweensOf(GetGameObject()); }

}  // namespace game
