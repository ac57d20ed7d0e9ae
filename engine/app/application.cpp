/*
 * Ties a platform, a frame loop, input and one scene into a running program. Each frame waits on
 * the platform for its time step, runs the loop with it, then presents; platform events are pumped
 * from inside the loop through a hook set up in the constructor. Pause, focus and quit reach the
 * scene's objects first and the application's own events second. Requests to the outside, such as
 * opening an address or rumbling, are checked or clamped here before the platform gets them.
 */
#include "engine/app/application.h"

#include <signal.h>

#include <atomic>
#include <csignal>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/ui/ui_system.h"

#ifndef INGOT_VERSION
#define INGOT_VERSION "0.0.0"
#endif

namespace engine {

namespace {
Application* currentApplication = nullptr;
// Written from a signal handler, hence this type. Nothing here clears it, so a request stays set.
volatile std::sig_atomic_t terminationRequested = 0;

extern "C" void OnTerminationSignal(int) { terminationRequested = 1; }
}  // namespace

Application::Application(std::unique_ptr<Platform> platform) : platform_(std::move(platform)), version_(INGOT_VERSION) {
  currentApplication = this;
  MainThread::SetCurrent();
  scene_->SetAsActive();
  UiSystem::Of(*scene_).SetInput(&input_);
  loop_.OnPlatformEvents += Delegate<void()>::Lambda(this, 1, [this] {
    // Input begins its frame before the pump delivers new events, and typing is dispatched after
    // it, so text typed this frame is handled this frame.
    input_.BeginFrame();
    platform_->PumpEvents(*this);
    UiSystem::Of(*scene_).DispatchTyping();
  });
  platform_->Attach(*this);
}

Application::~Application() {
  // The scene goes first, while its objects can still reach it, the loop and this application;
  // scene_ keeps pointing at it until it is gone (reset() would clear it first).
  delete scene_.get();
  (void)scene_.release();
  // An application constructed later may have taken this place, and it keeps it.
  if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::Current() { return currentApplication; }

bool Application::IsDevelopmentBuild() const { return Log::IsDevelopmentBuild(); }

void Application::NotifyPause(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  scene_->BroadcastApplicationPause(paused);
  OnPause.Raise(paused);
}

void Application::NotifyFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  scene_->BroadcastApplicationFocus(focused);
  OnFocus.Raise(focused);
}

void Application::NotifyLowMemory() { OnLowMemory.Raise(); }

namespace {
// "http://host..." or "https://host...", scheme in any case, with something after it and no
// control characters or spaces anywhere.
bool IsWebAddress(std::string_view url) {
  std::string scheme;
  const auto colon = url.find("://");
  if (colon == std::string_view::npos || colon + 3 >= url.size()) return false;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (scheme != "http" && scheme != "https") return false;
  // Unsigned, so that UTF-8 bytes above 0x7F don't turn negative and count as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return url[colon + 3] != '/';
}
}  // namespace

bool Application::OpenUrl(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warning("not opening \"" + std::string(url) + "\": only http and https addresses are opened");
    return false;
  }
  return platform_->OpenUrl(std::string(url));
}

bool Application::SetClipboardText(std::string_view text) { return platform_->SetClipboardText(std::string(text)); }

bool Application::Rumble(float strength, int milliseconds) {
  if (milliseconds <= 0) return false;
  return platform_->Rumble(strength < 0 ? 0 : strength > 1 ? 1 : strength, milliseconds);
}

void Application::RunFrame() {
  const float delta = platform_->WaitForNextFrame(*this);
  loop_.RunFrame(delta);
  platform_->Present(*this);
}

int Application::Run(long long maxFrames) {
  // A negative maxFrames means no limit; 0 runs no frame but still delivers the quit. A quit
  // request is seen between frames, so the current one completes.
  for (long long frame = 0; !quitRequested_ && (maxFrames < 0 || frame < maxFrames); ++frame) RunFrame();
  DeliverQuit();
  return platform_->ExitCode();
}

void Application::DeliverQuit() {
  if (quitDelivered_) return;
  // Set before the broadcast, so a handler that leads back here can't deliver the quit twice.
  quitDelivered_ = true;
  scene_->BroadcastApplicationQuit();
  OnQuitting.Raise();
}

void Application::InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a read or write under way goes on; the quit comes at the next frame
  // This replaces the default action, so these signals no longer end the process by themselves.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

bool Application::TerminationRequested() { return terminationRequested != 0; }

}  // namespace engine
