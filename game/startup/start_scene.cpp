/*
 * Finds the content folder and creates the start scene from a template in it. Both steps report
 * failure through their return values: a null object from Load, a fallback path from ContentRoot.
 */
#include "game/startup/start_scene.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/app/guid_mapper.h"

namespace game {

engine::GameObject* StartScene::Load(engine::Scene& scene, engine::AssetDatabase& content) {
  // The GUID map is read when the application loads, before anything asks for a link.
  GUIDMapper::Parse();
  std::shared_ptr<engine::Template> tmpl = content.Load<engine::Template>(ResourcePath);
  if (!tmpl) {
    engine::Log::Error("the start scene \"" + std::string(ResourcePath) + "\" cannot be loaded from " +
                       content.ResourcesPath().string());
    return nullptr;
  }
  return scene.Instantiate(*tmpl->Root());
}

std::filesystem::path StartScene::ContentRoot(const std::optional<std::string>& asked) {
  if (asked) return *asked;
  std::error_code ec;
  // On Linux this link names the running program, whatever the working directory is.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two levels up from the program: /work/build/bin/game gives /work/build/content.
    const std::filesystem::path beside = exe.parent_path().parent_path() / "content";
    if (std::filesystem::exists(beside / "Resources", ec)) return beside;
  }
  // Relative, so it depends on the working directory.
  return "content";
}

}  // namespace game
