#include "engine/render/png_encoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/render/image.h"

namespace engine {

namespace {

constexpr int kWindow = 32768;
constexpr int kHashBits = 15;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
// How many earlier places with the same three bytes are tried: past this the pictures barely
// shrink while the time grows.
constexpr int kMaxChain = 24;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t Crc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t a = 1, b = 0;
  while (n > 0) {
    const std::size_t run = std::min<std::size_t>(n, 5552);  // the most that cannot overflow
    for (std::size_t i = 0; i < run; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    data += run;
    n -= run;
  }
  return (b << 16) | a;
}

// Deflate's lengths 3..258 and distances 1..32768: the code, its first value, its extra bits.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr std::uint32_t Reverse(std::uint32_t code, int bits) {
  std::uint32_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((code >> i) & 1u) << (bits - 1 - i);
  return r;
}

// The fixed Huffman codes of literals and lengths (0..287), bit-reversed for an LSB-first stream.
struct FixedCode {
  std::uint16_t bits;
  std::uint8_t length;
};
constexpr std::array<FixedCode, 288> MakeFixedCodes() {
  std::array<FixedCode, 288> t{};
  for (std::uint32_t v = 0; v < 288; ++v) {
    if (v < 144) {
      t[v] = {static_cast<std::uint16_t>(Reverse(0x30 + v, 8)), 8};
    } else if (v < 256) {
      t[v] = {static_cast<std::uint16_t>(Reverse(0x190 + v - 144, 9)), 9};
    } else if (v < 280) {
      t[v] = {static_cast<std::uint16_t>(Reverse(v - 256, 7)), 7};
    } else {
      t[v] = {static_cast<std::uint16_t>(Reverse(0xC0 + v - 280, 8)), 8};
    }
  }
  return t;
}
constexpr std::array<FixedCode, 288> kFixedCodes = MakeFixedCodes();

// Per length 3..258 its code index (0..28); per distance the index from a small and a large table.
constexpr std::array<std::uint8_t, 259> MakeLengthIndex() {
  std::array<std::uint8_t, 259> t{};
  for (int i = 0; i < 29; ++i)
    for (int l = kLengthBase[i]; l < (i + 1 < 29 ? kLengthBase[i + 1] : 259); ++l) t[l] = static_cast<std::uint8_t>(i);
  t[258] = 28;
  return t;
}
constexpr std::array<std::uint8_t, 259> kLengthIndex = MakeLengthIndex();

int DistanceIndex(int d) {
  int i = 0;
  while (i + 1 < 30 && kDistanceBase[i + 1] <= d) ++i;
  return i;
}

// Bits, least significant first, into a buffer sized for the worst case beforehand.
struct BitWriter {
  std::uint8_t* at;
  std::uint64_t bits = 0;
  int count = 0;
  void Put(std::uint32_t value, int n) {
    bits |= static_cast<std::uint64_t>(value) << count;
    count += n;
    while (count >= 8) {
      *at++ = static_cast<std::uint8_t>(bits);
      bits >>= 8;
      count -= 8;
    }
  }
  void Code(int symbol) {
    Put(kFixedCodes[static_cast<std::size_t>(symbol)].bits, kFixedCodes[static_cast<std::size_t>(symbol)].length);
  }
  void Flush() {
    if (count > 0) *at++ = static_cast<std::uint8_t>(bits);
    bits = 0;
    count = 0;
  }
};

std::uint8_t* PutBigEndian(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
  return at + 4;
}

std::uint32_t Hash(const std::uint8_t* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Byte i of a row of RGBA pixels under PNG filter f (0 none, 1 sub, 2 up, 3 average, 4 Paeth); `up`
// is the row above, null for the first.
std::uint8_t Filtered(int f, const std::uint8_t* cur, const std::uint8_t* up, std::size_t i) {
  const int a = i >= 4 ? cur[i - 4] : 0, b = up ? up[i] : 0, c = (up && i >= 4) ? up[i - 4] : 0;
  switch (f) {
    case 1:
      return static_cast<std::uint8_t>(cur[i] - a);
    case 2:
      return static_cast<std::uint8_t>(cur[i] - b);
    case 3:
      return static_cast<std::uint8_t>(cur[i] - ((a + b) >> 1));
    case 4:
      return static_cast<std::uint8_t>(cur[i] - Paeth(a, b, c));
    default:
      return cur[i];
  }
}

}  // namespace

// Each row gets the filter whose output has the smallest sum of magnitudes (the usual guess at what
// compresses best).
void PngEncoder::Filter(const Image& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  filtered_.resize((row + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* cur = &image.pixels[static_cast<std::size_t>(y) * row];
    const std::uint8_t* up = y > 0 ? cur - row : nullptr;
    std::uint8_t* out = &filtered_[static_cast<std::size_t>(y) * (row + 1)];
    long best = -1;
    int bestFilter = 0;
    for (int f = 0; f < 5; ++f) {
      long sum = 0;
      for (std::size_t i = 0; i < row; ++i) {
        const std::uint8_t v = Filtered(f, cur, up, i);
        sum += static_cast<std::int8_t>(v) < 0 ? 256 - v : v;
        if (best >= 0 && sum >= best) break;
      }
      if (best < 0 || sum < best) {
        best = sum;
        bestFilter = f;
      }
    }
    out[0] = static_cast<std::uint8_t>(bestFilter);
    for (std::size_t i = 0; i < row; ++i) {
      out[1 + i] = Filtered(bestFilter, cur, up, i);
    }
  }
}

// A zlib stream of one final block of fixed codes, matched greedily against the last 32 KiB
// through hash chains; appended to out_ at size_.
void PngEncoder::Deflate() {
  const std::uint8_t* in = filtered_.data();
  const int n = static_cast<int>(filtered_.size());
  head_.assign(std::size_t{1} << kHashBits, -1);
  prev_.resize(kWindow);

  std::uint8_t* start = out_.data() + size_;
  start[0] = 0x78;  // deflate, 32 KiB window
  start[1] = 0x01;  // no dictionary, fastest level; the check bits make 0x7801 a multiple of 31
  BitWriter w{start + 2};
  w.Put(1, 1);  // the final block
  w.Put(1, 2);  // of fixed codes
  auto insert = [&](int at) {
    const std::uint32_t h = Hash(in + at);
    prev_[static_cast<std::size_t>(at & (kWindow - 1))] = head_[h];
    head_[h] = at;
  };
  int pos = 0;
  while (pos < n) {
    int bestLength = 0, bestDistance = 0;
    if (pos + kMinMatch <= n) {
      const int limit = std::min(kMaxMatch, n - pos);
      int candidate = head_[Hash(in + pos)];
      for (int chain = 0; candidate >= 0 && pos - candidate <= kWindow && chain < kMaxChain; ++chain) {
        if (in[candidate + bestLength] == in[pos + bestLength]) {
          int length = 0;
          while (length < limit && in[candidate + length] == in[pos + length]) ++length;
          if (length > bestLength) {
            bestLength = length;
            bestDistance = pos - candidate;
            if (length == limit) break;
          }
        }
        const int next = prev_[static_cast<std::size_t>(candidate & (kWindow - 1))];
        if (next >= candidate) break;  // the slot was taken by a later place: the chain ends
        candidate = next;
      }
    }
    if (bestLength >= kMinMatch) {
      const int li = kLengthIndex[static_cast<std::size_t>(bestLength)];
      w.Code(257 + li);
      if (kLengthExtra[li]) w.Put(static_cast<std::uint32_t>(bestLength - kLengthBase[li]), kLengthExtra[li]);
      const int di = DistanceIndex(bestDistance);
      w.Put(Reverse(static_cast<std::uint32_t>(di), 5), 5);
      if (kDistanceExtra[di]) w.Put(static_cast<std::uint32_t>(bestDistance - kDistanceBase[di]), kDistanceExtra[di]);
      const int end = std::min(pos + bestLength, n - kMinMatch + 1);
      for (int at = pos; at < end; ++at) insert(at);
      pos += bestLength;
    } else {
      w.Code(in[pos]);
      if (pos + kMinMatch <= n) insert(pos);
      ++pos;
    }
  }
  w.Code(256);
  w.Flush();
  std::uint8_t* end = PutBigEndian(w.at, Adler32(in, filtered_.size()));
  size_ = static_cast<std::size_t>(end - out_.data());
}

bool PngEncoder::Encode(const Image& image) {
  size_ = 0;
  if (image.Empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) return false;
  Filter(image);
  // Nine bits at most for each byte, plus the chunks around them.
  const std::size_t bound = filtered_.size() + filtered_.size() / 8 + 128;
  if (out_.size() < bound) out_.resize(bound);

  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::uint8_t* at = out_.data();
  std::memcpy(at, kSignature, 8);
  at += 8;
  // IHDR: size, 8 bits a channel, RGBA, deflate, adaptive filters, no interlace.
  at = PutBigEndian(at, 13);
  std::uint8_t* chunk = at;
  std::memcpy(at, "IHDR", 4);
  at = PutBigEndian(at + 4, static_cast<std::uint32_t>(image.width));
  at = PutBigEndian(at, static_cast<std::uint32_t>(image.height));
  const std::uint8_t header[5] = {8, 6, 0, 0, 0};
  std::memcpy(at, header, 5);
  at += 5;
  at = PutBigEndian(at, Crc(chunk, static_cast<std::size_t>(at - chunk)));
  // IDAT: its length is known once the stream is written.
  std::uint8_t* length = at;
  chunk = at + 4;
  std::memcpy(chunk, "IDAT", 4);
  size_ = static_cast<std::size_t>(chunk + 4 - out_.data());
  Deflate();
  at = out_.data() + size_;
  PutBigEndian(length, static_cast<std::uint32_t>(at - chunk - 4));
  at = PutBigEndian(at, Crc(chunk, static_cast<std::size_t>(at - chunk)));
  // IEND.
  at = PutBigEndian(at, 0);
  std::memcpy(at, "IEND", 4);
  at = PutBigEndian(at + 4, Crc(at, 4));
  size_ = static_cast<std::size_t>(at - out_.data());
  return true;
}

bool PngEncoder::Write(const Image& image, const std::filesystem::path& file, std::string* error) {
  if (!Encode(image)) {
    if (error) *error = "the image is empty";
    return false;
  }
  // Plain system calls: a stream would make a buffer for each file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (std::size_t done = 0; ok && done < size_;) {
    const ssize_t n = ::write(fd, out_.data() + done, size_ - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok && error) *error = "cannot write " + file.string() + ": " + std::strerror(errno);
  return ok;
}

}  // namespace engine
