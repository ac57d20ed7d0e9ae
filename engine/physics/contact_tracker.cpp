#include "engine/physics/contact_tracker.h"

#include <algorithm>

namespace engine {

// Looked up through the shorter of the two slots' lists: a bar's pair with the floor is found among
// the bar's few pairs, not the floor's hundreds.
int ContactTracker::Find(std::uint64_t key) const {
  const auto lo = static_cast<std::size_t>(Low(key)), hi = static_cast<std::size_t>(High(key));
  if (hi >= bySlot_.size()) return -1;
  const std::vector<int>& a = bySlot_[lo];
  const std::vector<int>& b = bySlot_[hi];
  for (int i : a.size() <= b.size() ? a : b)
    if (pool_[static_cast<std::size_t>(i)].key == key) return i;
  return -1;
}

void ContactTracker::Insert(const Entry& e) {
  int index;
  if (free_.empty()) {
    index = static_cast<int>(pool_.size());
    pool_.push_back(e);
  } else {
    index = free_.back();
    free_.pop_back();
    pool_[static_cast<std::size_t>(index)] = e;
  }
  const auto hi = static_cast<std::size_t>(High(e.key));
  if (hi >= bySlot_.size()) bySlot_.resize(hi + 1);
  bySlot_[static_cast<std::size_t>(Low(e.key))].push_back(index);
  bySlot_[hi].push_back(index);
}

void ContactTracker::Unlist(int slot, int index) {
  std::vector<int>& list = bySlot_[static_cast<std::size_t>(slot)];
  const auto it = std::find(list.begin(), list.end(), index);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

void ContactTracker::Erase(int index) {
  Entry& e = pool_[static_cast<std::size_t>(index)];
  Unlist(Low(e.key), index);
  Unlist(High(e.key), index);
  e = {kFree, State::Reported, false, 0};
  free_.push_back(index);
}

void ContactTracker::Touch(std::uint64_t key, bool trigger, const void* detail, std::vector<Event>& events) {
  if (const int e = Find(key); e >= 0) {
    pool_[static_cast<std::size_t>(e)].seen = step_;
    return;
  }
  Insert({key, State::PendingEnter, trigger, step_});
  events.push_back({key, true, trigger, detail});
}

void ContactTracker::EndStep(std::vector<Event>& events) {
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.key < b.key; });
}

bool ContactTracker::TakeEnter(std::uint64_t key) {
  const int e = Find(key);
  if (e < 0 || pool_[static_cast<std::size_t>(e)].state != State::PendingEnter) return false;
  pool_[static_cast<std::size_t>(e)].state = State::Reported;
  return true;
}

bool ContactTracker::TakeExit(std::uint64_t key) {
  const int e = Find(key);
  if (e < 0 || pool_[static_cast<std::size_t>(e)].state != State::PendingExit) return false;
  Erase(e);
  return true;
}

void ContactTracker::Forget(std::uint64_t key) {
  if (const int e = Find(key); e >= 0) Erase(e);
}

bool ContactTracker::IsReported(std::uint64_t key) const {
  const int e = Find(key);
  return e >= 0 && pool_[static_cast<std::size_t>(e)].state == State::Reported;
}

void ContactTracker::RemoveSlot(int slot, std::vector<Entry>& exits) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= bySlot_.size()) return;
  const std::size_t first = exits.size();
  scratch_.assign(bySlot_[static_cast<std::size_t>(slot)].begin(), bySlot_[static_cast<std::size_t>(slot)].end());
  for (int index : scratch_) {
    const Entry& e = pool_[static_cast<std::size_t>(index)];
    if (e.state != State::PendingEnter) exits.push_back(e);
    Erase(index);
  }
  std::sort(exits.begin() + static_cast<std::ptrdiff_t>(first), exits.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

std::size_t ContactTracker::ReportedCount() const {
  return static_cast<std::size_t>(std::count_if(
      pool_.begin(), pool_.end(), [](const Entry& e) { return e.key != kFree && e.state == State::Reported; }));
}

}  // namespace engine
