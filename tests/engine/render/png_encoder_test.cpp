// PNG files the game writes (screenshots, the latest frame) read back as the pictures they were.
#include "engine/render/png_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/asset_database.h"
#include "engine/render/image.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// Builds a picture from a function that returns each pixel as 0xRRGGBBAA. The shifts 24, 16, 8 and
// 0 take the bytes from the top, so 0x12345678 is stored as 12 34 56 78.
Image Make(int w, int h, const std::function<std::uint32_t(int, int)>& rgba) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = rgba(x, y);
      std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(v >> (24 - 8 * c));
    }
  }
  return img;
}

// A hash of the position, not a random generator, so the same pixel has the same value on each
// run. The arithmetic is unsigned and may wrap.
std::uint32_t Noise(int x, int y) {
  std::uint32_t z = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  z ^= z >> 13;
  z *= 0x5bd1e995u;
  return z ^ (z >> 15);
}

TEST(PngEncoderTest, PicturesReadBackPixelForPixel) {
  struct Case {
    const char* name;
    Image image;
  };
  const Case cases[] = {
      {"one pixel", Make(1, 1, [](int, int) { return 0x12345678u; })},
      {"one flat colour (runs longer than a match)", Make(300, 40, [](int, int) { return 0x3080C0FFu; })},
      {"noise (nothing to match)", Make(97, 31, Noise)},
      {"see-through gradient",
       Make(64, 64, [](int x, int y) { return (x * 4u) << 24 | (y * 4u) << 16 | 0x80u << 8 | (x + y) * 2u; })},
      // Rows repeat 40 KiB apart: matches from far back, up to the window's edge and past it.
      {"stripes taller than the window",
       Make(540, 90, [](int x, int y) { return Noise(x, y % 19) | (y % 3 == 0 ? 0xFFu : 0u); })},
      {"a frame-sized picture", Make(540, 960,
                                     [](int x, int y) {
                                       // Tiles of 30 by 40 pixels in two colours. The mask
                                       // 0x03030300 lets the noise change only the low two bits of
                                       // red, green and blue and leaves alpha alone.
                                       return ((x / 30 + y / 40) % 2 ? 0x4FB06AFFu : 0xF2D0A0FFu) ^
                                              (Noise(x / 4, y / 4) & 0x03030300u);
                                     })},
  };
  // Sizes go up and down between cases, so anything left over from a larger picture would spoil
  // the next one.
  PngEncoder encoder;  // one for all, as the latest frame keeps one
  for (const Case& c : cases) {
    ASSERT_TRUE(encoder.Encode(c.image)) << c.name;
    std::string why;
    const Image back =
        Image::DecodePng(std::string_view(reinterpret_cast<const char*>(encoder.Data()), encoder.Size()), &why);
    ASSERT_EQ(back.width, c.image.width) << c.name << ": " << why;
    ASSERT_EQ(back.height, c.image.height) << c.name;
    EXPECT_TRUE(back.pixels == c.image.pixels) << c.name;
  }
  EXPECT_FALSE(encoder.Encode(Image()));
}

TEST(PngEncoderTest, WritingTheSamePictureAgainAllocatesNothing) {
  test::TempDir dir;
  const std::filesystem::path file = dir.Path() / "latest.png";
  // 31 is prime, so the product is a multiple of it only where x or y is: thin noisy lines on a
  // flat ground.
  const Image frame = Make(540, 960, [](int x, int y) { return (x * y) % 31 ? 0x204060FFu : Noise(x, y); });
  PngEncoder encoder;
  ASSERT_TRUE(encoder.Write(frame, file));
  // Counted after the first Write, which may allocate the buffers that the second has to reuse.
  const long before = test::AllocationCount();
  ASSERT_TRUE(encoder.Write(frame, file));
  EXPECT_EQ(test::AllocationCount() - before, 0);

  std::string why;
  const auto bytes = ReadFileText(file);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(Image::DecodePng(*bytes, &why).pixels == frame.pixels) << why;
  // The raw picture has 540 * 960 * 4 = 2,073,600 bytes, so the file must stay below 518,400.
  EXPECT_LT(bytes->size(), frame.pixels.size() / 4) << "it compresses";
  // Missing parent folders are not created; the call fails and says so in `why`.
  EXPECT_FALSE(encoder.Write(frame, dir.Path() / "no" / "such" / "folder.png", &why));
  EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
}

}  // namespace
}  // namespace engine
