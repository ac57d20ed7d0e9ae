/*
 * Loads sprite descriptions from JSON and updates sprites already in use when their file is read
 * again. Registration hands the database two functions: one builds a fresh Sprite from the file,
 * the other copies a fresh one's fields into the live object.
 */
#include "engine/ui/ui_assets.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "engine/render/texture.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/field_traits.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/sprite.h"

namespace engine {

namespace {

std::shared_ptr<Object> LoadSprite(const std::filesystem::path& file, const std::string& name, AssetDatabase& db) {
  const json j = ParseJsonFile(file);
  ReadContext c(file.string(), &db);
  if (!j.is_object()) detail::WrongKind(j, "an object", c);
  auto sprite = std::make_shared<Sprite>(name);
  // A width of -1 marks the rectangle as not given, which the fallback after the loop tests; a
  // given one must have a positive size.
  glm::vec4 rect{-1};
  for (auto it = j.begin(); it != j.end(); ++it) {
    ReadContext::Scope s(c, it.key());
    if (it.key() == "texture") {
      FieldTraits<std::shared_ptr<Texture>>::Read(it.value(), sprite->texture, c);
    } else if (it.key() == "rect") {
      FieldTraits<glm::vec4>::Read(it.value(), rect, c);
      if (rect.z <= 0 || rect.w <= 0) c.Fail("a sprite's rect needs a positive width and height");
    } else if (it.key() == "border") {
      FieldTraits<glm::vec4>::Read(it.value(), sprite->border, c);
      if (glm::any(glm::lessThan(sprite->border, glm::vec4(0)))) c.Fail("borders cannot be negative");
    } else if (it.key() == "pixelsPerUnit") {
      FieldTraits<float>::Read(it.value(), sprite->pixelsPerUnit, c);
      // Written as a negated comparison so that NaN is refused too.
      if (!(sprite->pixelsPerUnit > 0)) c.Fail("pixelsPerUnit must be positive");
    } else {
      c.Fail("unknown field \"" + it.key() + "\"");
    }
  }
  // Checked after the loop, since a missing key never reaches it. The scope names the field by
  // hand, and the size fallback below dereferences the texture, so it relies on Fail not
  // returning.
  if (!sprite->texture) {
    ReadContext::Scope s(c, "texture");
    c.Fail("a sprite needs a texture");
  }
  sprite->rect = rect.z > 0 ? Rect(rect.x, rect.y, rect.z, rect.w)
                            : Rect(0, 0, static_cast<float>(sprite->texture->Width()),
                                   static_cast<float>(sprite->texture->Height()));
  return sprite;
}

// Images drawing the sprite see its new region at once: their canvases rebuild when it changes.
std::string ReplaceSprite(Object& live, Object& fresh) {
  auto& to = static_cast<Sprite&>(live);
  const auto& from = static_cast<const Sprite&>(fresh);
  // The live object stays where it is, so whoever holds a pointer to it sees the new values. A
  // field added to the loader has to be copied here as well, or a reload would leave its old
  // value.
  to.texture = from.texture;
  to.rect = from.rect;
  to.border = from.border;
  to.pixelsPerUnit = from.pixelsPerUnit;
  return {};
}

}  // namespace

void RegisterUiAssetLoaders(AssetDatabase& database) {
  database.RegisterLoader(".sprite", typeid(Sprite), LoadSprite, ReplaceSprite);
}

}  // namespace engine
