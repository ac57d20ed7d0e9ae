#include "engine/app/application.h"

#include <atomic>
#include <csignal>

#include "engine/core/log.h"

#ifndef INGOT_VERSION
#define INGOT_VERSION "0.0.0"
#endif

namespace engine {

namespace {
Application* currentApplication = nullptr;
volatile std::sig_atomic_t terminationRequested = 0;

extern "C" void OnTerminationSignal(int) { terminationRequested = 1; }
}  // namespace

Application::Application(std::unique_ptr<Platform> platform) : platform_(std::move(platform)), version_(INGOT_VERSION) {
  currentApplication = this;
  scene_.SetAsActive();
  loop_.OnPlatformEvents += Delegate<void()>::Lambda(this, 1, [this] {
    input_.BeginFrame();
    platform_->PumpEvents(*this);
  });
  platform_->Attach(*this);
}

Application::~Application() {
  if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::Current() { return currentApplication; }

bool Application::IsDevelopmentBuild() const { return Log::IsDevelopmentBuild(); }

void Application::NotifyPause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  scene_.BroadcastApplicationPause(paused);
  OnPause.Raise(paused);
}

void Application::NotifyFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  scene_.BroadcastApplicationFocus(focused);
  OnFocus.Raise(focused);
}

void Application::NotifyLowMemory() { OnLowMemory.Raise(); }

void Application::RunFrame() {
  const float delta = platform_->WaitForNextFrame(*this);
  loop_.RunFrame(delta);
  platform_->Present(*this);
}

int Application::Run(long long maxFrames) {
  for (long long frame = 0; !quitRequested_ && (maxFrames < 0 || frame < maxFrames); ++frame) RunFrame();
  DeliverQuit();
  return platform_->ExitCode();
}

void Application::DeliverQuit() {
  if (quitDelivered_) return;
  quitDelivered_ = true;
  scene_.BroadcastApplicationQuit();
  OnQuitting.Raise();
}

void Application::InstallTerminationHandlers() {
  std::signal(SIGINT, OnTerminationSignal);
  std::signal(SIGTERM, OnTerminationSignal);
}

bool Application::TerminationRequested() { return terminationRequested != 0; }

}  // namespace engine
