#include "engine/desktop/desktop_analytics.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/core/log.h"
#include "engine/desktop/data_file.h"
#include "engine/desktop/utf8_text.h"

namespace engine {

namespace {

// UTC with milliseconds: "2026-03-14T12:00:00.123Z".
std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

std::string NewInstallationId() {
  std::random_device rd;
  std::uniform_int_distribution<unsigned> byte(0, 255);
  std::string id;
  for (int i = 0; i < 16; ++i) {
    id += fmt::format("{:02x}", byte(rd));
    if (i == 3 || i == 5 || i == 7 || i == 9) id += '-';
  }
  return id;
}

nlohmann::json Json(const std::optional<std::string>& s) { return s ? nlohmann::json(*s) : nlohmann::json(); }

// Text that cannot break a JSON line: UTF-8 without control characters, of a sane length. The
// game's own ids are 36 characters of hex digits and dashes; one a person put there is kept.
bool IsInstallationId(std::string_view id) {
  if (id.empty() || id.size() > 128 || !Utf8Text::IsValid(id)) return false;
  return std::none_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Never throws: text that is not UTF-8 (keys and values from the plugin) has its bad bytes replaced.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

DesktopAnalytics::DesktopAnalytics(std::filesystem::path dataDirectory) : directory_(std::move(dataDirectory)) {
  // What a kill while the id was being stored left. No lock says which game keeps the id (two on
  // one directory share the log), so only temporaries whose writer has ended go.
  DataFile::RemoveTemporariesOfEndedWriters(directory_ / kUserIdFile);
}

std::string DesktopAnalytics::UserId() {
  std::lock_guard lock(mutex_);
  return UserIdLocked();
}

std::string DesktopAnalytics::UserIdLocked() {
  if (!userId_.empty()) return userId_;
  const std::filesystem::path file = directory_ / kUserIdFile;
  const DataFile::Contents stored = DataFile::Read(file);
  if (stored.state == DataFile::State::Read) {
    const std::string line = stored.text.substr(0, stored.text.find('\n'));
    if (IsInstallationId(line)) return userId_ = line;
    if (!line.empty() || stored.text.size() > 1)
      Log::Warning("analytics: " + file.string() + " holds no installation id; a new one replaces it");
  }
  userId_ = NewInstallationId();
  // Written whole or not at all, so a crash never leaves half an id.
  std::string why;
  if (!DataFile::Write(file, userId_ + "\n", &why))
    Log::Warning("analytics: the installation id is not stored: " + why);
  return userId_;
}

void DesktopAnalytics::Append(const std::string& line) {
  std::lock_guard lock(appendMutex_);
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  const std::filesystem::path path = LogPath();
  std::string error;
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
  } else {
    // A last line without its newline was cut short: this event starts a line of its own.
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
      last = '\n';
    const std::string text = (last == '\n' ? "" : "\n") + line + "\n";
    // One write, so that lines of two writers never interleave; a short write is a refusal (the
    // rest would land after another writer's line).
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      error = std::strerror(errno);
    } else if (static_cast<std::size_t>(n) != text.size()) {
      error = "only " + std::to_string(n) + " of " + std::to_string(text.size()) + " bytes written";
    }
    if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  }
  if (!error.empty()) {
    if (lostEvents_++ == 0)
      Log::Warning("analytics: an event is not written to " + path.string() + " (" + error +
                   "); events are lost until the disk takes them again");
    return;
  }
  if (lostEvents_ > 0) {
    Log::Warning(fmt::format("analytics: {} writes again; {} events were lost", path.string(), lostEvents_));
    lostEvents_ = 0;
  }
}

void DesktopAnalytics::SetUserConsent(bool given) {
  {
    std::lock_guard lock(mutex_);
    consentSpecified_ = true;
    consentGiven_ = given;
  }
  Append(Dump({{"time", UtcNow()}, {"event", "consent"}, {"granted", given}}));
}

void DesktopAnalytics::Init(std::string_view devKey, bool debug) {
  const std::string user = UserId();  // made before the start, so a refused start still has one
  {
    std::lock_guard lock(mutex_);
    if (!consentSpecified_ || !consentGiven_) {
      Log::Warning(consentSpecified_ ? "analytics: not started, the user refused consent"
                                     : "analytics: not started, no consent was given");
      return;
    }
    started_ = true;
    debug_ = debug;
  }
  if (devKey.empty()) Log::Warning("analytics: started without a developer key");
  Append(Dump({{"time", UtcNow()},
               {"event", "start"},
               {"user", user},
               {"devKey", devKey.empty() ? "missing" : "set"},
               {"debug", debug}}));
}

bool DesktopAnalytics::Ready(std::string_view what) {
  std::lock_guard lock(mutex_);
  if (started_) return true;
  Log::Warning("analytics: " + std::string(what) + " dropped, the SDK has not started");
  return false;
}

void DesktopAnalytics::LogRichEvent(std::string_view eventName, int count, const JavaValue& keys,
                                    const JavaValue& values) {
  if (!Ready(eventName)) return;
  const JavaStringArray& k = keys.AsStringArray();
  const JavaStringArray& v = values.AsStringArray();
  const std::size_t pairs = std::min(k.size(), v.size());
  if (static_cast<std::size_t>(count) != k.size() || k.size() != v.size())
    Log::Warning(
        fmt::format("analytics: {} has {} keys and {} values for a count of {}", eventName, k.size(), v.size(), count));
  nlohmann::json params = nlohmann::json::object();
  for (std::size_t i = 0; i < pairs; ++i)
    if (k[i]) params[*k[i]] = Json(v[i]);
  Append(
      Dump({{"time", UtcNow()}, {"event", std::string(eventName)}, {"user", UserId()}, {"params", std::move(params)}}));
  if (debug_) Log::Info("analytics: " + std::string(eventName));
}

void DesktopAnalytics::LogPurchase(std::string_view publicKey, std::string_view signature,
                                   std::string_view purchaseData, std::string_view currency, std::string_view price) {
  if (!Ready("purchase")) return;
  Append(Dump({{"time", UtcNow()},
               {"event", "purchase"},
               {"user", UserId()},
               {"currency", std::string(currency)},
               {"price", std::string(price)},
               {"purchaseData", std::string(purchaseData)},
               {"signed", !signature.empty() && !publicKey.empty()}}));
}

}  // namespace engine
