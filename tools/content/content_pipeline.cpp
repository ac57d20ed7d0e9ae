/*
 * Brings a destination tree into line with the content tree. One walk over the source copies
 * files, renders sound descriptions and collects GUIDs, while `kept` gathers the relative path of
 * what belongs in the destination. A second walk then removes the files not in `kept`, so whatever
 * writes an output must also enter its name there. The GUID map is written last. Faults in the
 * content are added to the result's errors and the walk goes on, so one run can report several.
 */
#include "tools/content/content_pipeline.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/asset_database.h"
#include "engine/assets/guid.h"
#include "engine/serialize/content_error.h"
#include "tools/synth/synthesiser.h"

namespace tools {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

bool SameContents(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Comparing the sizes first avoids reading two files that cannot be equal.
  if (!fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
  return engine::ReadFileText(a) == engine::ReadFileText(b);
}

bool WriteIfChanged(const fs::path& file, const std::string& text) {
  // A file that does not exist reads as an empty optional, which equals no text, so it is written.
  if (engine::ReadFileText(file) == text) return false;
  fs::create_directories(file.parent_path());
  const fs::path tmp = file.string() + ".tmp";
  {
    // The inner block closes the stream, and with it flushes the text, before the rename puts the
    // file in place.
    std::ofstream out(tmp, std::ios::binary);
    out << text;
  }
  fs::rename(tmp, file);
  return true;
}

// Renders a sound description of Sounds/ into StreamingAssets/Sounds/ of the copy; the names of
// the files it keeps there go into `kept`.
void RenderSound(const fs::path& file, const std::string& rel, const fs::path& destination, std::set<std::string>& kept,
                 ContentResult& result) {
  std::string error;
  const auto text = engine::ReadFileText(file, &error);
  if (!text) {
    result.errors.push_back(rel + ": " + error);
    return;
  }
  try {
    const SoundDescription sound = ReadSoundDescription(*text, "content/" + rel);
    const std::string folder = "StreamingAssets/" + fs::path(rel).parent_path().generic_string();
    for (const auto& [name, bytes] : RenderWavFiles(sound, file.stem().string(), "content/" + rel)) {
      const std::string out = folder + "/" + name;
      // Two descriptions can claim one name: Steps.sound with transpositions makes Steps_0.wav,
      // and so does a plain Steps_0.sound. The name is kept even if the bytes turn out unchanged,
      // or the sweep would delete the file.
      if (!kept.insert(out).second) {
        result.errors.push_back("content/" + rel + ": renders " + out + ", which another file already makes");
        continue;
      }
      if (WriteIfChanged(destination / out, bytes)) ++result.rendered;
    }
  } catch (const engine::ContentError& e) {
    result.errors.push_back(e.what());
  }
}

}  // namespace

ContentResult SyncContent(const fs::path& source, const fs::path& destination) {
  ContentResult result;
  std::map<std::string, std::string> guids;  // guid -> project path
  std::set<std::string> kept;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const fs::path& file = it->path();
    const std::string rel = fs::relative(file, source).generic_string();
    if (file.extension() == ".meta" || file.filename().string().starts_with('.')) continue;
    if (rel == "StreamingAssets/guids") {
      result.errors.push_back(rel + ": this name is reserved for the generated GUID map");
      continue;
    }
    // A description leaves the loop here, so neither it nor its WAV files enter the GUID map.
    if (rel.starts_with("Sounds/") && file.extension() == ".sound") {
      RenderSound(file, rel, destination, kept, result);
      continue;
    }
    // Entered before the GUID is checked: a file with a bad .meta is still copied and is an error,
    // not a stale file.
    kept.insert(rel);
    const fs::path target = destination / rel;
    if (!SameContents(file, target)) {
      fs::create_directories(target.parent_path());
      fs::copy_file(file, target, fs::copy_options::overwrite_existing);
      ++result.copied;
    }
    if (!rel.starts_with("Resources/") && !rel.starts_with("StreamingAssets/")) continue;
    const std::string project = "content/" + rel;
    std::string guid = engine::DeriveGuid(project);
    const fs::path meta = file.string() + ".meta";
    if (fs::exists(meta)) {
      // With exceptions off, text that does not parse gives a value that is no object, so it falls
      // into the same error as a missing or malformed GUID.
      json m = json::parse(engine::ReadFileText(meta).value_or(""), nullptr, false);
      if (!m.is_object() || !m.contains("guid") || !m["guid"].is_string() ||
          !engine::LooksLikeGuid(m["guid"].get<std::string>())) {
        result.errors.push_back(meta.string() + ": expected {\"guid\": \"<32 hex digits>\"}");
        continue;
      }
      guid = m["guid"].get<std::string>();
    }
    // emplace leaves an existing entry alone, so the first file keeps the GUID and the later one
    // is reported.
    if (auto [pos, inserted] = guids.emplace(guid, project); !inserted) {
      result.errors.push_back(project + ": GUID " + guid + " is already used by " + pos->second);
      continue;
    }
    ++result.assets;
  }
  if (ec) result.errors.push_back(source.string() + ": " + ec.message());
  // The map is written after the sweep; unless it is kept, the sweep would delete it and count a
  // removal in every later run.
  kept.insert("StreamingAssets/guids");
  // The paths are gathered first and removed afterwards, so that the tree does not change under
  // the iterator.
  std::vector<fs::path> stale;
  for (fs::recursive_directory_iterator it(destination, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    if (!kept.count(fs::relative(it->path(), destination).generic_string())) stale.push_back(it->path());
  }
  for (const fs::path& p : stale) {
    fs::remove(p);
    ++result.removed;
  }
  json map = json::object();
  for (const auto& [guid, path] : guids) map[guid] = path;
  WriteIfChanged(destination / "StreamingAssets" / "guids", map.dump(1, '\t') + "\n");
  return result;
}

}  // namespace tools
