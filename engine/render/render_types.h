#pragma once

namespace engine {

// The render subsystem's registration list: Camera, Light, Renderer, MeshRenderer, SpriteRenderer,
// ParticleSystem (and the ParticleBurst record).
void RegisterRenderTypes();

}  // namespace engine
