#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/render_frame.h"

namespace engine {

class Mesh;
class Material;

// The camera a frame is being collected for, as renderers need it (billboards face it, transparent
// things sort by distance to it).
struct CameraView {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::mat4 viewProjection{1.0f};
};

// Collects what visible renderers want drawn for one camera: per mesh and material, a run of
// instances. The scene renderer sorts and merges the runs into draw calls.
class DrawCollector {
 public:
  struct Item {
    const Mesh* mesh;
    const Material* material;
    std::uint64_t key;
    std::uint32_t first;
    std::uint32_t count;
    float depth;  // distance from the camera, for sorting transparent things
    int queue;
    int sortingOrder;
    bool castShadows;
  };

  void Begin(const CameraView& view);
  const CameraView& View() const { return view_; }

  // Room for `count` instances of `mesh` drawn with `material`; fill them in before the next Add.
  InstanceData* Add(const Mesh& mesh, const Material& material, std::uint32_t count, bool castShadows,
                    const glm::vec3& sortPoint, int sortingOrder = 0);

  std::vector<Item>& Items() { return items_; }
  const std::vector<InstanceData>& Instances() const { return instances_; }

 private:
  CameraView view_;
  std::vector<Item> items_;
  std::vector<InstanceData> instances_;
};

}  // namespace engine
