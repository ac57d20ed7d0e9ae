#include "engine/prefs/prefs_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Not owned: SetAsCurrent points it at a store, and that store's destructor clears it again unless
// another store has taken its place.
PrefsStore* currentStore = nullptr;

constexpr const char* kFormat = "ingot-prefs";
constexpr int kVersion = 1;
// Far above any real store; a bigger file is not one of ours.
constexpr std::size_t kMaxFileSize = 16u << 20;
constexpr const char* kTemporaryMark = kAtomicTemporaryMark;

std::string ErrnoText(int error) { return std::strerror(error); }

// Non-finite floats have no JSON number form; they travel as text.
json FloatJson(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // Widening to double is exact, so the float survives the round trip: 0.1f is written as
  // 0.10000000149011612 and narrows back to the same bits.
  return static_cast<double>(f);
}

std::optional<float> FloatFromJson(const json& v) {
  // A number beyond a float would read as infinity (and write back as "inf"): not a float entry.
  if (v.is_number()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
  }
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (s == "inf") return std::numeric_limits<float>::infinity();
  if (s == "-inf") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// Strict UTF-8: what a JSON text may hold (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    unsigned char low = 0x80, high = 0xbf;  // the allowed range of the second byte
    if (b >= 0xc2 && b <= 0xdf) {
      extra = 1;
    } else if (b >= 0xe0 && b <= 0xef) {
      extra = 2;
      if (b == 0xe0) low = 0xa0;
      if (b == 0xed) high = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
      extra = 3;
      if (b == 0xf0) low = 0x90;
      if (b == 0xf4) high = 0x8f;
    } else {
      return false;
    }
    if (s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if (k == 1 ? (c < low || c > high) : (c & 0xc0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

constexpr char kHexDigits[] = "0123456789abcdef";

std::string ToHex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0xf];
  }
  return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// Every key is UTF-8 (Set refuses others), so a strict dump never throws here.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::strict); }

// One line of the file: "<key>": {"<kind>": <value>}.
std::string EntryText(std::string_view key, const PrefsStore::Value& value) {
  json e = json::object();
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    e["int"] = *i;
  } else if (const auto* f = std::get_if<float>(&value)) {
    e["float"] = FloatJson(*f);
  } else if (const std::string& text = std::get<std::string>(value); IsUtf8(text)) {
    e["string"] = text;
  } else {
    // Text that is not UTF-8 cannot be a JSON string; its bytes are kept as they are, in hex.
    e["bytes"] = ToHex(text);
  }
  return Dump(json(std::string(key))) + ": " + Dump(e);
}

// A function, not a global: a store made while statics are being set up may already need it.
const std::string& Header() {
  static const std::string header =
      "{\"format\": \"" + std::string(kFormat) + "\", \"version\": " + std::to_string(kVersion) + ", \"values\": {";
  return header;
}
constexpr std::size_t kFooterSize = 4;     // "\n}}\n"
constexpr std::size_t kSeparatorSize = 4;  // ",\n  " (the first entry's "\n  " is one shorter)

std::size_t EntrySize(std::string_view key, const PrefsStore::Value& value) {
  return kSeparatorSize + EntryText(key, value).size();
}

std::string Serialize(const std::map<std::string, PrefsStore::Value, std::less<>>& values) {
  // One entry per line, so the file reads and diffs well.
  std::string out = Header();
  bool first = true;
  for (const auto& [key, value] : values) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += EntryText(key, value);
  }
  out += first ? "}}\n" : "\n}}\n";
  return out;
}

using Values = std::map<std::string, PrefsStore::Value, std::less<>>;

// One entry: {"int": n}, {"float": x} or {"string": "..."}; nullopt and `why` set otherwise.
std::optional<PrefsStore::Value> ParseEntry(const json& e, std::string& why) {
  if (!e.is_object() || e.size() != 1) {
    why = "an entry is an object with one of \"int\", \"float\" or \"string\"";
    return std::nullopt;
  }
  const auto first = e.begin();
  const std::string& kind = first.key();
  const json& v = first.value();
  if (kind == "int") {
    constexpr long long lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    if (v.is_number_unsigned() && v.get<unsigned long long>() <= static_cast<unsigned long long>(hi))
      return static_cast<std::int32_t>(v.get<unsigned long long>());
    if (v.is_number_integer() && !v.is_number_unsigned() && v.get<long long>() >= lo && v.get<long long>() <= hi)
      return static_cast<std::int32_t>(v.get<long long>());
    why = "\"int\" is not a 32-bit integer";
  } else if (kind == "float") {
    if (auto f = FloatFromJson(v)) return *f;
    why = "\"float\" is not a number a float holds";
  } else if (kind == "string") {
    if (v.is_string()) return v.get<std::string>();
    why = "\"string\" is not text";
  } else if (kind == "bytes") {
    if (v.is_string())
      if (auto bytes = FromHex(v.get_ref<const std::string&>())) return std::move(*bytes);
    why = "\"bytes\" is not text of hexadecimal byte pairs";
  } else {
    why = "unknown kind \"" + kind + "\"";
  }
  return std::nullopt;
}

// Parses a store file; nullopt and `why` set when it is not a valid store. Entries of the wrong
// shape are dropped alone, each with a warning. Throws nothing.
std::optional<Values> Parse(const std::string& text, const fs::path& file, std::string& why) noexcept {
  try {
    // The false argument turns parse exceptions off, so bad syntax comes back as a discarded
    // value. The catch below is still needed for other failures, such as running out of memory,
    // because an exception leaving a noexcept function ends the process.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
      why = "not valid JSON";
      return std::nullopt;
    }
    // Yields null for an absent member and also when the document is not an object, so a file
    // holding just [] ends as "not a preference store".
    const auto member = [&doc](const char* name) -> const json* {
      if (!doc.is_object()) return nullptr;
      auto it = doc.find(name);
      return it == doc.end() ? nullptr : &*it;
    };
    const json* format = member("format");
    const json* values = member("values");
    if (!format || !format->is_string() || format->get_ref<const std::string&>() != kFormat || !values ||
        !values->is_object()) {
      why = "not a preference store";
      return std::nullopt;
    }
    // Checked before any entry is read, so a file with another version number is rejected whole
    // instead of being half understood.
    const json* version = member("version");
    if (!version || !version->is_number_integer() || version->get<long long>() != kVersion) {
      why = "unknown store version";
      return std::nullopt;
    }
    Values out;
    for (const auto& [key, entry] : values->items()) {
      std::string bad;
      if (auto value = ParseEntry(entry, bad)) {
        out.emplace(key, std::move(*value));
      } else {
        Log::Warning("preferences: " + file.string() + ": at /values/" + key + ": " + bad +
                     "; the entry is dropped and reads as its default");
      }
    }
    return out;
  } catch (const std::exception& e) {
    why = e.what();
    return std::nullopt;
  }
}

// Reads a regular file of at most kMaxFileSize bytes. Empty `ioError` and nullopt: the file is too
// big; `ioError` set: it could not be read.
std::optional<std::string> ReadStoreFile(int fd, std::string& ioError) {
  // The caller must pass ioError empty, since its being empty is what tells an oversized file from
  // a failed read.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ioError = ErrnoText(errno);
    return std::nullopt;
  }
  // Load opens without blocking, so a FIFO at this path gets as far as this check and is refused
  // here instead of hanging the start.
  if (!S_ISREG(st.st_mode)) {
    ioError = "not a regular file";
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ioError = ErrnoText(errno);
      return std::nullopt;
    }
    if (n == 0) return text;
    // Tested before appending, so text never grows past the limit. A file of exactly 16777216
    // bytes is accepted and one byte more is not. Counting the bytes read also covers a file that
    // grows meanwhile.
    if (text.size() + static_cast<std::size_t>(n) > kMaxFileSize) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Finds a name that nothing occupies, because rename would silently replace an existing file. A
// second bad file within the same second gets "-2" after the time stamp, the next one "-3".
fs::path FreeSetAsideName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = file.string() + ".corrupt-" + stamp;
  fs::path candidate = base;
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link also counts as taken.
  for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

}  // namespace

PrefsStore::PrefsStore(fs::path file) : file_(std::move(file)) { RecountSize(); }

PrefsStore::~PrefsStore() {
  if (currentStore == this) currentStore = nullptr;
  // Closing the descriptor releases the flock. The ".lock" file itself stays on disk.
  if (lockFd_ >= 0) ::close(lockFd_);
}

PrefsStore* PrefsStore::Current() { return currentStore; }
void PrefsStore::SetAsCurrent() { currentStore = this; }

// Tries once and remembers the outcome, so Load and Save can both call it freely. True means that
// saving may be attempted, which includes the cases where no lock could be obtained; only a lock
// held by someone else gives false.
bool PrefsStore::Lock() {
  if (lockTried_) return !inUseElsewhere_;
  lockTried_ = true;
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  const fs::path lockFile = file_.string() + ".lock";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // No lock to be had (a read-only directory, say): saving will tell its own error.
    return true;
  }
  // flock belongs to the open file description, not the process, so a second store of the same
  // file in this process conflicts too. LOCK_NB makes that an immediate answer instead of a wait.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      ::close(fd);
      inUseElsewhere_ = true;
      Log::Error("preferences: " + file_.string() +
                 " is in use by another instance of the game; this one reads it and will not save");
      return false;
    }
    ::close(fd);
    return true;  // a file system without locks
  }
  // Kept open for the life of the store, because the lock lasts only as long as this descriptor.
  lockFd_ = fd;
  return true;
}

void PrefsStore::RemoveStaleTemporaries() const {
  // Left by writers killed in the middle of a save; only the lock holder may take them away.
  const std::string name = file_.filename().string();
  const std::string prefix = name + kTemporaryMark;
  std::error_code ec;
  const fs::path dir = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
  // Errors go to ec instead of being thrown: a directory that cannot be listed ends the loop, and
  // the cleanup is simply skipped.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    const bool legacy = entry == name + ".tmp";
    bool ours = entry.starts_with(prefix);
    if (ours) {
      // <pid>-XXXXXX
      const std::string_view rest = std::string_view(entry).substr(prefix.size());
      const auto dash = rest.find('-');
      // Matches the full shape so that similarly named files survive. For "4121-aB3xYz" the dash
      // is at 4, 11 - 4 - 1 leaves the six random characters, and "4121" is all digits.
      // "old-backup" fails on the digits.
      ours = dash != std::string_view::npos && dash > 0 && rest.size() - dash - 1 == 6 &&
             rest.substr(0, dash).find_first_not_of("0123456789") == std::string_view::npos;
    }
    if (legacy || ours) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

PrefsStore::LoadResult PrefsStore::Load() {
  values_.clear();
  RecountSize();
  dirty_ = false;
  setAside_.clear();
  unreadable_ = false;
  if (file_.empty()) return LoadResult::Missing;
  const bool holder = Lock();
  if (holder) RemoveStaleTemporaries();

  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return LoadResult::Missing;
  std::string ioError;
  std::optional<std::string> text;
  if (fd < 0) {
    ioError = ErrnoText(errno);
  } else {
    text = ReadStoreFile(fd, ioError);
    ::close(fd);
  }
  if (!ioError.empty()) {
    // Not corruption: the file may be fine on the next launch, so it stays and is not overwritten.
    unreadable_ = true;
    Log::Error("preferences: " + file_.string() + " cannot be read (" + ioError +
               "); starting with defaults, the file is kept and this run will not save preferences");
    return LoadResult::Unreadable;
  }
  std::string why = "larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
  if (text) {
    if (auto parsed = Parse(*text, file_, why)) {
      values_ = std::move(*parsed);
      RecountSize();
      return LoadResult::Loaded;
    }
  }
  if (!holder) {
    // The instance that holds the store decides what becomes of it.
    Log::Error("preferences: " + file_.string() + " is unreadable (" + why + "); starting with defaults");
    return LoadResult::SetAside;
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
  if (unreadable_) {
    Log::Error("preferences: not saved: " + file_.string() + " could not be read at start and is kept as it was");
    return false;
  }
  if (!Lock()) {
    Log::Error("preferences: not saved: " + file_.string() + " is in use by another instance of the game");
    return false;
  }
  const std::string text = Serialize(values_);
  if (text.size() > kMaxFileSize) {
    // Load would set such a file aside, and the progress in it with it.
    Log::Error("preferences: not saved: the store would be " + std::to_string(text.size()) +
               " bytes, more than a store file may have (" + std::to_string(kMaxFileSize) + ")");
    return false;
  }
  std::string error;
  if (!WriteFileAtomically(file_, text, &error)) {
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
  size_ -= EntrySize(it->first, it->second);
  values_.erase(it);
  dirty_ = true;
}

void PrefsStore::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
  RecountSize();
}

void PrefsStore::RecountSize() {
  size_ = Header().size() + kFooterSize;
  for (const auto& [key, value] : values_) size_ += EntrySize(key, value);
}

bool PrefsStore::Set(std::string_view key, Value value) {
  // A key that is not UTF-8 would reach the file changed, and could become another key; values
  // that are not keep their bytes (EntryText).
  if (!IsUtf8(key)) {
    Log::Error("preferences: not stored: the key \"" + ToHex(key) + "\" (in hex) is not UTF-8 text");
    return false;
  }
  auto it = values_.find(key);
  const std::size_t now = it == values_.end() ? 0 : EntrySize(it->first, it->second);
  const std::size_t next = EntrySize(key, value);
  if (size_ - now + next > kMaxFileSize) {
    Log::Error("preferences: not stored: \"" + std::string(key) + "\" would make the store " +
               std::to_string(size_ - now + next) + " bytes, more than a store file may have (" +
               std::to_string(kMaxFileSize) + ")");
    return false;
  }
  size_ = size_ - now + next;
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  dirty_ = true;
  return true;
}

bool PrefsStore::SetInt(std::string_view key, std::int32_t value) { return Set(key, value); }
bool PrefsStore::SetFloat(std::string_view key, float value) { return Set(key, value); }
bool PrefsStore::SetString(std::string_view key, std::string value) { return Set(key, std::move(value)); }

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // Kinds are not converted: after SetInt("volume", 1), GetFloat("volume", 0.5f) gives 0.5.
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
