/*
 * Puts the splash on a root object of its own and takes it down again by the clock. Show gets the
 * fitted picture from KxSplashManager, builds a canvas with one centred image under it and returns
 * the component that drives it. From then on Update is in charge: it adds up time, keeps the
 * canvas on the last sorting layer, fades the image and finally destroys the root.
 */
#include "game/platform/kx_splash_screen.h"

#include <algorithm>
#include <limits>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "game/platform/kx_splash_manager.h"

namespace game {

KxSplashScreen* KxSplashScreen::Show(engine::Scene& scene) {
  if (engine::GameObject* shown = scene.Find(ObjectName))
    if (auto* splash = shown->GetComponent<KxSplashScreen>()) return splash;
  // Asked for before any object is made, so a missing splash leaves the scene untouched.
  const std::optional<KxSplashManager::SplashData> data = KxSplashManager::GetSplashData();
  if (!data) return nullptr;

  engine::GameObject* root = scene.CreateGameObject(ObjectName);
  scene.DontDestroyOnLoad(root);
  root->AddComponent<engine::RectTransform>();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {0, 0};  // one unit per pixel: the fit is in pixels
  canvas->receivesEvents = false;
  canvas->sortingLayerName = engine::UiSystem::Of(scene).SortingLayers().back();
  canvas->sortingOrder = std::numeric_limits<std::int32_t>::max() - 1;

  engine::GameObject* picture = scene.CreateGameObject("Picture", root->GetTransform());
  auto* rt = picture->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = data->newResolution;
  auto sprite = std::make_shared<engine::Sprite>("Splash");
  sprite->texture = data->texture;
  sprite->rect =
      engine::Rect(0, 0, static_cast<float>(data->texture->Width()), static_cast<float>(data->texture->Height()));
  auto* image = picture->AddComponent<engine::UiImage>();
  image->sprite = std::move(sprite);
  image->raycastTarget = false;

  auto* splash = root->AddComponent<KxSplashScreen>();
  splash->image_.Reset(image);
  return splash;
}

void KxSplashScreen::Update() {
  // Unscaled time, so a paused or slowed game clock does not hold up the fade.
  elapsed_ += GetScene()->GetTime().UnscaledDeltaTime();
  // The game names its sorting layers after the splash is up: it stays on the last one.
  if (auto* canvas = GetComponent<engine::Canvas>()) {
    const std::string& top = engine::UiSystem::Of(*GetScene()).SortingLayers().back();
    if (canvas->sortingLayerName != top) canvas->sortingLayerName = top;
  }
  // At 1.0 s the formula gives 1.5, clamped to 1; at 1.4 s it gives 0.5; at 1.6 s it reaches 0 and
  // the object goes.
  if (engine::UiImage* image = image_.Get())
    image->SetAlpha(std::clamp(1 - (elapsed_ - HoldSeconds) / FadeSeconds, 0.0f, 1.0f));
  if (elapsed_ >= HoldSeconds + FadeSeconds) GetScene()->Destroy(GetGameObject());
}

}  // namespace game
