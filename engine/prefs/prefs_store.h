#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The persisted key-value store: string keys with integer, float or string values. Values live in
// memory; only Save() writes them to disk, atomically (a temporary file of its own, flush to disk,
// rename), so a process killed at any moment leaves either the previous or the new file, never a
// torn one.
//
// Loading never throws and never loses what is on disk: a file that is not a valid store is set
// aside under a new name; a file that cannot be read (permissions, I/O error, not a regular file)
// is left as it is and this store does not save; an entry of the wrong shape is dropped alone.
// A store holds a lock beside its file ("<name>.lock") from Load to its end; another store of the
// same file, in this process or another, reads the values but does not save.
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

  enum class LoadResult { Loaded, Missing, SetAside, Unreadable };
  // Replaces the values in memory with the file's. Missing file: empty store. Not a valid store:
  // empty store, the bad file renamed to "<name>.corrupt-<time>" (see SetAsidePath), logged; a
  // store in use elsewhere leaves it where it is.
  // Unreadable: empty store, the file kept, logged, and no save in this store's life.
  LoadResult Load();
  // Where the last Load put a bad file; empty when none was set aside.
  const std::filesystem::path& SetAsidePath() const { return setAside_; }
  // Another store holds the file's lock: this one reads, and never writes.
  bool InUseElsewhere() const { return inUseElsewhere_; }
  // Whether Save writes to disk.
  bool CanSave() const { return !inUseElsewhere_ && !unreadable_; }

  // Writes every value to disk; false (and logged) when the disk refuses or the store may not
  // write (CanSave), the values stay in memory.
  bool Save();
  bool HasUnsavedChanges() const { return dirty_; }

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // False, logged, and nothing changed when the key is not UTF-8 text or the value would make the
  // store larger than a store file may be (Load would set such a file aside). Text values are kept
  // byte for byte, UTF-8 or not.
  bool SetInt(std::string_view key, std::int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string value);
  // A key that is missing or holds another kind of value reads as the default.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  using Value = std::variant<std::int32_t, float, std::string>;

  std::size_t Count() const { return values_.size(); }
  const std::map<std::string, Value, std::less<>>& Values() const { return values_; }

 private:
  bool Set(std::string_view key, Value value);
  void RecountSize();
  // Takes the file's lock once; true when this store holds it (or the file system has no locks).
  bool Lock();
  void RemoveStaleTemporaries() const;

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  int lockFd_ = -1;
  bool lockTried_ = false;
  bool inUseElsewhere_ = false;
  bool unreadable_ = false;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  std::size_t size_ = 0;  // at least the size of the file Save would write
};

}  // namespace engine
