#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "game/app/content_storage.h"
#include "game/app/game_manager.h"
#include "game/app/object_creator.h"
#include "game/util/custom_debug.h"

namespace game {

// What the screen and popup controllers share: items made from the content storage's templates
// under `root`, each new one layered DeltaBetweenLayers above the highest item still on screen, the
// list of items on screen, and the touch lock while any of them moves in or out.
template <class TController, class TItem, class TType>
class BaseGuiController : public engine::Component {
 public:
  using InitializeCallback = std::function<void(TItem*)>;
  static constexpr std::int32_t DeltaBetweenLayers = 100;

  // Designer data.
  engine::Ref<engine::Transform> root;  // parent of new items; this object when none
  std::string defaultSortingLayerName = "Default";

  engine::Camera* Camera() const { return camera.Get(); }
  void Initialize(engine::Camera* uiCamera) { camera.Reset(uiCamera); }

  // Items that have started showing and not yet finished hiding, oldest first. An item destroyed
  // by other means leaves the list too.
  const std::vector<engine::Ref<TItem>>& ActualItems() {
    std::erase_if(actualItems, [](const engine::Ref<TItem>& r) { return !r; });
    return actualItems;
  }

  void OnEnable() override {
    TItem::OnStartShowing +=
        engine::Delegate<void(TItem*)>::template Bind<&BaseGuiController::Item_OnStartShowing>(this);
    TItem::OnShowed += engine::Delegate<void(TItem*)>::template Bind<&BaseGuiController::Item_OnShowed>(this);
    TItem::OnStartHiding += engine::Delegate<void(TItem*)>::template Bind<&BaseGuiController::Item_OnStartHiding>(this);
    TItem::OnHided += engine::Delegate<void(TItem*)>::template Bind<&BaseGuiController::Item_OnHided>(this);
  }
  void OnDisable() override {
    TItem::OnStartShowing -=
        engine::Delegate<void(TItem*)>::template Bind<&BaseGuiController::Item_OnStartShowing>(this);
    TItem::OnShowed -= engine::Delegate<void(TItem*)>::template Bind<&BaseGuiController::Item_OnShowed>(this);
    TItem::OnStartHiding -= engine::Delegate<void(TItem*)>::template Bind<&BaseGuiController::Item_OnStartHiding>(this);
    TItem::OnHided -= engine::Delegate<void(TItem*)>::template Bind<&BaseGuiController::Item_OnHided>(this);
  }

  static void DescribeController(engine::TypeBuilder<TController>& t) {
    t.Field("root", &BaseGuiController::root);
    t.Field("defaultSortingLayerName", &BaseGuiController::defaultSortingLayerName);
  }

 protected:
  // After an item has hidden and left the list.
  virtual void AfterItemHided() {}

  // The order a new item gets: DeltaBetweenLayers above the highest on screen (the first lies
  // just above the 32-bit minimum), held within range.
  std::int32_t NextOrder() const {
    std::int64_t highest = std::numeric_limits<std::int32_t>::min();
    for (const auto& ref : actualItems)
      if (const TItem* item = ref.Get()) highest = std::max<std::int64_t>(highest, item->Order());
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(highest + DeltaBetweenLayers, std::numeric_limits<std::int32_t>::max()));
  }

  // A new item of `type` from its template, or none (logged) when there is no template or it
  // carries no TItem.
  TItem* CreateItem(TType type) {
    std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(type);
    if (!tmpl) {
      CustomDebug::LogError("No template for " + engine::EnumName(type), this);
      return nullptr;
    }
    engine::GameObject* parent = root ? root->GetGameObject() : GetGameObject();
    engine::GameObject* copy = ObjectCreator::CreateObject(tmpl.get(), parent, false, true);
    TItem* item = copy ? copy->GetComponent<TItem>() : nullptr;
    if (!item) {
      CustomDebug::LogError(
          "The template for " + engine::EnumName(type) + " has no " + std::string(engine::SimpleTypeName<TItem>()),
          this);
      if (copy) engine::Scene::DestroyObject(copy);
      return nullptr;
    }
    return item;
  }

  // The root canvas renders for the interface camera, on the default layer (unless the item keeps
  // its own).
  void PlaceOnCanvas(TItem* item) {
    if (engine::Canvas* canvas = item->RootCanvas()) {
      canvas->SetWorldCamera(Camera());
      item->SetCurrentSotringLayerName(defaultSortingLayerName);
    } else {
      CustomDebug::LogWarning(std::string(engine::SimpleTypeName<TItem>()) + " \"" + item->GetGameObject()->Name() +
                                  "\" has no canvas on its root",
                              this);
    }
  }

  std::vector<engine::Ref<TItem>> actualItems;

 private:
  static GameManager* Touches() { return GameManager::InstanceIfExist(); }

  void Item_OnStartShowing(TItem* item) {
    if (std::find(actualItems.begin(), actualItems.end(), item) == actualItems.end()) actualItems.emplace_back(item);
    if (GameManager* gm = Touches()) gm->LockTouches(item);
  }
  void Item_OnShowed(TItem* item) {
    if (GameManager* gm = Touches()) gm->UnlockTouches(item);
  }
  void Item_OnStartHiding(TItem* item) {
    if (GameManager* gm = Touches()) gm->LockTouches(item);
  }
  void Item_OnHided(TItem* item) {
    if (GameManager* gm = Touches()) gm->UnlockTouches(item);
    std::erase_if(actualItems, [item](const engine::Ref<TItem>& r) { return r.Get() == item || !r; });
    engine::Scene::DestroyObject(item->GetGameObject());
    AfterItemHided();
  }

  engine::Ref<engine::Camera> camera;
};

}  // namespace game
