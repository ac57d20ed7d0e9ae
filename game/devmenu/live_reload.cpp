#include "game/devmenu/live_reload.h"

#include <algorithm>
#include <utility>

#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/input_field.h"
#include "engine/ui/notice_overlay.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "game/app/content_storage.h"
#include "game/app/game_manager.h"
#include "game/audio/sound_settings.h"
#include "game/gameplay/game_config.h"
#include "game/gameplay/level.h"
#include "game/gameplay/palette.h"
#include "game/progression/levels_manager.h"
#include "game/ui/gui_manager.h"

namespace game {

namespace {

// [SECTION] what cannot change while the game runs

// Made once at start-up: a change waits for the next start.
std::string MadeOnce(const std::string& file) {
  if (file.starts_with("Resources/Managers/")) return "a manager's template is made once at start-up";
  if (file == "Resources/Scenes/Start.prefab") return "the start scene is made once at start-up";
  if (file.starts_with("Resources/DevCanvas.") || file.starts_with("Resources/DevTools.") ||
      file.starts_with("Resources/DevMenu/"))
    return "the developer tools are made once at start-up";
  return {};
}

// [SECTION] a screen made again, with what the game had put on it

// The `index`-th child of `parent` named `name`, or none.
engine::GameObject* NamedChild(const engine::GameObject& parent, const std::string& name, int index) {
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    engine::GameObject* child = parent.GetChild(i);
    if (child->Name() == name && index-- == 0) return child;
  }
  return nullptr;
}

template <class T>
T* NthComponent(const engine::GameObject& go, std::size_t n) {
  const std::vector<T*> all = go.GetComponents<T>();
  return n < all.size() ? all[n] : nullptr;
}

// For each component of type T on the three objects, in order: what the game changed on the old
// copy (it differs from the old template's value) goes onto the new copy. The designer's changes
// stay where the game changed nothing.
template <class T, class Get, class Set>
void CarryComponent(const engine::GameObject& was, const engine::GameObject& prototype, engine::GameObject& now,
                    Get get, Set set) {
  const std::vector<T*> old = was.GetComponents<T>();
  for (std::size_t i = 0; i < old.size(); ++i) {
    const T* p = NthComponent<T>(prototype, i);
    T* n = NthComponent<T>(now, i);
    if (p && n && !(get(*old[i]) == get(*p))) set(*n, get(*old[i]));
  }
}

void CarryState(const engine::GameObject& was, const engine::GameObject& prototype, engine::GameObject& now,
                bool root) {
  if (!root && was.ActiveSelf() != prototype.ActiveSelf()) now.SetActive(was.ActiveSelf());
  CarryComponent<engine::Text>(
      was, prototype, now, [](const engine::Text& t) { return t.GetText(); },
      [](engine::Text& t, const std::string& v) { t.SetText(v); });
  CarryComponent<engine::Slider>(
      was, prototype, now, [](const engine::Slider& s) { return s.value; },
      [](engine::Slider& s, float v) { s.SetValueWithoutNotify(v); });
  CarryComponent<engine::UiImage>(
      was, prototype, now, [](const engine::UiImage& i) { return i.FillAmount(); },
      [](engine::UiImage& i, float v) { i.SetFillAmount(v); });
  CarryComponent<engine::InputField>(
      was, prototype, now, [](const engine::InputField& f) { return f.text; },
      [](engine::InputField& f, const std::string& v) { f.SetTextWithoutNotify(v); });
  CarryComponent<engine::Toggle>(
      was, prototype, now, [](const engine::Toggle& t) { return t.isOn; },
      [](engine::Toggle& t, bool v) { t.SetIsOnWithoutNotify(v); });
  // Children by name (the n-th of a name); what the game added itself (rows of a table) is made
  // again by the new copy as it starts.
  std::vector<std::pair<std::string, int>> seen;
  for (std::size_t i = 0; i < was.ChildCount(); ++i) {
    const engine::GameObject* child = was.GetChild(i);
    int index = 0;
    for (const auto& [name, count] : seen)
      if (name == child->Name()) index = count;
    std::erase_if(seen, [&](const auto& entry) { return entry.first == child->Name(); });
    seen.emplace_back(child->Name(), index + 1);
    const engine::GameObject* p = NamedChild(prototype, child->Name(), index);
    engine::GameObject* n = NamedChild(now, child->Name(), index);
    if (p && n) CarryState(*child, *p, *n, false);
  }
}

template <class TItem>
void Replace(TItem& old, TItem& made, const engine::Template* before) {
  made.SetOrder(old.Order());
  if (before && before->Root()) CarryState(*old.GetGameObject(), *before->Root(), *made.GetGameObject(), true);
  // The old copy goes without its hide: nothing of the game should hear it leave.
  if (GameManager* gm = GameManager::InstanceIfExist()) gm->UnlockTouches(&old);
  engine::Scene::DestroyObject(old.GetGameObject());
}

bool OnShow(ShowingState state) { return state == ShowingState::Showing || state == ShowingState::Showed; }

}  // namespace

void LiveReload::Describe(engine::TypeBuilder<LiveReload>&) {}

LiveReload* LiveReload::Start(engine::Scene& scene, engine::AssetDatabase& content, Options options) {
  engine::GameObject* object = scene.CreateGameObject(ObjectName);
  scene.DontDestroyOnLoad(object);
  auto* live = object->AddComponent<LiveReload>();
  live->content_ = &content;
  live->options_ = std::move(options);
  if (live->options_.watched.empty()) live->options_.watched = content.ContentRoot();
  live->live_ = std::make_unique<engine::LiveContent>(content, live->options_.watched, live->options_.step);
  if (live->options_.watch) {
    std::string why;
    if (live->live_->StartWatching(&why)) {
      engine::Log::Info("content: watching " + live->options_.watched.string() + "; a saved change reaches the game");
    } else {
      engine::Log::Warning("content: " + live->options_.watched.string() + " is not watched (" + why + ")");
    }
  }
  return live;
}

void LiveReload::Update() {
  if (!live_) return;
  const auto vet = [this](const std::string& file, const engine::Object* live, const engine::Object& fresh) {
    return Vet(file, live, fresh);
  };
  if (std::optional<engine::ReloadReport> report = live_->Poll(vet)) React(*report);
  const double now = GetScene()->GetTime().UnscaledTimeSinceStart();
  if (std::erase_if(notices_, [now](const Notice& n) { return n.until <= now; }) > 0) Show();
}

engine::ReloadReport LiveReload::Apply(std::vector<engine::ContentChange> changes) {
  engine::ReloadReport report =
      live_->Apply(std::move(changes), [this](const std::string& file, const engine::Object* live,
                                              const engine::Object& fresh) { return Vet(file, live, fresh); });
  React(report);
  return report;
}

engine::AssetDatabase::Verdict LiveReload::Vet(const std::string& file, const engine::Object* live,
                                               const engine::Object&) const {
  engine::AssetDatabase::Verdict verdict;
  if (live) {
    const std::string once = MadeOnce(file);
    if (!once.empty()) {
      verdict.restart = once + "; the game uses it from its next start";
      return verdict;
    }
  }
  if (file.starts_with("Resources/Levels/") && file.ends_with(".prefab") && options_.checkLevel)
    verdict.problems = options_.checkLevel(file);
  return verdict;
}

// [SECTION] the running game follows

void LiveReload::React(const engine::ReloadReport& report) {
  LevelsManager* levels = LevelsManager::InstanceIfExist();
  Level* level = levels ? levels->CurrentLevel() : nullptr;
  bool restartMatch = false;
  bool nicknames = false;
  std::vector<engine::ContentChange> streaming;
  for (const engine::ReloadedAsset& r : report.reloaded) {
    engine::Object* asset = r.asset.get();
    if (asset == GameConfig::Instance()) {
      // Read at each use: the match in play has the new values now (a match already counting
      // down keeps the length it started with).
      nicknames = true;
    } else if (auto* palette = dynamic_cast<Palette*>(asset)) {
      if (level && levels->CurrentPalette() == palette) level->ApplyPalette(palette);
    } else if (dynamic_cast<SoundSettings*>(asset)) {
      streaming.push_back({engine::ContentChange::Kind::Changed, r.file});
    } else if (dynamic_cast<engine::TextAsset*>(asset)) {
      nicknames = nicknames || r.resourcePath == GameConfig::Instance()->RandomNicknamesCsvFilePath();
    } else if (auto* tmpl = dynamic_cast<engine::Template*>(asset)) {
      const auto* before = dynamic_cast<const engine::Template*>(r.before.get());
      const std::string& path = r.resourcePath;
      if (path.starts_with("Levels/")) {
        const bool current =
            levels && ContentStorage::Instance()->PrefabByType(levels->CurrentLevelType()).get() == tmpl;
        restartMatch = restartMatch || (current && level);
      } else if (path.starts_with("Screens/") || path.starts_with("Popups/") || path.starts_with("UI/")) {
        // A widget (a row of the scores table) is in the items made from other templates.
        RebuildItems(*tmpl, before, path.starts_with("UI/"));
      } else {
        // What a match is made of (characters, bars, effects, hats): the match starts over with it.
        restartMatch = restartMatch || level;
      }
    }
  }
  for (const engine::ContentChange& c : report.changes)
    if (c.path.starts_with("StreamingAssets/") && c.path != "StreamingAssets/guids") streaming.push_back(c);
  if (!streaming.empty() && options_.onStreamingAssets) options_.onStreamingAssets(streaming);
  if (nicknames && levels) levels->ReloadNicknames();
  if (restartMatch && levels) {
    engine::Log::Info("content: the match starts over on " + engine::EnumName(levels->CurrentLevelType()));
    levels->RestartCurrentLevel();
  }
  const double now = GetScene()->GetTime().UnscaledTimeSinceStart();
  for (const std::string& line : report.restart) notices_.push_back({line, now + NoticeSeconds});
  Show();
}

void LiveReload::RebuildItems(const engine::Template& changed, const engine::Template* before, bool widget) {
  GuiManager* gui = GuiManager::InstanceIfExist();
  if (!gui) return;
  // The template an item on show was made from, as it was: the old tree of the changed one, or the
  // item's own (unchanged) when a widget inside it changed. None: the item stays as it is.
  const auto prototype = [&](const std::shared_ptr<engine::Template>& own) -> const engine::Template* {
    if (own.get() == &changed) return before ? before : own.get();
    return widget ? own.get() : nullptr;
  };
  if (ScreenController* screens = gui->Screens()) {
    const std::vector<engine::Ref<GuiBaseScreen>> shown = screens->ActualScreens();
    for (const engine::Ref<GuiBaseScreen>& ref : shown) {
      GuiBaseScreen* old = ref.Get();
      if (!old || !OnShow(old->ItemState())) continue;
      const engine::Template* was = prototype(ContentStorage::Instance()->PrefabByType(old->ScreenType()));
      if (!was) continue;
      if (GuiBaseScreen* made = screens->Show(old->ScreenType(), true)) Replace(*old, *made, was);
    }
  }
  if (PopupController* popups = gui->Popups()) {
    const std::vector<engine::Ref<GuiBasePopup>> shown = popups->ActualPopups();
    for (const engine::Ref<GuiBasePopup>& ref : shown) {
      GuiBasePopup* old = ref.Get();
      if (!old || !OnShow(old->ItemState())) continue;
      const engine::Template* was = prototype(ContentStorage::Instance()->PrefabByType(old->PopupType()));
      if (!was) continue;
      popups->Show(old->PopupType(), true, true);
      const std::vector<engine::Ref<GuiBasePopup>>& now = popups->ActualPopups();
      GuiBasePopup* made = now.empty() ? nullptr : now.back().Get();
      if (made && made != old) Replace(*old, *made, was);
    }
  }
}

// [SECTION] what shows over the game

std::vector<std::string> LiveReload::ShownLines() const {
  std::vector<std::string> lines = live_ ? live_->ProblemLines() : std::vector<std::string>{};
  // On a phone's width the files read from the watched folder's name on ("content/Resources/...");
  // the log keeps whole paths.
  const std::string parent = options_.watched.parent_path().string() + "/";
  for (std::string& line : lines)
    if (parent.size() > 1 && line.starts_with(parent)) line.erase(0, parent.size());
  for (const Notice& n : notices_) lines.push_back(n.line);
  return lines;
}

void LiveReload::Show() {
  std::vector<std::string> lines = ShownLines();
  if (lines == shown_) return;
  shown_ = lines;
  engine::NoticeOverlay::Of(*GetScene()).SetLines(std::move(lines));
}

}  // namespace game
