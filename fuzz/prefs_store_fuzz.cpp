// The preference store's file: loading never throws, and whatever loaded saves and loads back the
// same.
#include "engine/prefs/prefs_store.h"
#include "fuzz/fuzz_support.h"

namespace {

// Lives in a static, so all inputs of a run share one scratch directory.
struct Setup {
  Setup() { fuzz::QuietLog(); }
  engine::test::TempDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  const auto file = setup.dir.Path() / "in" / "prefs.json";
  const auto copy = setup.dir.Path() / "out" / "prefs.json";
  std::error_code ec;
  // Clears what the previous input left beside the file. The error code overload keeps a missing
  // directory, as on the first input, from throwing.
  std::filesystem::remove_all(file.parent_path(), ec);
  setup.dir.Write("in/prefs.json", std::string(fuzz::Text(data, size)));
  engine::PrefsStore store(file);
  const auto result = store.Load();
  if (result != engine::PrefsStore::LoadResult::Loaded) {
    // A load that did not succeed must not leave part of its values behind.
    fuzz::Require(store.Count() == 0);
    return 0;
  }
  engine::PrefsStore out(copy);
  // Each value matches the one setter for its stored type, so the copy keeps integers and floats
  // apart.
  for (const auto& [key, value] : store.Values()) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) out.SetInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) out.SetFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) out.SetString(key, *s);
  }
  fuzz::Require(out.Save());
  engine::PrefsStore back(copy);
  fuzz::Require(back.Load() == engine::PrefsStore::LoadResult::Loaded);
  // Together with the key checks below, equal counts mean no extra entry came back.
  fuzz::Require(back.Count() == store.Count());
  for (const auto& [key, value] : store.Values()) {
    const auto* f = std::get_if<float>(&value);
    if (f && *f != *f) continue;  // NaN equals nothing, itself included
    fuzz::Require(back.Values().count(key) == 1 && back.Values().at(key) == value);
  }
  return 0;
}
