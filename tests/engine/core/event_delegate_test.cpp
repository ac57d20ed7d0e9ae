/*
 * Checks when two delegates count as equal and how an event relies on that equality to remove
 * entries, raise over a snapshot and drop subscribers whose component has been destroyed. Plain
 * listeners write to a shared log so that order can be compared, while components in a scene add
 * to a counter so that lifetime can be. The event in the last test is static and outlives the
 * scene, so that test has to empty it before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  void Other(int) {}
};

TEST(DelegateTest, EqualityFollowsObjectAndFunction) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  using D = Delegate<void(int)>;
  EXPECT_EQ(D(&a, &Listener::OnValue), D(&a, &Listener::OnValue));
  EXPECT_NE(D(&a, &Listener::OnValue), D(&b, &Listener::OnValue));
  EXPECT_NE(D(&a, &Listener::OnValue), D(&a, &Listener::Other));
  EXPECT_EQ(D::Bind<&Listener::OnValue>(&a), D::Bind<&Listener::OnValue>(&a));
  EXPECT_NE(D::Bind<&Listener::OnValue>(&a), D::Bind<&Listener::Other>(&a));
  EXPECT_EQ(D::Lambda(&a, 7, [](int) {}), D::Lambda(&a, 7, [](int) {})) << "lambdas compare by owner and key";
  EXPECT_NE(D::Lambda(&a, 7, [](int) {}), D::Lambda(&a, 8, [](int) {}));
  D anonymous([](int) {});
  EXPECT_EQ(anonymous, D(anonymous)) << "an anonymous lambda equals only its copies";
  EXPECT_NE(anonymous, D([](int) {}));
  EXPECT_NE(D::Bind<&Listener::OnValue>(&a).ToString().find("Listener::OnValue"), std::string::npos);
  D empty;
  EXPECT_FALSE(empty);
  empty(3);  // calling an empty delegate does nothing
}

TEST(EventTest, RaisesInSubscriptionOrderAndRemovesTheLatestEqualEntry) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  Event<int> e;
  e.Raise(0);  // no subscribers: nothing happens
  e += {&a, &Listener::OnValue};
  e += {&b, &Listener::OnValue};
  e += {&a, &Listener::OnValue};
  e.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:1"}));
  log.clear();
  // Both a entries are equal, so removal has to choose one: taking the last leaves a, b, while
  // taking the first would leave b, a and fail the check below.
  e -= {&a, &Listener::OnValue};
  e.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2"})) << "the most recently added a went";
  EXPECT_FALSE(e.Remove({&b, &Listener::Other}));
}

TEST(EventTest, ChangesDuringARaiseApplyFromTheNextRaise) {
  std::vector<std::string> log;
  Event<> e;
  Listener b{&log, "b"};
  // The owner is b for both lambdas, so the keys 1 and 2 are what keeps them apart when one is
  // removed during the raise.
  auto bDelegate = Delegate<void()>::Lambda(&b, 1, [&] { log.push_back("b"); });
  auto late = Delegate<void()>::Lambda(&b, 2, [&] { log.push_back("late"); });
  e += Delegate<void()>::Lambda(&log, 1, [&] {
    log.push_back("a");
    e -= bDelegate;
    e += late;
  });
  e += bDelegate;
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})) << "b was in the snapshot; late was not";
  log.clear();
  e.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late"})) << "the second late joins only the third raise";
  // The first raise leaves a, late. The second finds no b to remove and adds late again, which
  // gives a, late, late.
  EXPECT_EQ(e.Count(), 3u);
}

struct IHearing {
  virtual ~IHearing() = default;
  virtual void Hear(int) = 0;
};

// Subscribes to a class-level event in every way there is and never unsubscribes.
class Forgetful : public Component, public IHearing {
 public:
  // One list for all instances, so its entries outlive any single scene.
  static inline Event<int> OnNumber;
  int* calls = nullptr;
  void Hear(int) override { ++*calls; }
  void Subscribe() {
    OnNumber += {this, &Forgetful::Hear};
    OnNumber += Delegate<void(int)>::Bind<&Forgetful::Hear>(this);
    // This pointer leads to the IHearing part, which does not derive from Component, so it covers
    // a subscriber known only through an interface.
    OnNumber += {static_cast<IHearing*>(this), &IHearing::Hear};
    OnNumber += Delegate<void(int)>::Lambda(this, 0, [this](int) { ++*calls; });
  }
};

TEST(EventTest, ADestroyedSubscriberIsSkippedAndDropped) {
  int calls = 0;
  {
    Scene scene;
    for (int i = 0; i < 2; ++i) {
      auto* f = scene.CreateGameObject("Forgetful")->AddComponent<Forgetful>();
      f->calls = &calls;
      f->Subscribe();
    }
    Forgetful::OnNumber.Raise(1);
    // Two components with four subscriptions each give 8 calls; the one left after the destruction
    // adds 4 more, giving 12.
    EXPECT_EQ(calls, 8);
    // Both objects carry this name; the counts hold whichever of them is found.
    scene.Destroy(scene.Find("Forgetful"));
    scene.FlushDestroyed();
    Forgetful::OnNumber.Raise(2);
    EXPECT_EQ(calls, 12) << "only the living one heard it";
  }
  Forgetful::OnNumber.Raise(3);  // the scene and everything in it are gone
  EXPECT_EQ(calls, 12);
  // The next subscription sweeps the dead entries out.
  Forgetful::OnNumber += Delegate<void(int)>::Lambda(&calls, 1, [&calls](int) { calls += 100; });
  EXPECT_EQ(Forgetful::OnNumber.Count(), 1u);
  Forgetful::OnNumber.Raise(4);
  EXPECT_EQ(calls, 112);
  // The lambda refers to a local of this test, so it must leave the static event before the
  // function returns.
  Forgetful::OnNumber.Clear();
}

}  // namespace
}  // namespace engine
