/*
 * Records a scripted run, sends the recording through JSON text and replays it in a second
 * application, comparing what the game could see after each frame. The script feeds input by frame
 * number through a recording wrapper, and a text snapshot of time, screen and input is kept per
 * frame. The replay wraps a platform that makes noise of its own, so the snapshots agree only if
 * that noise is dropped and the recorded events come back in their frames. A second test hands
 * broken recordings to the JSON reader and checks the reason it gives.
 */
#include "engine/app/replay_platform.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/recording_platform.h"
#include "engine/input/screen.h"

namespace engine {
namespace {

// A platform whose frames feed scripted input, at its own uneven pace.
class ScriptPlatform final : public Platform {
 public:
  // Keyed by the scene's frame count at the moment events are pumped; a frame without an entry
  // gets no input.
  std::map<long long, std::function<void(Input&)>> script;
  float delta = 0.05f;

  const char* ModeName() const override { return "script"; }
  void PumpEvents(Application& app) override {
    const auto it = script.find(app.GetScene().GetTime().FrameCount());
    if (it != script.end()) it->second(app.GetInput());
  }
  // Grows before it is returned: 0.075 on the first call, then 0.1125, so no two frames ask for
  // the same step.
  float WaitForNextFrame(Application&) override { return delta *= 1.5f; }
};

// What the game could see of the input after a frame.
std::string Snapshot(Application& app) {
  const Input& in = app.GetInput();
  // Positions are printed with enough digits to tell any two floats apart, so a value that is off
  // by one bit changes the text. Time is rounded to four decimals.
  std::string s =
      fmt::format("t={:.4f} screen={}x{} dpi={} text='{}' ret={}{} mouse={},{}{}",
                  app.GetScene().GetTime().TimeSinceStart(), Screen::Width(), Screen::Height(), in.ScreenDpi(),
                  in.InputString(), in.GetKeyDown(KeyCode::Return), in.GetKeyUp(KeyCode::Return), in.MousePosition().x,
                  in.MousePosition().y, in.GetMouseButtonDown(MouseButton::Left));
  for (const Touch& t : in.Touches())
    s += fmt::format(" [{} {},{} d{},{} p{}]", t.fingerId, t.position.x, t.position.y, t.deltaPosition.x,
                     t.deltaPosition.y, static_cast<int>(t.phase));
  return s;
}

TEST(ReplayPlatformTest, ARecordedRunGetsTheSameInputInTheSameFramesAgain) {
  Screen::SetSize({540, 960});
  std::vector<std::string> seen;
  InputRecording recording;
  {
    auto script = std::make_unique<ScriptPlatform>();
    script->script[1] = [](Input& in) { in.SetScreenDpi(320); };
    script->script[3] = [](Input& in) {
      in.TouchDown(0, {100.5f, 200.25f});
      // 101.1 and 203.7 have no exact binary form, which makes them a real test of the trip
      // through JSON.
      in.TouchMove(0, {101.1f, 203.7f});
      in.SetMousePosition({100, 200});
      in.PressMouseButton(MouseButton::Left);
    };
    script->script[4] = [](Input& in) {
      // Two moves in one frame: the snapshot shows the finger's final position and delta, so both
      // have to be replayed in order.
      in.TouchMove(0, {140.3f, 260.9f});
      in.TouchMove(0, {141.7f, 262.2f});
      in.AddText("Gö");
    };
    script->script[5] = [](Input& in) {
      in.TouchUp(0, {150, 270});
      in.ReleaseMouseButton(MouseButton::Left);
      in.PressKey(KeyCode::Return);
      in.AddScroll({0, 1});
      Screen::SetSize({600, 1000});
    };
    script->script[6] = [](Input& in) {
      in.ReleaseKey(KeyCode::Return);
      // Down and up inside one frame, which a recording of end-of-frame states would miss.
      in.TouchDown(1, {10, 10});
      in.TouchUp(1, {12, 10}, true);
    };
    // The application owns the recorder; this raw pointer is for reading the recording and is
    // valid only while app lives.
    auto* recorder = new RecordingPlatform(std::move(script), 1.0f / 60);
    Application app{std::unique_ptr<Platform>(recorder)};
    for (int i = 0; i < 8; ++i) {
      app.RunFrame();
      seen.push_back(Snapshot(app));
    }
    // The game's own input is not the platform's: it stays out of the recording.
    app.GetInput().TouchDown(9, {1, 1});
    // Copied out before the block ends and takes the recorder with it.
    recording = recorder->Recording();
  }
  EXPECT_EQ(recording.frames, 8);
  EXPECT_EQ(recording.screen, glm::ivec2(540, 960));
  ASSERT_EQ(recording.resizes.size(), 1u);
  EXPECT_EQ(recording.resizes[0].frame, 5);

  std::string why;
  // Goes through dumped text and not just the JSON value, so number formatting is tested as well.
  auto read = InputRecording::FromJson(nlohmann::json::parse(recording.ToJson().dump()), &why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->events, recording.events) << "positions read back to the same bits";
  EXPECT_EQ(read->resizes, recording.resizes);

  // Differs from the recorded 540x960, so the replay has to restore the starting size itself.
  Screen::SetSize({320, 480});
  // A platform with other input of its own, which the replay drops.
  auto noisy = std::make_unique<ScriptPlatform>();
  for (long long f = 1; f <= 8; ++f)
    noisy->script[f] = [](Input& in) {
      // Uses finger 0, the same as the recording, so a leaked touch would disturb the replayed
      // one.
      in.TouchDown(0, {5, 5});
      in.AddText("x");
      Screen::SetSize({320, 480});
    };
  // The recording is moved away here, so the checks on it have to come before.
  auto* player = new ReplayPlatform(std::move(noisy), std::move(*read));
  Application app{std::unique_ptr<Platform>(player)};
  std::vector<std::string> replayed;
  for (int i = 0; i < 8; ++i) {
    app.RunFrame();
    replayed.push_back(Snapshot(app));
  }
  EXPECT_EQ(replayed, seen);
  EXPECT_TRUE(player->Finished());
}

TEST(ReplayPlatformTest, ARecordingThatIsNotOneIsRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* words;
  };
  // The objects after the first each break one rule: a zero width, a zero step, an unknown kind,
  // two values where "down" takes three, and frame 2 after frame 3. Their dpi of 0 is not what the
  // reader complains about.
  for (const Case& c : {Case{R"([])", "not an object"},
                        {R"({"screen": [0, 960], "dpi": 0, "frameDelta": 0.1, "frames": 1})", "screen"},
                        {R"({"screen": [540, 960], "dpi": 0, "frameDelta": 0, "frames": 1})", "frameDelta"},
                        {R"({"screen": [540, 960], "dpi": 0, "frameDelta": 0.1, "frames": 1,
                             "events": [[3, "jump", 1]]})",
                         "no kind \"jump\""},
                        {R"({"screen": [540, 960], "dpi": 0, "frameDelta": 0.1, "frames": 1,
                             "events": [[3, "down", 1, 2]]})",
                         "takes 3 values"},
                        {R"({"screen": [540, 960], "dpi": 0, "frameDelta": 0.1, "frames": 1,
                             "events": [[3, "text", "a"], [2, "text", "b"]]})",
                         "must not go back"}}) {
    std::string why;
    EXPECT_FALSE(InputRecording::FromJson(nlohmann::json::parse(c.json), &why)) << c.json;
    EXPECT_NE(why.find(c.words), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace engine
