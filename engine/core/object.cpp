/*
 * Numbers objects from 1 upward and ties each to a shared anchor, whose pointer the destructor
 * clears so references read null.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::int64_t> nextInstanceId{1};
}

Object::Object(std::string name)
    : name_(std::move(name)),
      instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      anchor_(std::make_shared<detail::Anchor>()) {
  anchor_->object = this;
}

Object::~Object() { anchor_->object = nullptr; }

}  // namespace engine
