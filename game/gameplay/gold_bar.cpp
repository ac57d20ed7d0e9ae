#include "game/gameplay/gold_bar.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/gameplay/character.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_holder.h"

namespace game {

void GoldBar::Describe(engine::TypeBuilder<GoldBar>& t) {
  t.Field("rigidbody", &GoldBar::rigidbody);
  t.Field("colorChangeDuration", &GoldBar::colorChangeDuration);
  t.Field("colorChangeCurve", &GoldBar::colorChangeCurve);
  t.Field("defaultColor", &GoldBar::defaultColor);
  t.Field("pushColor", &GoldBar::pushColor);
  t.Field("renderer", &GoldBar::renderer);
}

GoldBar* GoldBar::Create(engine::GameObject* parent, const glm::vec3& position, bool worldPosition) {
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::GoldBar);
  GoldBar* bar = ObjectCreator::CreateObject<GoldBar>(tmpl.get(), parent, true, true);
  if (!bar) return nullptr;
  if (worldPosition) {
    bar->GetTransform()->SetPosition(position);
  } else {
    bar->GetTransform()->SetLocalPosition(position);
  }
  return bar;
}

void GoldBar::Push(const glm::vec3& direction) {
  if (engine::Rigidbody* body = rigidbody.Get())
    body->AddForce(direction * GameConfig::Instance()->GoldBarPushForce(), engine::ForceMode::VelocityChange);
  if (!IsRoutineRunning(colorChangeRoutine) && GetGameObject()->ActiveInHierarchy())
    colorChangeRoutine = StartRoutine(ColorChange());
}

engine::Routine GoldBar::ColorChange() {
  const float duration = colorChangeDuration;
  float t = 0;
  while (t < duration) {
    co_await engine::NextFrame{};
    t += GetScene()->GetTime().DeltaTime();
    const float f = std::clamp(colorChangeCurve.Evaluate(t / duration), 0.0f, 1.0f);
    if (engine::Renderer* r = renderer.Get())
      r->GetMaterial()->SetColor(MainColorName, engine::Color::Lerp(defaultColor, pushColor, f));
  }
  colorChangeRoutine = {};
}

void GoldBar::Dispose() {
  holder_ = nullptr;
  owner_.Reset();
  engine::Scene::DestroyObject(GetGameObject());
}

void GoldBar::OnDestroy() {
  if (IGoldHolder* h = holder_) {
    holder_ = nullptr;
    h->LetGo(this);
  }
}

}  // namespace game
