/*
 * Routes each log message to one installed sink, or to standard error when there is none, and
 * copies errors into the live error records. A single process-wide state holds the sink and the
 * records, and its mutex serialises writing, sink changes and record registration. Captures work
 * by installing themselves as the sink, while records register beside it and so work with whatever
 * sink is set.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/object.h"

namespace engine {

namespace {

struct LogState {
  std::mutex mutex;
  Log::Sink sink;
  std::vector<ScopedErrorRecord*> records;
#ifdef INGOT_DEVELOPMENT_BUILD
  bool development = true;
#else
  bool development = false;
#endif
};

LogState& State() {
  // Built on first use, so logging from another static's initializer finds it ready.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Done before the sink's early return, so records fill either way. With most_ at 2, a third
  // error is not kept.
  if (level == LogLevel::Error)
    for (ScopedErrorRecord* record : s.records)
      if (record->errors_.size() < record->most_) record->errors_.emplace_back(message);
  if (s.sink) {
    // Runs with the mutex held, so a sink must not log or call SetSink itself.
    s.sink(level, message, context);
    return;
  }
  if (context) {
    // A string_view need not end in a null, hence the explicit length.
    std::fprintf(stderr, "%s%.*s (%s)\n", Prefix(level), static_cast<int>(message.size()), message.data(),
                 context->Name().c_str());
  } else {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
  }
}

void Log::SetSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

bool Log::IsDevelopmentBuild() { return State().development; }
void Log::SetDevelopmentBuild(bool on) { State().development = on; }

ScopedLogCapture::ScopedLogCapture() {
  Log::SetSink([this](LogLevel level, std::string_view message, const Object*) {
    entries_.push_back({level, std::string(message)});
  });
}

ScopedLogCapture::~ScopedLogCapture() { Log::SetSink({}); }

ScopedErrorRecord::ScopedErrorRecord(std::size_t most) : most_(most) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.records.push_back(this);
}

ScopedErrorRecord::~ScopedErrorRecord() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Erases by address, so records may end in any order.
  s.records.erase(std::remove(s.records.begin(), s.records.end(), this), s.records.end());
}

std::vector<std::string> ScopedErrorRecord::Errors() const {
  // Copies under the lock, since another thread's Write may be appending.
  std::lock_guard lock(State().mutex);
  return errors_;
}

int ScopedLogCapture::Count(std::string_view text) const {
  int n = 0;
  // A message counts once, however often it contains the text.
  for (const Entry& e : entries_) n += e.message.find(text) != std::string::npos ? 1 : 0;
  return n;
}

int ScopedLogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const Entry& e : entries_) n += e.level == level ? 1 : 0;
  return n;
}

}  // namespace engine
