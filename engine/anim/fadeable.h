#pragma once

namespace engine {

// Something with an opacity that fade tweens drive (UI graphics, sprite renderers, ...).
class IFadeable {
 public:
  virtual ~IFadeable() = default;
  virtual float Alpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
