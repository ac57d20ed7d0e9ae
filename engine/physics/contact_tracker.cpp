#include "engine/physics/contact_tracker.h"

#include <algorithm>

namespace engine {

ContactTracker::Entry* ContactTracker::FindEntry(std::uint64_t key) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, std::uint64_t k) { return e.key < k; });
  return it != entries_.end() && it->key == key ? &*it : nullptr;
}

const ContactTracker::Entry* ContactTracker::FindEntry(std::uint64_t key) const {
  return const_cast<ContactTracker*>(this)->FindEntry(key);
}

bool ContactTracker::TakeEnter(std::uint64_t key) {
  Entry* e = FindEntry(key);
  if (!e || e->state != State::PendingEnter) return false;
  e->state = State::Reported;
  return true;
}

bool ContactTracker::TakeExit(std::uint64_t key) {
  Entry* e = FindEntry(key);
  if (!e || e->state != State::PendingExit) return false;
  entries_.erase(entries_.begin() + (e - entries_.data()));
  return true;
}

void ContactTracker::Forget(std::uint64_t key) {
  if (Entry* e = FindEntry(key)) entries_.erase(entries_.begin() + (e - entries_.data()));
}

bool ContactTracker::IsReported(std::uint64_t key) const {
  const Entry* e = FindEntry(key);
  return e && e->state == State::Reported;
}

void ContactTracker::RemoveSlot(int slot, std::vector<Entry>& exits) {
  auto out = entries_.begin();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (Low(it->key) == slot || High(it->key) == slot) {
      if (it->state != State::PendingEnter) exits.push_back(*it);
      continue;
    }
    *out++ = *it;
  }
  entries_.erase(out, entries_.end());
}

std::size_t ContactTracker::ReportedCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.state == State::Reported; }));
}

}  // namespace engine
