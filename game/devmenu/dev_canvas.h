#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/util/class_state.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace game {

class DevMenu;
class DraggableButton;

// The root of the developer overlay: the floating button and the panel it opens, never shown
// together once either has been used. The panel's close button (and F1 on a keyboard) closes it
// again. The overlay brings the scene an event system when it has none.
class DevCanvas final : public engine::Component {
 public:
  // An asset of the resource store, loaded by its path on first use and kept.
  template <class T>
  class ResourceAsset {
   public:
    explicit ResourceAsset(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    // The asset, or none (logged once per attempt) when the store has none by that path.
    const std::shared_ptr<T>& Value();

   private:
    std::string path_;
    std::shared_ptr<T> asset_;
  };

  // A template of the resource store and the one scene object made from it.
  template <class C>
  class ResourcePrefab : public ResourceAsset<engine::Template> {
   public:
    using ResourceAsset<engine::Template>::ResourceAsset;
    // Makes the object in the active scene unless one made before still lives.
    engine::GameObject* Instantiate();
    // The object's component of type C, made first when needed; none when it cannot be made.
    C* Instance();

   private:
    engine::Ref<engine::GameObject> instance_;
  };

  static constexpr const char* PrefabPath = "DevCanvas";

  // The panel was opened (true) or closed (false).
  static ClassEvent<bool> OnDevContentEnable;
  static ResourcePrefab<DevCanvas>& Prefab();

  // Designer data.
  engine::Ref<DraggableButton> buttonDevMenu;
  engine::Ref<game::DevMenu> devMenu;
  std::shared_ptr<engine::Template> eventSystemPrefab;

  game::DevMenu* DevMenu() const;
  DraggableButton* ButtonDevMenu() const;
  bool IsDevMenuShown() const;
  void ChangeDevMenuVisibility(bool visible);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<DevCanvas>& t);

 private:
  void ButtonDevMenu_OnClick();
  void DevMenu_OnClose();
  void BaseDevContent_OnChangeDebugButtonVisibility(bool isVisible);
};

// Made in dev_canvas.cpp alone, where the members are defined; the other sources use that one.
extern template class DevCanvas::ResourceAsset<engine::Template>;
extern template class DevCanvas::ResourcePrefab<DevCanvas>;

}  // namespace game
