#pragma once

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts. Horizontal fills use Left or Right, vertical ones Bottom or Top, radial
// ones any of the four (the direction from the centre the sweep starts in).
enum class FillOrigin { Bottom, Right, Top, Left };

// A sprite (or a plain colour without one) drawn into the element's rectangle: stretched
// (Simple), with unscaled borders (Sliced), or cut to `fillAmount` 0..1 along an axis or around
// the centre (Filled), which is how progress bars and countdown rings are drawn.
class UiImage final : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType imageType = ImageType::Simple;  // "type" names the component in templates
  FillMethod fillMethod = FillMethod::Radial360;
  FillOrigin fillOrigin = FillOrigin::Top;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool fillCenter = true;
  bool preserveAspect = false;

  static void Describe(TypeBuilder<UiImage>& t);

  float FillAmount() const;
  void SetFillAmount(float amount);

  void PopulateMesh(UiMeshBuilder& mesh, const GraphicContext& context) override;
  bool DescribeMeshInputs(MeshInputs& out) const override;
};

}  // namespace engine
