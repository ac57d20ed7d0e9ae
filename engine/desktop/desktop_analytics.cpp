#include "engine/desktop/desktop_analytics.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "engine/core/log.h"
#include "engine/prefs/atomic_file.h"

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

}  // namespace

DesktopAnalytics::DesktopAnalytics(std::filesystem::path dataDirectory) : directory_(std::move(dataDirectory)) {}

std::string DesktopAnalytics::UserId() {
  std::lock_guard lock(mutex_);
  if (!userId_.empty()) return userId_;
  const std::filesystem::path file = directory_ / kUserIdFile;
  {
    std::ifstream in(file);
    std::getline(in, userId_);
  }
  if (!userId_.empty()) return userId_;
  userId_ = NewInstallationId();
  // Written whole or not at all, so a crash never leaves half an id.
  std::string why;
  if (!WriteFileAtomically(file, userId_ + "\n", &why))
    Log::Warning("analytics: the installation id is not stored: " + why);
  return userId_;
}

void DesktopAnalytics::Append(const std::string& line) {
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  // One write per line in append mode: lines of concurrent writers never interleave.
  std::FILE* f = std::fopen(LogPath().c_str(), "a");
  const std::string text = line + "\n";
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size())
    Log::Warning("analytics: cannot write " + LogPath().string());
  if (f) std::fclose(f);
}

void DesktopAnalytics::SetUserConsent(bool given) {
  {
    std::lock_guard lock(mutex_);
    consentSpecified_ = true;
    consentGiven_ = given;
  }
  Append(nlohmann::json{{"time", UtcNow()}, {"event", "consent"}, {"granted", given}}.dump());
}

void DesktopAnalytics::Init(std::string_view devKey, bool debug) {
  const std::string user = UserId();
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
  Append(nlohmann::json{{"time", UtcNow()},
                        {"event", "start"},
                        {"user", user},
                        {"devKey", devKey.empty() ? "missing" : "set"},
                        {"debug", debug}}
             .dump());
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
  Append(nlohmann::json{
      {"time", UtcNow()}, {"event", std::string(eventName)}, {"user", UserId()}, {"params", std::move(params)}}
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (debug_) Log::Info("analytics: " + std::string(eventName));
}

void DesktopAnalytics::LogPurchase(std::string_view publicKey, std::string_view signature,
                                   std::string_view purchaseData, std::string_view currency, std::string_view price) {
  if (!Ready("purchase")) return;
  Append(nlohmann::json{{"time", UtcNow()},
                        {"event", "purchase"},
                        {"user", UserId()},
                        {"currency", std::string(currency)},
                        {"price", std::string(price)},
                        {"purchaseData", std::string(purchaseData)},
                        {"signed", !signature.empty() && !publicKey.empty()}}
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace engine
