/*
 * Checks how command-line arguments become platform options, and that headless mode yields a
 * platform of that name. A helper runs both stages, parsing and then conversion, and returns
 * either the options or an error text, so each case shows its arguments beside their outcome.
 */
#include "engine/app/platform_options.h"

#include <gtest/gtest.h>

#include "engine/app/command_line.h"
#include "engine/platform_sdl/create_platform.h"

namespace engine {
namespace {

std::optional<PlatformOptions> Parse(std::vector<std::string> args, std::string* error) {
  CommandLine cli("ingot");
  // Three options are declared here and AddPlatformFlags adds others, such as --screenshot and
  // --width; an undeclared one would be refused by Parse.
  cli.AddFlag("headless", "");
  cli.AddOption("frames", "N", "");
  cli.AddOption("delta", "S", "");
  AddPlatformFlags(cli);
  if (!cli.Parse(args)) {
    *error = cli.Error();
    return std::nullopt;
  }
  return PlatformOptionsFrom(cli, cli.IntValue("frames"), error);
}

TEST(PlatformOptionsTest, TheCommandLineChoosesTheModeAndItsSettings) {
  std::string error;
  auto window = Parse({}, &error);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->mode, PlatformMode::Window);
  EXPECT_EQ(window->width, 540);
  EXPECT_EQ(window->height, 960);

  auto shot = Parse({"--screenshot", "out.png", "--frames", "12", "--width", "300", "--delta", "0.05"}, &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->mode, PlatformMode::Offscreen);
  EXPECT_EQ(shot->screenshotPath, "out.png");
  // With a screenshot, --frames also sets the frame to capture; without it the frame is 60, as
  // checked below.
  EXPECT_EQ(shot->screenshotFrame, 12);
  EXPECT_EQ(shot->width, 300);
  EXPECT_FLOAT_EQ(shot->frameDelta, 0.05f);
  EXPECT_EQ(Parse({"--screenshot", "a.png"}, &error)->screenshotFrame, 60);
  EXPECT_EQ(Parse({"--headless"}, &error)->mode, PlatformMode::Headless);
  EXPECT_EQ(Parse({"--offscreen"}, &error)->mode, PlatformMode::Offscreen);

  struct Bad {
    std::vector<std::string> args;
    const char* says;
  };
  // The cases fail in different ways: values out of range, text that is not a number, two modes
  // that exclude each other, and a screenshot with no frame to take it from.
  for (const Bad& b : {Bad{{"--width", "3"}, "--width"}, Bad{{"--height", "tall"}, "expects an integer"},
                       Bad{{"--delta", "0"}, "--delta"}, Bad{{"--headless", "--screenshot", "x.png"}, "--headless"},
                       Bad{{"--screenshot", "x.png", "--frames", "0"}, "at least one frame"}}) {
    // Emptied so that the message of an earlier case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(Parse(b.args, &error));
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
}

TEST(PlatformOptionsTest, HeadlessNeedsNoDisplayAndNoGl) {
  PlatformOptions o;
  o.mode = PlatformMode::Headless;
  auto p = CreatePlatform(o);
  ASSERT_TRUE(p);
  EXPECT_STREQ(p->ModeName(), "headless");
}

}  // namespace
}  // namespace engine
