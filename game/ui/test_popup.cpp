/*
 * Hides the popup when its close button is clicked, listening from OnEnable to OnDisable, which
 * bind the same method so that the removal matches the subscription.
 */
#include "game/ui/test_popup.h"

#include "engine/serialize/type_builder.h"
#include "engine/ui/button.h"

namespace game {

void TestPopup::OnEnable() {
  if (engine::Button* button = closeButton.Get())
    button->OnClick += engine::Delegate<void()>::Bind<&TestPopup::CloseButton_OnClick>(this);
}

void TestPopup::OnDisable() {
  if (engine::Button* button = closeButton.Get())
    button->OnClick -= engine::Delegate<void()>::Bind<&TestPopup::CloseButton_OnClick>(this);
}

void TestPopup::Describe(engine::TypeBuilder<TestPopup>& t) {
  t.Base<GuiBasePopup>();
  t.Field("closeButton", &TestPopup::closeButton);
}

}  // namespace game
