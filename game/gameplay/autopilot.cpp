/*
 * Steers the player's character by pressing an emulated finger and dragging it in the direction of
 * a chosen world point. Each Update first checks that play can go on, then picks a new destination
 * when the think clock is due, turns it into the next corner of a nav mesh path, and converts the
 * missing turn into finger travel. The destination comes from a fixed priority: bank gold, run at
 * a rival, guard the base, fetch a bar, bank again, wait at a pile. Raid counts are kept between
 * decisions and change only when one is made.
 */
#include "game/gameplay/autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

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

float Dpi() {
  engine::Application* app = engine::Application::Current();
  return app ? app->GetInput().DensityDpi() : engine::Input::kFallbackDpi;
}

bool Collectable(const GoldBar* bar) { return bar && bar->IsHeld() && bar->GetGameObject()->ActiveInHierarchy(); }

// A home other than the player team's base is treated as the enemy side. Rivals makes the same
// test, so the two must change together or the base and the characters would belong to different
// teams.
const TeamBase* OtherBase(const Level& level, const TeamBase* home) {
  return home == level.playerTeamBase.Get() ? level.enemyTeamBase.Get() : level.playerTeamBase.Get();
}

const std::vector<Character*>& Rivals(const Level& level, const TeamBase* home) {
  return home == level.playerTeamBase.Get() ? level.EnemyTeamCharacters() : level.PlayerTeamCharacters();
}

// The nearest bar of a holder that shows, and its squared distance; `farther` scales the distances
// of this holder's bars (the other team's base is worth a detour only when nothing else is near).
void Nearest(const IGoldHolder* holder, const glm::vec3& from, const GoldBar*& best, float& bestSqr,
             float farther = 1.0f) {
  if (!holder) return;
  for (const GoldBar* bar : holder->Gold()) {
    if (!Collectable(bar)) continue;
    // The factor is squared because the distances are: with farther at 2, a bar 3 away scores 9 *
    // 4 = 36, the same as one 6 away. best and bestSqr carry over between calls, so calling this
    // for several holders finds the nearest bar among them all, the earlier one winning a tie.
    const float d = HorizontalDistanceSqr(bar->GetTransform()->Position(), from) * farther * farther;
    if (d < bestSqr) {
      bestSqr = d;
      best = bar;
    }
  }
}
}  // namespace

std::string AutopilotSkill::ResourcePath(std::string_view name) {
  std::string file(name);
  // The cast matters because toupper is undefined for a negative char. An empty name skips this
  // step and yields the folder with a trailing slash.
  if (!file.empty()) file[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[0])));
  return std::string(Folder) + "/" + file;
}

void AutopilotSkill::Describe(engine::TypeBuilder<AutopilotSkill>& t) {
  t.Field("touches", &AutopilotSkill::touches);
  t.Field("goHomeWithBars", &AutopilotSkill::goHomeWithBars).Range(1, 20, 1);
  t.Field("hurryHomeSeconds", &AutopilotSkill::hurryHomeSeconds).Range(0, 60, 0.5);
  t.Field("fleeWithBars", &AutopilotSkill::fleeWithBars).Range(0, 20, 1);
  t.Field("fleeRadius", &AutopilotSkill::fleeRadius).Range(0, 20, 0.1);
  t.Field("chaseRadius", &AutopilotSkill::chaseRadius).Range(0, 30, 0.1);
  t.Field("chaseMinBars", &AutopilotSkill::chaseMinBars).Range(1, 20, 1);
  t.Field("guardSecondsLeft", &AutopilotSkill::guardSecondsLeft).Range(0, 600, 0.5);
  t.Field("guardRadius", &AutopilotSkill::guardRadius).Range(0, 30, 0.1);
  t.Field("raidDistanceFactor", &AutopilotSkill::raidDistanceFactor).Range(0, 20, 0.1);
  t.Field("raidBars", &AutopilotSkill::raidBars).Range(1, 20, 1);
  t.Field("bankWhenNothingShows", &AutopilotSkill::bankWhenNothingShows);
  t.Field("thinkSeconds", &AutopilotSkill::thinkSeconds).Range(0, 5, 0.05);
  t.Field("reach", &AutopilotSkill::reach).Range(0, 50, 0.5);
  t.Field("looseGold", &AutopilotSkill::looseGold);
  t.Field("plans", &AutopilotSkill::plans);
}

void Autopilot::Describe(engine::TypeBuilder<Autopilot>& t) { t.Field("skill", &Autopilot::skill); }

const AutopilotSkill& Autopilot::Skill() const {
  // One default instance is shared by all autopilots without a skill. The returned reference to a
  // set skill is good only while that skill stays alive.
  static const AutopilotSkill standard;
  return skill ? *skill : standard;
}

void Autopilot::OnEnable() { path.corners.reserve(32); }

void Autopilot::OnDisable() { Release(); }

void Autopilot::Release() {
  if (!fingerDown) return;
  // Cleared even when no touch manager is left to tell, so a second call does nothing and the next
  // active Update begins a new drag.
  fingerDown = false;
  if (TouchManager* touches = TouchManager::InstanceIfExist()) touches->EmulateDragEnd(FingerId);
}

glm::vec3 Autopilot::HomePoint(const Player& player) const {
  const TeamBase* home = player.GetTeamBase();
  const glm::vec3 pos = player.GetTransform()->Position();
  // Without a base the player's own position is returned, which makes the way home zero long in
  // ChooseBar.
  return home ? glm::vec3(home->StoreX(pos.x), 0, home->GetTransform()->Position().z) : pos;
}

bool Autopilot::Threatened(const Player& player, const Level& level) const {
  const AutopilotSkill& s = Skill();
  // A rival test costs a loop, so the bar count is checked first. A fleeRadius of 0 also turns
  // fleeing off, since no squared distance is below 0.
  if (s.fleeWithBars <= 0 || player.CollectedGoldCount() < s.fleeWithBars) return false;
  const glm::vec3 pos = player.GetTransform()->Position();
  for (const Character* c : Rivals(level, player.GetTeamBase()))
    if (c->CollectedGoldCount() == 0 && !c->IsDisabled() &&
        HorizontalDistanceSqr(c->GetTransform()->Position(), pos) < s.fleeRadius * s.fleeRadius)
      return true;
  return false;
}

const Character* Autopilot::Prey(const Player& player, const Level& level) const {
  const AutopilotSkill& s = Skill();
  if (player.CollectedGoldCount() > 0 || player.IsDisabled()) return nullptr;
  // Running, or near enough to it that it will be by the time it gets there.
  const bool charged = player.IsRunnning() || (s.plans && player.RunningChargingDuration() > 0 &&
                                               player.RunningChargeTimer() > 0.6f * player.RunningChargingDuration());
  // With plans, a charging duration of 2 counts as charged once the timer passes 1.2; without
  // plans only actual running does.
  if (!charged) return nullptr;
  const glm::vec3 pos = player.GetTransform()->Position();
  const TeamBase* home = player.GetTeamBase();
  const float homeZ = home ? home->GetTransform()->Position().z : pos.z;
  const Character* prey = nullptr;
  float preySqr = 1e30f;
  for (const Character* c : Rivals(level, home)) {
    if (c->CollectedGoldCount() == 0 || c->IsDisabled()) continue;
    const glm::vec3 p = c->GetTransform()->Position();
    const float d = HorizontalDistanceSqr(p, pos);
    const bool rich =
        s.chaseRadius > 0 && c->CollectedGoldCount() >= s.chaseMinBars && d < s.chaseRadius * s.chaseRadius;
    // Only z is compared, so the guarded area is a strip across the whole field around the base's
    // line. A raider qualifies with a single bar, as chaseMinBars applies to rich alone.
    const bool raider = s.guardRadius > 0 && std::abs(p.z - homeZ) < s.guardRadius;
    // Pressed against it before running, it takes nothing (a steal needs a new touch): it backs off.
    const bool pressed = !player.IsRunnning() && d < 1.44f;
    // The pressed limit of 1.44 is a distance of 1.2, squared. Among the rivals left, the nearest
    // wins, whether rich or raider.
    if ((rich || raider) && !pressed && d < preySqr) {
      preySqr = d;
      prey = c;
    }
  }
  return prey;
}

const GoldBar* Autopilot::ChooseBar(const Player& player, const Level& level) const {
  const AutopilotSkill& s = Skill();
  const glm::vec3 pos = player.GetTransform()->Position();
  const TeamBase* other = OtherBase(level, player.GetTeamBase());
  const bool raids = s.raidDistanceFactor > 0 && raidTaken < s.raidBars;
  if (!s.plans) {
    const GoldBar* best = nullptr;
    float bestSqr = 1e30f;
    for (const auto& pile : level.goldPiles) Nearest(pile.Get(), pos, best, bestSqr);
    if (s.looseGold) Nearest(&level, pos, best, bestSqr);
    if (raids) Nearest(other, pos, best, bestSqr, s.raidDistanceFactor);
    // bestSqr includes the raid factor, so reach does too: with a factor of 2 and a reach of 10, a
    // base bar 6 away counts as 12 and is refused.
    return s.reach <= 0 || bestSqr < s.reach * s.reach ? best : nullptr;
  }
  // Worth: the bars it would pick up there (this one and those within reach of it), against the
  // time to get there and home again. A bar a rival stands nearer to is likely gone when it arrives.
  const GameConfig& config = *GameConfig::Instance();
  // This is the pickup radius from the config, not the skill's reach. The floors on the speeds
  // below keep the divisions in weigh finite.
  const float reach = config.GoldSearchZoneRadius();
  const float walk = std::max(config.CharacterWalkingSpeed(), 0.1f);
  const float run = std::max(config.CharacterRunningSpeed(), walk);
  const glm::vec3 home = HomePoint(player);
  const std::vector<Character*>& rivals = Rivals(level, player.GetTeamBase());
  const GoldBar* best = nullptr;
  float bestWorth = 0;
  auto weigh = [&](const IGoldHolder* holder, float farther, int most) {
    if (!holder) return;
    const std::vector<GoldBar*>& bars = holder->Gold();
    for (const GoldBar* bar : bars) {
      if (!Collectable(bar)) continue;
      const glm::vec3 b = bar->GetTransform()->Position();
      // The count includes the bar itself, being at distance 0 from its own position.
      int around = 0;
      for (const GoldBar* near : bars)
        if (Collectable(near) && HorizontalDistanceSqr(near->GetTransform()->Position(), b) < reach * reach) ++around;
      const float there = std::sqrt(HorizontalDistanceSqr(b, pos));
      float worth = static_cast<float>(std::min(around, most));
      for (const Character* r : rivals)
        if (!r->IsDisabled() && std::sqrt(HorizontalDistanceSqr(r->GetTransform()->Position(), b)) < there * 0.7f) {
          // Halved once however many rivals are nearer, hence the break. For a bar 10 away, a
          // rival must stand within 7 of it to count.
          worth *= 0.5f;
          break;
        }
      // The trip home weighs half, and the added 1 keeps the divisor above zero for a bar
      // underfoot. With there and home both 10, run 5, walk 2.5 and farther 1, this is 2 + 2 + 1 =
      // 5, so five bars score 1.
      const float seconds = there * farther / run + std::sqrt(HorizontalDistanceSqr(b, home)) / walk * 0.5f + 1.0f;
      if (worth / seconds > bestWorth) {
        bestWorth = worth / seconds;
        best = bar;
      }
    }
  };
  // With no room left the cap is 0, so no bar beats the starting worth of 0 and the result is
  // none.
  const int room = Character::MaxGold - player.CollectedGoldCount();
  for (const auto& pile : level.goldPiles) weigh(pile.Get(), 1.0f, std::min(room, 6));
  if (s.looseGold) weigh(&level, 1.0f, room);
  // raids guarantees that raidTaken is below raidBars, so the remaining quota is at least 1.
  if (raids) weigh(other, s.raidDistanceFactor, std::min(room, s.raidBars - raidTaken));
  return best;
}

glm::vec3 Autopilot::ChooseDestination(const Player& player, const Level& level) {
  const AutopilotSkill& s = Skill();
  const glm::vec3 pos = player.GetTransform()->Position();
  const TeamBase* home = player.GetTeamBase();
  const int carried = player.CollectedGoldCount();
  // Bars that came while it stood in the other team's base were taken from it.
  const TeamBase* other = OtherBase(level, home);
  if (carried == 0) raidTaken = 0;
  // Going from 3 to 5 bars inside the other base adds 2. Losing bars does not lower the count;
  // only carrying none resets it, so a filled quota keeps sending the character home until it has
  // unloaded.
  if (carried > lastCarried && other && other->ContainsXZ(pos)) raidTaken += carried - lastCarried;
  lastCarried = carried;
  const float remaining = level.GameRemainingTime();
  if (home && carried > 0 &&
      (carried >= Character::MaxGold || carried >= s.goHomeWithBars || remaining < s.hurryHomeSeconds ||
       raidTaken >= s.raidBars || Threatened(player, level)))
    return HomePoint(player);
  // The position is a snapshot: a moving rival is followed only as often as a new decision is
  // made.
  if (const Character* prey = Prey(player, level)) return prey->GetTransform()->Position();
  if (carried == 0 && home && s.guardSecondsLeft > 0 && remaining < s.guardSecondsLeft) {
    // A tie is not a lead, so guarding starts only with strictly more gold.
    const bool ahead = home == level.playerTeamBase.Get()
                           ? level.PlayerTeamBaseGoldCount() > level.EnemyTeamBaseGoldCount()
                           : level.EnemyTeamBaseGoldCount() > level.PlayerTeamBaseGoldCount();
    if (ahead) {
      // Back and forth in front of the base, so it keeps its run for a raider.
      const glm::vec3 base = home->GetTransform()->Position();
      // The front lies toward z = 0: a base at z = 10 is guarded at 7.5, one at -10 at -7.5.
      const float front = base.z + (base.z > 0 ? -2.5f : 2.5f);
      const float reachX = std::max(std::abs(home->StoreX(-1e9f) - base.x), 1.0f) * 0.6f;
      // The target lies 1 past the turning point, so the side flips before the character arrives
      // and it never stops there. With reachX 3, it heads for +4, and once past +3 the target
      // becomes -4.
      if ((pos.x - base.x) * patrolSide > reachX) patrolSide = -patrolSide;
      return glm::vec3(base.x + patrolSide * (reachX + 1.0f), 0, front);
    }
  }
  if (const GoldBar* bar = ChooseBar(player, level)) return bar->GetTransform()->Position();
  // Nothing shows yet: bank what it carries, else wait at the nearest pile with bars to come.
  if (carried > 0 && home && s.bankWhenNothingShows) return HomePoint(player);
  const GoldPile* wait = nullptr;
  float waitSqr = 1e30f;
  for (const auto& pile : level.goldPiles) {
    const GoldPile* p = pile.Get();
    if (!p || p->Gold().empty()) continue;
    const float d = HorizontalDistanceSqr(p->GetTransform()->Position(), pos);
    if (d < waitSqr) {
      waitSqr = d;
      wait = p;
    }
  }
  // With no pile holding bars, it heads for the world origin.
  return wait ? wait->GetTransform()->Position() : glm::vec3(0.0f);
}

glm::vec3 Autopilot::NextCorner(const glm::vec3& from, const glm::vec3& to) {
  engine::NavMeshSurface* surface = engine::NavMeshSurface::Current(*GetScene());
  // Without a usable path it steers straight at the target. path is a member reused by each call,
  // so its corners last only until the next one.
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
  if (!player || !level || !touches || level->IsFinished() || !Skill().touches) {
    Release();
    return;
  }
  // The finger stays down while movement is not allowed, and no decision is made meanwhile.
  if (!player->AllowMove()) return;
  if (!fingerDown) {
    finger = glm::vec2(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.35f);
    touches->EmulateDragBegan(FingerId, finger);
    fingerDown = true;
  }
  const glm::vec3 pos = player->GetTransform()->Position();
  const double clock = GetScene()->GetTime().TimeSinceStart();
  // thinkAt starts at 0, so the first pass decides at once.
  if (clock >= thinkAt) {
    destination = ChooseDestination(*player, *level);
    thinkAt = clock + Skill().thinkSeconds;
  }
  const glm::vec3 want = HorizontalDirection(NextCorner(pos, destination) - pos);
  const glm::vec3 now = HorizontalDirection(player->MovementDirection());
  if (want == glm::vec3(0.0f) || now == glm::vec3(0.0f)) return;
  // Rounding can push the dot product just past 1, where acos would give NaN.
  const float angle = std::acos(std::clamp(glm::dot(want, now), -1.0f, 1.0f));
  const GameConfig& config = *GameConfig::Instance();
  const float dt = GetScene()->GetTime().DeltaTime();
  // Both dt and the rotation speed are divisors below, so neither may be zero.
  if (dt <= 0 || angle < 1e-3f || config.CharacterRotationSpeed() <= 0) return;
  // The finger travel that turns the character by the angle it lacks, the cap permitting.
  const float turn = std::min(angle, config.MaxRotationSpeed() * dt);
  // The config's rotation speed is in degrees, hence kDegToRad. With a speed of 100 and dt 0.02,
  // one inch turns 2 degrees, so a lack of 4 degrees takes 2 inches.
  const float inches = turn / (config.CharacterRotationSpeed() * dt * kDegToRad);
  // World x and z map straight to screen x and y; the drag points where the character should head,
  // and its length sets how far it turns.
  const glm::vec2 drag = glm::vec2(want.x, want.z) * (inches * Dpi());
  finger += drag;
  touches->EmulateDrag(FingerId, finger);
}

}  // namespace game
