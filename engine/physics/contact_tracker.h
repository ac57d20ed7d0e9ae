#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The pairs of colliders whose contact has been reported, and the diff of one step's touching pairs
// against them. Colliders are known by small integer slots; a pair's key is order-independent and
// sorts by the lower slot, then the higher, which is the order reports are delivered in.
//
// Entries live in a sorted vector. During a step's delivery an entry is PendingEnter (found this
// step, enter not yet delivered) or PendingExit (gone this step, exit not yet delivered); removing a
// collider at any moment ends exactly the entries whose enter was delivered and whose exit was not.
class ContactTracker {
 public:
  enum class State : std::uint8_t { Reported, PendingEnter, PendingExit };
  struct Entry {
    std::uint64_t key;
    State state;
    bool trigger;
  };
  struct Touch {
    std::uint64_t key;
    bool trigger;
  };
  struct Event {
    std::uint64_t key;
    bool enter;
    bool trigger;
  };

  static std::uint64_t Key(int a, int b) {
    const auto lo = static_cast<std::uint32_t>(a < b ? a : b);
    const auto hi = static_cast<std::uint32_t>(a < b ? b : a);
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
  }
  static int Low(std::uint64_t key) { return static_cast<int>(key >> 32); }
  static int High(std::uint64_t key) { return static_cast<int>(key & 0xffffffffu); }

  // Starts a step's reports. `touching` holds this step's touching pairs, sorted by key and unique;
  // pairs left out of it because nothing about them could have changed are kept when
  // `carried(key)` says so. Appends the step's enters and exits, in key order, to `events`.
  template <class Carried>
  void Begin(const std::vector<Touch>& touching, Carried&& carried, std::vector<Event>& events) {
    next_.clear();
    std::size_t i = 0, j = 0;
    while (i < entries_.size() || j < touching.size()) {
      if (j == touching.size() || (i < entries_.size() && entries_[i].key < touching[j].key)) {
        const Entry& e = entries_[i++];
        if (carried(e.key)) {
          next_.push_back({e.key, State::Reported, e.trigger});
        } else {
          next_.push_back({e.key, State::PendingExit, e.trigger});
          events.push_back({e.key, false, e.trigger});
        }
      } else if (i == entries_.size() || touching[j].key < entries_[i].key) {
        const Touch& t = touching[j++];
        next_.push_back({t.key, State::PendingEnter, t.trigger});
        events.push_back({t.key, true, t.trigger});
      } else {
        next_.push_back({entries_[i].key, State::Reported, entries_[i].trigger});
        ++i;
        ++j;
      }
    }
    entries_.swap(next_);
  }

  // PendingEnter -> Reported; false when the pair is no longer pending (a collider left meanwhile).
  bool TakeEnter(std::uint64_t key);
  // Removes a PendingExit entry; false when it is gone already.
  bool TakeExit(std::uint64_t key);
  // Drops an entry without a report (an enter that is not delivered).
  void Forget(std::uint64_t key);
  bool IsReported(std::uint64_t key) const;

  // Removes every entry of `slot`; appends those owed an exit (enter delivered, exit not yet) to
  // `exits`, in key order.
  void RemoveSlot(int slot, std::vector<Entry>& exits);

  std::size_t Size() const { return entries_.size(); }
  std::size_t ReportedCount() const;
  const std::vector<Entry>& Entries() const { return entries_; }
  // Room for `pairs` touching pairs at once.
  void Reserve(std::size_t pairs) {
    entries_.reserve(pairs);
    next_.reserve(pairs);
  }

 private:
  Entry* FindEntry(std::uint64_t key);
  const Entry* FindEntry(std::uint64_t key) const;

  std::vector<Entry> entries_;
  std::vector<Entry> next_;
};

}  // namespace engine
