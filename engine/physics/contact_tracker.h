#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The pairs of colliders whose contact has been reported, and the diff of one step's touching pairs
// against them. Colliders are known by small integer slots; a pair's key is order-independent and
// sorts by the lower slot, then the higher, which is the order reports are delivered in.
//
// Each collider keeps the list of its pairs, so a step looks only at the pairs it was told may have
// changed, and finding or ending a collider's pairs costs what that collider touches, however many
// pairs the world holds. During a step's delivery an entry is PendingEnter (found this step, enter
// not yet delivered) or PendingExit (gone this step, exit not yet delivered); removing a collider at
// any moment ends exactly the entries whose enter was delivered and whose exit was not.
class ContactTracker {
 public:
  enum class State : std::uint8_t { Reported, PendingEnter, PendingExit };
  struct Entry {
    std::uint64_t key;
    State state;
    bool trigger;
    std::uint32_t seen;  // the last step that found it touching or looked at it
  };
  struct Event {
    std::uint64_t key;
    bool enter;
    bool trigger;
    const void* detail;  // an enter's: what Touch was given with it
  };

  static std::uint64_t Key(int a, int b) {
    const auto lo = static_cast<std::uint32_t>(a < b ? a : b);
    const auto hi = static_cast<std::uint32_t>(a < b ? b : a);
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
  }
  static int Low(std::uint64_t key) { return static_cast<int>(key >> 32); }
  static int High(std::uint64_t key) { return static_cast<int>(key & 0xffffffffu); }

  // A step's diff, in three parts: BeginStep, then Touch for every pair found touching among the
  // pairs looked at, then Look at the entries of those pairs (an entry not touched ends). Entries not
  // looked at carry over untouched. Events go onto `events`; EndStep puts them in key order.
  void BeginStep() { ++step_; }
  // `key` touches: an enter (with `detail`) unless it is an entry already.
  void Touch(std::uint64_t key, bool trigger, const void* detail, std::vector<Event>& events);
  // Every entry of `slot` for which `looked(entry)` holds: an exit unless touched this step.
  template <class Looked>
  void Look(int slot, Looked&& looked, std::vector<Event>& events) {
    Walk(slot, [&](int i) {
      Entry& e = nodes_[static_cast<std::size_t>(i)].entry;
      if (e.seen == step_ || !looked(static_cast<const Entry&>(e))) return;
      e.seen = step_;
      e.state = State::PendingExit;
      events.push_back({e.key, false, e.trigger, nullptr});
    });
  }
  static void EndStep(std::vector<Event>& events);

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
  // Calls `f(const Entry&)` for each entry of `slot`, in no particular order; `f` must not change
  // the tracker.
  template <class F>
  void ForEachOf(int slot, F&& f) const {
    Walk(slot, [&](int i) { f(static_cast<const Entry&>(nodes_[static_cast<std::size_t>(i)].entry)); });
  }

  std::size_t Size() const { return nodes_.size() - free_.size(); }
  std::size_t ReportedCount() const;
  // Room for `pairs` touching pairs at once among `slots` colliders.
  void Reserve(std::size_t pairs, std::size_t slots) {
    nodes_.reserve(pairs);
    free_.reserve(pairs);
    if (lists_.size() < slots) lists_.resize(slots);
  }

 private:
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};

  // An entry on the lists of both its slots (side 0: the lower slot's, 1: the higher's). Lists
  // inside the pool keep a running world from allocating once the pool has grown.
  struct Node {
    Entry entry;
    int next[2];
    int prev[2];
  };
  struct SlotList {
    int head = -1;
    int count = 0;
  };
  static int Side(const Node& n, int slot) { return Low(n.entry.key) == slot ? 0 : 1; }

  // Calls `f(index)` for each node of `slot`'s list; `f` may erase that node.
  template <class F>
  void Walk(int slot, F&& f) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= lists_.size()) return;
    for (int i = lists_[static_cast<std::size_t>(slot)].head; i >= 0;) {
      const int next = nodes_[static_cast<std::size_t>(i)].next[Side(nodes_[static_cast<std::size_t>(i)], slot)];
      f(i);
      i = next;
    }
  }
  int Find(std::uint64_t key) const;
  void Insert(const Entry& e);
  void Erase(int index);
  void Link(int index, int slot);
  void Unlink(int index, int slot);

  std::vector<Node> nodes_;  // a free one has key kFree
  std::vector<int> free_;
  std::vector<SlotList> lists_;  // by slot
  std::uint32_t step_ = 0;
};

}  // namespace engine
