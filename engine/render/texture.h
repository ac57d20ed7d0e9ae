#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/render/gpu_resource.h"
#include "engine/render/image.h"

namespace engine {

class Gradient;

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// An RGBA picture for materials and sprites: from a PNG, or made in code (colour ramps, solid
// colours, a soft dot for particles). Rows run from the top (v = 1 is the top row).
class Texture final : public Object {
 public:
  explicit Texture(std::string name, Image image = Image(1, 1));

  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  const Image& GetImage() const { return image_; }
  Color GetPixel(int x, int y) const { return image_.At(x, y); }
  void SetPixel(int x, int y, Color c);
  void SetImage(Image image);

  FilterMode Filter() const { return filter_; }
  void SetFilter(FilterMode f);
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode w);

  std::uint64_t Version() const { return version_; }
  GpuSlot& Gpu() const { return gpu_; }

  // nullptr (and a reason) for bytes that are not a picture.
  static std::shared_ptr<Texture> FromPng(std::string name, std::string_view bytes, std::string* error = nullptr);
  static std::shared_ptr<Texture> Solid(std::string name, Color c);
  // A horizontal ramp for toon lighting: with `hard`, one flat band per colour (point-sampled),
  // otherwise a smooth blend.
  static std::shared_ptr<Texture> Ramp(std::string name, const std::vector<Color>& colors, bool hard = true,
                                       int width = 64);
  static std::shared_ptr<Texture> FromGradient(std::string name, const Gradient& gradient, int width = 64);
  // White with alpha falling off from the centre: the default particle.
  static std::shared_ptr<Texture> SoftDot(std::string name, int size = 64);

 private:
  Image image_;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Clamp;
  std::uint64_t version_ = 1;
  mutable GpuSlot gpu_;
};

}  // namespace engine
