#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/content_change.h"
#include "engine/assets/live_content.h"
#include "engine/core/component.h"
#include "engine/serialize/content_problem.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {
class Scene;
class Template;
}  // namespace engine

namespace game {

// Development builds: the content folder is watched while the game runs, and a saved change
// reaches the running game within a moment, the game never stopping for it:
//   - the game configuration, palettes, materials, textures and sprites apply to the match in play;
//   - a screen or popup on show whose template changed is made again in place, keeping what the game
//     had put on it (texts, bars, fields, switches);
//   - a level must pass the level check; the match then starts over on it, as do matches whose
//     characters, bars or effects changed;
//   - sounds rendered again are loaded again; the nickname table is used from the next match.
// What cannot apply while running (a manager's template, the start scene) says so in one line and
// waits for a restart. What breaks a rule keeps the old content: the file, line and field show over
// the game and in the log until the file is mended.
class LiveReload final : public engine::Component {
 public:
  static constexpr const char* ObjectName = "LiveReload";
  // How long a line about a restart stays over the game.
  static constexpr float NoticeSeconds = 8;

  struct Options {
    // The folder designers edit: the content the game reads, or its source when `step` is given.
    std::filesystem::path watched;
    engine::LiveContent::ContentStep step;
    // The level check of a level file of the content the game reads ("Resources/Levels/Level3.prefab"):
    // its problems, none when it passes. Unset: levels are not checked.
    std::function<std::vector<engine::ContentProblem>(const std::string& levelFile)> checkLevel;
    // Streaming assets changed (sounds rendered again): who plays them loads them again.
    std::function<void(const std::vector<engine::ContentChange>& changes)> onStreamingAssets;
    bool watch = true;  // false: only what Apply is given (tests)
  };

  // The live reload of `content` in `scene`, on an object that stays for the run.
  static LiveReload* Start(engine::Scene& scene, engine::AssetDatabase& content, Options options);

  // One batch now, as if the folder had reported it (paths from the watched folder).
  engine::ReloadReport Apply(std::vector<engine::ContentChange> changes);
  const engine::LiveContent* Content() const { return live_.get(); }
  // What shows over the game: the problems not mended, then the recent lines about restarts.
  std::vector<std::string> ShownLines() const;

  void Update() override;

  static void Describe(engine::TypeBuilder<LiveReload>& t);

 private:
  engine::AssetDatabase::Verdict Vet(const std::string& file, const engine::Object* live,
                                     const engine::Object& fresh) const;
  void React(const engine::ReloadReport& report);
  void RebuildItems(const engine::Template& changed, const engine::Template* before, bool widget);
  void Show();

  engine::AssetDatabase* content_ = nullptr;
  Options options_;
  std::unique_ptr<engine::LiveContent> live_;
  struct Notice {
    std::string line;
    double until;
  };
  std::vector<Notice> notices_;
  std::vector<std::string> shown_;
};

}  // namespace game
