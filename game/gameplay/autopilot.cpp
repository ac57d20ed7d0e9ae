/*
 * Steers the player's character by emulating one finger. Each frame Update picks a destination,
 * asks the nav mesh for the next corner toward it, and converts the angle still to turn into a
 * drag sent to the touch manager. The match time arrives through a Level event between OnEnable
 * and OnDisable and only affects when to go home. The finger stays down between frames and is
 * lifted by Release when the match ends, a needed object is missing or the component is disabled.
 */
#include "game/gameplay/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/screen.h"
#include "engine/nav/nav_mesh_surface.h"
#include "game/gameplay/flat_vector.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/player.h"
#include "game/gameplay/team_base.h"
#include "game/gameplay/touch_manager.h"

namespace game {

namespace {

// Drag lengths are computed in inches, so a density is needed even when no application is running.
float Dpi() {
  engine::Application* app = engine::Application::Current();
  return app ? app->GetInput().DensityDpi() : engine::Input::kFallbackDpi;
}

bool Collectable(const GoldBar* bar) { return bar && bar->IsHeld() && bar->GetGameObject()->ActiveInHierarchy(); }

// The nearest bar of a holder that shows, and its squared distance; `farther` scales the distances
// of this holder's bars (the other team's base is worth a detour only when nothing else is near).
void Nearest(const IGoldHolder* holder, const glm::vec3& from, const GoldBar*& best, float& bestSqr,
             float farther = 1.0f) {
  if (!holder) return;
  for (const GoldBar* bar : holder->Gold()) {
    if (!Collectable(bar)) continue;
    // The distance is squared, so the factor is applied twice: with a factor of 2, a bar 3 units
    // away scores 9 * 4 = 36, the same as an unscaled bar 6 units away.
    const float d = HorizontalDistanceSqr(bar->GetTransform()->Position(), from) * farther * farther;
    if (d < bestSqr) {
      bestSqr = d;
      best = bar;
    }
  }
}
}  // namespace

void Autopilot::Describe(engine::TypeBuilder<Autopilot>& t) {
  t.Field("goHomeWithBars", &Autopilot::goHomeWithBars);
  t.Field("hurryHomeSeconds", &Autopilot::hurryHomeSeconds);
  t.Field("chaseRadius", &Autopilot::chaseRadius);
  t.Field("chaseMinBars", &Autopilot::chaseMinBars);
  t.Field("raidDistanceFactor", &Autopilot::raidDistanceFactor);
}

void Autopilot::OnEnable() {
  // Room made once, so that ordinary paths need not grow the list while the match runs.
  path.corners.reserve(32);
  Level::OnGameRemainingTimeChange += engine::Delegate<void(float)>(this, &Autopilot::Level_OnGameRemainingTimeChange);
}

void Autopilot::OnDisable() {
  Level::OnGameRemainingTimeChange -= engine::Delegate<void(float)>(this, &Autopilot::Level_OnGameRemainingTimeChange);
  Release();
}

// Does nothing when no finger is down, so it can be called on every idle frame. The flag drops
// even if the touch manager is already gone.
void Autopilot::Release() {
  if (!fingerDown) return;
  fingerDown = false;
  if (TouchManager* touches = TouchManager::InstanceIfExist()) touches->EmulateDragEnd(FingerId);
}

glm::vec3 Autopilot::ChooseDestination(const Player& player, const Level& level) const {
  const glm::vec3 pos = player.GetTransform()->Position();
  const TeamBase* home = player.GetTeamBase();
  const int carried = player.CollectedGoldCount();
  const bool full = carried >= Character::MaxGold;
  // Until the first time event, remaining is 1e9, so the hurry rule cannot apply early. With the
  // defaults, 8 bars go home at any time, and a single bar does once under 8 seconds are left.
  if (home && (full || carried >= goHomeWithBars || (carried > 0 && remaining < hurryHomeSeconds))) {
    return glm::vec3(home->StoreX(pos.x), 0, home->GetTransform()->Position().z);
  }
  // Only a running, empty-handed character chases, and a carrier in range takes priority over any
  // bar.
  if (carried == 0 && player.IsRunnning()) {
    const Character* prey = nullptr;
    // Starting from the squared radius makes the nearest-carrier search reject those out of range
    // as well.
    float preySqr = chaseRadius * chaseRadius;
    for (const Character* c : level.EnemyTeamCharacters()) {
      if (c->CollectedGoldCount() < chaseMinBars || c->IsDisabled()) continue;
      const float d = HorizontalDistanceSqr(c->GetTransform()->Position(), pos);
      if (d < preySqr) {
        preySqr = d;
        prey = c;
      }
    }
    if (prey) return prey->GetTransform()->Position();
  }
  const GoldBar* best = nullptr;
  float bestSqr = 1e30f;
  // The calls share best and bestSqr, so the winner is the nearest across the piles, the level's
  // loose bars and the other base.
  for (const auto& pile : level.goldPiles) Nearest(pile.Get(), pos, best, bestSqr);
  Nearest(&level, pos, best, bestSqr);
  const TeamBase* other = home == level.playerTeamBase.Get() ? level.enemyTeamBase.Get() : level.playerTeamBase.Get();
  Nearest(other, pos, best, bestSqr, raidDistanceFactor);
  if (best) return best->GetTransform()->Position();
  // Nothing shows yet: wait for the piles in the middle of the field.
  return carried > 0 && home ? glm::vec3(home->StoreX(pos.x), 0, home->GetTransform()->Position().z) : glm::vec3(0.0f);
}

glm::vec3 Autopilot::NextCorner(const glm::vec3& from, const glm::vec3& to) {
  // Without a surface or a usable path, the character steers straight at the destination. Corners
  // within 0.2 units (0.04 squared) are passed over, since their direction would be unsteady.
  engine::NavMeshSurface* surface = engine::NavMeshSurface::Current(*GetScene());
  if (!surface || !surface->CalculatePath(from, to, path) || path.corners.size() < 2) return to;
  // The first corner far enough to steer by.
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    if (HorizontalDistanceSqr(path.corners[i], from) > 0.04f) return path.corners[i];
  return to;
}

void Autopilot::Update() {
  Player* player = GetComponent<Player>();
  Level* level = player ? player->GetComponentInParent<Level>() : nullptr;
  TouchManager* touches = TouchManager::InstanceIfExist();
  if (!player || !level || !touches || level->IsFinished()) {
    Release();
    return;
  }
  // The finger is neither pressed nor lifted here; a finger already down stays where it is until
  // movement is allowed.
  if (!player->AllowMove()) return;
  if (!fingerDown) {
    finger = glm::vec2(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.35f);
    touches->EmulateDragBegan(FingerId, finger);
    fingerDown = true;
  }
  const glm::vec3 pos = player->GetTransform()->Position();
  destination = ChooseDestination(*player, *level);
  const glm::vec3 want = HorizontalDirection(NextCorner(pos, destination) - pos);
  const glm::vec3 now = HorizontalDirection(player->MovementDirection());
  // A zero vector has no direction to measure an angle from, as when the character stands on its
  // destination.
  if (want == glm::vec3(0.0f) || now == glm::vec3(0.0f)) return;
  // Rounding can push the dot product slightly past 1, where acos gives NaN.
  const float angle = std::acos(std::clamp(glm::dot(want, now), -1.0f, 1.0f));
  const GameConfig& config = *GameConfig::Instance();
  const float dt = GetScene()->GetTime().DeltaTime();
  if (dt <= 0 || angle < 1e-3f || config.CharacterRotationSpeed() <= 0) return;
  // The finger travel that turns the character by the angle it lacks, the cap permitting.
  const float turn = std::min(angle, config.MaxRotationSpeed() * dt);
  // Inverts turn = inches * rotation speed in degrees * dt. At a speed of 90, a dt of 0.02 and a
  // turn of 0.0314 radians, this is 0.0314 / 0.0314, or one inch, which Dpi then makes pixels.
  const float inches = turn / (config.CharacterRotationSpeed() * dt * kDegToRad);
  const glm::vec2 drag = glm::vec2(want.x, want.z) * (inches * Dpi());
  finger += drag;
  touches->EmulateDrag(FingerId, finger);
}

}  // namespace game
