/*
 * Remembers which pairs of collider slots are in contact and how far each has been reported. A
 * pair is one node, threaded into two doubly linked lists, one per slot, so finding a pair or
 * removing a slot need not scan every pair. Touch adds a pair as PendingEnter and emits an event;
 * TakeEnter then marks it Reported, and TakeExit erases it once it is PendingExit. Links are
 * indices into nodes_, so they survive the vector's growth and freed nodes can be reused.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>

namespace engine {

// Looked up through the shorter of the two slots' lists: a bar's pair with the floor is found among
// the bar's few pairs, not the floor's hundreds.
int ContactTracker::Find(std::uint64_t key) const {
  const int lo = Low(key), hi = High(key);
  // Testing hi alone is enough because Insert sizes lists_ by the high slot.
  if (static_cast<std::size_t>(hi) >= lists_.size()) return -1;
  const int slot = lists_[static_cast<std::size_t>(lo)].count <= lists_[static_cast<std::size_t>(hi)].count ? lo : hi;
  for (int i = lists_[static_cast<std::size_t>(slot)].head; i >= 0;) {
    const Node& n = nodes_[static_cast<std::size_t>(i)];
    if (n.entry.key == key) return i;
    // A node has two sets of links; Side picks the one that belongs to the slot being walked.
    i = n.next[Side(n, slot)];
  }
  return -1;
}

void ContactTracker::Insert(const Entry& e) {
  int index;
  if (free_.empty()) {
    index = static_cast<int>(nodes_.size());
    nodes_.push_back({});
  } else {
    index = free_.back();
    free_.pop_back();
  }
  nodes_[static_cast<std::size_t>(index)].entry = e;
  const auto hi = static_cast<std::size_t>(High(e.key));
  // Must come before Link, which indexes lists_ without a check.
  if (hi >= lists_.size()) lists_.resize(hi + 1);
  Link(index, Low(e.key));
  Link(index, High(e.key));
}

void ContactTracker::Link(int index, int slot) {
  Node& n = nodes_[static_cast<std::size_t>(index)];
  SlotList& list = lists_[static_cast<std::size_t>(slot)];
  const int side = Side(n, slot);
  n.prev[side] = -1;
  // The node goes in at the front: linking 9 into 7, 3 gives 9, 7, 3.
  n.next[side] = list.head;
  if (list.head >= 0) {
    Node& head = nodes_[static_cast<std::size_t>(list.head)];
    head.prev[Side(head, slot)] = index;
  }
  list.head = index;
  ++list.count;
}

void ContactTracker::Unlink(int index, int slot) {
  const Node& n = nodes_[static_cast<std::size_t>(index)];
  SlotList& list = lists_[static_cast<std::size_t>(slot)];
  const int side = Side(n, slot);
  // No predecessor means the node is the head, so the list itself has to move on.
  if (n.prev[side] >= 0) {
    Node& prev = nodes_[static_cast<std::size_t>(n.prev[side])];
    prev.next[Side(prev, slot)] = n.next[side];
  } else {
    list.head = n.next[side];
  }
  if (n.next[side] >= 0) {
    Node& next = nodes_[static_cast<std::size_t>(n.next[side])];
    next.prev[Side(next, slot)] = n.prev[side];
  }
  --list.count;
}

void ContactTracker::Erase(int index) {
  Node& n = nodes_[static_cast<std::size_t>(index)];
  // Both unlinks need the key to find the slots and sides, so it is overwritten only afterwards.
  Unlink(index, Low(n.entry.key));
  Unlink(index, High(n.entry.key));
  n.entry = {kFree, State::Reported, false, 0};
  free_.push_back(index);
}

void ContactTracker::Touch(std::uint64_t key, bool trigger, const void* detail, std::vector<Event>& events) {
  // A pair already known only has its step refreshed; the first touch alone yields an event.
  if (const int e = Find(key); e >= 0) {
    nodes_[static_cast<std::size_t>(e)].entry.seen = step_;
    return;
  }
  Insert({key, State::PendingEnter, trigger, step_});
  events.push_back({key, true, trigger, detail});
}

void ContactTracker::EndStep(std::vector<Event>& events) {
  // Ordering by key makes the result independent of the order in which pairs were touched.
  std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.key < b.key; });
}

bool ContactTracker::TakeEnter(std::uint64_t key) {
  const int e = Find(key);
  // The state change below lets this succeed only once per pair.
  if (e < 0 || nodes_[static_cast<std::size_t>(e)].entry.state != State::PendingEnter) return false;
  nodes_[static_cast<std::size_t>(e)].entry.state = State::Reported;
  return true;
}

bool ContactTracker::TakeExit(std::uint64_t key) {
  const int e = Find(key);
  if (e < 0 || nodes_[static_cast<std::size_t>(e)].entry.state != State::PendingExit) return false;
  Erase(e);
  return true;
}

void ContactTracker::Forget(std::uint64_t key) {
  // Drops the pair without producing an exit.
  if (const int e = Find(key); e >= 0) Erase(e);
}

bool ContactTracker::IsReported(std::uint64_t key) const {
  const int e = Find(key);
  return e >= 0 && nodes_[static_cast<std::size_t>(e)].entry.state == State::Reported;
}

void ContactTracker::RemoveSlot(int slot, std::vector<Entry>& exits) {
  // Entries the caller already had in exits keep their place; only those added here are sorted.
  const std::size_t first = exits.size();
  Walk(slot, [&](int i) {
    const Entry& e = nodes_[static_cast<std::size_t>(i)].entry;
    // A pair still waiting for its enter was never reported, so no exit is owed for it.
    if (e.state != State::PendingEnter) exits.push_back(e);
    Erase(i);
  });
  std::sort(exits.begin() + static_cast<std::ptrdiff_t>(first), exits.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

std::size_t ContactTracker::ReportedCount() const {
  return static_cast<std::size_t>(std::count_if(nodes_.begin(), nodes_.end(), [](const Node& n) {
    // Freed nodes stay in nodes_ with state Reported, so the key has to rule them out.
    return n.entry.key != kFree && n.entry.state == State::Reported;
  }));
}

}  // namespace engine
