#pragma once

// Private to engine/physics: the Bullet side of PhysicsWorld, shared by its sources
// (physics_world*.cpp, one for each part of the world's work).
//   [SECTION] conversions
//   [SECTION] slots and records
//   [SECTION] the world

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <deque>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/pair_cache.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/reserving_solver.h"
#include "engine/physics/sweeping_world.h"

namespace engine {

class Collider;
class Rigidbody;
class Scene;

// [SECTION] conversions

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// [SECTION] slots and records

// One enabled collider.
struct ColliderSlot {
  Collider* collider = nullptr;  // null while free
  int record = -1;               // the simulation object holding its shape; -1 until the next flush
  int child = -1;                // index in the record's compound; -1 when the shape is its own
  int follow = -1;               // the watched transform it is on
  bool trigger = false;
  bool dirty = false;
  glm::vec3 scale{1.0f};  // the lossy scale the shape was built with
};

// Tells the world which dynamic bodies Bullet moved in a step (Bullet reports the awake ones).
struct BodyMotion final : btMotionState {
  std::vector<int>* awake = nullptr;
  int record = -1;
  const btCollisionObject* object = nullptr;
  void getWorldTransform(btTransform& t) const override { t = object->getWorldTransform(); }
  void setWorldTransform(const btTransform&) override { awake->push_back(record); }
};

// One Bullet collision object: a body (all its solid colliders), a static collider, or a trigger.
struct SimRecord {
  enum class Kind : std::uint8_t { Free, Body, Static, Trigger };

  Kind kind = Kind::Free;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> parts;  // a compound's children
  std::vector<int> colliders;                            // slots; compound child i is colliders[i]
  std::vector<int> foreign;                              // slots on objects other than the body's
  std::vector<int> riders;                               // Body: the trigger records moving with it
  std::unique_ptr<BodyMotion> motion;                    // a dynamic body's
  Rigidbody* body = nullptr;                             // Body: its component; Trigger: the body it moves with, if any
  int layer = 0;
  bool compound = false;
  bool noShape = false;  // a body without colliders: simulated, never touching
  bool dynamic = false;
  bool inWorld = false;
  bool dirty = false;
  std::int64_t syncedAt = -1;  // the last step whose pose SyncOut wrote back
  bool moveQueued = false;
  // A body with one solid collider simulates that collider's plain shape from the shape's own
  // frame: `offset` is that frame in the body object's frame. Identity for compounds and shapeless
  // bodies. A trigger riding a body: its frame in the body object's.
  btTransform offset = btTransform::getIdentity();
  btTransform offsetInverse = btTransform::getIdentity();
  // Requests for the next step and what they lent the body.
  bool hasMove = false;
  bool hasTurn = false;
  glm::vec3 moveTarget{0.0f};
  glm::quat turnTarget{1.0f, 0.0f, 0.0f, 0.0f};
  bool lent = false;
  btVector3 lentLinear{0, 0, 0};
  btVector3 userLinear{0, 0, 0};
  btVector3 prePosition{0, 0, 0};                    // the body object's origin as last set or written back
  btTransform written = btTransform::getIdentity();  // the body object's pose as last set or written back

  btRigidBody* Rigid() const { return static_cast<btRigidBody*>(object.get()); }
  // The body object's pose from the simulation object's, and back.
  btTransform ObjectPose() const { return object->getWorldTransform() * offsetInverse; }
  btTransform SimPose(const btTransform& objectPose) const { return objectPose * offset; }
  int SlotOfChild(int child) const {
    if (colliders.empty()) return -1;
    if (!compound) return colliders[0];
    if (child < 0 || child >= static_cast<int>(colliders.size())) return colliders[0];
    return colliders[static_cast<std::size_t>(child)];
  }
};

// [SECTION] the world

struct PhysicsWorld::Impl final : TransformWatcher {
  struct PairFilter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  // Bullet's dispatcher, which tells the world the pairs it processed (see NearCallback) and the
  // manifolds made outside them: the solver's predictive contacts of fast bodies.
  struct Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void Reserve(int manifolds) {
      m_manifoldsPtr.reserve(manifolds);
      predictive.reserve(static_cast<std::size_t>(manifolds));
    }
    Impl* impl = nullptr;
    bool processing = false;
    std::vector<const btPersistentManifold*> predictive;
  };
  // Told by the broadphase of every pair it drops (the bounds parted, or an object left).
  struct PairEnds final : btOverlappingPairCallback {
    Impl* impl = nullptr;
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*) override { return nullptr; }
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* p, btDispatcher*) override;
  };
  // A pair of records whose broadphase pair ended; `b` -1 for every pair of `a`.
  struct LookedPair {
    int a, b;
  };
  // A transform the world follows, and what of the world is on it.
  struct Followed {
    Transform* transform = nullptr;  // null while free
    std::vector<int> slots;
    std::vector<Rigidbody*> bodies;
    bool queued = false;
  };
  struct PushNormal {
    int record;
    btVector3 normal;  // into the record's body, away from what it touches
    int order;         // of the contact point among the step's manifolds
  };
  static constexpr int kMaxManifoldPoints = 8;
  struct PendingPair {
    std::uint64_t key;
    bool enter;
    bool trigger;
    Collision a, b;  // what side Low(key) and side High(key) receive
  };
  struct Link {
    PhysicsWorld* world = nullptr;
  };
  // A body the last step moved (or stopped), and the object poses it moved between.
  struct Moved {
    int record;
    Rigidbody* body;
    btTransform from, to;
  };

  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  // Following transforms: a change queues the transform for the next step's SyncIn.
  void TransformChanged(int token) override;
  int Follow(Transform* t);
  void Unfollow(int token);
  void FollowSlot(int slot);
  void UnfollowSlot(int slot);
  void FollowBody(Rigidbody& rb);
  void UnfollowBody(Rigidbody& rb);

  // Structure.
  int NewSlot(Collider& c);
  int NewRecord(SimRecord::Kind kind);
  void FreeRecord(int r);
  void Recycle(SimRecord& r);
  std::unique_ptr<btCollisionObject> NewBody(const btRigidBody::btRigidBodyConstructionInfo& info);
  void RemoveFromWorld(SimRecord& r);
  void AddToWorld(int r);
  void Flush();
  void Rehome(int slot);
  void Rebuild(int r);
  Rigidbody* FindBody(const Collider& c) const;
  void EndContacts(int slot);
  // Wakes the bodies resting on a collider that moved or changed.
  void WakeTouching(int slot);
  void MarkSubtreeDirty(const Rigidbody& rb);
  void SetStructureDirty() { structureDirty = true; }
  bool Pairs(int a, int b) const;

  // Shapes.
  std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, const glm::vec3& scale) const;
  btTransform ShapeWorldPose(const Collider& c) const;
  btTransform BodyPose(const Rigidbody& rb) const;

  // The step.
  void Step(float dt);
  void SyncIn(float dt);
  void SyncLayers();
  void SyncBody(Rigidbody& rb);
  void SyncSlot(int slot);
  void ApplyMove(int record, float dt);
  void FindRiders();
  // Asleep (or static) through this whole step: not awake now, nor at the end of the last step
  // (a dynamic body's user index 2 is the last step it ended awake).
  bool SleptThrough(const btCollisionObject& o) const { return !o.isActive() && o.getUserIndex2() < stepCount - 1; }
  // Both records are in the world and slept through the step: nothing between them changed.
  bool SleptThrough(int a, int b) const;
  // Runs instead of Bullet's own for each pair in the broadphase: the same collision; the awake
  // objects go on `lookedRecords`, the manifolds with points of the pairs processed on `processed`.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void Process(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void KeepManifolds(btCollisionAlgorithm& algorithm);
  // The record's object while it is in the world.
  btCollisionObject* Object(int record) const;
  void CollectContacts();
  // Looks at the entries between two records (b -1: between `a` and every record awake).
  void LookAt(int a, int b);
#ifndef NDEBUG
  // After a step's diff, which looked only at the pairs that may have changed: every pair Bullet
  // refreshed holds an entry exactly while its manifolds show it touching.
  bool AgreesWithManifolds() const;
#endif
  void SyncOut(float dt);
  void PrepareReports();
  void Deliver();
  void DeliverPair(const PendingPair& p);
  Collision MakeCollision(int self, int other) const;
  void FillContacts(PendingPair& p, const btPersistentManifold* m) const;
  void ApplyBodySettings(SimRecord& r, bool created);
  // Poses the bodies the last step moved for drawing, `alpha` of the way from before it to after.
  void PoseForDrawing(float alpha);
  void WakeStatic(int record);

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  PairCache pairCache;  // before the broadphase, which uses it
  btDbvtBroadphase broadphase{&pairCache};
  ReservingSolver solver;
  SweepingWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  PairEnds pairEnds;

  std::vector<ColliderSlot> slots;
  std::vector<int> freeSlots;
  std::vector<SimRecord> records;
  std::vector<int> freeRecords;
  std::vector<std::unique_ptr<btCollisionObject>> spareBodies;  // of freed records, for NewBody
  std::vector<Rigidbody*> pendingBodies;
  std::vector<int> dirtySlots;
  std::vector<int> wokenStatics;
  bool structureDirty = false;

  std::vector<Followed> followed;
  std::vector<int> freeFollowed;
  std::vector<int> changedFollowed;  // tokens of transforms that changed since the last SyncIn
  std::vector<int> moveQueue;        // records with MovePosition/MoveRotation requests
  std::vector<int> lentRecords;      // this step's moved records
  std::vector<int> awake;            // dynamic bodies Bullet reported awake at the end of the step
  const Scene* scene = nullptr;
  std::uint64_t seenLayers = ~std::uint64_t{0};

  std::uint32_t layerMasks[32];
  float contactDistance = 0.01f;
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool stepping = false;
  std::int64_t stepCount = 0;
  float lastDt = 0.02f;

  ContactTracker tracker;
  std::vector<const btPersistentManifold*> processed;  // with points, by NearCallback this step
  std::vector<int> lookedRecords;                      // awake when Bullet processed their pairs
  std::vector<LookedPair> predictivePairs;             // of the last step's predictive manifolds
  std::vector<LookedPair> ended;                       // by PairEnds, since the last step's diff
  btManifoldArray manifoldScratch;
  mutable std::vector<std::uint64_t> checkKeys;  // AgreesWithManifolds' (debug builds)
  std::vector<ContactTracker::Event> events;
  std::vector<PendingPair> pending;
  std::vector<PushNormal> pushNormals;
  std::vector<Transform*> clearChanged;
  std::vector<Moved> moved;
  std::vector<Moved> lastMoved;  // the step before's, while SyncOut makes this one's
  struct EndScratch {
    std::vector<ContactTracker::Entry> exits;
    std::vector<PendingPair> pairs;
  };
  std::deque<EndScratch> endScratch;  // EndContacts's lists, one per depth of nested calls
  std::size_t endDepth = 0;
  std::vector<Collider*> colliderScratch;
  std::vector<Rigidbody*> flushBodies;
  std::vector<int> flushSlots;

  std::shared_ptr<Link> link;
  FrameLoop* loop = nullptr;
};

}  // namespace engine
