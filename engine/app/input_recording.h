#pragma once

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

// The input of a run, frame by frame, with what is needed to feed it again the same way: the size
// and density of the screen and the length of a frame. Frames count from 1, as Time::FrameCount.
struct InputRecording {
  struct Entry {
    long long frame = 0;
    InputEvent event;
    bool operator==(const Entry&) const = default;
  };
  struct Resize {
    long long frame = 0;
    glm::ivec2 size{0};
    bool operator==(const Resize&) const = default;
  };

  glm::ivec2 screen{540, 960};  // pixels, when the run began
  float dpi = 0;                // the screen's density then; 0 unknown
  float frameDelta = 1.0f / 60.0f;
  long long frames = 0;  // how many frames the run lasted
  std::vector<Entry> events;
  std::vector<Resize> resizes;

  // One array per event, [frame, kind, values...], so a file stays small and readable.
  nlohmann::json ToJson() const;
  // None, with the reason in `error`, for anything that is not a recording.
  static std::optional<InputRecording> FromJson(const nlohmann::json& j, std::string* error);
};

}  // namespace engine
