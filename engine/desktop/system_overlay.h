#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Application;
class GameObject;
class Sprite;
class Text;
class UiImage;

// What a phone's system draws over the game, drawn in the game's window on a desktop: toasts and
// the native popup. Both live on a canvas above every other (the last sorting layer, the highest
// order) in an object that survives scene changes, made when first needed.
//
// A toast shows for kToastSeconds, fading in and out; toasts queue and show one after another; each
// is also written to the log. A popup is modal: a dimmed screen that takes every touch, a card with
// the title, the message and up to three buttons (neutral at the left, negative, positive at the
// right; the positive label bold when asked). A button closes it and answers with its index; Back
// (Escape) closes a cancelable popup without an answer and is kept from the game either way.
// Popups shown while one is open wait for it.
//
// A banner is a notification arriving while the game runs: a card at the top of the screen with
// the game's name, a title and a text, for kBannerSeconds; banners queue like toasts. A popup may
// carry a list of rows (achievements, a leaderboard) between its message and its buttons.
//
// Without an application (or headless) nothing is drawn, but the queues run the same, so services
// and tests behave alike everywhere.
class SystemOverlay {
 public:
  static constexpr float kToastSeconds = 2.0f;
  static constexpr std::size_t kMaxPendingToasts = 16;
  static constexpr float kBannerSeconds = 4.0f;

  enum ButtonIndex { Positive = 0, Negative = 1, Neutral = 2 };

  struct ListRow {
    std::string title;
    std::string detail;
    std::string trailing;  // at the right: a score, a tick
    bool dimmed = false;   // not reached yet
  };
  struct Popup {
    std::vector<ListRow> rows;
    std::string title;
    std::string message;
    bool cancelable = true;
    std::array<std::optional<std::string>, 3> labels;  // by ButtonIndex; none: no such button
    bool boldAccept = true;
    std::function<void(int index)> onButton;
  };

  explicit SystemOverlay(Application* app);
  ~SystemOverlay();
  SystemOverlay(const SystemOverlay&) = delete;
  SystemOverlay& operator=(const SystemOverlay&) = delete;

  void ShowToast(std::string text);
  void ShowPopup(Popup popup);
  void ShowBanner(std::string title, std::string text);

  // The toast on screen, or none.
  const std::string* CurrentToast() const { return toasts_.empty() ? nullptr : &toasts_.front(); }
  std::size_t PendingToasts() const { return toasts_.empty() ? 0 : toasts_.size() - 1; }
  // The banner on screen (title, text), or none.
  const std::pair<std::string, std::string>* CurrentBanner() const {
    return banners_.empty() ? nullptr : &banners_.front();
  }
  const Popup* CurrentPopup() const { return popups_.empty() ? nullptr : &popups_.front(); }
  std::size_t PendingPopups() const { return popups_.empty() ? 0 : popups_.size() - 1; }

  // What a click on the button of that index does; false when the popup shows no such button.
  bool PressButton(int index);
  // What Back does; false when no popup is open or it is not cancelable.
  bool Cancel();

  // Advances the toast by real time; the application's frame does it.
  void Tick(float unscaledDelta);

  // The drawn objects, for tests: the overlay's root and the popup's button of an index.
  GameObject* Root() const;
  GameObject* ButtonObject(int index) const;

 private:
  void OnFrame();
  GameObject* EnsureRoot();
  void KeepOnTop();
  void ShowCurrentToast();
  void ShowCurrentPopup();
  void ClosePopup();
  void SetToastAlpha(float alpha);
  void ShowCurrentBanner();
  void TickBanner(float unscaledDelta);

  Application* app_;
  std::deque<std::string> toasts_;
  float toastTime_ = 0;
  std::deque<Popup> popups_;
  std::deque<std::pair<std::string, std::string>> banners_;
  float bannerTime_ = 0;

  Ref<GameObject> root_;
  Ref<GameObject> toast_;
  Ref<UiImage> toastBack_;
  Ref<Text> toastText_;
  Ref<GameObject> banner_;
  Ref<GameObject> popup_;
  std::array<Ref<GameObject>, 3> buttons_;
  std::shared_ptr<Sprite> rounded_;
};

}  // namespace engine
