/*
 * Feeds hand-made SDL events to the input mapper and reads the result back from the engine's input
 * state. The fixture's mapper writes into the fixture's input, and BeginFrame separates one
 * frame's presses, moves and releases from the next. The tests cover keys and text, the mouse
 * acting as a touch, finger ids and coordinates, and the events SDL duplicates between mouse and
 * touch. The last test needs no mapper: it checks density fallback and the screen size kept in
 * static state.
 */
#include "engine/platform_sdl/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <glm/geometric.hpp>

#include "engine/input/screen.h"

namespace engine {
namespace {

// Only the type and the key symbol are set; scancode, modifiers and repeat stay zero.
SDL_Event Key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}
// SDL_Event is a union, so the fields must be written through the member that matches the type: a
// position stored in the button member would land at other offsets for a motion event.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards. The
// default device 1 stands for a real touch screen, as opposed to SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A 270 x 480 point window drawn at 540 x 960 pixels (a 2x screen).
class SdlInputTest : public ::testing::Test {
 protected:
  // Events come in points and results in pixels, so a mouse coordinate doubles on its way through.
  SdlInputTest() { mapper.SetViewport({270, 480}, {540, 960}); }
  // Also asserts that the mapper claims the event as input; an event it should refuse has to go to
  // Handle directly.
  void Feed(const SDL_Event& e) { EXPECT_TRUE(mapper.Handle(e)); }
  // Must stay declared before the mapper, which is built from it: members are constructed in
  // declaration order.
  Input input;
  SdlInputMapper mapper{input};
};

TEST_F(SdlInputTest, EscapeAndThePhonesBackAreBothKey27) {
  for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    // A new frame for each key keeps the second pass from passing on the press and release left by
    // the first.
    input.BeginFrame();
    Feed(Key(SDL_KEYDOWN, back));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
    Feed(Key(SDL_KEYUP, back));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
  }
  struct Map {
    SDL_Keycode sdl;
    KeyCode key;
  };
  for (Map m :
       {Map{SDLK_a, KeyCode::A}, Map{SDLK_z, KeyCode::Z}, Map{SDLK_7, KeyCode::Alpha7},
        Map{SDLK_RETURN, KeyCode::Return}, Map{SDLK_KP_ENTER, KeyCode::Return}, Map{SDLK_F3, KeyCode::F3},
        Map{SDLK_LEFT, KeyCode::LeftArrow}, Map{SDLK_LSHIFT, KeyCode::LeftShift}, Map{SDLK_VOLUMEUP, KeyCode::None}})
    EXPECT_EQ(SdlInputMapper::MapKey(m.sdl), m.key) << SDL_GetKeyName(m.sdl);

  input.BeginFrame();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "h\xC3\xA9");
  Feed(text);
  // The same text twice in one frame has to be appended, not replaced.
  Feed(text);
  EXPECT_EQ(input.InputString(), "h\xC3\xA9h\xC3\xA9");
  SDL_Event other{};
  other.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(mapper.Handle(other)) << "not input";
}

TEST_F(SdlInputTest, TheMouseIsAPointerAsFingerZeroInPixelsFromTheBottomLeft) {
  input.BeginFrame();
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_NE(input.FindTouch(0), nullptr);
  // Points (10, 20) become pixels (20, 40) from the top. The y axis is then flipped against the
  // last row, 959, which gives 919.
  EXPECT_EQ(input.FindTouch(0)->position, glm::vec2(20, 959 - 40));
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Began);
  EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
  input.BeginFrame();
  Feed(Mouse(SDL_MOUSEMOTION, 30, 20));
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Moved);
  // From x 10 to x 30 is 20 points, so 40 pixels.
  EXPECT_EQ(input.FindTouch(0)->deltaPosition, glm::vec2(40, 0));
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 30, 20, SDL_BUTTON_RIGHT));
  EXPECT_EQ(input.TouchCount(), 1u) << "only the left button is a pointer";
  EXPECT_TRUE(input.GetMouseButton(MouseButton::Right));
  // The release comes at a new place without a motion event before it, and the position still
  // follows: (31, 21) becomes (62, 42) from the top.
  Feed(Mouse(SDL_MOUSEBUTTONUP, 31, 21));
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Ended);
  EXPECT_EQ(input.MousePosition(), glm::vec2(62, 959 - 42));
  // An ended touch can be read during the frame of its release and is gone after the next
  // BeginFrame.
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 0u);
  Feed(Mouse(SDL_MOUSEMOTION, 50, 50));
  EXPECT_EQ(input.TouchCount(), 0u) << "moving with no button down is no touch";

  // Mouse events SDL makes up from touches are dropped: the touch itself reports.
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  EXPECT_EQ(input.TouchCount(), 0u);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  Feed(wheel);
  EXPECT_EQ(input.MouseScrollDelta(), glm::vec2(0, 2));
}

TEST_F(SdlInputTest, FingersGetTheLowestFreeIdsAndScreenPixels) {
  input.BeginFrame();
  Feed(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
  Feed(Finger(SDL_FINGERDOWN, 77, 0.1f, 0.9f));
  Feed(Finger(SDL_FINGERDOWN, 77, 0.2f, 0.9f));  // a repeated down is not a new finger
  ASSERT_EQ(input.TouchCount(), 2u);
  // Finger 0 is at 0.5 * 540 = 270 and (1 - 0.25) * 960 = 720. Finger 1 stays at 0.1 * 540 = 54,
  // not 108, so the repeated down did not move it either. The tolerance absorbs float rounding.
  EXPECT_LT(glm::distance(input.FindTouch(0)->position, glm::vec2(270, 720)), 1e-3f);
  EXPECT_LT(glm::distance(input.FindTouch(1)->position, glm::vec2(54, 96)), 1e-3f);
  input.BeginFrame();
  Feed(Finger(SDL_FINGERMOTION, 77, 0.2f, 0.8f));
  EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Moved);
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Stationary);
  // The id is still taken while the touch reads as ended; the BeginFrame that follows frees it for
  // the next finger.
  Feed(Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Ended);
  input.BeginFrame();
  Feed(Finger(SDL_FINGERDOWN, 5, 0.9f, 0.9f));
  EXPECT_NE(input.FindTouch(0), nullptr) << "the freed id is reused";
  EXPECT_EQ(input.FindTouch(0)->phase, TouchPhase::Began);
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1));
  EXPECT_NE(input.FindTouch(2), nullptr) << "the mouse takes the next free id while 0 is a finger";
  // The counterpart of the SDL_TOUCH_MOUSEID case: without this filter one click would count as
  // both a mouse and a finger.
  Feed(Finger(SDL_FINGERDOWN, 6, 0.3f, 0.3f, SDL_MOUSE_TOUCHID));
  EXPECT_EQ(input.TouchCount(), 3u) << "touches SDL makes up from the mouse are dropped";

  // Losing focus ends every pointer as canceled.
  input.BeginFrame();
  // The mouse button goes up together with the touches, so no press outlives the cancel.
  mapper.CancelPointers();
  for (const Touch& t : input.Touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
  EXPECT_FALSE(input.GetMouseButton(MouseButton::Left));
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 0u);
  // Feed still expects the event to be claimed, although no touch is left for it to end.
  Feed(Finger(SDL_FINGERUP, 77, 0.2f, 0.8f));  // a late up for a canceled finger
  EXPECT_EQ(input.TouchCount(), 0u);
}

TEST(InputDensityTest, UnknownDensityFallsBackToTheBaselinePhone) {
  Input input;
  EXPECT_EQ(input.ScreenDpi(), 0.0f);
  EXPECT_EQ(input.DensityDpi(), Input::kFallbackDpi);
  EXPECT_EQ(input.DpToPixels(10), 10.0f);
  input.SetScreenDpi(480);
  EXPECT_EQ(input.DensityDpi(), 480.0f);
  // A dp is one pixel at the fallback density and three at 480, so 10 dp become 30 pixels.
  EXPECT_EQ(input.DpToPixels(10), 30.0f);
  input.SetScreenDpi(-3);
  EXPECT_EQ(input.DensityDpi(), Input::kFallbackDpi);
  // A width of 0 is raised to 1, and the safe area follows the corrected size.
  Screen::SetSize({0, 100});
  EXPECT_EQ(Screen::Size(), glm::ivec2(1, 100));
  EXPECT_EQ(Screen::SafeArea(), glm::vec4(0, 0, 1, 100));
  // The size is static, so it is put back for whatever runs later in this process.
  Screen::SetSize({Screen::kDefaultWidth, Screen::kDefaultHeight});
}

}  // namespace
}  // namespace engine
