#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

// The platform log. Messages always reach the sink; the development-build switch is for callers that
// log only in development builds.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view message, const Object* context)>;

  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
  static void Info(std::string_view message, const Object* context = nullptr) {
    Write(LogLevel::Info, message, context);
  }
  static void Warning(std::string_view message, const Object* context = nullptr) {
    Write(LogLevel::Warning, message, context);
  }
  static void Error(std::string_view message, const Object* context = nullptr) {
    Write(LogLevel::Error, message, context);
  }
  template <class... A>
  static void Format(LogLevel level, fmt::format_string<A...> f, A&&... args) {
    Write(level, fmt::format(f, std::forward<A>(args)...));
  }

  // Replaces where messages go; an empty sink restores the default (standard error).
  static void SetSink(Sink sink);

  // The development-build flag: on in development builds, off in release builds.
  static bool IsDevelopmentBuild();
  static void SetDevelopmentBuild(bool on);
};

// Collects every message while it lives; for tests.
class ScopedLogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string message;
  };
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  const std::vector<Entry>& Entries() const { return entries_; }
  // Number of messages that contain `text`.
  int Count(std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

// Keeps the first `most` error messages written while it lives, whatever the sink says or drops: for
// a caller that must say why something it ran could not work.
class ScopedErrorRecord {
 public:
  explicit ScopedErrorRecord(std::size_t most = 32);
  ~ScopedErrorRecord();
  ScopedErrorRecord(const ScopedErrorRecord&) = delete;
  ScopedErrorRecord& operator=(const ScopedErrorRecord&) = delete;

  std::vector<std::string> Errors() const;

 private:
  friend class Log;
  std::size_t most_;
  std::vector<std::string> errors_;
};

}  // namespace engine
