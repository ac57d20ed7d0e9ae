/*
 * Counts the gold bars of a level place by place and sets the sum beside the level's own total.
 * Of() walks the piles, the loose bars, both bases and then the characters, adding each to the
 * running count as it goes; a new place for gold must be added to that sum too, or IsConserved()
 * turns false.
 */
#include "game/devmenu/gold_census.h"

#include "engine/core/game_object.h"
#include "game/gameplay/character.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/level.h"
#include "game/gameplay/team_base.h"

namespace game {

int GoldCensus::Carried() const {
  int n = 0;
  for (const Carrier& c : carriers) n += c.bars;
  return n;
}

GoldCensus GoldCensus::Of(const Level& level) {
  GoldCensus census;
  for (const auto& ref : level.goldPiles) {
    const GoldPile* pile = ref.Get();
    if (!pile) continue;
    Holder h{pile->GetGameObject()->Name(), static_cast<int>(pile->Gold().size()), 0};
    // Waiting bars are a part of the pile, not an addition: 5 bars with 2 inactive give bars 5 and
    // waiting 2, and add 5 to the count.
    for (const GoldBar* bar : pile->Gold())
      if (!bar->GetGameObject()->ActiveInHierarchy()) ++h.waiting;
    census.counted += h.bars;
    census.piles.push_back(std::move(h));
  }
  census.loose = static_cast<int>(level.Gold().size());
  if (const TeamBase* base = level.playerTeamBase.Get()) census.playerBase = static_cast<int>(base->Gold().size());
  if (const TeamBase* base = level.enemyTeamBase.Get()) census.enemyBase = static_cast<int>(base->Gold().size());
  census.counted += census.loose + census.playerBase + census.enemyBase;
  for (const auto* team : {&level.PlayerTeamCharacters(), &level.EnemyTeamCharacters()}) {
    for (const Character* c : *team) {
      if (!c || c->CollectedGoldCount() == 0) continue;
      // The side is told by comparing addresses, so the accessor has to return a reference to the
      // same list on each call.
      census.carriers.push_back({c->Nickname(), team == &level.PlayerTeamCharacters(), c->CollectedGoldCount()});
      census.counted += c->CollectedGoldCount();
    }
  }
  census.expected = level.AllGoldCount();
  return census;
}

}  // namespace game
