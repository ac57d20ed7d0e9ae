/*
 * Tests a running match against the rules of play and keeps the first breach of each kind as text.
 * Check counts the bars in the piles, the level and both bases, adds what the characters carry and
 * compares the sum with the level's total. The bars it gathers in `seen` on the way are then
 * tested against the floor found by FieldBounds, so the counting has to come first. Last, it times
 * how long computer characters stay put. Those timings persist between calls and are keyed by
 * character address, so one audit serves one match.
 */
#include "tools/sim/match_audit.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "game/gameplay/ai/ai_character.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/team_base.h"

namespace game {

namespace {
// The field's floor, from above: the box the level's navigation is built on.
bool FieldBounds(const Level& level, glm::vec3& lo, glm::vec3& hi) {
  const auto* surface = level.GetComponent<engine::NavMeshSurface>();
  const auto* floor = surface ? dynamic_cast<const engine::BoxCollider*>(surface->floor.Get()) : nullptr;
  if (!floor) return false;
  const engine::Transform* t = floor->GetTransform();
  // The half size is scaled but not turned, so lo and hi fit a floor that lies along the world
  // axes.
  const glm::vec3 half = floor->Size() * 0.5f * t->LossyScale();
  const glm::vec3 c = t->TransformPoint(floor->Center());
  lo = c - half;
  hi = c + half;
  return true;
}

bool Inside(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi, float margin) {
  return p.x >= lo.x - margin && p.x <= hi.x + margin && p.z >= lo.z - margin && p.z <= hi.z + margin;
}
}  // namespace

void MatchAudit::Report(const std::string& kind, const std::string& detail) {
  // The kind is the key, so names and numbers belong in the detail; in the kind they would let a
  // lasting breach add a line at step after step.
  if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return;
  kinds.push_back(kind);
  violations.push_back(kind + ": " + detail);
}

void MatchAudit::Check(const Level& level, double seconds) {
  ++checks;
  seen.clear();
  int bars = 0;
  auto holder = [&](const IGoldHolder* h, const char* what) {
    if (!h) return;
    for (const GoldBar* bar : h->Gold()) {
      // Counted before the duplicate test, so a bar listed twice also upsets the sum below: 40
      // bars with one listed twice count as 41.
      ++bars;
      if (std::find(seen.begin(), seen.end(), bar) != seen.end())
        Report("bar held twice", fmt::format("a bar is in two lists at {:.2f} s", seconds));
      seen.push_back(bar);
      if (bar->Holder() != h)
        Report("bar in a stranger's list", fmt::format("a bar of {} names another holder at {:.2f} s", what, seconds));
    }
  };
  for (const auto& pile : level.goldPiles) holder(pile.Get(), "a pile");
  holder(&level, "the level");
  holder(level.playerTeamBase.Get(), "the player's base");
  holder(level.enemyTeamBase.Get(), "the enemy base");
  int carried = 0;
  for (const auto* team : {&level.PlayerTeamCharacters(), &level.EnemyTeamCharacters()})
    for (const Character* c : *team) {
      carried += c->CollectedGoldCount();
      if (c->CollectedGoldCount() < 0 || c->CollectedGoldCount() > Character::MaxGold)
        Report("stack out of range",
               fmt::format("{} carries {} at {:.2f} s", c->Nickname(), c->CollectedGoldCount(), seconds));
    }
  if (bars + carried != level.AllGoldCount())
    Report("gold not conserved",
           fmt::format("{} bars and {} carried, of {} at {:.2f} s", bars, carried, level.AllGoldCount(), seconds));

  glm::vec3 lo, hi;
  if (FieldBounds(level, lo, hi)) {
    for (const auto* team : {&level.PlayerTeamCharacters(), &level.EnemyTeamCharacters()})
      for (const Character* c : *team) {
        const glm::vec3 p = c->GetTransform()->Position();
        if (!Inside(p, lo, hi, 0.05f))
          Report("character off the field",
                 fmt::format("{} at ({:.2f}, {:.2f}) at {:.2f} s", c->Nickname(), p.x, p.z, seconds));
      }
    for (const void* b : seen) {
      const auto* bar = static_cast<const GoldBar*>(b);
      if (!bar->GetGameObject()->ActiveInHierarchy()) continue;
      const glm::vec3 p = bar->GetTransform()->Position();
      // Height has a lower limit but no upper one, so a bar high on a stack passes while one that
      // fell through the floor does not.
      if (!Inside(p, lo, hi, 0.05f) || p.y < -0.5f)
        Report("bar off the field",
               fmt::format("a bar at ({:.2f}, {:.2f}, {:.2f}) at {:.2f} s", p.x, p.y, p.z, seconds));
    }
  }

  for (const Character* character : level.AiCharacters()) {
    const auto* ai = dynamic_cast<const AiCharacter*>(character);
    if (!ai) continue;
    const glm::vec3 p = ai->GetTransform()->Position();
    Watch& w = watches[ai];
    const bool playing = ai->CurrentState() == AiCharacter::State::CollectingGold ||
                         ai->CurrentState() == AiCharacter::State::ReturningToBase;
    const float dx = p.x - w.anchor.x, dz = p.z - w.anchor.z;
    // Distance is taken from the anchor, not from the last step, so slow walking adds up while
    // trembling on the spot does not. With idleDistance 0.5, an offset of (0.3, 0.3) gives 0.18,
    // under 0.25, and the clock runs on; (0.4, 0.4) gives 0.32 and restarts it.
    if (!playing || ai->IsDisabled() || dx * dx + dz * dz > idleDistance * idleDistance ||
        w.carried != ai->CollectedGoldCount()) {
      w = Watch{p, ai->CollectedGoldCount(), seconds};
      continue;
    }
    const auto idle = static_cast<float>(seconds - w.since);
    // Updated below the limit too, so a match without a violation still shows how near it came.
    longestIdle = std::max(longestIdle, idle);
    if (idle >= maxIdleSeconds)
      Report("character stands still",
             fmt::format("{} stood for {:.1f} s by {:.2f} s: {}", ai->Nickname(), idle, seconds, ai->DescribePlan()));
  }
}

}  // namespace game
