#include "game/app/updater.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "game/app/common_utills.h"
#include "game/util/class_state.h"

namespace game {
namespace {

std::vector<std::string> calls;

struct Plain {
  virtual ~Plain() = default;
};
struct FrameAndLate : IUpdatable, ILateUpdatable {
  std::string name;
  explicit FrameAndLate(std::string n) : name(std::move(n)) {}
  void CustomUpdate(float dt) override {
    // The cast cuts the scaled step to a whole number, so 0.5f is logged as 50 and 0.1f as 10.
    calls.push_back(name + ".update " + std::to_string(static_cast<int>(dt * 100)));
  }
  void CustomLateUpdate(float) override { calls.push_back(name + ".late"); }
};
struct Physics : IFixedUpdatable {
  void CustomFixedUpdate(float) override { calls.push_back("physics"); }
};
// Registers another object from inside a dispatch.
struct Recruiter : IUpdatable {
  IUpdatable* recruit = nullptr;
  void CustomUpdate(float) override {
    calls.push_back("recruiter");
    if (recruit) Updater::Instance()->Register(recruit);
    // Cleared after the first call; otherwise the second dispatch would register the recruit
    // again.
    recruit = nullptr;
  }
};

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClassState::ResetAll();
    calls.clear();
    // Fetched after the reset, so the pointer belongs to the state the test starts with.
    hub = Updater::Instance();
  }
  void TearDown() override { ClassState::ResetAll(); }
  Updater* hub = nullptr;
};

TEST_F(UpdaterTest, RegistersOneCallPerImplementedInterface) {
  Plain none;
  hub->Register(&none);
  EXPECT_EQ(hub->OnUpdate.Count() + hub->OnFixedUpdate.Count() + hub->OnLateUpdate.Count(), 0u);

  FrameAndLate a("a");
  Physics p;
  hub->Register(&a);
  hub->Register(&p);
  hub->CustomUpdate(0.5f);
  hub->CustomFixedUpdate(0.02f);
  hub->CustomLateUpdate(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.update 50", "physics", "a.late"}));
}

TEST_F(UpdaterTest, RegisteringTwiceCallsTwiceAndUnregisterRemovesOne) {
  FrameAndLate a("a"), b("b");
  hub->Register(&a);
  hub->Register(&b);
  hub->Register(&a);
  hub->CustomUpdate(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.update 10", "b.update 10", "a.update 10"}));
  calls.clear();
  // The order before this is a, b, a. Dropping the first a would leave b, a, so the expected a, b
  // shows which one went.
  hub->Unregister(&a);
  hub->CustomUpdate(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.update 10", "b.update 10"})) << "the latest registration went";
  Physics never;
  hub->Unregister(&never);  // absent: ignored
  hub->Unregister(&a);
  // No registration of a is left by now, so this call must change nothing and leave b in place.
  hub->Unregister(&a);
  calls.clear();
  hub->CustomUpdate(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"b.update 10"}));
}

TEST_F(UpdaterTest, ObjectsRegisteredDuringADispatchJoinFromTheNextOne) {
  FrameAndLate late("late");
  Recruiter r;
  r.recruit = &late;
  hub->Register(&r);
  hub->CustomUpdate(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"recruiter"}));
  hub->CustomUpdate(0.1f);
  // `calls` was not cleared, so the first "recruiter" is from the earlier dispatch and the other
  // two entries are from this one.
  EXPECT_EQ(calls, (std::vector<std::string>{"recruiter", "recruiter", "late.update 10"}));
}

class Marker : public engine::Component {
 public:
  std::vector<std::string>* log = nullptr;
  // Limits the scheduling to the first frame, so a second "end of frame" in the log could only be
  // a repeat.
  bool scheduled = false;
  void Update() override {
    log->push_back("update");
    if (!scheduled) {
      scheduled = true;
      CommonUtills::CallInEndOfFrame([this] { log->push_back("end of frame"); });
      CommonUtills::CallInEndOfFrame(nullptr);
    }
  }
  void LateUpdate() override { log->push_back("late"); }
};

TEST(CommonUtillsTest, CallInEndOfFrameRunsOnceAfterTheLatePass) {
  engine::Scene scene;
  scene.SetAsActive();
  engine::FrameLoop loop(scene);
  std::vector<std::string> log;
  // Update and LateUpdate write through this pointer, so it must be set before the first frame.
  scene.CreateGameObject("m")->AddComponent<Marker>()->log = &log;
  loop.OnRender += engine::Delegate<void()>::Lambda(&log, 0, [&] { log.push_back("render"); });
  loop.RunFrame(0.1f);
  loop.RunFrame(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "render", "end of frame", "update", "late", "render"}));
}

}  // namespace
}  // namespace game
