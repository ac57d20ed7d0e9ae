/*
 * Turns touch events into the movement of one character and announces its steals, stores and
 * losses. Init subscribes to the touch events; the first finger down starts movement, its drags
 * turn movementDirection, and OnUpdate steps the body along that direction once allowMove is set.
 * Stealing and storing both call CreateAnnouncer, and a store can also open a timed watch in which
 * Update compares the character's own bars on its base with the previous count. FinishGame and
 * OnDestroy end the subscription.
 */
#include "game/gameplay/player.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/gameplay/flat_vector.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/level.h"
#include "game/gameplay/running_bar.h"
#include "game/gameplay/taptic_manager.h"
#include "game/gameplay/team_base.h"
#include "game/gameplay/touch_manager.h"
#include "game/persistence/statistics/game_statistics.h"
#include "game/persistence/statistics/statistics_manager.h"

namespace game {

namespace {

float ScreenDpi() {
  engine::Application* app = engine::Application::Current();
  return app ? app->GetInput().DensityDpi() : engine::Input::kFallbackDpi;
}

// Returns a reference, so the empty fallback is static and outlives the call.
const std::string& RandomText(const std::vector<std::string>& texts) {
  static const std::string none;
  const std::string* t = engine::Random::Shared().Pick(texts);
  return t ? *t : none;
}
}  // namespace

void Player::Describe(engine::TypeBuilder<Player>& t) {
  t.Base<Character>();
  t.Field("directionArrow", &Player::directionArrow);
}

std::string Player::Nickname() const {
  if (StatisticsManager* stats = StatisticsManager::InstanceIfExist())
    if (GameStatistics* game = stats->GameStats()) return game->PlayerNickname();
  return GameStatistics::DefaultNickname;
}

// The bar is given the character's own parent and copies its position through Follow, so it does
// not turn with the character.
void Player::Awake() {
  Character::Awake();
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(CommonPrefabType::RunningBar);
  engine::Transform* parent = GetTransform()->Parent();
  if (auto* bar = ObjectCreator::CreateObject<RunningBar>(tmpl.get(), parent ? parent->GetGameObject() : nullptr, false,
                                                          true)) {
    bar->Follow(GetTransform());
    runningBar.Reset(bar);
  }
  if (engine::GameObject* arrow = directionArrow.Get()) arrow->SetActive(false);
}

void Player::Init(TeamBase* base, engine::Color color, std::shared_ptr<engine::Texture> diffuse) {
  Character::Init(base, color, std::move(diffuse));
  // The player's announcer is made now, hidden, and shown for each announcement: a match makes none.
  if (!announcerTransforms.empty()) MakeAnnouncer();
  // Touches are heard from here on, so a finger already down can turn the character, but OnUpdate
  // moves nothing until SetAllowMove(true).
  allowMove = false;
  steeringFinger.reset();
  Subscribe(true);
}

// Does nothing when the state already matches, so FinishGame and OnDestroy can both unsubscribe
// and a repeated Init does not register the handlers twice.
void Player::Subscribe(bool on) {
  if (on == subscribed) return;
  subscribed = on;
  using Handler = TouchManager::TouchEvent::Handler;
  const Handler began(this, &Player::OnTouchBegan), moved(this, &Player::OnTouchMove),
      ended(this, &Player::OnTouchEnded);
  if (on) {
    TouchManager::OnTouchBegan += began;
    TouchManager::OnTouchMove += moved;
    TouchManager::OnTouchEnded += ended;
  } else {
    TouchManager::OnTouchBegan -= began;
    TouchManager::OnTouchMove -= moved;
    TouchManager::OnTouchEnded -= ended;
  }
}

void Player::StartGame() {
  if (engine::Animator* a = animator.Get()) a->SetTrigger(GameStartTriggerKey);
  if (engine::GameObject* arrow = directionArrow.Get()) arrow->SetActive(true);
}

// The bar shows the share of the charge done: 0.5 s of a 2 s charge gives 0.25. A duration of 0 or
// less shows a full bar instead of dividing by it.
void Player::SetRunningChargeTimer(float newTimeToRun) {
  runningChargeTimer = newTimeToRun;
  if (RunningBar* bar = runningBar.Get())
    bar->SetProgress(runningChargingDuration > 0 ? std::clamp(newTimeToRun / runningChargingDuration, 0.0f, 1.0f)
                                                 : 1.0f);
}

void Player::OnUpdate(float deltaTime) {
  if (!allowMove) return;
  Character::OnUpdate(deltaTime);
  if (engine::Rigidbody* rb = body.Get())
    rb->MovePosition(rb->Position() + movementDirection * speed * GetScene()->GetTime().FixedDeltaTime());
}

void Player::OnTouchBegan(int fingerId, const TouchInfo& touchInfo) {
  if (steeringFinger) return;
  steeringFinger = fingerId;
  SetRunningChargeTimer(0);
  StartMovement();
  touchPosition = touchInfo.Last().position;
}

void Player::OnTouchMove(int fingerId, const TouchInfo& touchInfo) {
  // With no steering finger the optional is empty and compares unequal to any id, so such moves
  // end here too.
  if (fingerId != steeringFinger || isDisabled) return;
  const glm::vec2 p = touchInfo.Last().position;
  const glm::vec3 d(p.x - touchPosition.x, 0, p.y - touchPosition.y);
  const GameConfig& config = *GameConfig::Instance();
  const float dt = GetScene()->GetTime().DeltaTime();
  // Dividing by the density turns pixels into inches. One inch at a rotation speed of 90 over a
  // 0.02 s frame gives 1.8 degrees, about 0.031 radians.
  float a = glm::length(d) / ScreenDpi() * config.CharacterRotationSpeed() * dt * kDegToRad;
  // Both sides carry dt, so the dead zone depends on the drag length of one report and not on the
  // frame rate.
  if (a > config.MinRotationSpeed() * dt) {
    a = std::min(a, config.MaxRotationSpeed() * dt);
    movementDirection = RotateTowardsHorizontal(movementDirection, d, a);
    GetTransform()->SetRotation(engine::Transform::Euler(glm::vec3(0, YawOf(movementDirection), 0)));
  }
  // Updated inside the dead zone as well, so slow drags do not add up into a later turn.
  touchPosition = p;
}

void Player::OnTouchEnded(int fingerId, const TouchInfo&) {
  if (fingerId != steeringFinger) return;
  steeringFinger.reset();
  StopMovement();
  // The step already asked for would still carry it on: it stays where it is.
  if (engine::Rigidbody* rb = body.Get()) rb->MovePosition(rb->Position());
  SetCurrentMovementState(MovementState::Idle);
  SetAnimatorSpeed(0);
  speed = 0;
  SetRunningChargeTimer(0);
}

// AddStolenGold comes through here too, so stolen bars count towards the largest stack.
void Player::AddGold(int addedGoldCount) {
  Character::AddGold(addedGoldCount);
  mostCarried = std::max(mostCarried, CollectedGoldCount());
}

void Player::AddStolenGold(int stolenGoldCount) {
  ++steals;
  AddGold(stolenGoldCount);
  const std::string& text = RandomText(GameConfig::Instance()->StealAnnouncerTexts());
  CreateAnnouncer(text, fmt::format("+{0}", stolenGoldCount));
}

void Player::StoreGoldOnBase() {
  const GameConfig& config = *GameConfig::Instance();
  // Not "Safe!" with a rival at the drop point: it would take the heap at once.
  const bool guard = !config.GuardBaseAnnouncerTexts().empty() && RivalNear(config.RaiderNearRadius());
  const std::string& text = RandomText(guard ? config.GuardBaseAnnouncerTexts() : config.PushBaseAnnouncerTexts());
  CreateAnnouncer(text, fmt::format("+{0}", CollectedGoldCount()));
  TapticManager::PlayForGame(TapticType::AdditionalBallsAnnouncer);
  Character::StoreGoldOnBase();
  // The count is taken after the base-class store, so that bars it has just put down are included.
  if (config.RaidWatchSeconds() > 0 && GetScene()) {
    watchUntil = GetScene()->GetTime().TimeSinceStart() + config.RaidWatchSeconds();
    watchedBars = storedBars = OwnBarsAtHome();
    raidedText.clear();
  }
}

// Teammates can store on the same base, so bars are told apart by owner.
int Player::OwnBarsAtHome() const {
  const TeamBase* base = teamBase.Get();
  if (!base) return 0;
  int n = 0;
  for (const GoldBar* bar : base->Gold()) n += bar->Owner() == this ? 1 : 0;
  return n;
}

// Rivals that are disabled or already carry MaxGold do not count. A radius of 0 or less turns the
// check off; distances are compared squared, so a radius of 3 tests against 9.
bool Player::RivalNear(float radius) const {
  const Level* level = GetComponentInParent<Level>();
  if (!level || radius <= 0) return false;
  const std::vector<Character*>& rivals =
      teamBase.Get() == level->playerTeamBase.Get() ? level->EnemyTeamCharacters() : level->PlayerTeamCharacters();
  const glm::vec3 at = GetTransform()->Position();
  for (const Character* c : rivals)
    if (!c->IsDisabled() && c->CollectedGoldCount() < MaxGold &&
        HorizontalDistanceSqr(c->GetTransform()->Position(), at) < radius * radius)
      return true;
  return false;
}

void Player::Update() {
  Character::Update();
  if (watchUntil < 0 || !GetScene()) return;
  if (GetScene()->GetTime().TimeSinceStart() > watchUntil) {
    watchUntil = -1;
    return;
  }
  // Bars it just stored taken off again: the announcer says so, over whatever it said, counting
  // all it lost since the store.
  const int now = OwnBarsAtHome();
  // With 10 bars after the store, a drop to 8 announces -2 and a further drop to 7 announces -3,
  // because storedBars stays at 10 while watchedBars follows the count.
  if (now < watchedBars) {
    if (raidedText.empty()) raidedText = RandomText(GameConfig::Instance()->RaidedAnnouncerTexts());
    DestroyCurrentAnnouncer();
    CreateAnnouncer(raidedText, fmt::format("-{0}", storedBars - now));
  }
  watchedBars = now;
}

void Player::FinishGame() {
  Character::FinishGame();
  Subscribe(false);
  steeringFinger.reset();
}

void Player::OnDestroy() {
  Subscribe(false);
  Character::OnDestroy();
}

}  // namespace game
