#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/delegate.h"

namespace engine {

// An ordered list of delegates. Raising calls a snapshot of the subscribers in subscription order:
// subscribers added or removed by a callback take part from the next raise on. Raising allocates
// nothing; the list is copied only when it changes while a raise holds it. Subscribers whose engine
// object was destroyed are skipped, and dropped at the next Add.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  void Add(Handler h) {
    Detach();
    std::erase_if(*list_, [](const Handler& d) { return d.TargetDestroyed(); });
    list_->push_back(std::move(h));
  }
  // Removes the most recently added entry equal to h; absent entries are ignored.
  bool Remove(const Handler& h) {
    if (!list_) return false;
    auto it = std::find(list_->rbegin(), list_->rend(), h);
    if (it == list_->rend()) return false;
    auto index = static_cast<std::size_t>(std::distance(it, list_->rend()) - 1);
    Detach();
    list_->erase(list_->begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  }
  bool Contains(const Handler& h) const { return list_ && std::find(list_->begin(), list_->end(), h) != list_->end(); }
  std::size_t Count() const { return list_ ? list_->size() : 0; }
  void Clear() { list_.reset(); }

  Event& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  Event& operator-=(const Handler& h) {
    Remove(h);
    return *this;
  }

  template <class... A>
  void Raise(A&&... args) const {
    std::shared_ptr<std::vector<Handler>> snapshot = list_;
    if (!snapshot) return;
    for (const Handler& h : *snapshot) h(args...);
  }
  template <class... A>
  void operator()(A&&... args) const {
    Raise(std::forward<A>(args)...);
  }

 private:
  void Detach() {
    if (!list_) {
      list_ = std::make_shared<std::vector<Handler>>();
    } else if (list_.use_count() > 1) {
      list_ = std::make_shared<std::vector<Handler>>(*list_);
    }
  }

  std::shared_ptr<std::vector<Handler>> list_;
};

}  // namespace engine
