#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(InputTest, KeyEdgesLastOneFrame) {
  Input in;
  in.BeginFrame();
  in.PressKey(KeyCode::Escape);
  in.PressKey(KeyCode::Escape);  // key repeat is no new press
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  in.BeginFrame();
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  in.ReleaseKey(KeyCode::Escape);
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(in.GetKey(KeyCode::Escape));
  // Pressed and released within one frame still counts as a press.
  in.BeginFrame();
  in.PressKey(KeyCode::Escape);
  in.ReleaseKey(KeyCode::Escape);
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
}

TEST(InputTest, TouchesMoveThroughTheirPhases) {
  Input in;
  in.BeginFrame();
  in.TouchDown(3, {10, 10});
  ASSERT_NE(in.FindTouch(3), nullptr);
  EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::Began);
  in.BeginFrame();
  EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::Stationary);
  in.TouchMove(3, {15, 12});
  in.TouchMove(3, {20, 14});
  EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::Moved);
  EXPECT_EQ(in.FindTouch(3)->deltaPosition, glm::vec2(10, 4));
  in.BeginFrame();
  in.TouchUp(3, {20, 14});
  EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::Ended);
  in.BeginFrame();
  EXPECT_EQ(in.FindTouch(3), nullptr);
  in.TouchMove(9, {1, 1});  // a move for a finger that is not down is ignored
  EXPECT_TRUE(in.Touches().empty());
}

TEST(InputTest, AResetHidesTheFrameUntilPressedAgainAndKeepsWhatThePlatformGave) {
  Input in;
  in.BeginFrame();
  in.PressKey(KeyCode::F1);
  in.PressMouseButton(MouseButton::Right);
  in.SetMousePosition({30, 40});
  in.TouchDown(0, {30, 40});
  in.AddText("x");
  in.Reset();
  EXPECT_FALSE(in.GetKey(KeyCode::F1));
  EXPECT_FALSE(in.GetKeyDown(KeyCode::F1));
  EXPECT_FALSE(in.GetMouseButtonDown(MouseButton::Right));
  EXPECT_TRUE(in.Touches().empty());
  EXPECT_TRUE(in.InputString().empty());
  EXPECT_EQ(in.MousePosition(), glm::vec2(30, 40));
  const Input& raw = in.BeforeReset();
  EXPECT_TRUE(raw.GetKeyDown(KeyCode::F1));
  EXPECT_TRUE(raw.GetMouseButton(MouseButton::Right));
  ASSERT_EQ(raw.TouchCount(), 1u);
  EXPECT_EQ(raw.InputString(), "x");

  // The finger that was down is gone: its moves and lift are ignored, and a new press is a new touch.
  in.BeginFrame();
  EXPECT_EQ(&in.BeforeReset(), &in) << "a new frame is not reset";
  in.TouchMove(0, {50, 40});
  in.ReleaseKey(KeyCode::F1);
  EXPECT_TRUE(in.Touches().empty());
  EXPECT_FALSE(in.GetKeyUp(KeyCode::F1));
  in.TouchDown(0, {50, 40});
  in.PressKey(KeyCode::F1);
  ASSERT_NE(in.FindTouch(0), nullptr);
  EXPECT_EQ(in.FindTouch(0)->phase, TouchPhase::Began);
  EXPECT_TRUE(in.GetKeyDown(KeyCode::F1));
}

}  // namespace
}  // namespace engine
