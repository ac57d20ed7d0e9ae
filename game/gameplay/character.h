#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/template.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/announcer_transform.h"
#include "game/gameplay/movement_state.h"
#include "game/util/class_state.h"

namespace game {

class Announcer;
class CarriedGoldBars;
class GoldBar;
class NicknameLabel;
class TeamBase;

// What the player's character and the computer's characters share: walking, the running charge
// and running, carrying gold on the back, picking bars up and storing them at home, being pushed
// and getting up again, walls, and telling the level when it runs into the other team. The
// subclasses decide where it goes.
class Character : public engine::Component {
 public:
  static constexpr const char* SpeedKey = "Speed";
  static constexpr float WalkingAnimatorSpeedValue = 1;
  static constexpr float RunninngAnimatorSpeedValue = 2;
  static constexpr const char* HoldingGoldKey = "IsHoldingGold";
  static constexpr float AnnouncerPositionLerpCoef = 0.2f;
  static constexpr int MaxGold = 20;

  // (reporter, other) when characters of different teams start touching; each side reports.
  static ClassEvent<Character*, Character*> OnCharactersCollision;
  // (character) after it picked a bar up; (character, bars) after it stored what it carried.
  static ClassEvent<Character*> OnGoldPickedUp;
  static ClassEvent<Character*, int> OnGoldStored;

  // Designer data.
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Transform> collectedGoldRoot;
  engine::Ref<engine::Rigidbody> body;
  engine::Ref<engine::Transform> hatAnchor;
  engine::Ref<engine::Renderer> renderer;
  engine::Ref<engine::Collider> goldCollectionTrigger;
  std::shared_ptr<engine::Template> walkingVfx;
  std::shared_ptr<engine::Template> boostVfx;
  engine::Ref<engine::Transform> legsAnchor;
  engine::Ref<engine::Transform> nicknameAnchor;
  std::vector<AnnouncerTransform> announcerTransforms;

  virtual std::string Nickname() const { return "Character"; }
  virtual void Init(TeamBase* teamBase, engine::Color color, std::shared_ptr<engine::Texture> diffuse);
  // The team's colour and shading ramp on the body (also when a palette changes during the match).
  void SetTeamColors(engine::Color color, std::shared_ptr<engine::Texture> diffuse);
  virtual void AddGold(int addedGoldCount);
  virtual void AddStolenGold(int stolenGoldCount) { AddGold(stolenGoldCount); }
  virtual void RemoveAllGold();
  virtual void FinishGame();
  virtual void RecoverFromPush();
  virtual void SetRunningChargeTimer(float newChargeTime) { runningChargeTimer = newChargeTime; }
  virtual void OnUpdate(float deltaTime);
  virtual void CollectGold(GoldBar* bar);
  virtual void StoreGoldOnBase();

  // A velocity change of `direction` × pushForce; no pickups, no storing and no steering until the
  // recovery, which comes pushDisableDuration later (a second push does not postpone it).
  void Push(const glm::vec3& direction);

  TeamBase* GetTeamBase() const { return teamBase.Get(); }
  MovementState CurrentMovementState() const { return currentMovementState; }
  void SetCurrentMovementState(MovementState state);
  // Moving at the running speed.
  bool IsRunnning() const;
  int CollectedGoldCount() const { return collectedGoldCount; }
  bool IsDisabled() const { return isDisabled; }
  // Told that the match is over: it picks up and stores nothing any more.
  bool IsGameFinished() const { return isGameFinished; }
  bool IsCollidingWithBorder() const { return borderContacts > 0; }
  float Speed() const { return speed; }
  float RunningChargeTimer() const { return runningChargeTimer; }
  float RunningChargingDuration() const { return runningChargingDuration; }
  bool IsMoving() const { return IsRoutineRunning(movementRoutine); }
  engine::GameObject* Hat() const { return hat.Get(); }
  CarriedGoldBars* GoldBars() const { return goldBars; }
  engine::GameObject* LegsVfx() const { return legsVfx.Get(); }
  NicknameLabel* GetNicknameLabel() const { return nicknameLabel.Get(); }
  Announcer* CurrentAnnouncer() const { return currentAnnouncer.Get(); }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  static void Describe(engine::TypeBuilder<Character>& t);

 protected:
  // Starts the movement routine (stopping one that runs): OnUpdate once per physics step.
  void StartMovement();
  void StopMovement();

  void CreateNicknameLabel();
  void UpdateNicknameLabelPosition();
  void DestroyNickname();
  void CreateAnnouncer(const std::string& message, const std::string& count);
  void UpdateAnnouncerPosition(bool useLerp);
  // Hides the announcer shown now; the character keeps it for the next announcement.
  void DestroyCurrentAnnouncer();
  // The character's announcer, made under the overlay on first need.
  Announcer* MakeAnnouncer();
  void SetAnimatorSpeed(float value);
  bool IsInsideOwnBase() const;
  // Stores what it carries when it stands in its own base, up and playing: whoever gains gold there
  // (a steal, a bar picked up, getting up from a push) stores it without walking out and in again.
  bool StoreIfHome();

  engine::RoutineHandle movementRoutine;
  float runningChargeTimer = 0;
  float runningChargingDuration = 0;
  int borderContacts = 0;  // walls touched now; a flag would clear while another wall still touches
  engine::Ref<TeamBase> teamBase;
  float speed = 0;
  MovementState currentMovementState = MovementState::Idle;
  int collectedGoldCount = 0;
  bool isDisabled = false;
  bool isGameFinished = false;

 private:
  engine::Routine Movement();
  void ApplySkin();

  engine::Ref<engine::GameObject> hat;
  CarriedGoldBars* goldBars = nullptr;
  engine::Ref<engine::GameObject> legsVfx;
  engine::Ref<NicknameLabel> nicknameLabel;
  engine::Ref<engine::RectTransform> nicknameTransform;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<Announcer> currentAnnouncer;
  engine::Ref<Announcer> announcer;  // kept while the character lives, hidden between announcements
  engine::Ref<engine::RectTransform> currentAnnouncerRect;
  const AnnouncerTransform* currentAnnouncerCustomTransform = nullptr;
};

}  // namespace game
