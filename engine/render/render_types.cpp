/*
 * Requests the type description of each render component and of the burst record in one place; a
 * new render type needs its own line here.
 */
#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void RegisterRenderTypes() {
  TypeOf<Camera>();
  TypeOf<Light>();
  TypeOf<Renderer>();
  TypeOf<MeshRenderer>();
  TypeOf<SpriteRenderer>();
  TypeOf<ParticleSystem>();
  TypeOf<ParticleBurst>();
}

}  // namespace engine
