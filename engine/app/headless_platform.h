#pragma once

#include "engine/app/platform.h"

namespace engine {

// No window and no GL: every frame lasts the same given time and nothing is drawn.
class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(float frameDelta = 1.0f / 60.0f) : frameDelta_(frameDelta) {}

  const char* ModeName() const override { return "headless"; }
  void PumpEvents(Application& app) override;
  float WaitForNextFrame(Application& app) override;

  void SetFrameDelta(float seconds) { frameDelta_ = seconds; }

 private:
  float frameDelta_;
};

}  // namespace engine
