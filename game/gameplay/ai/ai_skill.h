#pragma once

#include <string>
#include <vector>

#include "engine/assets/scriptable_object.h"
#include "engine/serialize/type_builder.h"

namespace game {

// How well a computer character plays: one grade of the difficulty ("Difficulty/Standard.asset").
// Every value is designer data; a default-made skill plays as the computer characters always did
// (raids by the configuration's weight alone, takes all it finds, steals only by running into a
// carrier on its way), so each choice below is one more setting of that behaviour.
class AiSkill final : public engine::ScriptableObject {
 public:
  // What the start screen shows of it: a word and the grade's pips.
  std::string word = "STANDARD";
  int pips = 2;

  // Raiding the other team's base: its stored bars weigh `raidWeight` × the configuration's
  // enemyBaseWeightMultiplier against the piles' bars, `raidWeightWhenBehind` × it while the own
  // base holds fewer. A raider goes home once it has taken `raidBars` there (20: all it can carry).
  float raidWeight = 1;
  float raidWeightWhenBehind = 1;
  int raidBars = 20;
  // With this little of the match left, whatever it carries goes home.
  float bankWhenSecondsLeft = 7;
  // Carrying at least this many, a carrier of the other team who could rob it (empty-handed,
  // within `fleeRadius`) sends it home at once. 0: it never looks.
  int fleeWithBars = 0;
  float fleeRadius = 0;
  // Stealing on purpose: empty-handed and running, it runs at a carrier of the other team that holds
  // at least `chaseMinBars` within `chaseRadius` (0: never), and at one leaving its own base with
  // the base's bars within `guardRadius` of that base.
  float chaseRadius = 0;
  int chaseMinBars = 3;
  float guardRadius = 0;
  // Piles weighted by distance rank instead of the configuration's pilesDistanceDependentWeights
  // (empty: the configuration's).
  std::vector<int> pilesDistanceDependentWeights;
  // Waiting at a pile for its bars to show, it chooses again at most this often (0: every
  // physics step, each time drawing anew between the piles and the other team's base).
  float rechooseSeconds = 0;
  // Seconds it stands and looks about after it stored or lost its gold, before it chooses again.
  float hesitateSeconds = 0;

  static void Describe(engine::TypeBuilder<AiSkill>& t) {
    t.Field("word", &AiSkill::word);
    t.Field("pips", &AiSkill::pips).Range(0, 5, 1);
    t.Field("raidWeight", &AiSkill::raidWeight).Range(0, 10, 0.05);
    t.Field("raidWeightWhenBehind", &AiSkill::raidWeightWhenBehind).Range(0, 10, 0.05);
    t.Field("raidBars", &AiSkill::raidBars).Range(1, 20, 1);
    t.Field("bankWhenSecondsLeft", &AiSkill::bankWhenSecondsLeft).Range(0, 60, 0.5);
    t.Field("fleeWithBars", &AiSkill::fleeWithBars).Range(0, 20, 1);
    t.Field("fleeRadius", &AiSkill::fleeRadius).Range(0, 20, 0.1);
    t.Field("chaseRadius", &AiSkill::chaseRadius).Range(0, 30, 0.1);
    t.Field("chaseMinBars", &AiSkill::chaseMinBars).Range(1, 20, 1);
    t.Field("guardRadius", &AiSkill::guardRadius).Range(0, 30, 0.1);
    t.Field("pilesDistanceDependentWeights", &AiSkill::pilesDistanceDependentWeights);
    t.Field("rechooseSeconds", &AiSkill::rechooseSeconds).Range(0, 10, 0.05);
    t.Field("hesitateSeconds", &AiSkill::hesitateSeconds).Range(0, 3, 0.05);
  }
};

}  // namespace game
