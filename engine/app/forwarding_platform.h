#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/app/platform.h"

namespace engine {

// A platform that wraps another and hands it everything it does not change itself; the base of
// the platforms that record or replay a run over a real one.
class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}

  Platform& Inner() { return *inner_; }

  const char* ModeName() const override { return inner_->ModeName(); }
  void Attach(Application& app) override { inner_->Attach(app); }
  void PumpEvents(Application& app) override { inner_->PumpEvents(app); }
  float WaitForNextFrame(Application& app) override { return inner_->WaitForNextFrame(app); }
  void Present(Application& app) override { inner_->Present(app); }
  bool OpenUrl(const std::string& url) override { return inner_->OpenUrl(url); }
  bool SetClipboardText(const std::string& text) override { return inner_->SetClipboardText(text); }
  bool Rumble(float strength, int milliseconds) override { return inner_->Rumble(strength, milliseconds); }
  int ExitCode() const override { return inner_->ExitCode(); }

 protected:
  std::unique_ptr<Platform> inner_;
};

}  // namespace engine
