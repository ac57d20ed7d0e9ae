#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

class DrawCollector;
class SceneRenderer;

// Base of everything drawn in the world. Holds the material: shared between renderers until
// GetMaterial() is called, which gives this renderer its own copy (later changes to it leave every
// other renderer alone). Registered with its scene's renderer while enabled.
class Renderer : public Component {
 public:
  static void Describe(TypeBuilder<Renderer>& t);

  // This renderer's own material, copied from the shared one on first use.
  Material* GetMaterial();
  // Replaces the material (shared again until the next GetMaterial()).
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  bool HasOwnMaterial() const { return ownsMaterial_; }

  bool CastShadows() const { return castShadows_; }
  void SetCastShadows(bool on) { castShadows_ = on; }
  // Among transparent things of one queue, higher orders draw later (on top).
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // World-space box for culling; empty when there is nothing to draw.
  virtual Bounds WorldBounds() const = 0;
  // Adds this renderer's draws for the collector's camera.
  virtual void Collect(DrawCollector& out) = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The material to draw with: the renderer's, or `fallback` when it has none.
  const Material& DrawMaterial(const Material& fallback) const { return material_ ? *material_ : fallback; }

  bool castShadows_ = true;

 private:
  friend class SceneRenderer;

  std::shared_ptr<Material> material_;
  int sortingOrder_ = 0;
  bool ownsMaterial_ = false;  // not designer data: a clone shares until it asks for its own
  int registryIndex_ = -1;
};

}  // namespace engine
