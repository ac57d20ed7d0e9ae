#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class RectTransform;
class Scene;
class Text;

// Lines of text over everything else at the top of the screen, on a dark red band: what a
// developer must see while the game goes on (content that failed to load, and why). It catches no
// pointers, and hides while it has no lines.
class NoticeOverlay final : public Component {
 public:
  static constexpr const char* ObjectName = "NoticeOverlay";
  static constexpr float FontSize = 30;  // canvas units of the 1080 x 1920 reference

  // The scene's overlay, made on first use; it stays when scenes of objects come and go.
  static NoticeOverlay& Of(Scene& scene);

  void SetLines(std::vector<std::string> lines);
  const std::vector<std::string>& Lines() const { return lines_; }
  // What it shows (the lines, one a row); empty while hidden.
  std::string ShownText() const;

  void Update() override;

 private:
  std::vector<std::string> lines_;
  Ref<RectTransform> band_;
  Ref<Text> text_;
};

}  // namespace engine
