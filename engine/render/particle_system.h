#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/color.h"
#include "engine/core/random.h"
#include "engine/render/float_range.h"
#include "engine/render/gradient.h"
#include "engine/render/renderer.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Point, Sphere, Hemisphere, Cone, Circle, Box };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

// A number of particles emitted at once, `time` seconds into each cycle of the system; repeated
// `cycles` times, `interval` seconds apart.
struct ParticleBurst {
  float time = 0;
  FloatRange count{10};
  int cycles = 1;
  float interval = 0.1f;
  static void Describe(TypeBuilder<ParticleBurst>& t);
};

// Camera-facing particles, simulated on the CPU every frame (also headless) and drawn as one
// instanced draw per system. Emission: a rate per second plus bursts, over `duration` seconds,
// repeated when looping. Shapes emit along the object's +y (the cone opens around it; a circle
// emits outward in the x-z plane). Particles live in the object's space or, with World, stay where
// they were born when the object moves. Play, Pause, Stop, Clear and IsAlive act on the systems of
// child objects too unless told otherwise.
class ParticleSystem : public Renderer {
 public:
  ParticleSystem() { castShadows_ = false; }
  static void Describe(TypeBuilder<ParticleSystem>& t);

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Live particles, or more to come.
  bool IsAlive(bool withChildren = true) const;
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsStopped() const { return !playing_ && !paused_; }
  bool IsEmitting() const { return playing_ && emitting_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Spawns `count` particles now, whatever the emission state.
  void Emit(int count);
  // Advances the simulation (Update does this every frame with the scene's time).
  void Simulate(float dt);
  // Seconds into the current run (delay included).
  float Time() const { return time_; }

  float EmissionRateMultiplier() const { return emissionRateMultiplier_; }
  void SetEmissionRateMultiplier(float m) { emissionRateMultiplier_ = m < 0 ? 0 : m; }
  float EmissionRate() const { return emissionRate_; }
  void SetEmissionRate(float r) { emissionRate_ = r < 0 ? 0 : r; }
  float Duration() const { return duration_; }
  void SetDuration(float d) { duration_ = d; }
  bool Looping() const { return looping_; }
  void SetLooping(bool on) { looping_ = on; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  void SetStartLifetime(FloatRange r) { startLifetime_ = r; }
  void SetStartSpeed(FloatRange r) { startSpeed_ = r; }
  void SetStartSize(FloatRange r) { startSize_ = r; }
  void SetStartColor(Gradient g) { startColor_ = std::move(g); }
  void SetColorOverLifetime(Gradient g) { colorOverLifetime_ = std::move(g); }
  void SetSizeOverLifetime(AnimationCurve c) { sizeOverLifetime_ = std::move(c); }
  void SetGravityModifier(float g) { gravityModifier_ = g; }
  void SetDrag(float d) { drag_ = d; }
  void SetSimulationSpace(ParticleSystemSimulationSpace s) { simulationSpace_ = s; }
  void SetShape(ParticleSystemShapeType s, float radius = 1, float angle = 25) {
    shape_ = s;
    shapeRadius_ = radius;
    shapeAngle_ = angle;
  }
  void SetBursts(std::vector<ParticleBurst> b) { bursts_ = std::move(b); }
  void SetMaxParticles(int n) { maxParticles_ = n < 0 ? 0 : n; }
  void SetSeed(std::uint32_t seed) { random_.Seed(seed); }

  struct Particle {
    glm::vec3 position;  // in the simulation space
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    float rotation;  // degrees about the view axis
    float rotationSpeed;
    Color color;
  };
  const std::vector<Particle>& Particles() const { return particles_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  Bounds WorldBounds() const override;
  void Collect(DrawCollector& out) override;

 private:
  // Calls f on this system and, with children, on every system below it (depth first).
  template <class F>
  void ForEachSystem(bool withChildren, F&& f) const;
  void Spawn(int count);
  void EmitOver(float from, float to);
  glm::vec3 ToWorld(const glm::vec3& p) const;

  // Designer data.
  float duration_ = 5;
  bool looping_ = true;
  bool playOnAwake_ = true;
  float startDelay_ = 0;
  static constexpr int kReservedParticlesAtMost = 256;
  int maxParticles_ = 1000;
  FloatRange startLifetime_{1};
  FloatRange startSpeed_{5};
  FloatRange startSize_{1};
  FloatRange startRotation_{0};
  FloatRange rotationSpeed_{0};
  Gradient startColor_;
  Gradient colorOverLifetime_;
  AnimationCurve sizeOverLifetime_;
  float gravityModifier_ = 0;
  float drag_ = 0;
  ParticleSystemSimulationSpace simulationSpace_ = ParticleSystemSimulationSpace::Local;
  bool useUnscaledTime_ = false;
  float emissionRate_ = 10;
  float emissionRateMultiplier_ = 1;
  std::vector<ParticleBurst> bursts_;
  ParticleSystemShapeType shape_ = ParticleSystemShapeType::Cone;
  float shapeRadius_ = 1;
  float shapeAngle_ = 25;
  glm::vec3 shapeBoxSize_{1, 1, 1};
  std::uint32_t randomSeed_ = 0;  // 0: derived from the object

  // Run state.
  std::vector<Particle> particles_;
  Random random_;
  float time_ = 0;
  float emitDebt_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
};

}  // namespace engine
