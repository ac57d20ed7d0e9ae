/*
 * Breaks text into lines and places its glyphs and caret stops. LayoutText first turns characters
 * into glyphs with advances, then finds line ranges, then positions each line; it works in glyph
 * pixels and divides by `k` to store canvas units. Each stored line has one caret stop per
 * character plus one at its end, so CaretPosition and ByteAt can rely on the tables not being
 * empty.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/font.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

using Char = TextLayout::Work::Char;

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

glm::vec2 TextLayout::CaretPosition(std::size_t byte) const {
  if (lines.empty()) return {0, 0};
  for (const Line& line : lines) {
    // Where a line wrapped, its end equals the next line's start, and the earlier line wins. If
    // "ab cd" wraps after the space, byte 3 gives the end of the first line.
    if (byte > line.end) continue;
    for (std::size_t i = 0; i < line.caretByte.size(); ++i)
      if (line.caretByte[i] >= byte) return {line.caretX[i], line.baseline};
    return {line.caretX.back(), line.baseline};
  }
  // Reached by offsets beyond the last stored line, as when truncation dropped the rest.
  const Line& last = lines.back();
  return {last.caretX.back(), last.baseline};
}

std::size_t TextLayout::ByteAt(glm::vec2 p) const {
  if (lines.empty()) return 0;
  // The line whose band holds the point; above the first is the first, below the last the last.
  const Line* best = &lines.front();
  for (const Line& line : lines) {
    // Lines are stored from the top down, so the last one whose top is at or above the point is
    // kept.
    if (p.y <= line.baseline + ascent) best = &line;
  }
  std::size_t byte = best->caretByte.front();
  float distance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < best->caretX.size(); ++i) {
    const float d = std::abs(best->caretX[i] - p.x);
    // Strictly less, so of two equally near stops the earlier one is kept.
    if (d < distance) {
      distance = d;
      byte = best->caretByte[i];
    }
  }
  return byte;
}

TextLayout LayoutText(const Font& font, std::string_view text, const TextSettings& settings, const Rect& rect,
                      float scaleFactor) {
  TextLayout out;
  LayoutText(font, text, settings, rect, scaleFactor, out);
  return out;
}

void LayoutText(const Font& font, std::string_view text, const TextSettings& settings, const Rect& rect,
                float scaleFactor, TextLayout& out) {
  out.glyphs.clear();
  // The old lines are not cleared but overwritten one by one, which keeps their caret vectors'
  // storage. This counts the ones in use.
  std::size_t lineCount = 0;
  out.pixelSize = 0;
  out.unitsPerPixel = 1;
  out.ascent = out.descent = out.lineAdvance = 0;
  out.preferredSize = glm::vec2(0);
  // The destructor trims the lines on every return, so the early return below leaves none.
  struct Finish {
    TextLayout& out;
    std::size_t& lines;
    ~Finish() { out.lines.resize(lines); }  // what is left of an earlier, longer layout goes
  } finish{out, lineCount};
  // Written as negations so that NaN is rejected as well.
  if (!(settings.fontSize > 0) || !(scaleFactor > 0)) return;
  // Clamped as a float: a huge size must not overflow the conversion.
  out.pixelSize = static_cast<int>(
      std::lround(std::clamp(settings.fontSize * scaleFactor, 1.0f, static_cast<float>(kMaxGlyphPixelSize))));
  const float px = static_cast<float>(out.pixelSize);
  // Taken from the rounded pixel size: font size 10 at scale 1.26 gives 12.6, so 13 pixels and k =
  // 1.3. Using scaleFactor instead would make text and rectangle disagree.
  const float k = px / settings.fontSize;  // glyph pixels per canvas unit
  out.unitsPerPixel = 1.0f / k;
  const Font::VerticalMetrics vm = font.Metrics(px);
  const float lineAdvance = vm.LineHeight() * settings.lineSpacing;

  std::vector<Char>& chars = out.work.chars;
  chars.clear();
  int previous = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = utf8::Next(text, i);
    if (cp == '\n' || cp == '\r') {
      // A break stays in the list with no glyph or advance, which keeps its byte offset available.
      // Resetting `previous` stops kerning across it.
      chars.push_back({cp, at, 0, 0});
      previous = 0;
      continue;
    }
    const int g = font.GlyphIndex(cp == '\t' ? U' ' : cp);
    // Kerning with the previous glyph is stored in the second glyph's advance, so the placing pass
    // must remove it at the start of a line. A tab is four spaces wide.
    float advance = font.Advance(g, px) * (cp == '\t' ? 4.0f : 1.0f) + font.Kerning(previous, g, px);
    chars.push_back({cp, at, g, advance});
    previous = g;
  }

  // Lines as ranges of characters [begin, end).
  struct Range {
    std::size_t begin, end;
  };
  std::vector<std::size_t>& breaks = out.work.breaks;
  breaks.clear();
  auto addRange = [&breaks](std::size_t b, std::size_t e) {
    breaks.push_back(b);
    breaks.push_back(e);
  };
  const float maxWidth = settings.wrap && rect.width > 0 ? rect.width * k : std::numeric_limits<float>::max();
  std::size_t begin = 0;
  float x = 0;
  std::size_t lastBreak = std::numeric_limits<std::size_t>::max();  // index of a space in this line
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Char& c = chars[i];
    if (c.cp == '\n' || c.cp == '\r') {
      addRange(begin, i);
      // "\r\n" is one break.
      if (c.cp == '\r' && i + 1 < chars.size() && chars[i + 1].cp == '\n') ++i;
      begin = i + 1;
      x = 0;
      lastBreak = std::numeric_limits<std::size_t>::max();
      continue;
    }
    // Spaces do not start a new line but hang over the edge. Requiring i > begin gives each
    // wrapped line at least one character, however narrow the rectangle.
    if (!IsSpace(c.cp) && x + c.advance > maxWidth && i > begin) {
      std::size_t next;
      // Breaks after the last space if the line has one, otherwise inside the word. With ten
      // pixels per character and a limit of 50, "abc defg" overflows at "e" and the first line
      // becomes "abc ".
      if (lastBreak != std::numeric_limits<std::size_t>::max() && lastBreak >= begin) {
        addRange(begin, lastBreak + 1);
        next = lastBreak + 1;
      } else {
        addRange(begin, i);
        next = i;
      }
      begin = next;
      x = 0;
      // The characters between the break and `i` were measured on the old line and now count
      // towards the new one.
      for (std::size_t j = begin; j < i; ++j) x += chars[j].advance;
      lastBreak = std::numeric_limits<std::size_t>::max();
    }
    if (IsSpace(c.cp)) lastBreak = i;
    x += c.advance;
  }
  // Added even when empty, so empty text or a final newline still yields a line to hold the caret.
  // It also keeps `n` at 1 or more, so n - 1 below cannot wrap around.
  addRange(begin, chars.size());

  // Vertical placement of the block.
  const std::size_t n = breaks.size() / 2;
  const float blockHeight = vm.ascent - vm.descent + static_cast<float>(n - 1) * lineAdvance;
  // Depends on the enumerators' order, three columns to a row: 5 is row 1, column 2, the middle
  // right.
  const int row = static_cast<int>(settings.alignment) / 3;
  const int column = static_cast<int>(settings.alignment) % 3;
  float top = (rect.y + rect.height) * k;
  if (row == 1) top = (rect.y + rect.height * 0.5f) * k + blockHeight * 0.5f;
  if (row == 2) top = rect.y * k + blockHeight;

  float widest = 0;
  for (std::size_t li = 0; li < n; ++li) {
    const Range r{breaks[2 * li], breaks[2 * li + 1]};
    const float baseline = top - vm.ascent - static_cast<float>(li) * lineAdvance;
    // A line may reach half a pixel below the rectangle before it is dropped.
    if (settings.truncate && baseline + vm.descent < rect.y * k - 0.5f) break;
    // Trailing spaces are left out of the width, so centred and right-aligned lines align by their
    // visible text. They still get caret stops below.
    std::size_t visibleEnd = r.end;
    while (visibleEnd > r.begin && IsSpace(chars[visibleEnd - 1].cp)) --visibleEnd;
    float width = 0;
    for (std::size_t j = r.begin; j < visibleEnd; ++j) width += chars[j].advance;
    // The first character's kerning belongs to the previous line.
    if (r.begin < visibleEnd && r.begin > 0 && chars[r.begin].glyph > 0 && chars[r.begin - 1].glyph > 0)
      width -= font.Kerning(chars[r.begin - 1].glyph, chars[r.begin].glyph, px);
    widest = std::max(widest, width);
    float left = rect.x * k;
    if (column == 1) left = (rect.x + rect.width * 0.5f) * k - width * 0.5f;
    if (column == 2) left = (rect.x + rect.width) * k - width;

    if (lineCount == out.lines.size()) out.lines.emplace_back();
    TextLayout::Line& line = out.lines[lineCount++];
    line.caretX.clear();
    line.caretByte.clear();
    // The final range can start past the last character, so its offset falls back to the text's
    // length.
    line.begin = r.begin < chars.size() ? chars[r.begin].byte : text.size();
    line.end = r.end < chars.size() ? chars[r.end].byte : text.size();
    line.baseline = baseline / k;
    line.width = width / k;
    float pen = left;
    for (std::size_t j = r.begin; j < r.end; ++j) {
      const Char& c = chars[j];
      // Kerning against the last character of the previous line does not apply.
      float advance = c.advance;
      if (j == r.begin && j > 0 && c.glyph > 0 && chars[j - 1].glyph > 0)
        advance -= font.Kerning(chars[j - 1].glyph, c.glyph, px);
      // Kerning shifts the glyph, not its caret stop. For a plain advance of 20 and kerning of -2,
      // the glyph is drawn at pen - 2 and the pen moves by 18.
      const float kern = advance - font.Advance(c.glyph, px) * (c.cp == '\t' ? 4.0f : 1.0f);
      line.caretX.push_back(pen / k);
      line.caretByte.push_back(c.byte);
      if (!IsSpace(c.cp)) out.glyphs.push_back({c.glyph, glm::vec2(pen + kern, baseline) / k, c.byte});
      pen += advance;
    }
    line.caretX.push_back(pen / k);
    line.caretByte.push_back(line.end);
  }
  out.ascent = vm.ascent / k;
  out.descent = vm.descent / k;
  out.lineAdvance = lineAdvance / k;
  // The width covers the lines placed above, while the height counts all lines, including
  // truncated ones.
  out.preferredSize = glm::vec2(widest, blockHeight) / k;
}

}  // namespace engine
