/*
 * Runs one match on a field: creates the characters, counts down to the start and then to the end,
 * settles collisions between carriers, and counts the result. Initialize and the character
 * creation come before Play, which sizes its reserves from the gold and characters it finds. Play
 * starts a countdown that leads to StartMatch, whose own countdown leads to Finish. Collisions are
 * queued as they are reported and resolved together after the physics step. The level also holds
 * the loose bars that collisions scatter.
 */
#include "game/gameplay/level.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/physics_world.h"
#include "engine/render/scene_renderer.h"
#include "game/app/content_storage.h"
#include "game/app/object_creator.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/camera_target.h"
#include "game/gameplay/character.h"
#include "game/gameplay/flat_vector.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/gold_bar.h"
#include "game/gameplay/gold_pile.h"
#include "game/gameplay/match_layers.h"
#include "game/gameplay/palette.h"
#include "game/gameplay/player.h"
#include "game/gameplay/simulated_character.h"
#include "game/gameplay/taptic_manager.h"
#include "game/gameplay/team_base.h"
#include "game/gameplay/team_circle.h"
#include "game/gameplay/vfx_handler.h"
#include "game/util/object_pool_helper.h"
#include "game/util/pool_manager.h"

namespace game {

// These are static, so one set of listeners serves all levels and outlives each of them.
ClassEvent<float> Level::OnStartRemainingTimeChange;
ClassEvent<float> Level::OnGameRemainingTimeChange;
ClassEvent<> Level::OnPlay;
ClassEvent<> Level::OnStartPlaying;
ClassEvent<> Level::OnFinish;
// The arguments are the runner who took the gold, the carrier who lost it, and the number of bars.
// The scatter event below passes the two carriers and their total.
ClassEvent<Character*, Character*, int> Level::OnGoldStolen;
ClassEvent<Character*, Character*, int> Level::OnGoldScattered;

namespace {

// Colours to play with when a level is given no palette.
const Palette& FallbackPalette() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const Palette palette;
  return palette;
}

void TintBase(TeamBase* base, engine::Color team) {
  if (!base) return;
  std::vector<engine::Renderer*> renderers;
  base->GetGameObject()->GetComponentsInChildren(renderers, true);
  // Moves each channel 45% of the way to white: 0.2 becomes 0.2 + 0.45 * 0.8 = 0.56.
  const engine::Color soft = engine::Color::Lerp(team, engine::Color::White(), 0.45f);
  for (engine::Renderer* r : renderers) r->GetMaterial()->SetColor("_MainColor", soft);
}

// A character template's copy standing on `spawn`, moved under `root` where it stands.
template <class T>
T* CreateOn(CommonPrefabType type, engine::Transform* spawn, engine::Transform* root) {
  // A spawn point that is unset or gone gives null, as does a failed creation; callers test the
  // result.
  if (!spawn) return nullptr;
  std::shared_ptr<engine::Template> tmpl = ContentStorage::Instance()->PrefabByType(type);
  T* character = ObjectCreator::CreateObject<T>(tmpl.get(), spawn->GetGameObject(), false, true);
  if (!character) return nullptr;
  character->GetTransform()->SetParent(root, true);
  return character;
}
}  // namespace

void Level::Describe(engine::TypeBuilder<Level>& t) {
  t.Field("playerTeamBase", &Level::playerTeamBase);
  t.Field("playerTeamSpawnPoints", &Level::playerTeamSpawnPoints);
  t.Field("enemyTeamBase", &Level::enemyTeamBase);
  t.Field("enemyTeamSpawnPoints", &Level::enemyTeamSpawnPoints);
  t.Field("goldPiles", &Level::goldPiles);
  t.Field("playfieldBackgroundRenderer", &Level::playfieldBackgroundRenderer);
  t.Field("playfieldMainRenderer", &Level::playfieldMainRenderer);
  t.Field("viewingCameraTarget", &Level::viewingCameraTarget);
}

// Makes the level ready to hear collisions and hold loose bars. The subscription is to a static
// event, so OnDestroy has to remove it with a delegate built from the same object and method.
void Level::Awake() {
  if (engine::Scene* scene = GetScene()) MatchLayers::Apply(engine::PhysicsWorld::Of(*scene));
  collisionsToHandle.reserve(16);
  gold.Reserve(64);
  const GameConfig& config = *GameConfig::Instance();
  for (const auto* effect : {&config.pickUpVfx, &config.scatterVfx, &config.stealVfx}) VfxHandler::Prewarm(*effect);
  Character::OnCharactersCollision +=
      engine::Delegate<void(Character*, Character*)>(this, &Level::OnCharactersCollision);
}

void Level::OnDestroy() {
  Character::OnCharactersCollision -=
      engine::Delegate<void(Character*, Character*)>(this, &Level::OnCharactersCollision);
  // The bars may outlive this component for a moment; once they forget it, their own OnDestroy
  // will not call back into a dead holder.
  gold.ReleaseAll();
}

engine::Transform* Level::CharactersRoot() {
  // Made on first use and then kept. OnCharactersCollision also uses this root to tell the level's
  // own characters from others, so characters must stay beneath it.
  if (!charactersRoot) {
    engine::GameObject* root = GetScene()->CreateGameObject("PlayersRoot", GetTransform());
    root->GetTransform()->SetPosition(glm::vec3(0.0f));
    charactersRoot.Reset(root->GetTransform());
  }
  return charactersRoot.Get();
}

// [SECTION] preparing and starting

void Level::Initialize(const Palette* palette) {
  // Counts the bars the piles hold at this moment, so the piles must be filled already.
  // PrewarmForMatch sizes its reserves from the total.
  gameRemainingTime = GameConfig::Instance()->MatchDurationInSeconds();
  ApplyPalette(palette);
  allGoldCount = 0;
  for (const auto& pile : goldPiles)
    if (const GoldPile* g = pile.Get()) allGoldCount += static_cast<int>(g->Gold().size());
}

// Can be called again at any time: it recolours the field, the bases and whatever characters exist
// by then. With no characters yet, the team loop does nothing, and they get their colours when
// created.
void Level::ApplyPalette(const Palette* palette) {
  const Palette& p = palette ? *palette : FallbackPalette();
  if (engine::Renderer* r = playfieldBackgroundRenderer.Get())
    r->GetMaterial()->SetColor("_MainColor", p.PlayFieldBackgroundColor());
  if (engine::Renderer* r = playfieldMainRenderer.Get())
    r->GetMaterial()->SetColor("_MainColor", p.PlayFieldMainColor());
  // The bases wear their team's colour, softened so the bars on them stand out.
  TintBase(playerTeamBase.Get(), p.PlayerColor());
  TintBase(enemyTeamBase.Get(), p.OpponentColor());
  for (const bool playerTeam : {true, false}) {
    const engine::Color color = playerTeam ? p.PlayerColor() : p.OpponentColor();
    for (Character* c : playerTeam ? playerTeamCharacters : enemyTeamCharacters) {
      if (!c) continue;
      c->SetTeamColors(color, playerTeam ? p.AlliesDiffuse() : p.OpponentsDiffuse());
      if (TeamCircle* circle = c->GetComponentInChildren<TeamCircle>()) circle->SetColor(color);
    }
  }
}

void Level::CreatePlayer(const Palette* palette) {
  const Palette& p = palette ? *palette : FallbackPalette();
  // The first spawn point of the team is the player's. A second call leaves the existing player
  // alone, so the team list never gets the player twice from here.
  if (playerTeamSpawnPoints.empty() || player) return;
  player = CreateOn<Player>(CommonPrefabType::Player, playerTeamSpawnPoints[0].Get(), CharactersRoot());
  if (!player) return;
  player->GetTransform()->SetEulerAngles(DefaultPlayerRotation);
  player->Init(playerTeamBase.Get(), p.PlayerColor(), p.AlliesDiffuse());
  playerTeamCharacters.push_back(player);
}

Character* Level::CreateAiCharacter(engine::Transform* spawn, bool isPlayerTeam, const Palette& p) {
  auto* ai = CreateOn<Character>(CommonPrefabType::AiCharacter, spawn, CharactersRoot());
  if (!ai) return nullptr;
  // The circle is created before the lookup below, which could not find and colour it otherwise.
  if (auto* simulated = dynamic_cast<ISimulatedCharacter*>(ai)) simulated->CreateCircle(isPlayerTeam);
  if (TeamCircle* circle = ai->GetComponentInChildren<TeamCircle>())
    circle->SetColor(isPlayerTeam ? p.PlayerColor() : p.OpponentColor());
  ai->GetTransform()->SetEulerAngles(isPlayerTeam ? GameplayPlayerTeamRotation : GameplayEnemyTeamRotation);
  if (isPlayerTeam) {
    ai->Init(playerTeamBase.Get(), p.PlayerColor(), p.AlliesDiffuse());
  } else {
    ai->Init(enemyTeamBase.Get(), p.OpponentColor(), p.OpponentsDiffuse());
  }
  // Each AI character goes into two lists: this one for starting and stopping the simulation, the
  // team's for colours and scores.
  aiCharacters.push_back(ai);
  (isPlayerTeam ? playerTeamCharacters : enemyTeamCharacters).push_back(ai);
  return ai;
}

void Level::CreateCharacters(const Palette* palette) {
  const Palette& p = palette ? *palette : FallbackPalette();
  // Starts at 1 because point 0 belongs to the player. With three points on the player's team, two
  // get an AI character.
  for (std::size_t i = 1; i < playerTeamSpawnPoints.size(); ++i)
    CreateAiCharacter(playerTeamSpawnPoints[i].Get(), true, p);
  for (const auto& spawn : enemyTeamSpawnPoints) CreateAiCharacter(spawn.Get(), false, p);
}

// Reserves memory first, so that listeners of OnPlay and the countdown already run with it in
// place. The characters only begin to simulate when the countdown calls StartMatch.
void Level::Play() {
  PrewarmForMatch();
  OnPlay.Raise();
  TapticManager::ForGame();  // made now rather than at the match's first bump
  if (player) {
    player->GetTransform()->SetEulerAngles(GameplayPlayerTeamRotation);
    player->StartGame();
  }
  StartRoutine(
      Countdown(GameConfig::Instance()->MatchStartTimerDuration(), &OnStartRemainingTimeChange, &Level::StartMatch));
}

// Takes the cost of allocation before play begins. For 30 bars the physics world gets room for 60
// bodies and 120 shapes: two shapes per bar, and twice over for the overlap of adding and
// removing.
void Level::PrewarmForMatch() {
  // Every character may walk or run at once: one of each gait's effect per character.
  const int count = static_cast<int>(playerTeamCharacters.size() + enemyTeamCharacters.size());
  for (const std::vector<Character*>* team : {&playerTeamCharacters, &enemyTeamCharacters})
    for (const Character* c : *team)
      for (const auto* effect : {&c->walkingVfx, &c->boostVfx}) ObjectPoolHelper::Prewarm(*effect, count);
  // Every bar of the level may lie loose at once, each a body with its collider and trigger; and
  // bars that come loose get their bodies in the same physics update that frees those of bars just
  // picked up (bodies are added before they are removed), so room for twice as many.
  if (engine::Scene* scene = GetScene()) engine::PhysicsWorld::Of(*scene).Reserve(2 * allGoldCount, 4 * allGoldCount);
  // And every bar may lie on one base.
  for (TeamBase* base : {playerTeamBase.Get(), enemyTeamBase.Get()})
    if (base) base->ReserveGold(allGoldCount);
  gold.Reserve(allGoldCount);
  // Loose bars and those on the bases hang under the level.
  GetGameObject()->ReserveChildren(static_cast<std::size_t>(allGoldCount));
  // The collisions' routine frame, made and given back unrun: the first collision takes it.
  { engine::Routine warm = HandleCollisions(); }
  engine::Scene* scene = GetScene();
  if (!scene) return;
  // Whatever is parked in the pools, and what the characters show and hide, may be on at once.
  std::vector<engine::Renderer*> renderers;
  std::vector<engine::Component*> components;
  std::vector<engine::Transform*> objects;
  // InstanceIfExist keeps this count from creating a pool manager just to look inside it.
  for (engine::GameObject* root :
       {PoolManager::InstanceIfExist() ? PoolManager::InstanceIfExist()->GetGameObject() : nullptr, GetGameObject()}) {
    if (!root) continue;
    root->GetComponentsInChildren(renderers, true);
    root->GetComponentsInChildren(components, true);
  }
  GetGameObject()->GetComponentsInChildren(objects, true);
  engine::SceneRenderer::Of(*scene).Reserve(renderers.size());
  scene->ReserveActivation(objects.size(), components.size());
}

void Level::StartMatch() {
  OnStartPlaying.Raise();
  // Unset or destroyed piles are left out, so the simulation gets only valid pointers.
  std::vector<GoldPile*> piles;
  piles.reserve(goldPiles.size());
  for (const auto& pile : goldPiles)
    if (GoldPile* g = pile.Get()) piles.push_back(g);
  for (Character* ai : aiCharacters) {
    // The side is told by the base the character was given in Init: whoever has the player's base
    // gets the enemy's as target, and anyone else gets the player's.
    TeamBase* enemyBase = ai->GetTeamBase() == playerTeamBase.Get() ? enemyTeamBase.Get() : playerTeamBase.Get();
    if (auto* simulated = dynamic_cast<ISimulatedCharacter*>(ai)) simulated->StartSimulation(piles, enemyBase);
  }
  StartRoutine(Countdown(GameConfig::Instance()->MatchDurationInSeconds(), &OnGameRemainingTimeChange, &Level::Finish));
}

// One routine serves both countdowns. The event's address tells which one is running, and only the
// match countdown writes gameRemainingTime. A length of 0 raises the event once and goes straight
// to onEnd without waiting a frame.
engine::Routine Level::Countdown(float length, const engine::Event<float>* raise, void (Level::*onEnd)()) {
  const bool match = raise == &OnGameRemainingTimeChange;
  float t = length;
  if (match) gameRemainingTime = t;
  raise->Raise(t);
  // The bound is the smallest positive float, so in effect this runs while time is left. From 1.0
  // with frames of 0.4 s, the stored remaining time goes 0.6, 0.2, 0.
  while (t > std::numeric_limits<float>::denorm_min()) {
    co_await engine::NextFrame{};
    t -= GetScene()->GetTime().DeltaTime();
    if (match) gameRemainingTime = std::max(t, 0.0f);
    raise->Raise(t);
  }
  (this->*onEnd)();
}

void Level::Finish() {
  // The flag makes the end happen once. It is set before anything else, so collisions reported or
  // still queued from here on are ignored.
  if (finished) return;
  finished = true;
  if (player) player->FinishGame();
  for (Character* ai : aiCharacters) ai->FinishGame();
  // Needs strictly more gold than the enemy: a draw gets no tap.
  if (player && PlayerTeamBaseGoldCount() > EnemyTeamBaseGoldCount())
    TapticManager::PlayForGame(TapticType::LevelComplete);
  OnFinish.Raise();
}

void Level::StartCameraFollow(CameraController* camera) {
  // Call this after CreatePlayer; without a player nothing is followed.
  if (!camera || !player) return;
  camera->Follow(player->GetTransform());
  // The floor is the field the view keeps to.
  if (const engine::Renderer* floor = playfieldMainRenderer.Get()) {
    const engine::Bounds b = floor->WorldBounds();
    // The field is given in x and z, with the top of the floor as its height. Empty bounds are not
    // passed on.
    if (!b.Empty()) camera->SetField({b.min.x, b.min.z}, {b.max.x, b.max.z}, b.max.y);
  }
}

// [SECTION] collisions between the teams

void Level::OnCharactersCollision(Character* character, Character* otherCharacter) {
  // After time is up nobody steals or scatters: the result stands as the bases show it.
  if (!character || !otherCharacter || finished) return;
  // Only this level's characters; the event is shared by all.
  if (!charactersRoot || !character->GetTransform()->IsChildOf(charactersRoot.Get())) return;
  // A pair is the same in either order, so a contact reported once from each side is resolved
  // once. Otherwise the second pass could act on the gold as the first one left it.
  for (const Pair& p : collisionsToHandle)
    if ((p[0] == character && p[1] == otherCharacter) || (p[0] == otherCharacter && p[1] == character)) return;
  collisionsToHandle.push_back({character, otherCharacter});
  // The first pair starts the routine; pairs that arrive while it waits join the same queue.
  if (!IsRoutineRunning(collisionHandleRoutine)) collisionHandleRoutine = StartRoutine(HandleCollisions());
}

engine::Routine Level::HandleCollisions() {
  // Resumes after every contact report of this physics step.
  co_await engine::NextFixedStep{};
  // The size is read again on each pass and elements are reached by index, so a pair added while
  // one is being resolved is still handled and breaks no iterator. Each pair is judged by the gold
  // its characters have when its turn comes.
  for (std::size_t i = 0; i < collisionsToHandle.size() && !finished; ++i)
    Resolve(collisionsToHandle[i][0], collisionsToHandle[i][1]);
  collisionsToHandle.clear();
  collisionHandleRoutine = {};
}

// Sorts the two into those with gold and those without. Two carriers scatter everything, a running
// empty-handed character robs a single carrier, and in the remaining cases nothing happens: both
// empty, or the one without gold not running.
void Level::Resolve(Character* a, Character* b) {
  Character* carriers[2] = {};
  Character* others[2] = {};
  int nc = 0, no = 0;
  for (Character* c : {a, b}) (c->CollectedGoldCount() != 0 ? carriers[nc++] : others[no++]) = c;
  if (nc == 2) {
    // The midpoint decides the pushes: with the two at x = 0 and x = 2 it lies at 1, so one is
    // pushed towards -x and the other towards +x.
    const glm::vec3 c = (a->GetTransform()->Position() + b->GetTransform()->Position()) * 0.5f;
    // Read before RemoveAllGold below. Carriers with 3 and 2 bars scatter 5 new ones.
    const int n = a->CollectedGoldCount() + b->CollectedGoldCount();
    for (Character* carrier : carriers) {
      carrier->RemoveAllGold();
      carrier->Push(HorizontalDirection(carrier->GetTransform()->Position() - c));
    }
    const GameConfig& config = *GameConfig::Instance();
    const glm::vec3 centre = c + glm::vec3(0, config.DroppedGoldSpawnOffsetY(), 0);
    VfxHandler::PlayOnce(config.scatterVfx, nullptr, centre);
    engine::Random& random = engine::Random::Shared();
    for (int i = 0; i < n; ++i) {
      const glm::vec3 spot = centre + config.DroppedGoldSpawnRadius() * random.InsideUnitSphere();
      GoldBar* bar = GoldBar::Create(GetGameObject(), ShortOfWalls(centre, spot), true);
      if (!bar) continue;
      // The holder link and the list entry go together: RemoveGold looks in the list, and the
      // bar's OnDestroy follows the link.
      bar->SetHolder(this);
      gold.Add(bar);
    }
    if (a == player || b == player) TapticManager::PlayForGame(TapticType::ObstacleCollision);
    OnGoldScattered.Raise(a, b, n);
  } else if (nc == 1 && others[0]->IsRunnning()) {
    Character* runner = others[0];
    Character* carrier = carriers[0];
    // Taken before the gold changes hands, because the runner's gain and the event both need the
    // carrier's old count.
    const int n = carrier->CollectedGoldCount();
    VfxHandler::PlayOnce(GameConfig::Instance()->stealVfx, nullptr,
                         carrier->GetTransform()->Position() + glm::vec3(0, 0.6f, 0));
    runner->AddStolenGold(n);
    carrier->RemoveAllGold();
    carrier->Push(HorizontalDirection(carrier->GetTransform()->Position() - runner->GetTransform()->Position()));
    // A light tap for the gold won, a bump for the gold lost.
    if (runner == player) TapticManager::PlayForGame(TapticType::AdditionalBallCollision);
    if (carrier == player) TapticManager::PlayForGame(TapticType::ObstacleCollision);
    OnGoldStolen.Raise(runner, carrier, n);
  }
}

// Works on the horizontal direction only and keeps the height of `to`. Without a physics world, or
// with no wall in the way, the spot is returned unchanged.
glm::vec3 Level::ShortOfWalls(const glm::vec3& from, const glm::vec3& to) const {
  // A bar made inside a wall is pushed out whichever side is nearer, off the field beyond it.
  constexpr float Clearance = 0.35f;  // a bar's half length, and a little
  glm::vec3 flat(to.x - from.x, 0.0f, to.z - from.z);
  const float reach = glm::length(flat);
  engine::PhysicsWorld* world = GetScene() ? engine::PhysicsWorld::Find(*GetScene()) : nullptr;
  // A spot almost straight above or below has no usable direction, and dividing by its length
  // would blow up.
  if (!world || reach < 1e-4f) return to;
  flat /= reach;
  engine::RaycastHit hit;
  if (!world->Raycast(from, flat, reach + Clearance, hit, 1u << MatchLayers::Default)) return to;
  // For a spot 2 units away the ray is 2.35 long; a wall hit at 1.5 leaves the bar at 1.15. A hit
  // nearer than 0.35 gives 0, which puts the bar at the x and z of the centre.
  const float kept = std::max(hit.distance - Clearance, 0.0f);
  return glm::vec3(from.x + flat.x * kept, to.y, from.z + flat.z * kept);
}

// Empties the three kinds of holder a level has: piles, bases and its own loose bars. It must run
// while the piles and bases still exist, since it reaches the bars through them.
void Level::ReleaseGold() {
  for (const auto& pile : goldPiles)
    if (GoldPile* p = pile.Get()) p->ReleaseGold();
  for (TeamBase* base : {playerTeamBase.Get(), enemyTeamBase.Get()})
    if (base) base->ReleaseGold();
  gold.DisposeAll();
}

void Level::RemoveGold(GoldBar* goldBar) {
  // A bar that is not in this list is left untouched, so a repeated call or a bar of another
  // holder does no harm. It leaves the list before Dispose, which expects its holder to have let
  // go.
  if (!gold.Remove(goldBar)) return;
  goldBar->Dispose();
}

// [SECTION] results

int Level::PlayerTeamBaseGoldCount() const {
  // Only bars lying on the base count; a missing base counts as 0.
  const TeamBase* base = playerTeamBase.Get();
  return base ? static_cast<int>(base->Gold().size()) : 0;
}

int Level::EnemyTeamBaseGoldCount() const {
  const TeamBase* base = enemyTeamBase.Get();
  return base ? static_cast<int>(base->Gold().size()) : 0;
}

// Credits each character with the bars on the base that name them as owner. Without a base
// everyone is still listed, with 0. Scores of 2, 3 and 2 for A, B and C come back as B 3, A 2, C
// 2.
ScoreList Level::Scores(const std::vector<Character*>& team, const TeamBase* base) const {
  ScoreList scores;
  scores.reserve(team.size());
  for (Character* c : team) {
    int count = 0;
    if (base)
      for (const GoldBar* bar : base->Gold())
        if (bar->Owner() == c) ++count;
    scores.emplace_back(c, count);
  }
  // Equal scores keep the team's order, so a result reads the same every time.
  std::stable_sort(scores.begin(), scores.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  return scores;
}

ScoreList Level::GetPlayerTeamScores() const { return Scores(playerTeamCharacters, playerTeamBase.Get()); }
ScoreList Level::GetEnemyTeamScores() const { return Scores(enemyTeamCharacters, enemyTeamBase.Get()); }

}  // namespace game
