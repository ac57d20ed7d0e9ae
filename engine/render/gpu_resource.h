#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// The GPU copy of a mesh, texture or shader, made and owned by the graphics device. The CPU object
// holds it so the copy dies with the object; `version` tells the device when to upload again.
class GpuResource {
 public:
  virtual ~GpuResource() = default;
};

struct GpuSlot {
  std::unique_ptr<GpuResource> resource;
  std::uint64_t uploadedVersion = 0;
};

}  // namespace engine
