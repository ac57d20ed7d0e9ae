/*
 * Draws toasts and popups over the game as ordinary UI objects under one root that survives scene
 * changes. Each kind has its own queue whose front entry is the one on screen; ShowToast and
 * ShowPopup append and display at once only when the queue was empty. OnFrame, run from the
 * application's loop, handles the Escape key and moves toast time on through Tick. The object
 * handles are looked up again before use, since the scene owns the objects. Without an application
 * nothing is drawn, but the queues still work.
 */
#include "engine/java/system_overlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The look of a phone's system UI, in units of the 1080 x 1920 portrait reference.
constexpr Color kToastBack{0.16f, 0.16f, 0.18f, 0.94f};
constexpr Color kToastText{0.96f, 0.96f, 0.97f, 1};
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kCard{0.99f, 0.99f, 1.0f, 1};
constexpr Color kTitle{0.11f, 0.11f, 0.13f, 1};
constexpr Color kMessage{0.30f, 0.30f, 0.34f, 1};
constexpr Color kAccent{0.10f, 0.42f, 0.86f, 1};
constexpr Color kButtonBack{0.10f, 0.42f, 0.86f, 0.10f};
constexpr float kToastFontSize = 40;
constexpr float kToastHeight = 112;
constexpr float kToastBottom = 260;
constexpr float kToastPadding = 56;
// The fades are in seconds and lie within kToastSeconds, not on top of it.
constexpr float kToastFadeIn = 0.15f;
constexpr float kToastFadeOut = 0.35f;
constexpr float kCardWidth = 900;
constexpr float kCardPadding = 64;
constexpr float kTitleSize = 52;
constexpr float kMessageSize = 42;
constexpr float kButtonHeight = 116;
constexpr float kButtonGap = 20;
// Both the radius drawn into the sprite and its slicing border; the two must agree, or the curve
// would be stretched.
constexpr int kCornerPixels = 24;

// White with round corners, sliced so the corners keep their size.
std::shared_ptr<Sprite> RoundedSprite() {
  // Two 24-pixel corners and 2 pixels between them to stretch, 50 in all.
  constexpr int n = kCornerPixels * 2 + 2;
  Image img(n, n);
  const float r = static_cast<float>(kCornerPixels);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Finds the nearest point of the middle square, 24 to 26 on each axis, and measures the
      // distance to it. Pixel (0, 25) is 23.5 away, giving alpha 24 - 23.5 + 0.5 = 1, while pixel
      // (0, 0) is about 33.2 away and clamps to 0. The half pixel softens the edge.
      const float cx = std::clamp(x + 0.5f, r, n - r);
      const float cy = std::clamp(y + 0.5f, r, n - r);
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      img.Set(x, y, Color(1, 1, 1, std::clamp(r - d + 0.5f, 0.0f, 1.0f)));
    }
  auto sprite = std::make_shared<Sprite>("SystemRounded");
  sprite->texture = std::make_shared<Texture>("SystemRounded", img);
  sprite->rect = Rect(0, 0, n, n);
  sprite->border = glm::vec4(r);
  sprite->pixelsPerUnit = 100;
  return sprite;
}

GameObject* Node(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                 glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  GameObject* go = scene.CreateGameObject(name, parent->GetTransform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return go;
}

Text* Label(GameObject* go, const std::string& text, float size, const Color& color, TextAnchor align) {
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = align;
  return t;
}

// The height wrapped text needs at a width.
float WrappedHeight(Text& text, GameObject* node, float width) {
  auto* rt = node->GetComponent<RectTransform>();
  // Tall enough that height does not limit the wrapping. The node is left at this size, so the
  // caller must set the real height afterwards.
  rt->sizeDelta = {width, 10000};
  const TextLayout& layout = text.CurrentLayout();
  if (layout.lines.empty()) return 0;
  return layout.lineAdvance * static_cast<float>(layout.lines.size());
}

}  // namespace

SystemOverlay::SystemOverlay(Application* app) : app_(app) {
  if (app_) app_->Loop().OnPlatformEvents += Delegate<void()>::Lambda(this, 0, [this] { OnFrame(); });
}

SystemOverlay::~SystemOverlay() {
  if (app_) {
    // Matched by owner and id, as in the constructor. Without it the loop would go on calling into
    // a destroyed overlay.
    app_->Loop().OnPlatformEvents -= Delegate<void()>::Lambda(this, 0, [] {});
    if (GameObject* root = root_.Get()) app_->GetScene().Destroy(root);
  }
}

GameObject* SystemOverlay::Root() const { return root_.Get(); }

GameObject* SystemOverlay::ButtonObject(int index) const {
  return index >= 0 && index < 3 ? buttons_[static_cast<std::size_t>(index)].Get() : nullptr;
}

// Returns the living root or builds a new one if the old one is gone, so callers ask each time and
// do not keep the pointer. Null means there is no application.
GameObject* SystemOverlay::EnsureRoot() {
  if (!app_) return nullptr;
  if (GameObject* root = root_.Get()) return root;
  Scene& scene = app_->GetScene();
  GameObject* root = scene.CreateGameObject("KxSystemOverlay");
  scene.DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->matchWidthOrHeight = 0.5f;
  // Set before KeepOnTop, which finds the canvas through this handle.
  root_.Reset(root);
  if (!rounded_) rounded_ = RoundedSprite();
  KeepOnTop();
  return root;
}

// Called at each showing and not only at creation, because the game may have added a sorting layer
// since. The last layer in the list is the one used, with the highest order in it.
void SystemOverlay::KeepOnTop() {
  GameObject* root = root_.Get();
  if (!root) return;
  auto* canvas = root->GetComponent<Canvas>();
  const std::vector<std::string>& layers = UiSystem::Of(app_->GetScene()).SortingLayers();
  if (canvas->sortingLayerName != layers.back()) canvas->sortingLayerName = layers.back();
  canvas->sortingOrder = std::numeric_limits<std::int32_t>::max();
}

void SystemOverlay::ShowToast(std::string text) {
  // Shown to the player whatever the build, so written whatever the build.
  Log::Info("toast: " + text);
  // The queue includes the toast on screen, so the limit allows that one plus kMaxPendingToasts
  // waiting.
  if (toasts_.size() > kMaxPendingToasts) {
    Log::Warning("toast dropped: too many waiting");
    return;
  }
  toasts_.push_back(std::move(text));
  if (toasts_.size() == 1) {
    toastTime_ = 0;
    ShowCurrentToast();
  }
}

void SystemOverlay::ShowCurrentToast() {
  GameObject* root = EnsureRoot();
  if (!root || toasts_.empty()) return;
  Scene& scene = app_->GetScene();
  // The node is built once and reused for later toasts; it is built again only if the handle no
  // longer finds it.
  if (!toast_) {
    GameObject* node =
        Node(scene, "Toast", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kToastBottom}, {400, kToastHeight});
    auto* back = node->AddComponent<UiImage>();
    back->sprite = rounded_;
    back->imageType = ImageType::Sliced;
    back->color = kToastBack;
    back->raycastTarget = false;
    // Stretched over the toast and narrowed by 112, which leaves 56 free on each side.
    GameObject* label = Node(scene, "Text", node, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * kToastPadding, 0});
    toastText_.Reset(Label(label, "", kToastFontSize, kToastText, TextAnchor::MiddleCenter));
    toastBack_.Reset(back);
    toast_.Reset(node);
  }
  toast_->SetActive(true);
  Text* text = toastText_.Get();
  text->SetText(toasts_.front());
  // Text 300 wide gives a toast of 412; long text stops at 1000, inside the 1080 reference width.
  const float width = std::min(text->PreferredSize().x + 2 * kToastPadding, 1000.0f);
  toast_->GetComponent<RectTransform>()->sizeDelta = {width, kToastHeight};
  // Starts invisible; Tick raises the alpha from the next frame on.
  SetToastAlpha(0);
  KeepOnTop();
}

void SystemOverlay::SetToastAlpha(float alpha) {
  // Scales the panel's own 0.94, so a half-faded toast has a panel alpha of 0.47 and a full one
  // stays slightly translucent.
  if (UiImage* back = toastBack_.Get()) back->SetAlpha(kToastBack.a * alpha);
  if (Text* text = toastText_.Get()) text->SetAlpha(alpha);
}

void SystemOverlay::ShowPopup(Popup popup) {
  Log::Info("popup: " + popup.title + ": " + popup.message);
  popups_.push_back(std::move(popup));
  if (popups_.size() == 1) ShowCurrentPopup();
}

void SystemOverlay::ShowCurrentPopup() {
  GameObject* root = EnsureRoot();
  if (!root || popups_.empty()) return;
  // A reference into the queue: the front must not be popped while the card is being built.
  const Popup& p = popups_.front();
  Scene& scene = app_->GetScene();
  KeepOnTop();
  // Touches need an event system; a game that has none yet gets one that lives with the overlay.
  if (!UiSystem::Of(scene).CurrentEventSystem()) root->AddComponent<EventSystem>();

  GameObject* dim = Node(scene, "Popup", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  dim->AddComponent<UiImage>()->color = kDim;  // takes every touch that misses the card
  // The card and its buttons are children of this node, so destroying it in ClosePopup removes the
  // whole popup.
  popup_.Reset(dim);
  // Toasts stay above popups, as a phone draws them.
  if (GameObject* toast = toast_.Get()) toast->GetTransform()->SetAsLastSibling();
  GameObject* card = Node(scene, "Card", dim, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kCardWidth, 400});
  auto* cardImage = card->AddComponent<UiImage>();
  cardImage->sprite = rounded_;
  cardImage->imageType = ImageType::Sliced;
  cardImage->color = kCard;

  const float inner = kCardWidth - 2 * kCardPadding;
  // Runs negative, and each block subtracts its height and gap. A title 60 high and a message 100
  // high give -64 - 60 - 28 - 100 = -252. Buttons take it to -416 and the card is 416 + 32 = 448
  // high; without buttons it is 252 + 64 = 316.
  float y = -kCardPadding;  // down from the card's top edge
  if (!p.title.empty()) {
    GameObject* title = Node(scene, "Title", card, {0, 1}, {0, 1}, {0, 1}, {kCardPadding, y}, {inner, 80});
    Text* t = Label(title, p.title, kTitleSize, kTitle, TextAnchor::UpperLeft);
    // The font must be set before measuring, since bold text may wrap differently; the message's
    // line spacing below comes first for the same reason.
    t->font = "DejaVuSans-Bold";
    // The floor of one font size covers a layout without lines, for which WrappedHeight returns 0.
    const float h = std::max(WrappedHeight(*t, title, inner), kTitleSize);
    title->GetComponent<RectTransform>()->sizeDelta = {inner, h};
    y -= h + 28;
  }
  if (!p.message.empty()) {
    GameObject* message = Node(scene, "Message", card, {0, 1}, {0, 1}, {0, 1}, {kCardPadding, y}, {inner, 80});
    Text* t = Label(message, p.message, kMessageSize, kMessage, TextAnchor::UpperLeft);
    t->lineSpacing = 1.15f;
    const float h = std::max(WrappedHeight(*t, message, inner), kMessageSize);
    message->GetComponent<RectTransform>()->sizeDelta = {inner, h};
    y -= h;
  }
  const bool anyButton = std::any_of(p.labels.begin(), p.labels.end(), [](const auto& l) { return l.has_value(); });
  if (anyButton) y -= 48 + kButtonHeight;
  const float height = -y + kCardPadding * (anyButton ? 0.5f : 1.0f);
  card->GetComponent<RectTransform>()->sizeDelta = {kCardWidth, height};

  // Right to left: positive, negative; the neutral button sits at the left edge.
  float right = kCardPadding * 0.5f;
  for (int index : {Positive, Negative, Neutral}) {
    const auto& label = p.labels[static_cast<std::size_t>(index)];
    // Cleared even when this popup has no such label, so ButtonObject cannot return a button of an
    // earlier popup.
    buttons_[static_cast<std::size_t>(index)].Reset();
    if (!label) continue;
    const bool left = index == Neutral;
    GameObject* node = Node(scene,
                            index == Positive   ? "Positive"
                            : index == Negative ? "Negative"
                                                : "Neutral",
                            card, {left ? 0.0f : 1.0f, 0}, {left ? 0.0f : 1.0f, 0}, {left ? 0.0f : 1.0f, 0},
                            {left ? kCardPadding * 0.5f : -right, kCardPadding * 0.5f}, {200, kButtonHeight});
    auto* face = node->AddComponent<UiImage>();
    face->sprite = rounded_;
    face->imageType = ImageType::Sliced;
    face->color = kButtonBack;
    auto* button = node->AddComponent<Button>();
    button->targetGraphic = face;
    button->OnClick +=
        Delegate<void()>::Lambda(this, static_cast<std::uintptr_t>(index) + 1, [this, index] { PressButton(index); });
    GameObject* labelNode = Node(scene, "Text", node, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text* text = Label(labelNode, *label, kMessageSize, kAccent, TextAnchor::MiddleCenter);
    if (index == Positive && p.boldAccept) text->font = "DejaVuSans-Bold";
    // The 200 given at creation is provisional. Text 150 wide makes a button of 222; text 60 wide
    // would make 132 and gets the minimum of 180.
    const float width = std::max(text->PreferredSize().x + 72, 180.0f);
    node->GetComponent<RectTransform>()->sizeDelta = {width, kButtonHeight};
    if (!left) right += width + kButtonGap;
    buttons_[static_cast<std::size_t>(index)].Reset(node);
  }
}

// Uses app_ without a test when a popup node exists, so callers check it first. It leaves the
// queue alone; they pop the entry themselves.
void SystemOverlay::ClosePopup() {
  if (GameObject* node = popup_.Get()) app_->GetScene().Destroy(node);
  popup_.Reset();
  for (auto& b : buttons_) b.Reset();
}

// Also the way to answer a popup from code. False, with nothing changed, when no popup is open,
// the index is outside 0 to 2 or the popup has no such button; the index is tested before it is
// used on the labels.
bool SystemOverlay::PressButton(int index) {
  if (popups_.empty() || index < 0 || index > 2 || !popups_.front().labels[static_cast<std::size_t>(index)])
    return false;
  // Moved out because pop_front destroys the entry, while its onButton is still to be called at
  // the end.
  Popup p = std::move(popups_.front());
  popups_.pop_front();
  if (app_) ClosePopup();
  ShowCurrentPopup();
  // Last: the answer may show the next popup itself.
  if (p.onButton) p.onButton(index);
  return true;
}

// Closes the popup without calling onButton, so the plugin gets no answer. False when none is open
// or the front one is not cancelable.
bool SystemOverlay::Cancel() {
  if (popups_.empty() || !popups_.front().cancelable) return false;
  popups_.pop_front();
  if (app_) ClosePopup();
  ShowCurrentPopup();
  return true;
}

void SystemOverlay::OnFrame() {
  // Back belongs to the popup while one is open, as it does on a phone.
  if (!popups_.empty() && app_->GetInput().ConsumeKeyDown(KeyCode::Escape)) Cancel();
  // Unscaled time keeps toasts moving while the game's time is slowed or stopped.
  Tick(app_->GetScene().GetTime().UnscaledDeltaTime());
}

void SystemOverlay::Tick(float unscaledDelta) {
  if (toasts_.empty()) return;
  toastTime_ += unscaledDelta;
  // At most one toast ends per call, and the time left over is dropped, so after a long frame the
  // next toast still gets its full duration.
  if (toastTime_ >= kToastSeconds) {
    toasts_.pop_front();
    toastTime_ = 0;
    if (toasts_.empty()) {
      // Hidden, not destroyed; ShowCurrentToast activates the same node again.
      if (GameObject* node = toast_.Get()) node->SetActive(false);
      return;
    }
    ShowCurrentToast();
  }
  // The smaller of the two ramps wins: 0.075 s after the start gives 0.5, 0.07 s before the end
  // gives 0.2, and in between both exceed 1 and are clamped.
  const float alpha =
      std::clamp(std::min(toastTime_ / kToastFadeIn, (kToastSeconds - toastTime_) / kToastFadeOut), 0.0f, 1.0f);
  SetToastAlpha(alpha);
}

}  // namespace engine
