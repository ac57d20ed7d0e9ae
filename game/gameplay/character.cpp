/*
 * Drives a character through a match: a routine calls OnUpdate once per physics step to charge the
 * run and pick the movement state, and that state sets speed, animation rate and leg effect.
 * Physics callbacks bring in the rest: triggers pick up or knock away bars and store gold at home,
 * collisions count walls and report opponents. The carried count ties these together, because
 * holding gold stops the charge and so the running. Push sets isDisabled, which suspends steering
 * and storing until the scheduler calls RecoverFromPush. Init must follow Awake, and the label and
 * announcer live under the overlay, so OnDestroy removes them itself.
 */
#include "game/gameplay/character.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/app/scheduler.h"
#include "game/app/skin_type.h"
#include "game/gameplay/announcer.h"
#include "game/gameplay/border.h"
#include "game/gameplay/carried_gold_bars.h"
#include "game/gameplay/flat_vector.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_holder.h"
#include "game/gameplay/match_overlay.h"
#include "game/gameplay/nickname_label.h"
#include "game/gameplay/player.h"
#include "game/gameplay/skin_info.h"
#include "game/gameplay/team_base.h"
#include "game/gameplay/vfx_handler.h"
#include "game/util/object_pool_helper.h"

namespace game {

// Shared by all characters, so a listener subscribes once and learns from the arguments which
// character it was.
ClassEvent<Character*, Character*> Character::OnCharactersCollision;
ClassEvent<Character*> Character::OnGoldPickedUp;
ClassEvent<Character*, int> Character::OnGoldStored;

namespace {

// May be null; both callers then go without their label or announcer.
engine::Transform* InGameOverlay() { return MatchOverlay::Root(); }

// The spherical blend of two position vectors: the direction turns by t of the angle between them
// and the length moves t of the way.
glm::vec3 SlerpPositions(const glm::vec3& a, const glm::vec3& b, float t) {
  // With a = (100, 0, 0), b = (0, 200, 0) and t = 0.2, the angle is 90 degrees: the direction
  // turns by 18 and the length becomes 120, giving about (114, 37, 0).
  const float la = glm::length(a), lb = glm::length(b);
  // A vector of no length has no direction to turn from or to, and dividing by its length would
  // fail, so the blend is a straight line.
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const glm::vec3 na = a / la, nb = b / lb;
  // Rounding can carry the dot product of two unit vectors just past 1, where acos returns NaN.
  const float cosAngle = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  glm::vec3 dir;
  // Nearly parallel directions make the sine below almost zero, and it is a divisor; keeping the
  // first direction loses nothing visible.
  if (angle < 1e-5f) {
    dir = na;
  } else {
    const float s = std::sin(angle);
    dir = na * (std::sin((1 - t) * angle) / s) + nb * (std::sin(t * angle) / s);
  }
  return dir * (la + (lb - la) * t);
}
}  // namespace

// Only the designer data is registered; match state such as the gold count or the charge timer
// stays out.
void Character::Describe(engine::TypeBuilder<Character>& t) {
  t.Field("animator", &Character::animator);
  t.Field("collectedGoldRoot", &Character::collectedGoldRoot);
  t.Field("body", &Character::body);
  t.Field("hatAnchor", &Character::hatAnchor);
  t.Field("renderer", &Character::renderer);
  t.Field("goldCollectionTrigger", &Character::goldCollectionTrigger);
  t.Field("walkingVfx", &Character::walkingVfx);
  t.Field("boostVfx", &Character::boostVfx);
  t.Field("legsAnchor", &Character::legsAnchor);
  t.Field("nicknameAnchor", &Character::nicknameAnchor);
  t.Field("announcerTransforms", &Character::announcerTransforms);
}

void Character::Awake() {
  // With a limit of zero, contacts cannot set the body spinning.
  if (engine::Rigidbody* rb = body.Get()) rb->SetMaxAngularVelocity(0);
  // The legs carry one effect at a time, changed with the gait.
  if (engine::Transform* legs = legsAnchor.Get()) legs->GetGameObject()->ReserveChildren(1);
  // The bars are built once and then hidden with their root; AddGold shows them again. Without a
  // root goldBars stays null, which is why the gold methods test it.
  if (engine::Transform* root = collectedGoldRoot.Get()) {
    std::shared_ptr<engine::Template> tmpl =
        ContentStorage::Instance()->PrefabByType(CommonPrefabType::CarriedGoldBars);
    goldBars = ObjectCreator::CreateObject<CarriedGoldBars>(tmpl.get(), root->GetGameObject(), false, true);
    root->GetGameObject()->SetActive(false);
  }
}

// The order matters twice. The skin may replace the renderer's material, so the team colours must
// come after it or they would land on the old one. The camera must be set before the label is
// created, because the label is placed at once and placing it needs the camera.
void Character::Init(TeamBase* base, engine::Color color, std::shared_ptr<engine::Texture> diffuse) {
  ApplySkin();
  SetTeamColors(color, std::move(diffuse));
  teamBase.Reset(base);
  runningChargingDuration = GameConfig::Instance()->TimeToStartRunning();
  SetRunningChargeTimer(0);
  mainCamera.Reset(engine::Camera::Main());
  CreateNicknameLabel();
}

void Character::SetTeamColors(engine::Color color, std::shared_ptr<engine::Texture> diffuse) {
  if (engine::Renderer* r = renderer.Get()) {
    engine::Material* m = r->GetMaterial();
    // Without a ramp texture the material keeps the one it has; only the colour changes.
    if (diffuse) m->SetTexture("_DiffuseRampTex", std::move(diffuse));
    m->SetColor("_MainColor", color);
  }
}

void Character::ApplySkin() {
  const auto skin = static_cast<SkinType>(engine::Random::Shared().Range(0, 4));
  // No skin means the character keeps its prefab's material and gets no hat.
  if (skin == SkinType::None) return;
  auto info = std::dynamic_pointer_cast<SkinInfo>(ContentStorage::Instance()->OriginalObjectByType(skin));
  if (!info) return;
  // Material and hat are independent: a skin may bring either one, both or neither.
  if (engine::Renderer* r = renderer.Get(); r && info->Material()) r->SetSharedMaterial(info->Material());
  if (engine::Transform* anchor = hatAnchor.Get(); anchor && info->HatPrefab())
    hat.Reset(ObjectCreator::CreateObject(info->HatPrefab().get(), anchor->GetGameObject(), false, true));
}

// [SECTION] movement

engine::Routine Character::Movement() {
  // The loop has no exit of its own; it runs until StopMovement stops the routine.
  for (;;) {
    co_await engine::NextFixedStep{};
    OnUpdate(GetScene()->GetTime().FixedDeltaTime());
  }
}

void Character::StartMovement() {
  // Two loops at once would call OnUpdate twice per step and charge the run at double speed.
  StopMovement();
  movementRoutine = StartRoutine(Movement());
}

void Character::StopMovement() {
  if (movementRoutine) StopRoutine(movementRoutine);
  movementRoutine = {};
}

void Character::OnUpdate(float) {
  // Idle sets the speed to 0 and takes the leg effect away, while the charge timer is left
  // untouched.
  if (isDisabled) {
    SetCurrentMovementState(MovementState::Idle);
    return;
  }
  // The charge grows only with empty hands and no wall in contact; otherwise it stands still. With
  // a step of 0.02 and a charging duration of 1 second, running begins after about 50 free steps.
  if (!IsCollidingWithBorder() && collectedGoldCount == 0)
    SetRunningChargeTimer(runningChargeTimer + GetScene()->GetTime().FixedDeltaTime());
  // A charging duration of 0 makes the character run from the first step, since 0 is not below 0.
  SetCurrentMovementState(runningChargeTimer < runningChargingDuration ? MovementState::Waling
                                                                       : MovementState::Running);
}

void Character::SetCurrentMovementState(MovementState state) {
  const GameConfig& config = *GameConfig::Instance();
  if (state == currentMovementState) {
    // The speed follows the configuration while the state lasts (the developer menu tunes it).
    if (state == MovementState::Running) speed = config.CharacterRunningSpeed();
    if (state == MovementState::Waling) speed = config.CharacterWalkingSpeed();
    return;
  }
  // Only a real change gets this far, so the leg effect is not restarted on each physics step.
  currentMovementState = state;
  std::shared_ptr<engine::Template> effect;
  switch (state) {
    case MovementState::Running:
      speed = config.CharacterRunningSpeed();
      SetAnimatorSpeed(RunninngAnimatorSpeedValue);
      effect = boostVfx;
      break;
    case MovementState::Waling:
      speed = config.CharacterWalkingSpeed();
      SetAnimatorSpeed(WalkingAnimatorSpeedValue);
      effect = walkingVfx;
      break;
    // Idle names no effect, so the code below only takes the old one away.
    case MovementState::Idle:
      speed = 0;
      SetAnimatorSpeed(WalkingAnimatorSpeedValue);
      break;
  }
  // The reference is cleared even when no new effect follows. Otherwise, after a change to Idle,
  // the next change would return the same object to the pool a second time.
  if (engine::GameObject* old = legsVfx.Get()) ObjectPoolHelper::ReturnToPool(old);
  legsVfx.Reset();
  if (effect && legsAnchor) {
    if (engine::GameObject* go = ObjectPoolHelper::Clone(effect)) {
      engine::Transform* t = go->GetTransform();
      t->SetParent(legsAnchor.Get(), false);
      // Zeroed after parenting, so the effect sits exactly on the anchor whatever pose it came
      // with.
      t->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
      legsVfx.Reset(go);
    }
  }
}

// Compares speeds, not states, so equal walking and running speeds in the configuration make a
// walker count as running. The tolerance grows with the speed: at 10 it is 0.00001.
bool Character::IsRunnning() const {
  const float running = GameConfig::Instance()->CharacterRunningSpeed();
  return std::abs(speed - running) <= 1e-6f * std::max(std::abs(speed), std::abs(running));
}

void Character::SetAnimatorSpeed(float value) {
  if (engine::Animator* a = animator.Get()) a->SetFloat(SpeedKey, value);
}

void Character::FixedUpdate() {
  engine::Rigidbody* rb = body.Get();
  if (!rb) return;
  const glm::vec3 p = rb->Position();
  // Pins the body to the ground plane, so contacts cannot lift it or press it down.
  if (p.y != 0) rb->SetPosition(glm::vec3(p.x, 0, p.z));
  // A push moves the body through its velocity, so that is left alone until the recovery; at other
  // times, speed gained from contacts is wiped each step.
  if (!isDisabled) rb->SetVelocity(glm::vec3(0.0f));
  StoreIfHome();
}

// [SECTION] gold

void Character::AddGold(int addedGoldCount) {
  // Since OnUpdate does not charge while gold is carried, this reset keeps the character walking
  // until its hands are empty, unless the charging duration is 0.
  SetRunningChargeTimer(0);
  if (engine::Transform* root = collectedGoldRoot.Get()) root->GetGameObject()->SetActive(true);
  // No limit is applied here; MaxGold is tested in OnTriggerEnter, before a bar is picked up.
  collectedGoldCount += addedGoldCount;
  if (goldBars) goldBars->UpdateCollectedGoldCount(collectedGoldCount, true);
  if (engine::Animator* a = animator.Get()) a->SetBool(HoldingGoldKey, true);
}

// Just clears the count and the display: no event is raised and no bar is put anywhere. A caller
// that needs the number must read it first, as StoreGoldOnBase does.
void Character::RemoveAllGold() {
  if (engine::Transform* root = collectedGoldRoot.Get()) root->GetGameObject()->SetActive(false);
  collectedGoldCount = 0;
  if (goldBars) goldBars->UpdateCollectedGoldCount(0, false);
  if (engine::Animator* a = animator.Get()) a->SetBool(HoldingGoldKey, false);
}

// The bar's holder and position are read before RemoveGold, and the bar is not touched after that
// call. The event comes last, so listeners already see the raised count.
void Character::CollectGold(GoldBar* bar) {
  IGoldHolder* holder = bar->Holder();
  VfxHandler::PlayOnce(GameConfig::Instance()->pickUpVfx, nullptr, bar->GetTransform()->Position());
  AddGold(1);
  if (holder) holder->RemoveGold(bar);
  OnGoldPickedUp.Raise(this);
}

void Character::StoreGoldOnBase() {
  // Kept aside because RemoveAllGold zeroes the count before the event needs it.
  const int stored = collectedGoldCount;
  if (TeamBase* base = teamBase.Get()) base->AddGold(stored, this);
  RemoveAllGold();
  if (stored > 0) OnGoldStored.Raise(this, stored);
}

bool Character::IsInsideOwnBase() const {
  const TeamBase* base = teamBase.Get();
  return base && base->ContainsXZ(GetTransform()->Position());
}

bool Character::StoreIfHome() {
  // The position is checked last, after the plain flags, as this runs on each physics step. With
  // nothing to store, StoreGoldOnBase is not called.
  if (collectedGoldCount == 0 || isDisabled || isGameFinished || !IsInsideOwnBase()) return false;
  StoreGoldOnBase();
  return true;
}

void Character::OnTriggerEnter(engine::Collider& other) {
  // Time up is final: what lies where stays there, whoever still moves.
  if (isGameFinished) return;
  // The bar is looked up on the rigidbody, so a collider on one of its child objects finds it too.
  engine::Rigidbody* otherBody = other.AttachedRigidbody();
  GoldBar* bar = otherBody ? otherBody->GetComponent<GoldBar>() : nullptr;
  // A bar another character picked up earlier in this step is nobody's any more.
  if (bar && bar->IsHeld()) {
    // The cast yields the base's IGoldHolder pointer, the type that Holder() returns. Bars already
    // lying in the own base are not picked up again.
    const bool ownBase = teamBase && bar->Holder() == static_cast<IGoldHolder*>(teamBase.Get());
    // With 19 bars the next one is still taken and makes 20; with 20 it is knocked away
    // horizontally instead. A bar exactly above the character gets a zero direction.
    if (collectedGoldCount >= MaxGold || ownBase) {
      bar->Push(HorizontalDirection(bar->GetTransform()->Position() - GetTransform()->Position()));
    } else {
      CollectGold(bar);
    }
  }
  TeamBase* base = other.GetGameObject()->GetComponentInParent<TeamBase>();
  if (base && base == teamBase.Get() && collectedGoldCount > 0) StoreGoldOnBase();
}

// [SECTION] contacts, push and recovery

void Character::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject) return;
  // Touching a wall throws the charge away once; the contact count then keeps OnUpdate from
  // charging until the last wall is left.
  if (collision.gameObject->GetComponent<Border>()) {
    SetRunningChargeTimer(0);
    ++borderContacts;
  }
  Character* other = collision.rigidbody ? collision.rigidbody->GetComponent<Character>() : nullptr;
  if (other && other != this && other->teamBase.Get() != teamBase.Get()) OnCharactersCollision.Raise(this, other);
}

void Character::OnCollisionExit(const engine::Collision& collision) {
  // The count must not go negative: from -1, the next wall would bring it to 0 and read as no
  // contact.
  if (collision.gameObject && collision.gameObject->GetComponent<Border>() && borderContacts > 0) --borderContacts;
}

// The length of `direction` scales the push: length 1 with a force of 10 adds 10 units per second,
// whatever the body's mass.
void Character::Push(const glm::vec3& direction) {
  const GameConfig& config = *GameConfig::Instance();
  if (engine::Rigidbody* rb = body.Get())
    rb->AddForce(direction * config.PushForce(), engine::ForceMode::VelocityChange);
  // With its object inactive the trigger detects no bars, so nothing is picked up while the
  // character is down.
  if (engine::Collider* trigger = goldCollectionTrigger.Get()) trigger->GetGameObject()->SetActive(false);
  SetRunningChargeTimer(0);
  // Must be set before the next FixedUpdate, which would otherwise zero the velocity the push has
  // just given.
  isDisabled = true;
  if (Scheduler* scheduler = Scheduler::Instance())
    scheduler->CallMethodWithDelay(this, Scheduler::Callback(this, &Character::RecoverFromPush),
                                   config.PushDisableDuration(), false);
}

// What is left of the push velocity ends at the next FixedUpdate, which zeroes it once isDisabled
// is false.
void Character::RecoverFromPush() {
  isDisabled = false;
  if (engine::Collider* trigger = goldCollectionTrigger.Get()) trigger->GetGameObject()->SetActive(true);
}

void Character::FinishGame() {
  isGameFinished = true;
  // Stopped before the animator is set, so that no later OnUpdate changes the value again.
  // Movement states send 1 or 2; the 0 here is sent only at the end of the match.
  StopMovement();
  if (engine::Animator* a = animator.Get()) a->SetFloat(SpeedKey, 0);
  DestroyNickname();
}

void Character::OnDestroy() {
  // A recovery still waiting would otherwise be called on a destroyed character.
  if (Scheduler* scheduler = Scheduler::InstanceIfExist()) scheduler->UnscheduleAllMethodForTarget(this);
  // The overlay outlives the level: the announcer leaves with its character.
  DestroyCurrentAnnouncer();
  if (Announcer* a = announcer.Get()) {
    // Unsubscribed first, so a fade that ends late cannot call into a character that is gone.
    a->OnFadeFinished -= engine::Delegate<void()>(this, &Character::DestroyCurrentAnnouncer);
    engine::Scene::DestroyObject(a->GetGameObject());
  }
  announcer.Reset();
  DestroyNickname();
}

// [SECTION] nickname label and announcer

void Character::Update() {
  // The label jumps to its place each frame, while the announcer trails behind with a blend.
  UpdateNicknameLabelPosition();
  if (currentAnnouncer) UpdateAnnouncerPosition(true);
}

void Character::CreateNicknameLabel() {
  if (!nicknameAnchor) return;
  engine::Transform* overlay = InGameOverlay();
  if (!overlay) return;
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::Nickname);
  auto* label = ObjectCreator::CreateObject<NicknameLabel>(tmpl.get(), overlay->GetGameObject(), false, true);
  if (!label) return;
  label->Initialize(Nickname());
  label->isOwn = dynamic_cast<const Player*>(this) != nullptr;
  nicknameLabel.Reset(label);
  nicknameTransform.Reset(label->GetComponent<engine::RectTransform>());
  // Placed at once, so the label does not show at its prefab position until the next Update.
  UpdateNicknameLabelPosition();
}

void Character::UpdateNicknameLabelPosition() {
  engine::RectTransform* rect = nicknameTransform.Get();
  engine::Camera* camera = mainCamera.Get();
  if (!rect || !camera || !nicknameAnchor) return;
  const glm::vec3 s = camera->WorldToScreenPoint(nicknameAnchor->RenderPosition());
  // The projection gives pixels and the overlay has its own units: at 0.5 units per pixel, (960,
  // 540) becomes (480, 270).
  rect->SetAnchoredPosition(glm::vec2(s.x, s.y) * MatchOverlay::UnitsPerPixel());
}

// May run twice, from FinishGame and from OnDestroy; the cleared references make the second call
// do nothing.
void Character::DestroyNickname() {
  if (NicknameLabel* label = nicknameLabel.Get()) engine::Scene::DestroyObject(label->GetGameObject());
  nicknameLabel.Reset();
  nicknameTransform.Reset();
}

Announcer* Character::MakeAnnouncer() {
  // Reuse also means the fade callback is attached once, at creation, and not again for each
  // message.
  if (Announcer* a = announcer.Get()) return a;
  engine::Transform* overlay = InGameOverlay();
  if (!overlay) return nullptr;
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::Announcer);
  auto* made = ObjectCreator::CreateObject<Announcer>(tmpl.get(), overlay->GetGameObject(), false, true);
  if (!made) return nullptr;
  made->OnFadeFinished += engine::Delegate<void()>(this, &Character::DestroyCurrentAnnouncer);
  made->GetGameObject()->SetActive(false);
  announcer.Reset(made);
  return made;
}

void Character::CreateAnnouncer(const std::string& message, const std::string& count) {
  // A message that comes while another is showing is dropped, not queued.
  if (currentAnnouncer || announcerTransforms.empty()) return;
  Announcer* shown = MakeAnnouncer();
  if (!shown) return;
  shown->GetGameObject()->SetActive(true);
  shown->Initialize(message, count);
  currentAnnouncer.Reset(shown);
  currentAnnouncerRect.Reset(shown->GetComponent<engine::RectTransform>());
  // Points into announcerTransforms, so that list must not change while the announcer is shown.
  currentAnnouncerCustomTransform = engine::Random::Shared().Pick(announcerTransforms);
  // No blend on the first placement, or the text would slide in from where the previous
  // announcement ended.
  UpdateAnnouncerPosition(false);
}

void Character::UpdateAnnouncerPosition(bool useLerp) {
  engine::RectTransform* rect = currentAnnouncerRect.Get();
  engine::Camera* camera = mainCamera.Get();
  if (!rect || !camera || !currentAnnouncerCustomTransform) return;
  glm::vec3 s =
      camera->WorldToScreenPoint(GetTransform()->RenderPosition() + currentAnnouncerCustomTransform->worldPosition) *
      MatchOverlay::UnitsPerPixel();
  // Depth is dropped, as it would count toward the angle and length of the blend.
  s.z = 0;
  if (useLerp) {
    const glm::vec2 a = rect->AnchoredPosition();
    // Both vectors start at the overlay's origin, so the text moves along an arc around it. Each
    // call closes a fifth of the gap: with a still target, three frames leave 0.8 × 0.8 × 0.8,
    // about half. The pace follows the frame rate, not time.
    s = SlerpPositions(glm::vec3(a.x, a.y, 0), s, AnnouncerPositionLerpCoef);
  }
  rect->SetAnchoredPosition(glm::vec2(s.x, s.y));
  rect->GetTransform()->SetLocalRotation(currentAnnouncerCustomTransform->canvasRotation);
}

// Called when a fade finishes and from OnDestroy. Clearing currentAnnouncer is what lets
// CreateAnnouncer accept the next message.
void Character::DestroyCurrentAnnouncer() {
  if (Announcer* a = currentAnnouncer.Get()) a->GetGameObject()->SetActive(false);
  currentAnnouncer.Reset();
  currentAnnouncerRect.Reset();
  currentAnnouncerCustomTransform = nullptr;
}

}  // namespace game
