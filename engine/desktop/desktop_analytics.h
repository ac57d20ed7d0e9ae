#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/java/java_value.h"

namespace engine {

// The install-attribution SDK on a desktop. What the game reports is written, one JSON object a
// line, to "analytics.jsonl" in the data directory, each with the time and an id of this
// installation that persists ("analytics_user_id" beside it). Like the SDK it stands for, it starts
// only after consent was given and then Init was called; events before that are dropped (logged).
// The developer key is checked for presence only: it is never logged nor written.
//
// The log keeps whole lines: each event is one write in append mode (so the lines of two games on
// one data directory never interleave), and when the last line of the file has no newline (a write
// cut short by a full disk or a kill) the next event starts with one, so the torn piece stays a line
// of its own and never swallows the event. A disk that refuses is said once while it goes on
// refusing. An installation id that is not one the game could have made is replaced.
class DesktopAnalytics {
 public:
  static constexpr const char* kLogFile = "analytics.jsonl";
  static constexpr const char* kUserIdFile = "analytics_user_id";

  explicit DesktopAnalytics(std::filesystem::path dataDirectory);

  void SetUserConsent(bool given);
  void Init(std::string_view devKey, bool debug);
  // keys[i] and values[i] are one parameter; both may be null (no parameters).
  void LogRichEvent(std::string_view eventName, int count, const JavaValue& keys, const JavaValue& values);
  void LogPurchase(std::string_view publicKey, std::string_view signature, std::string_view purchaseData,
                   std::string_view currency, std::string_view price);
  // Made and stored on first use.
  std::string UserId();

  bool IsStarted() const { return started_; }
  std::filesystem::path LogPath() const { return directory_ / kLogFile; }

 private:
  void Append(const std::string& line);
  bool Ready(std::string_view what);
  std::string UserIdLocked();

  std::filesystem::path directory_;
  std::mutex mutex_;  // the plugin's Java classes may call from their own threads
  std::string userId_;
  bool consentSpecified_ = false;
  bool consentGiven_ = false;
  bool started_ = false;
  bool debug_ = false;
  std::mutex appendMutex_;
  int lostEvents_ = 0;  // since the disk last took a line; guarded by appendMutex_
};

}  // namespace engine
