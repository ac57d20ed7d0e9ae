/*
 * Holds the notification look as plain data. Describe gives the type builder a text name and a
 * member pointer for each field, and the getters hand out const references into the same object,
 * so reading a setting copies nothing and a held reference shows later changes to the field.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/color.h"
#include "engine/render/texture.h"
#include "engine/serialize/type_builder.h"
#include "game/util/scriptable_singleton.h"

namespace game {

// How notifications look ("Resources/KxNotificationSettings.asset"): three pictures, of which the
// plugin needs only the names, and the colours of the title and the description.
class KxNotificationSettings final : public ScriptableSingleton<KxNotificationSettings> {
 public:
  // The three pointers are null until something fills them, so a getter may hand out a null
  // texture.
  std::shared_ptr<engine::Texture> notificationIconTexture;
  std::shared_ptr<engine::Texture> viewIconTexture;
  std::shared_ptr<engine::Texture> viewBackgroundTexture;
  engine::Color titleColor = engine::Color::Black();
  engine::Color descriptionColor = engine::Color::Black();

  const std::shared_ptr<engine::Texture>& NotificationIconTexture() const { return notificationIconTexture; }
  const std::shared_ptr<engine::Texture>& ViewIconTexture() const { return viewIconTexture; }
  const std::shared_ptr<engine::Texture>& ViewBackgroundTexture() const { return viewBackgroundTexture; }
  const engine::Color& TitleColor() const { return titleColor; }
  const engine::Color& DescriptionColor() const { return descriptionColor; }

  // A new field must be added here too, or the type builder is not told of it.
  static void Describe(engine::TypeBuilder<KxNotificationSettings>& t) {
    t.Field("notificationIconTexture", &KxNotificationSettings::notificationIconTexture);
    t.Field("viewIconTexture", &KxNotificationSettings::viewIconTexture);
    t.Field("viewBackgroundTexture", &KxNotificationSettings::viewBackgroundTexture);
    t.Field("titleColor", &KxNotificationSettings::titleColor);
    t.Field("descriptionColor", &KxNotificationSettings::descriptionColor);
  }
};

}  // namespace game
