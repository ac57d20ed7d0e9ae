#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/text.h"

namespace game {

// The name that floats over a character in the in-game overlay.
class NicknameLabel final : public engine::Component {
 public:
  engine::Ref<engine::Text> nicknameText;
  bool isOwn = false;  // the player's own name: drawn on top, never moved away or faded

  void Initialize(const std::string& nickname) {
    if (engine::Text* t = nicknameText.Get()) t->SetText(nickname);
  }

  static void Describe(engine::TypeBuilder<NicknameLabel>& t) { t.Field("nicknameText", &NicknameLabel::nicknameText); }
};

}  // namespace game
