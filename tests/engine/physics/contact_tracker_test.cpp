// The contact tracker against a plain set of pairs, over many random steps: each step touches some
// pairs and looks at some colliders; colliders go now and then.
#include "engine/physics/contact_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace engine::test {
namespace {

TEST(ContactTrackerTest, KeepsExactlyThePairsTouchedOrNotLookedAt) {
  constexpr int kSlots = 12;
  ContactTracker tracker;
  std::set<std::uint64_t> held;  // what the tracker must hold after each step's delivery
  std::mt19937 random(7);
  const auto pick = [&] { return static_cast<int>(random() % kSlots); };
  std::vector<ContactTracker::Event> events;
  for (int step = 0; step < 2000; ++step) {
    std::set<int> looked;
    for (int i = 0; i < 3; ++i) looked.insert(pick());
    // Pairs are found touching only where a side is looked at, as the world finds them.
    std::set<std::uint64_t> touching;
    for (int i = 0; i < 6; ++i) {
      const int a = *std::next(looked.begin(), static_cast<long>(random() % looked.size())), b = pick();
      if (a != b) touching.insert(ContactTracker::Key(a, b));
    }
    std::vector<std::uint64_t> enters, exits;
    for (std::uint64_t k : touching)
      if (!held.count(k)) enters.push_back(k);
    for (std::uint64_t k : held)
      if (!touching.count(k) && (looked.count(ContactTracker::Low(k)) || looked.count(ContactTracker::High(k))))
        exits.push_back(k);

    events.clear();
    tracker.BeginStep();
    for (std::uint64_t k : touching) tracker.Touch(k, false, nullptr, events);
    for (int s : looked)
      tracker.Look(
          s, [](const ContactTracker::Entry&) { return true; }, events);
    ContactTracker::EndStep(events);
    std::vector<std::uint64_t> expected;
    std::merge(enters.begin(), enters.end(), exits.begin(), exits.end(), std::back_inserter(expected));
    ASSERT_EQ(events.size(), expected.size()) << "step " << step;
    for (std::size_t i = 0; i < events.size(); ++i) {
      ASSERT_EQ(events[i].key, expected[i]) << "step " << step;  // in key order
      ASSERT_EQ(events[i].enter, !held.count(events[i].key));
      ASSERT_TRUE(events[i].enter ? tracker.TakeEnter(events[i].key) : tracker.TakeExit(events[i].key));
    }
    for (std::uint64_t k : enters) held.insert(k);
    for (std::uint64_t k : exits) held.erase(k);

    if (step % 7 == 0) {
      const int gone = pick();
      std::vector<ContactTracker::Entry> ended;
      tracker.RemoveSlot(gone, ended);
      std::vector<std::uint64_t> endedKeys, expectedKeys;
      for (const ContactTracker::Entry& e : ended) endedKeys.push_back(e.key);
      for (std::uint64_t k : held)
        if (ContactTracker::Low(k) == gone || ContactTracker::High(k) == gone) expectedKeys.push_back(k);
      ASSERT_EQ(endedKeys, expectedKeys) << "step " << step;
      for (std::uint64_t k : expectedKeys) held.erase(k);
    }
    ASSERT_EQ(tracker.Size(), held.size()) << "step " << step;
    ASSERT_EQ(tracker.ReportedCount(), held.size());
    for (std::uint64_t k : held) ASSERT_TRUE(tracker.IsReported(k));
  }
}

}  // namespace
}  // namespace engine::test
