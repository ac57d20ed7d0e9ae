/*
 * Simulates particles on the CPU and draws them as camera-facing quads in one instanced run. Each
 * Update goes through Simulate, which ages and moves the living particles and then lets EmitOver
 * turn the elapsed time into calls of Spawn; Collect later writes one instance for each particle.
 * playing_ covers a run up to the death of its last particle, emitting_ only the part that makes
 * new ones, and paused_ freezes both. Positions and velocities are kept in the simulation space,
 * world or emitter, and the drawing and bounds code converts them.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/builtin_resources.h"
#include "engine/render/draw_collector.h"
#include "engine/serialize/type_builder.h"

namespace engine {

namespace {
// A magnitude only; Simulate points it down and scales it.
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& t) {
  t.Field("time", &ParticleBurst::time);
  t.Field("count", &ParticleBurst::count);
  t.Field("cycles", &ParticleBurst::cycles);
  t.Field("interval", &ParticleBurst::interval);
}

// Several fields without a range here are bounded where they are used instead: duration_ to at
// least 0.01, shapeAngle_ to 0..90 degrees.
void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Base<Renderer>();
  t.Field("duration", &ParticleSystem::duration_);
  t.Field("looping", &ParticleSystem::looping_);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake_);
  t.Field("startDelay", &ParticleSystem::startDelay_);
  t.Field("maxParticles", &ParticleSystem::maxParticles_).Setter(&ParticleSystem::SetMaxParticles).Range(0, 100000, 1);
  t.Field("startLifetime", &ParticleSystem::startLifetime_);
  t.Field("startSpeed", &ParticleSystem::startSpeed_);
  t.Field("startSize", &ParticleSystem::startSize_);
  t.Field("startRotation", &ParticleSystem::startRotation_);
  t.Field("rotationSpeed", &ParticleSystem::rotationSpeed_);
  t.Field("startColor", &ParticleSystem::startColor_);
  t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime_);
  t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime_);
  t.Field("gravityModifier", &ParticleSystem::gravityModifier_);
  t.Field("drag", &ParticleSystem::drag_);
  t.Field("simulationSpace", &ParticleSystem::simulationSpace_);
  t.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime_);
  t.Field("emissionRate", &ParticleSystem::emissionRate_).Setter(&ParticleSystem::SetEmissionRate).Range(0, 100000, 1);
  t.Field("emissionRateMultiplier", &ParticleSystem::emissionRateMultiplier_)
      .Setter(&ParticleSystem::SetEmissionRateMultiplier)
      .Range(0, 100, 0.1);
  t.Field("bursts", &ParticleSystem::bursts_);
  t.Field("shape", &ParticleSystem::shape_);
  t.Field("shapeRadius", &ParticleSystem::shapeRadius_);
  t.Field("shapeAngle", &ParticleSystem::shapeAngle_);
  t.Field("shapeBoxSize", &ParticleSystem::shapeBoxSize_);
  t.Field("randomSeed", &ParticleSystem::randomSeed_);
}

namespace {
// Depth first, an object's own systems before those of its children, at any depth. The component
// and child lists are walked live, so f must not add or remove any.
template <class F>
void VisitSystems(const GameObject& go, F& f) {
  for (const auto& c : go.Components())
    if (auto* s = dynamic_cast<ParticleSystem*>(c.get())) f(*s);
  for (std::size_t i = 0; i < go.ChildCount(); ++i) VisitSystems(*go.GetChild(i), f);
}
}  // namespace

// Without children it reaches this system alone; with them, also other systems on the same object.
// The const_cast lets the const IsAlive share the walk with the methods that change state.
template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) const {
  if (!withChildren) {
    f(const_cast<ParticleSystem&>(*this));
    return;
  }
  VisitSystems(*GetGameObject(), f);
}

void ParticleSystem::Awake() {
  // A set seed replays the same sequence of draws; 0 takes one from the instance ID, so that
  // systems differ from each other.
  const std::uint64_t seed =
      randomSeed_ != 0 ? randomSeed_ : 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(GetInstanceID());
  random_.Seed(seed);
  // Room for as many as it may show, so playing it (pooled effects play again and again) never
  // grows the list; a system left at the default bound takes its room as it goes.
  particles_.reserve(static_cast<std::size_t>(std::min(maxParticles_, kReservedParticlesAtMost)));
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (playOnAwake_) Play(false);
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  // Clearing everything, the pause included, lets the next OnEnable start a new run instead of
  // resuming this one.
  Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

// Resumes a paused system where it stood, leaves a playing one alone and otherwise starts from
// time 0. Particles left over from a stopped run live on beside the new ones.
void ParticleSystem::Play(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) {
    if (s.paused_) {
      s.paused_ = false;
      return;
    }
    if (s.playing_) return;
    s.playing_ = true;
    s.emitting_ = true;
    s.time_ = 0;
    // A fraction of a particle owed by the last run must not bring this one's first particle
    // forward.
    s.emitDebt_ = 0;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) {
    // An idle system is not marked, or the next Play would only lift the pause and start nothing.
    if (s.playing_ || !s.particles_.empty()) s.paused_ = true;
  });
}

// Unless told to clear, it leaves the living particles to Simulate, which ages them whether or not
// the system plays.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForEachSystem(withChildren, [behavior](ParticleSystem& s) {
    s.playing_ = false;
    s.emitting_ = false;
    s.paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachSystem(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  bool alive = false;
  ForEachSystem(withChildren, [&alive](const ParticleSystem& s) {
    // A looping system therefore counts as alive until it is stopped, even between bursts with
    // nothing on screen.
    alive = alive || !s.particles_.empty() || (s.playing_ && s.emitting_);
  });
  return alive;
}

// Works on a stopped system too, and leaves its clock and emission debt untouched.
void ParticleSystem::Emit(int count) { Spawn(count); }

glm::vec3 ParticleSystem::ToWorld(const glm::vec3& p) const {
  return simulationSpace_ == ParticleSystemSimulationSpace::World ? p : GetTransform()->TransformPoint(p);
}

// Adds up to `count` particles; those beyond maxParticles_ are dropped, not owed. The order of the
// random draws is part of what a seed reproduces, so a draw added or moved changes every later
// particle.
void ParticleSystem::Spawn(int count) {
  const Transform* t = GetTransform();
  const bool world = simulationSpace_ == ParticleSystemSimulationSpace::World;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles_; ++i) {
    // In the emitter's own space. Point and Box keep this upward direction.
    glm::vec3 pos(0), dir(0, 1, 0);
    switch (shape_) {
      case ParticleSystemShapeType::Point:
        break;
      case ParticleSystemShapeType::Sphere:
      case ParticleSystemShapeType::Hemisphere: {
        glm::vec3 p = random_.InsideUnitSphere();
        // Folds the lower half of the ball onto the upper.
        if (shape_ == ParticleSystemShapeType::Hemisphere) p.y = std::abs(p.y);
        const float len = glm::length(p);
        // A point almost at the centre has no usable direction, and dividing by its length could
        // give NaN, so it goes up.
        dir = len > 1e-5f ? p / len : glm::vec3(0, 1, 0);
        pos = p * shapeRadius_;
        break;
      }
      case ParticleSystemShapeType::Cone:
      case ParticleSystemShapeType::Circle: {
        const float a = random_.Range(0.0f, 2.0f * glm::pi<float>());
        // The square root spreads points evenly over the disc's area: a quarter of them, draws
        // below 0.25, land within half the radius.
        const float r = std::sqrt(random_.Value());
        const glm::vec3 radial(std::cos(a), 0, std::sin(a));
        pos = radial * (r * shapeRadius_);
        if (shape_ == ParticleSystemShapeType::Circle) {
          dir = radial;
        } else {
          // Directions spread with the distance from the centre, as if from the cone's apex.
          const float spread = shapeRadius_ > 0 ? r : std::sqrt(random_.Value());
          // With a 30 degree angle, a particle born halfway out leans 15 degrees outward. A cone
          // of radius 0 has no distance to go by, so its spread is drawn on its own.
          const float theta = glm::radians(std::clamp(shapeAngle_, 0.0f, 90.0f)) * spread;
          dir = glm::vec3(0, std::cos(theta), 0) + radial * std::sin(theta);
        }
        break;
      }
      case ParticleSystemShapeType::Box: {
        // In sequence (z first, as GCC evaluated the arguments), so every compiler draws the same.
        const float z = random_.Range(-0.5f, 0.5f);
        const float y = random_.Range(-0.5f, 0.5f);
        const float x = random_.Range(-0.5f, 0.5f);
        pos = glm::vec3(x, y, z) * shapeBoxSize_;
        break;
      }
    }
    Particle p;
    const float speed = startSpeed_.Pick(random_);
    // World particles are placed once, at birth, and stay behind when the emitter moves; local
    // ones keep following it.
    p.position = world ? t->TransformPoint(pos) : pos;
    p.velocity = (world ? t->TransformDirection(dir) : dir) * speed;
    p.age = 0;
    // Collect divides by the lifetime, so it must stay above zero.
    p.lifetime = std::max(startLifetime_.Pick(random_), 1e-3f);
    p.size = startSize_.Pick(random_);
    p.rotation = startRotation_.Pick(random_);
    p.rotationSpeed = rotationSpeed_.Pick(random_);
    // One colour for life, from a random point of the gradient; the change with age is multiplied
    // in when drawing.
    p.color = startColor_.Evaluate(random_.Value());
    particles_.push_back(p);
  }
}

// Emits what falls due between two run times: first the steady rate, then the bursts. With a delay
// of 1, a step from 0.9 to 1.1 becomes -0.1 to 0.1, and the rate counts only the 0.1 after the
// delay.
void ParticleSystem::EmitOver(float from, float to) {
  // Local run time, the delay taken off.
  const float a = from - startDelay_, b = to - startDelay_;
  if (b <= 0) return;
  // The floor keeps the divisions by duration below finite.
  const float duration = std::max(duration_, 0.01f);
  const float start = std::max(a, 0.0f);
  const float end = looping_ ? b : std::min(b, duration);
  if (end > start) {
    // Fractions carry over between steps: at 10 a second and steps of 0.25 s the debt is 2.5,
    // which spawns 2 and keeps 0.5, and the next step spawns 3.
    emitDebt_ += emissionRate_ * emissionRateMultiplier_ * (end - start);
    const int n = static_cast<int>(emitDebt_ + 1e-4f);  // 50 × 0.02 s is one particle, not 0.99999
    emitDebt_ -= static_cast<float>(n);
    Spawn(n);
  }
  // A long step can touch several cycles. With a duration of 2, a step from 1.9 to 4.1 visits
  // cycles 0 to 2, and a burst at time 0 fires at 2 and at 4.
  const int lastCycle = looping_ ? static_cast<int>(std::floor(b / duration)) : 0;
  for (int cycle = std::max(0, static_cast<int>(std::floor(std::max(a, 0.0f) / duration))); cycle <= lastCycle;
       ++cycle) {
    for (const ParticleBurst& burst : bursts_) {
      for (int k = 0; k < std::max(burst.cycles, 1); ++k) {
        const float inCycle = burst.time + static_cast<float>(k) * std::max(burst.interval, 0.0f);
        // Repeats past the end of the cycle are dropped, not carried into the next one.
        if (inCycle >= duration) continue;
        const float at = static_cast<float>(cycle) * duration + inCycle;
        // The start counts and the end does not, so a burst right on the border of two steps fires
        // once, in the later one.
        if (at >= a && at < b) Spawn(static_cast<int>(std::lround(burst.count.Pick(random_))));
      }
    }
  }
  // The tolerance ends a run whose summed steps fall a hair short of the duration.
  if (!looping_ && b >= duration - 1e-5f) emitting_ = false;
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  // Age and move what exists, then add what this step emits.
  const glm::vec3 g = glm::vec3(0, -kGravity * gravityModifier_, 0);
  // Local velocities need gravity in the emitter's frame, so that particles still fall straight
  // down in the world when the emitter is tilted.
  const glm::vec3 gravity =
      simulationSpace_ == ParticleSystemSimulationSpace::World ? g : GetTransform()->InverseTransformDirection(g);
  // A drag of 2 over 0.1 s keeps 0.8 of the speed. The floor at 0 makes a long step stop particles
  // instead of reversing them.
  const float damping = std::max(0.0f, 1.0f - drag_ * dt);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, which is cheap but does not keep the order. The index
      // stays, so the one moved in is still aged in this step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * damping;
    p.position += p.velocity * dt;
    p.rotation += p.rotationSpeed * dt;
    ++i;
  }
  // Coming after the move, new particles spend this step at age 0 where they were born.
  if (playing_) {
    const float from = time_;
    time_ += dt;
    if (emitting_) EmitOver(from, time_);
    // The run ends only once its last particle is gone; until then Play leaves the system alone.
    if (!emitting_ && particles_.empty()) playing_ = false;
  }
}

void ParticleSystem::Update() {
  const engine::Time& t = GetScene()->GetTime();
  // When the chosen delta is 0, Simulate returns at once and the effect stands still.
  Simulate(useUnscaledTime_ ? t.UnscaledDeltaTime() : t.DeltaTime());
}

Bounds ParticleSystem::WorldBounds() const {
  Bounds b;
  float largest = 0;
  for (const Particle& p : particles_) {
    b.Encapsulate(ToWorld(p.position));
    largest = std::max(largest, p.size);
  }
  // With no particles the box goes back empty, without the margin.
  if (b.Empty()) return b;
  const glm::vec3 s = GetTransform()->LossyScale();
  // A square's corner lies 0.707 of its side from the centre, so 0.75 covers any rotation. Local
  // sizes also grow with the emitter, for which the largest axis is taken.
  const float grow = largest * 0.75f *
                     (simulationSpace_ == ParticleSystemSimulationSpace::World
                          ? 1.0f
                          : std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}));
  return {b.min - glm::vec3(grow), b.max + glm::vec3(grow)};
}

void ParticleSystem::Collect(DrawCollector& out) {
  if (particles_.empty()) return;
  const Material& m = DrawMaterial(*BuiltinResources::Get().particleMaterial);
  const glm::vec4 tint = m.MainColor().ToVec4();
  // Turning each quad as the camera is turned makes it face the viewer.
  const glm::mat4 facing = glm::mat4_cast(out.View().rotation);
  const glm::vec3 s = GetTransform()->LossyScale();
  const float scale = simulationSpace_ == ParticleSystemSimulationSpace::World ? 1.0f : std::abs(s.x);
  // One run without shadows, sorted as a whole by the centre of its bounds. The room is for
  // exactly the particles the loop below fills in.
  InstanceData* d = out.Add(*BuiltinResources::Get().quad, m, static_cast<std::uint32_t>(particles_.size()), false,
                            WorldBounds().Center(), SortingOrder());
  // Local particles go where their emitter is drawn, should it ride a moving body.
  const bool local = simulationSpace_ != ParticleSystemSimulationSpace::World;
  const glm::mat4 emitter = local ? GetTransform()->RenderMatrix() : glm::mat4(1.0f);
  for (const Particle& p : particles_) {
    const float life = p.age / p.lifetime;
    // An empty curve means a constant size, not zero.
    const float size = p.size * scale * (sizeOverLifetime_.Empty() ? 1.0f : sizeOverLifetime_.Evaluate(life));
    const Color c = p.color;
    const Color over = colorOverLifetime_.Evaluate(life);
    const glm::vec3 at = local ? glm::vec3(emitter * glm::vec4(p.position, 1.0f)) : p.position;
    // Read from the right: scale the quad, spin it in its own plane, turn it to the camera, then
    // move it. Spinning after the turn would tip it out of the view plane.
    d->model = glm::translate(glm::mat4(1.0f), at) * facing *
               glm::rotate(glm::mat4(1.0f), glm::radians(p.rotation), glm::vec3(0, 0, 1)) *
               glm::scale(glm::mat4(1.0f), glm::vec3(size, size, 1));
    // Material tint, birth colour and colour by age multiply: with an opaque tint, alphas of 0.5
    // and 0.5 draw at 0.25.
    d->color = tint * glm::vec4(c.r * over.r, c.g * over.g, c.b * over.b, c.a * over.a);
    ++d;
  }
}

}  // namespace engine
