/*
 * Runs three independent queues, for toasts, banners and popups, whose front entry is the one on
 * screen. A Show call appends its entry and draws it only if the queue was empty; later entries
 * are drawn when the one before them is popped, by time in Tick for toasts and banners, by
 * PressButton or Cancel for popups. Everything drawn hangs under one root that EnsureRoot makes on
 * demand. Without an application EnsureRoot returns null and the drawing steps stop there, while
 * the queues and timers still move.
 */
#include "engine/desktop/system_overlay.h"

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
// From the screen's bottom edge up to the toast's lower edge.
constexpr float kToastBottom = 260;
constexpr float kToastPadding = 56;
// Seconds, like the fade-out and the banner slide; both fades fall within kToastSeconds.
constexpr float kToastFadeIn = 0.15f;
constexpr float kToastFadeOut = 0.35f;
constexpr float kCardWidth = 900;
constexpr float kCardPadding = 64;
constexpr float kTitleSize = 52;
constexpr float kMessageSize = 42;
constexpr float kButtonHeight = 116;
constexpr float kButtonGap = 20;
constexpr int kCornerPixels = 24;
constexpr float kRowHeight = 112;
constexpr float kBannerHeight = 224;
constexpr float kBannerSlide = 0.3f;
constexpr Color kBannerBack{0.99f, 0.99f, 1.0f, 0.97f};
constexpr Color kIcon{0.95f, 0.71f, 0.19f, 1};
// Tints the whole row behind its texts, not just a line.
constexpr Color kRowLine{0.11f, 0.11f, 0.13f, 0.08f};

// White with round corners, sliced so the corners keep their size.
std::shared_ptr<Sprite> RoundedSprite() {
  // Two corners and two pixels between them: 24 * 2 + 2 = 50. The slice borders leave just those
  // two middle pixels to stretch.
  constexpr int n = kCornerPixels * 2 + 2;
  Image img(n, n);
  const float r = static_cast<float>(kCornerPixels);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The nearest point of the inner square from r to n - r, here 24 to 26. Along the straight
      // edges only one axis is clamped, so the distance is measured straight to the side.
      const float cx = std::clamp(x + 0.5f, r, n - r);
      const float cy = std::clamp(y + 0.5f, r, n - r);
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Alpha falls from 1 to 0 over one pixel around the radius, which smooths the edge. Pixel
      // (0, 0) is about 33.2 from its centre point, giving 0; pixel (0, 25) is 23.5 away, giving
      // 1.
      img.Set(x, y, Color(1, 1, 1, std::clamp(r - d + 0.5f, 0.0f, 1.0f)));
    }
  auto sprite = std::make_shared<Sprite>("SystemRounded");
  sprite->texture = std::make_shared<Texture>("SystemRounded", img);
  sprite->rect = Rect(0, 0, n, n);
  sprite->border = glm::vec4(r);
  sprite->pixelsPerUnit = 100;
  return sprite;
}

// Creates a child with its rectangle set in one go. Where both anchors coincide, size is the real
// size; where they differ, it is added to the stretched span, so -112 makes the child 112 narrower
// than its parent. Negative y positions go down from a top anchor. The parent must not be null.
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
  // Leaves the node 10000 high so that height does not limit the wrapping; the caller must set the
  // final size afterwards. Font and line spacing have to be set before this call, since the result
  // depends on them.
  auto* rt = node->GetComponent<RectTransform>();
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
    // The lambda here is not the one that was added, so removal relies on the delegate being
    // identified by its owner and id, (this, 0). Button delegates use ids from 1 up and do not
    // clash with it.
    app_->Loop().OnPlatformEvents -= Delegate<void()>::Lambda(this, 0, [] {});
    // Toast, banner and popup are all children of the root and go with it.
    if (GameObject* root = root_.Get()) app_->GetScene().Destroy(root);
  }
}

GameObject* SystemOverlay::Root() const { return root_.Get(); }

GameObject* SystemOverlay::ButtonObject(int index) const {
  return index >= 0 && index < 3 ? buttons_[static_cast<std::size_t>(index)].Get() : nullptr;
}

// Returns the existing root or builds a new one, so each drawing step may call it freely. Null
// means there is no application, and callers must then draw nothing.
GameObject* SystemOverlay::EnsureRoot() {
  if (!app_) return nullptr;
  if (GameObject* root = root_.Get()) return root;
  Scene& scene = app_->GetScene();
  GameObject* root = scene.CreateGameObject("KxSystemOverlay");
  scene.DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->matchWidthOrHeight = 0.5f;
  root_.Reset(root);
  if (!rounded_) rounded_ = RoundedSprite();
  KeepOnTop();
  return root;
}

// Called again at each showing, not just at creation, because the last sorting layer may have
// changed since the root was made.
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
  // The queue includes the toast on screen, so it holds up to 17: one showing and 16 waiting. A
  // further one is dropped, though it has already been logged.
  if (toasts_.size() > kMaxPendingToasts) {
    Log::Warning("toast dropped: too many waiting");
    return;
  }
  toasts_.push_back(std::move(text));
  // Only a toast that finds the queue empty starts at once; Tick brings up the others.
  if (toasts_.size() == 1) {
    toastTime_ = 0;
    ShowCurrentToast();
  }
}

void SystemOverlay::ShowCurrentToast() {
  GameObject* root = EnsureRoot();
  if (!root || toasts_.empty()) return;
  Scene& scene = app_->GetScene();
  // The toast's objects are built once and then reused with new text, unlike the banner, which is
  // rebuilt for each entry.
  if (!toast_) {
    GameObject* node =
        Node(scene, "Toast", root, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, kToastBottom}, {400, kToastHeight});
    auto* back = node->AddComponent<UiImage>();
    back->sprite = rounded_;
    back->imageType = ImageType::Sliced;
    back->color = kToastBack;
    back->raycastTarget = false;
    GameObject* label = Node(scene, "Text", node, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * kToastPadding, 0});
    toastText_.Reset(Label(label, "", kToastFontSize, kToastText, TextAnchor::MiddleCenter));
    toastBack_.Reset(back);
    toast_.Reset(node);
  }
  toast_->SetActive(true);
  Text* text = toastText_.Get();
  text->SetText(toasts_.front());
  // The back fits the text plus padding on both sides, up to 1000: text 300 wide gives 412, text
  // 950 wide would give 1062 and is held at 1000.
  const float width = std::min(text->PreferredSize().x + 2 * kToastPadding, 1000.0f);
  toast_->GetComponent<RectTransform>()->sizeDelta = {width, kToastHeight};
  // Starts invisible, so the toast does not flash at full strength before Tick fades it in.
  SetToastAlpha(0);
  KeepOnTop();
}

void SystemOverlay::SetToastAlpha(float alpha) {
  // Scales the back's own alpha, so a fully shown toast stays slightly see-through at 0.94.
  if (UiImage* back = toastBack_.Get()) back->SetAlpha(kToastBack.a * alpha);
  if (Text* text = toastText_.Get()) text->SetAlpha(alpha);
}

void SystemOverlay::ShowBanner(std::string title, std::string text) {
  Log::Info("notification: " + title + ": " + text);
  // The same limit as for toasts, counted on the banners' own queue.
  if (banners_.size() > kMaxPendingToasts) {
    Log::Warning("notification banner dropped: too many waiting");
    return;
  }
  banners_.emplace_back(std::move(title), std::move(text));
  if (banners_.size() == 1) {
    bannerTime_ = 0;
    ShowCurrentBanner();
  }
}

void SystemOverlay::ShowCurrentBanner() {
  GameObject* root = EnsureRoot();
  if (!root || banners_.empty()) return;
  Scene& scene = app_->GetScene();
  if (GameObject* old = banner_.Get()) scene.Destroy(old);
  // These refer into the front entry, which must stay in the queue until the labels are made.
  const auto& [title, text] = banners_.front();
  GameObject* node = Node(scene, "Banner", root, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -48}, {1000, kBannerHeight});
  auto* back = node->AddComponent<UiImage>();
  back->sprite = rounded_;
  back->imageType = ImageType::Sliced;
  back->color = kBannerBack;
  back->raycastTarget = false;
  GameObject* icon = Node(scene, "Icon", node, {0, 1}, {0, 1}, {0, 1}, {40, -36}, {44, 44});
  auto* iconImage = icon->AddComponent<UiImage>();
  iconImage->sprite = rounded_;
  iconImage->imageType = ImageType::Sliced;
  iconImage->color = kIcon;
  Label(Node(scene, "App", node, {0, 1}, {1, 1}, {0, 1}, {104, -36}, {-140, 44}), "Ingot", 32, kMessage,
        TextAnchor::MiddleLeft);
  Text* t = Label(Node(scene, "Title", node, {0, 1}, {1, 1}, {0, 1}, {40, -92}, {-80, 52}), title, 42, kTitle,
                  TextAnchor::MiddleLeft);
  t->font = "DejaVuSans-Bold";
  Label(Node(scene, "Text", node, {0, 1}, {1, 1}, {0, 1}, {40, -144}, {-80, 48}), text, 36, kMessage,
        TextAnchor::MiddleLeft);
  banner_.Reset(node);
  KeepOnTop();
}

void SystemOverlay::TickBanner(float unscaledDelta) {
  if (banners_.empty()) return;
  bannerTime_ += unscaledDelta;
  // At most one banner ends per call, and time beyond its end is discarded, so a long frame cannot
  // skip a waiting banner.
  if (bannerTime_ >= kBannerSeconds) {
    banners_.pop_front();
    bannerTime_ = 0;
    if (banners_.empty()) {
      // A node exists only if there was an application to draw it, so app_ needs no check of its
      // own here.
      if (GameObject* node = banner_.Get()) app_->GetScene().Destroy(node);
      banner_.Reset();
      return;
    }
    ShowCurrentBanner();
  }
  // Slides down from above the screen, and back up at the end.
  if (GameObject* node = banner_.Get()) {
    // Rises from 0 to 1 in the first 0.3 seconds, holds, and falls back in the last 0.3, because
    // the smaller of time passed and time left counts.
    const float shown = std::clamp(std::min(bannerTime_, kBannerSeconds - bannerTime_) / kBannerSlide, 0.0f, 1.0f);
    const float eased = 1 - (1 - shown) * (1 - shown);
    // At time 0 the top edge is at -48 + 284 = 236, which puts the 224 high card 12 units above
    // the screen. At 0.15 seconds shown is 0.5, eased 0.75 and y is 23; at rest y is -48.
    node->GetComponent<RectTransform>()->anchoredPosition.y = -48 + (1 - eased) * (kBannerHeight + 60);
  }
}

void SystemOverlay::ShowPopup(Popup popup) {
  Log::Info("popup: " + popup.title + ": " + popup.message);
  popups_.push_back(std::move(popup));
  if (popups_.size() == 1) ShowCurrentPopup();
}

// Builds the front popup from top to bottom, moving y down past each part, and sizes the card only
// once the total is known. Expects the previous popup's objects to be gone already, which
// ClosePopup sees to.
void SystemOverlay::ShowCurrentPopup() {
  GameObject* root = EnsureRoot();
  if (!root || popups_.empty()) return;
  const Popup& p = popups_.front();
  Scene& scene = app_->GetScene();
  KeepOnTop();
  // Touches need an event system; a game that has none yet gets one that lives with the overlay.
  if (!UiSystem::Of(scene).CurrentEventSystem()) root->AddComponent<EventSystem>();

  GameObject* dim = Node(scene, "Popup", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  dim->AddComponent<UiImage>()->color = kDim;  // takes every touch that misses the card
  // The card and its contents are children of the dimmed layer, so destroying this one node
  // removes the whole popup.
  popup_.Reset(dim);
  // Toasts stay above popups, as a phone draws them.
  if (GameObject* toast = toast_.Get()) toast->GetTransform()->SetAsLastSibling();
  GameObject* card = Node(scene, "Card", dim, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kCardWidth, 400});
  auto* cardImage = card->AddComponent<UiImage>();
  cardImage->sprite = rounded_;
  cardImage->imageType = ImageType::Sliced;
  cardImage->color = kCard;

  const float inner = kCardWidth - 2 * kCardPadding;
  float y = -kCardPadding;  // down from the card's top edge
  if (!p.title.empty()) {
    GameObject* title = Node(scene, "Title", card, {0, 1}, {0, 1}, {0, 1}, {kCardPadding, y}, {inner, 80});
    Text* t = Label(title, p.title, kTitleSize, kTitle, TextAnchor::UpperLeft);
    t->font = "DejaVuSans-Bold";
    // Measured after the bold font is set; the title never takes less than one font size of
    // height.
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
  if (!p.rows.empty()) y -= 24;
  for (const ListRow& row : p.rows) {
    GameObject* node = Node(scene, "Row", card, {0, 1}, {0, 1}, {0, 1}, {kCardPadding, y}, {inner, kRowHeight});
    node->AddComponent<UiImage>()->color = kRowLine;
    // Fades the row's three texts only; the tint behind them stays the same.
    const float alpha = row.dimmed ? 0.45f : 1.0f;
    GameObject* title = Node(scene, "Title", node, {0, 0.5f}, {1, 1}, {0, 0}, {24, 0}, {-220, 0});
    Text* t = Label(title, row.title, 40, Color(kTitle.r, kTitle.g, kTitle.b, alpha), TextAnchor::LowerLeft);
    t->font = "DejaVuSans-Bold";
    GameObject* detail = Node(scene, "Detail", node, {0, 0}, {1, 0.5f}, {0, 0}, {24, 0}, {-220, 0});
    Label(detail, row.detail, 32, Color(kMessage.r, kMessage.g, kMessage.b, alpha), TextAnchor::UpperLeft);
    GameObject* trailing = Node(scene, "Trailing", node, {1, 0}, {1, 1}, {1, 0.5f}, {-24, 0}, {200, 0});
    Label(trailing, row.trailing, 44, Color(kAccent.r, kAccent.g, kAccent.b, alpha), TextAnchor::MiddleRight)->font =
        "DejaVuSans-Bold";
    y -= kRowHeight + 12;
  }
  const bool anyButton = std::any_of(p.labels.begin(), p.labels.end(), [](const auto& l) { return l.has_value(); });
  if (anyButton) y -= 48 + kButtonHeight;
  // With a title 60 high and a message 100 high, y goes from -64 to -152 and then -252. Buttons
  // take 48 + 116 more, and the bottom margin is halved to 32 to match their offset from the edge,
  // so the card is 448 high.
  const float height = -y + kCardPadding * (anyButton ? 0.5f : 1.0f);
  card->GetComponent<RectTransform>()->sizeDelta = {kCardWidth, height};

  // Right to left: positive, negative; the neutral button sits at the left edge.
  float right = kCardPadding * 0.5f;
  for (int index : {Positive, Negative, Neutral}) {
    const auto& label = p.labels[static_cast<std::size_t>(index)];
    // Cleared before the label is checked, so ButtonObject gives null for a button this popup
    // lacks.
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
    // The id sets the three buttons' delegates apart, and a click takes the same path as a direct
    // call to PressButton.
    button->OnClick +=
        Delegate<void()>::Lambda(this, static_cast<std::uintptr_t>(index) + 1, [this, index] { PressButton(index); });
    GameObject* labelNode = Node(scene, "Text", node, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Text* text = Label(labelNode, *label, kMessageSize, kAccent, TextAnchor::MiddleCenter);
    if (index == Positive && p.boldAccept) text->font = "DejaVuSans-Bold";
    // Measured after the font is chosen, since bold text is wider. The pivot lies on the anchored
    // edge, so the new width grows inward and the edge stays put.
    const float width = std::max(text->PreferredSize().x + 72, 180.0f);
    node->GetComponent<RectTransform>()->sizeDelta = {width, kButtonHeight};
    // Only a button that exists moves the next one: after a positive button 180 wide, the negative
    // one sits 232 from the right edge; without a positive button it takes the edge itself at 32.
    if (!left) right += width + kButtonGap;
    buttons_[static_cast<std::size_t>(index)].Reset(node);
  }
}

void SystemOverlay::ClosePopup() {
  if (GameObject* node = popup_.Get()) app_->GetScene().Destroy(node);
  popup_.Reset();
  for (auto& b : buttons_) b.Reset();
}

bool SystemOverlay::PressButton(int index) {
  // The order matters: the queue must be known non-empty before front() is read, and the index in
  // range before it picks a label.
  if (popups_.empty() || index < 0 || index > 2 || !popups_.front().labels[static_cast<std::size_t>(index)])
    return false;
  // Moved out so that the handler outlives the queue entry, which is removed before the answer is
  // given.
  Popup p = std::move(popups_.front());
  popups_.pop_front();
  if (app_) ClosePopup();
  // A waiting popup is drawn before the handler runs, so one that the handler shows queues behind
  // it, or opens at once if none was waiting.
  ShowCurrentPopup();
  // Last: the answer may show the next popup itself.
  if (p.onButton) p.onButton(index);
  return true;
}

bool SystemOverlay::Cancel() {
  if (popups_.empty() || !popups_.front().cancelable) return false;
  // The handler is discarded with the entry, so cancelling gives no answer.
  popups_.pop_front();
  if (app_) ClosePopup();
  ShowCurrentPopup();
  return true;
}

void SystemOverlay::OnFrame() {
  // Back belongs to the popup while one is open, as it does on a phone.
  if (!popups_.empty() && app_->GetInput().ConsumeKeyDown(KeyCode::Escape)) Cancel();
  Tick(app_->GetScene().GetTime().UnscaledDeltaTime());
}

void SystemOverlay::Tick(float unscaledDelta) {
  // Comes before the toast check, whose early return would otherwise stop banners whenever no
  // toast is showing.
  TickBanner(unscaledDelta);
  if (toasts_.empty()) return;
  toastTime_ += unscaledDelta;
  if (toastTime_ >= kToastSeconds) {
    toasts_.pop_front();
    toastTime_ = 0;
    if (toasts_.empty()) {
      // Hidden rather than destroyed, ready for ShowCurrentToast to use again.
      if (GameObject* node = toast_.Get()) node->SetActive(false);
      return;
    }
    // Falls through to the fade with the time at 0, so the new toast begins at alpha 0.
    ShowCurrentToast();
  }
  // The smaller of the two ramps wins: 0.075 seconds in gives 0.5, the middle is held at 1, and
  // 1.825 seconds gives 0.175 / 0.35 = 0.5 again.
  const float alpha =
      std::clamp(std::min(toastTime_ / kToastFadeIn, (kToastSeconds - toastTime_) / kToastFadeOut), 0.0f, 1.0f);
  SetToastAlpha(alpha);
}

}  // namespace engine
