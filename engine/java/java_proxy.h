#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "engine/java/java_value.h"

namespace engine {

// An object that implements the plugin's callback interface: the plugin calls one of its
// `OnCallback` forms, and the values of that form arrive here in parameter order. The plugin may
// call it from any thread, any number of times, for as long as it keeps it.
class JavaProxy {
 public:
  JavaProxy() : id_(nextId_.fetch_add(1, std::memory_order_relaxed)) {}
  virtual ~JavaProxy() = default;
  JavaProxy(const JavaProxy&) = delete;
  JavaProxy& operator=(const JavaProxy&) = delete;

  virtual void OnCallback(std::span<const JavaValue> args) = 0;

  // A number for logs and recorded calls, unique in the process.
  std::uint64_t Id() const { return id_; }

 private:
  inline static std::atomic<std::uint64_t> nextId_{1};
  std::uint64_t id_;
};

}  // namespace engine
