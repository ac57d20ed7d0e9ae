#include "engine/prefs/prefs_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

PrefsStore* currentStore = nullptr;

constexpr const char* kFormat = "ingot-prefs";
constexpr int kVersion = 1;

std::string ErrnoText(int error) { return std::strerror(error); }

// Non-finite floats have no JSON number form; they travel as text.
json FloatJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return static_cast<double>(f);
}

std::optional<float> FloatFromJson(const json& v) {
  if (v.is_number()) return static_cast<float>(v.get<double>());
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (s == "inf") return std::numeric_limits<float>::infinity();
  if (s == "-inf") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

std::string Serialize(const std::map<std::string, PrefsStore::Value, std::less<>>& values) {
  // One entry per line, so the file reads and diffs well.
  const auto dump = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
  std::string out =
      "{\"format\": \"" + std::string(kFormat) + "\", \"version\": " + std::to_string(kVersion) + ", \"values\": {";
  bool first = true;
  for (const auto& [key, value] : values) {
    json e = json::object();
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      e["int"] = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
      e["float"] = FloatJson(*f);
    } else {
      e["string"] = std::get<std::string>(value);
    }
    out += first ? "\n  " : ",\n  ";
    first = false;
    // Text that is not UTF-8 cannot be JSON; such bytes become U+FFFD rather than failing the save.
    out += dump(json(key)) + ": " + dump(e);
  }
  out += first ? "}}\n" : "\n}}\n";
  return out;
}

// Parses a store file; nullopt and `why` set when it is not a valid store.
std::optional<std::map<std::string, PrefsStore::Value, std::less<>>> Parse(const std::string& text, std::string& why) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    why = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || doc.value("format", "") != kFormat || !doc.contains("values") || !doc["values"].is_object()) {
    why = "not a preference store";
    return std::nullopt;
  }
  if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() != kVersion) {
    why = "unknown store version";
    return std::nullopt;
  }
  std::map<std::string, PrefsStore::Value, std::less<>> out;
  for (auto it = doc["values"].begin(); it != doc["values"].end(); ++it) {
    const json& e = it.value();
    why = "bad value for key \"" + it.key() + "\"";
    if (!e.is_object() || e.size() != 1) return std::nullopt;
    if (e.contains("int")) {
      const json& v = e["int"];
      if (!v.is_number_integer()) return std::nullopt;
      if (v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      const long long x = v.get<long long>();
      if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
      out.emplace(it.key(), static_cast<std::int32_t>(x));
    } else if (e.contains("float")) {
      auto f = FloatFromJson(e["float"]);
      if (!f) return std::nullopt;
      out.emplace(it.key(), *f);
    } else if (e.contains("string")) {
      if (!e["string"].is_string()) return std::nullopt;
      out.emplace(it.key(), e["string"].get<std::string>());
    } else {
      return std::nullopt;
    }
  }
  why.clear();
  return out;
}

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary file, fsync, rename over the target, fsync the directory: readers see the old file or
// the new one and nothing in between.
bool WriteAtomically(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + dir.string() + ": " + ec.message();
    return false;
  }
  const fs::path tmp = file.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + tmp.string() + ": " + ErrnoText(errno);
    return false;
  }
  bool ok = WriteAll(fd, text);
  int saved = errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    saved = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    error = "cannot write " + tmp.string() + ": " + ErrnoText(saved);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    error = "cannot replace " + file.string() + ": " + ErrnoText(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

fs::path FreeSetAsideName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = file.string() + ".corrupt-" + stamp;
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

}  // namespace

PrefsStore::PrefsStore(fs::path file) : file_(std::move(file)) {}

PrefsStore::~PrefsStore() {
  if (currentStore == this) currentStore = nullptr;
}

PrefsStore* PrefsStore::Current() { return currentStore; }
void PrefsStore::SetAsCurrent() { currentStore = this; }

PrefsStore::LoadResult PrefsStore::Load() {
  values_.clear();
  dirty_ = false;
  setAside_.clear();
  if (file_.empty()) return LoadResult::Missing;

  std::string why;
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return LoadResult::Missing;
  if (fd < 0) {
    why = ErrnoText(errno);
  } else {
    std::string text;
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = ErrnoText(errno);
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (why.empty()) {
      if (auto parsed = Parse(text, why)) {
        values_ = std::move(*parsed);
        return LoadResult::Loaded;
      }
    }
  }

  const fs::path aside = FreeSetAsideName(file_);
  if (::rename(file_.c_str(), aside.c_str()) == 0) {
    setAside_ = aside;
    Log::Error("preferences: " + file_.string() + " is unreadable (" + why +
               "); starting with defaults, the bad file is kept as " + aside.string());
  } else {
    Log::Error("preferences: " + file_.string() + " is unreadable (" + why +
               "); starting with defaults, and it could not be set aside: " + ErrnoText(errno));
  }
  return LoadResult::SetAside;
}

bool PrefsStore::Save() {
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string error;
  if (!WriteAtomically(file_, Serialize(values_), error)) {
    Log::Error("preferences: not saved: " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PrefsStore::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

void PrefsStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  dirty_ = true;
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PrefsStore::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

}  // namespace engine
