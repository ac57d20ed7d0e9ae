#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The persisted key-value store: string keys with integer, float or string values. Values live in
// memory; only Save() writes them to disk, atomically (temporary file, flush to disk, rename), so a
// process killed at any moment leaves either the previous or the new file, never a torn one.
// A store file that cannot be read is set aside under a new name and the store starts empty.
class PrefsStore {
 public:
  // An empty path makes a store that lives in memory only.
  explicit PrefsStore(std::filesystem::path file = {});
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // The store the game's static preference calls use.
  static PrefsStore* Current();
  void SetAsCurrent();

  const std::filesystem::path& File() const { return file_; }

  enum class LoadResult { Loaded, Missing, SetAside };
  // Replaces the values in memory with the file's. Missing file: empty store. Unreadable or corrupt
  // file: empty store, the bad file renamed to "<name>.corrupt-<time>" (see SetAsidePath), logged.
  LoadResult Load();
  // Where the last Load put a bad file; empty when none was set aside.
  const std::filesystem::path& SetAsidePath() const { return setAside_; }

  // Writes every value to disk; false (and logged) when the disk refuses, the values stay in memory.
  bool Save();
  bool HasUnsavedChanges() const { return dirty_; }

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string value);
  // A key that is missing or holds another kind of value reads as the default.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  std::size_t Count() const { return values_.size(); }

  using Value = std::variant<std::int32_t, float, std::string>;

 private:
  void Set(std::string_view key, Value value);

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace engine
