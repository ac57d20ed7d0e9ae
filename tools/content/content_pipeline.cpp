/*
 * Brings a build's content folder in line with its source, either as a whole (SyncContent) or for
 * a list of changed files (UpdateContent). SyncContent walks the source, copies or renders each
 * file and notes the results in `kept`, then deletes what the destination holds beyond that and
 * writes the GUID map. UpdateContent deletes file by file, and has GuidMapText scan the whole
 * source again when GUIDs may have moved. Both write to the same folder, so their rules for
 * rendering, GUIDs and the map's text must stay alike. Faults in the content are collected in the
 * result and the work goes on with the next file.
 */
#include "tools/content/content_pipeline.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "engine/assets/asset_database.h"
#include "engine/assets/guid.h"
#include "engine/serialize/content_error.h"
#include "tools/synth/synthesiser.h"

namespace tools {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Compares bytes, not times, and looks at the sizes first so that most differences cost no
// reading. A missing `b` counts as different.
bool SameContents(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (!fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
  return engine::ReadFileText(a) == engine::ReadFileText(b);
}

// Returns whether it wrote. A missing file never equals the text, so an empty text still creates
// the file. The text goes to a ".tmp" file beside the target and is renamed over it, so a reader
// sees the old contents or the new, not a part.
bool WriteIfChanged(const fs::path& file, const std::string& text) {
  if (engine::ReadFileText(file) == text) return false;
  fs::create_directories(file.parent_path());
  const fs::path tmp = file.string() + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename. Binary mode keeps
    // the bytes of WAV files as they are.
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
    // Subfolders are kept: "Sounds/Ui/Click.sound" renders into "StreamingAssets/Sounds/Ui".
    const std::string folder = "StreamingAssets/" + fs::path(rel).parent_path().generic_string();
    for (const auto& [name, bytes] : RenderWavFiles(sound, file.stem().string(), "content/" + rel)) {
      const std::string out = folder + "/" + name;
      // Two descriptions can ask for one name: "Steps.sound" with transpositions and
      // "Steps_0.sound" without both make "Steps_0.wav". The first one reached keeps it.
      if (!kept.insert(out).second) {
        result.errors.push_back("content/" + rel + ": renders " + out + ", which another file already makes");
        continue;
      }
      if (WriteIfChanged(destination / out, bytes)) ++result.rendered;
    }
  } catch (const engine::ContentError& e) {
    // Rendering ends before the first name goes into `kept`, so a failed description keeps none,
    // and SyncContent then removes its earlier WAV files unless another file makes them.
    // UpdateContent leaves them in place.
    result.errors.push_back(e.what());
  }
}

// The GUID of a content file: its ".meta" file's, or one derived from its project path.
std::optional<std::string> GuidOf(const fs::path& file, const std::string& project, std::string* error) {
  const fs::path meta = file.string() + ".meta";
  if (!fs::exists(meta)) return engine::DeriveGuid(project);
  // Parses without exceptions: an unreadable, empty or malformed file gives a value that is not an
  // object and ends in the same error as a wrong "guid".
  json m = json::parse(engine::ReadFileText(meta).value_or(""), nullptr, false);
  if (!m.is_object() || !m.contains("guid") || !m["guid"].is_string() ||
      !engine::LooksLikeGuid(m["guid"].get<std::string>())) {
    if (error) *error = meta.string() + ": expected {\"guid\": \"<32 hex digits>\"}";
    return std::nullopt;
  }
  return m["guid"].get<std::string>();
}

// The GUID map of a source folder, as SyncContent writes it; its errors by the ".meta" file at fault.
std::string GuidMapText(const fs::path& source, std::vector<std::pair<std::string, std::string>>& errors) {
  // Sorted by GUID, so the same content gives the same text whatever order the folders are walked
  // in, and WriteIfChanged can leave the file alone.
  std::map<std::string, std::string> guids;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const fs::path& file = it->path();
    const std::string rel = fs::relative(file, source).generic_string();
    if (file.extension() == ".meta" || file.filename().string().starts_with('.') || rel == "StreamingAssets/guids")
      continue;
    // Other files are copied into the build but get no GUID.
    if (!rel.starts_with("Resources/") && !rel.starts_with("StreamingAssets/")) continue;
    const std::string project = "content/" + rel;
    std::string error;
    const std::optional<std::string> guid = GuidOf(file, project, &error);
    if (!guid) {
      errors.emplace_back(rel + ".meta", error);
      continue;
    }
    // emplace leaves the first holder of a GUID in the map; the later file is reported and left
    // out.
    if (auto [pos, inserted] = guids.emplace(*guid, project); !inserted)
      errors.emplace_back(rel + ".meta", project + ": GUID " + *guid + " is already used by " + pos->second);
  }
  json map = json::object();
  for (const auto& [guid, path] : guids) map[guid] = path;
  // The layout must match the dump in SyncContent byte for byte, or the first update after a build
  // would rewrite the map and report it as changed.
  return map.dump(1, '\t') + "\n";
}

// The WAV files of the copy that the description `rel` ("Sounds/Steps.sound") made: "<stem>.wav"
// and "<stem>_<n>.wav" in the matching folder of the streaming assets.
std::vector<std::string> WavFilesOf(const fs::path& destination, const std::string& rel) {
  const fs::path sound(rel);
  const std::string folder = "StreamingAssets/" + sound.parent_path().generic_string();
  const std::string stem = sound.stem().string();
  std::vector<std::string> found;
  std::error_code ec;
  // A folder that does not exist yet gives an empty list. Subfolders are not entered, since their
  // WAV files belong to descriptions in the matching subfolder.
  for (const auto& entry : fs::directory_iterator(destination / folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".wav") continue;
    const std::string base = entry.path().stem().string();
    // For "Steps" this takes "Steps_12" but neither "Steps_", which has no digits, nor
    // "Steps_left".
    const bool numbered = base.size() > stem.size() + 1 && base.starts_with(stem + "_") &&
                          base.find_first_not_of("0123456789", stem.size() + 1) == std::string::npos;
    if (base == stem || numbered) found.push_back(folder + "/" + name);
  }
  // Directory order is unspecified; sorting gives the reported removals a steady order.
  std::sort(found.begin(), found.end());
  return found;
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
    // A source file of this name would be overwritten by the map written at the end.
    if (rel == "StreamingAssets/guids") {
      result.errors.push_back(rel + ": this name is reserved for the generated GUID map");
      continue;
    }
    if (rel.starts_with("Sounds/") && file.extension() == ".sound") {
      RenderSound(file, rel, destination, kept, result);
      continue;
    }
    // Noted before the GUID is looked at, so a file with a faulty ".meta" is still copied and
    // kept, though it is missing from the map and not counted in `assets`.
    kept.insert(rel);
    const fs::path target = destination / rel;
    if (!SameContents(file, target)) {
      // These calls take no error code: a failure of the disk throws out of SyncContent instead of
      // joining the errors.
      fs::create_directories(target.parent_path());
      fs::copy_file(file, target, fs::copy_options::overwrite_existing);
      ++result.copied;
    }
    if (!rel.starts_with("Resources/") && !rel.starts_with("StreamingAssets/")) continue;
    const std::string project = "content/" + rel;
    std::string error;
    const std::optional<std::string> guid = GuidOf(file, project, &error);
    if (!guid) {
      result.errors.push_back(error);
      continue;
    }
    if (auto [pos, inserted] = guids.emplace(*guid, project); !inserted) {
      result.errors.push_back(project + ": GUID " + *guid + " is already used by " + pos->second);
      continue;
    }
    ++result.assets;
  }
  if (ec) result.errors.push_back(source.string() + ": " + ec.message());
  // The map has no source file, so without this the sweep below would delete it.
  kept.insert("StreamingAssets/guids");
  // Collected first and deleted afterwards, so that the folder does not change under the iterator.
  // Folders left empty stay.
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

// Takes the changes in the order given. The reported changes are named by their path in the
// destination, so one sound description can give several, and a file whose contents came out the
// same gives none.
ContentUpdate UpdateContent(const fs::path& source, const fs::path& destination,
                            const std::vector<engine::ContentChange>& changes) {
  using Kind = engine::ContentChange::Kind;
  ContentUpdate update;
  bool guids = false;
  const auto problem = [&](const std::string& rel, std::string message) {
    update.problems[rel].push_back({(source / rel).string(), 0, "", std::move(message)});
  };
  const auto changed = [&](const std::string& rel, bool existed) {
    update.changes.push_back({existed ? Kind::Changed : Kind::Added, rel});
  };
  for (const engine::ContentChange& c : changes) {
    const std::string& rel = c.path;
    const fs::path file = source / rel;
    std::error_code ec;
    if (rel == "StreamingAssets/guids") {
      problem(rel, "this name is reserved for the generated GUID map");
      continue;
    }
    // A ".meta" file is never copied; its arrival, change or removal can alter the map, which is
    // rebuilt once after the loop.
    if (file.extension() == ".meta") {
      guids = true;
      continue;
    }
    if (rel.starts_with("Sounds/") && file.extension() == ".sound") {
      // Listed before rendering, so that files the new description no longer makes can be found:
      // going from three transpositions to two drops "_2.wav".
      const std::vector<std::string> before = WavFilesOf(destination, rel);
      if (c.kind == Kind::Removed) {
        for (const std::string& wav : before)
          if (fs::remove(destination / wav, ec)) update.changes.push_back({Kind::Removed, wav});
        continue;
      }
      std::string error;
      const auto text = engine::ReadFileText(file, &error);
      if (!text) {
        problem(rel, error);
        continue;
      }
      try {
        const SoundDescription sound = ReadSoundDescription(*text, file.string());
        const std::string folder = "StreamingAssets/" + fs::path(rel).parent_path().generic_string();
        std::vector<std::string> made;
        // The whole list is rendered before the first write, so a ContentError leaves the earlier
        // WAV files untouched.
        for (const auto& [name, bytes] : RenderWavFiles(sound, file.stem().string(), file.string())) {
          const std::string out = folder + "/" + name;
          made.push_back(out);
          // Must be asked before the write, which creates the file; it decides between Added and
          // Changed.
          const bool existed = fs::exists(destination / out, ec);
          if (WriteIfChanged(destination / out, bytes)) changed(out, existed);
        }
        for (const std::string& wav : before)
          if (std::find(made.begin(), made.end(), wav) == made.end() && fs::remove(destination / wav, ec))
            update.changes.push_back({Kind::Removed, wav});
      } catch (const engine::ContentError& e) {
        update.problems[rel].push_back(engine::ContentProblem::From(e, *text));
      }
      continue;
    }
    const fs::path target = destination / rel;
    const bool existed = fs::exists(target, ec);
    // The disk has its say too: a file listed as changed that has since gone counts as removed.
    // One that was never copied is removed without a report.
    if (c.kind == Kind::Removed || !fs::is_regular_file(file, ec)) {
      if (existed && fs::remove(target, ec)) update.changes.push_back({Kind::Removed, rel});
      guids = true;
      continue;
    }
    if (SameContents(file, target)) continue;
    fs::create_directories(target.parent_path(), ec);
    // A new file moved into place, so the game never reads half of one.
    const fs::path tmp = target.string() + ".tmp";
    // If the folder could not be made, this copy fails and reports it. The temporary file lies in
    // the target's folder, so the rename stays on one file system.
    fs::copy_file(file, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(tmp, target, ec);
    if (ec) {
      problem(rel, "cannot copy it into " + target.string() + ": " + ec.message());
      continue;
    }
    changed(rel, existed);
    // A GUID depends on the path and the ".meta" file, not on the contents, so an edited file
    // leaves the map as it is.
    guids = guids || !existed;
  }
  if (guids) {
    // Scans the whole source instead of patching the map, because one change can affect other
    // files: removing one of two files that share a GUID gives it to the other.
    std::vector<std::pair<std::string, std::string>> errors;
    const std::string text = GuidMapText(source, errors);
    for (auto& [meta, message] : errors) problem(meta, std::move(message));
    if (WriteIfChanged(destination / "StreamingAssets" / "guids", text))
      update.changes.push_back({Kind::Changed, "StreamingAssets/guids"});
  }
  return update;
}

}  // namespace tools
