/*
 * Reads a flat JSON object of GUIDs and paths into a hash map, looks paths up in it and prints it
 * back in sorted order. Read and Set are the two ways in, and both put the path through
 * IsContainedPath before storing it. Find and Text therefore work on stored entries without
 * checking them again.
 */
#include "engine/assets/guid_map.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

bool GuidMap::IsContainedPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  // Takes one part between slashes per round. For "a//b" the first part is "a", then begin and end
  // are both 2, the part is empty and the path is refused. "a/" fails the same way, with an empty
  // part after its last slash.
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(path.find('/', begin), path.size());
    const std::string_view part = path.substr(begin, end - begin);
    if (part.empty() || part == "..") return false;
    if (end == path.size()) return true;
    begin = end + 1;
  }
}

bool GuidMap::Read(std::string_view text, const std::string& file, std::string* error) {
  // Cleared before parsing, so a failed read leaves the map empty rather than with its earlier
  // entries.
  paths_.clear();
  // With exceptions turned off, malformed text gives a discarded value, which the object test
  // below refuses too.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string where = file + ": at /" + it.key() + ": ";
    if (!it.value().is_string()) {
      Log::Error(where + "a project path is text; the entry is dropped");
      continue;
    }
    const std::string& path = it.value().get_ref<const std::string&>();
    if (!IsContainedPath(path)) {
      Log::Error(where + "\"" + path + "\" leaves the project folder; the entry is dropped");
      continue;
    }
    paths_.emplace(it.key(), path);
  }
  return true;
}

bool GuidMap::Set(const std::string& guid, const std::string& path) {
  if (!IsContainedPath(path)) return false;
  paths_.insert_or_assign(guid, path);
  return true;
}

void GuidMap::ErasePath(std::string_view path) {
  // The map is keyed by GUID, so this looks through every entry and drops each GUID that names the
  // path.
  std::erase_if(paths_, [path](const auto& entry) { return entry.second == path; });
}

std::string GuidMap::Text() const {
  // Sorted, as the content step writes it, so the file reads the same whoever wrote it.
  const std::map<std::string, std::string> sorted(paths_.begin(), paths_.end());
  nlohmann::json map = nlohmann::json::object();
  for (const auto& [guid, path] : sorted) map[guid] = path;
  return map.dump(1, '\t') + "\n";
}

// The pointer is into the map: it ends when its entry is erased, or when Read or Clear empties the
// map.
const std::string* GuidMap::Find(std::string_view guid) const {
  auto it = paths_.find(std::string(guid));
  return it == paths_.end() ? nullptr : &it->second;
}

}  // namespace engine
