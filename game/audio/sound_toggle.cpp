/*
 * Ties a button to the sound preference. A click only changes the preference through SoundManager;
 * the event that follows repaints the label and face, so changes made elsewhere take the same
 * path. It listens from OnEnable to OnDisable.
 */
#include "game/audio/sound_toggle.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"

namespace game {

void SoundToggle::Button_OnClick() { SoundManager::SetIsSoundEnabled(!SoundManager::IsSoundEnabled()); }

void SoundToggle::OnEnable() {
  if (engine::Button* b = button.Get())
    b->OnClick += engine::Delegate<void()>::Bind<&SoundToggle::Button_OnClick>(this);
  SoundManager::OnSoundEnabledChanged +=
      engine::Delegate<void(bool)>::Bind<&SoundToggle::SoundManager_OnSoundEnabledChanged>(this);
  // Changes made while this was disabled went unheard, so the current state is read afresh.
  SoundManager_OnSoundEnabledChanged(SoundManager::IsSoundEnabled());
}

void SoundToggle::OnDisable() {
  if (engine::Button* b = button.Get())
    b->OnClick -= engine::Delegate<void()>::Bind<&SoundToggle::Button_OnClick>(this);
  // The event is static and can outlive this component, so the binding must not stay behind.
  SoundManager::OnSoundEnabledChanged -=
      engine::Delegate<void(bool)>::Bind<&SoundToggle::SoundManager_OnSoundEnabledChanged>(this);
}

void SoundToggle::SoundManager_OnSoundEnabledChanged(bool enabled) {
  // Label and face are each optional; a missing one does not stop the other from updating.
  if (engine::Text* text = label.Get()) text->SetText(enabled ? onText : offText);
  if (engine::Graphic* graphic = face.Get()) {
    engine::Color c = enabled ? onColor : offColor;
    c.a = graphic->GetColor().a;  // the screen's fade owns the alpha
    graphic->SetColor(c);
  }
}

void SoundToggle::Describe(engine::TypeBuilder<SoundToggle>& t) {
  t.Field("button", &SoundToggle::button);
  t.Field("label", &SoundToggle::label);
  t.Field("face", &SoundToggle::face);
  t.Field("onText", &SoundToggle::onText);
  t.Field("offText", &SoundToggle::offText);
  t.Field("onColor", &SoundToggle::onColor);
  t.Field("offColor", &SoundToggle::offColor);
}

}  // namespace game
