#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// The "guids" file of the streaming assets: a JSON object from GUID to project path
// ("content/Resources/Levels/Level1.prefab"). Only paths that stay inside the project are kept:
// relative, without "..", without empty parts; every other entry is dropped and logged with the
// file and the entry, so that no link can reach outside the content folder.
class GuidMap {
 public:
  // Replaces the entries with the text's; false (and `error` set) when it is not a JSON object.
  bool Read(std::string_view text, const std::string& file, std::string* error = nullptr);

  // The project path, or nullptr for an unknown GUID.
  const std::string* Find(std::string_view guid) const;
  std::size_t Size() const { return paths_.size(); }
  void Clear() { paths_.clear(); }

  // A file joins the map (a contained path only; false for others) or leaves it.
  bool Set(const std::string& guid, const std::string& path);
  void ErasePath(std::string_view path);
  // The map as the content step writes it: one entry a line, by GUID.
  std::string Text() const;

  // Relative, no ".." and no empty parts ("a//b", "a/").
  static bool IsContainedPath(std::string_view path);

 private:
  std::unordered_map<std::string, std::string> paths_;
};

}  // namespace engine
