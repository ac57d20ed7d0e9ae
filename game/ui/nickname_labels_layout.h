#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace game {

class NicknameLabel;

// Keeps the names over the characters readable (a component on the in-game overlay, after the
// characters have put their labels over their heads): the player's own label is drawn on top and
// never moves away or fades; every other one steps up or down out of the way of those already
// placed, or, with no room, fades out until there is; none leaves the safe area, and the label of a
// character off the screen fades.
class NicknameLabelsLayout final : public engine::Component {
 public:
  float fadeDuration = 0.12f;  // s from shown to faded and back
  float spacing = 6;           // canvas units kept between two labels

  void LateUpdate() override;

  static void Describe(engine::TypeBuilder<NicknameLabelsLayout>& t);

 private:
  struct Placed {
    engine::Ref<NicknameLabel> label;
    glm::vec2 raw{0};  // where its character put it
    glm::vec2 set{0};  // where this layout put it
    float shown = 1;   // 0 faded .. 1 shown
    float alpha = -1;  // the text's own alpha, taken when first seen
  };
  std::vector<Placed> placed_;
  std::vector<std::size_t> order_;
  std::vector<glm::vec4> taken_;  // screen rectangles (min x, min y, max x, max y) of the labels shown
};

}  // namespace game
