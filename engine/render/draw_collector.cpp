/*
 * Gathers one camera's draws as items that index into one shared instance array; Begin must run
 * first, since Add measures depth from its view.
 */
#include "engine/render/draw_collector.h"

#include <glm/geometric.hpp>

#include "engine/render/material.h"

namespace engine {

void DrawCollector::Begin(const CameraView& view) {
  view_ = view;
  items_.clear();
  instances_.clear();
}

InstanceData* DrawCollector::Add(const Mesh& mesh, const Material& material, std::uint32_t count, bool castShadows,
                                 const glm::vec3& sortPoint, int sortingOrder) {
  if (count == 0) return nullptr;
  const auto first = static_cast<std::uint32_t>(instances_.size());
  items_.push_back(Item{&mesh, &material, material.BatchKey(), first, count, glm::distance(sortPoint, view_.position),
                        material.RenderQueue(), sortingOrder, castShadows && !material.IsTransparent()});
  // Growing the array can move it, so pointers from earlier calls die here while each item's first
  // index stays good.
  instances_.resize(instances_.size() + count);
  return &instances_[first];
}

}  // namespace engine
