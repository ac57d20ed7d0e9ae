#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class AssetDatabase;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

// The single start scene: a template whose root object carries ApplicationManager. Creating it
// runs the whole start-up.
class StartScene {
 public:
  static constexpr const char* ResourcePath = "Scenes/Start";

  // The root object, or none (logged) when the template cannot be loaded.
  static engine::GameObject* Load(engine::Scene& scene, engine::AssetDatabase& content);
  // The content folder: the one asked for, else the build's copy beside the running program's
  // folder, else "content".
  static std::filesystem::path ContentRoot(const std::optional<std::string>& asked);
};

}  // namespace game
