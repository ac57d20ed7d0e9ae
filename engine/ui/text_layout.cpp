#include "engine/ui/text_layout.h"

#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/utf8.h"

namespace engine {

// [SECTION] characters: scripts, fonts and bidirectional levels
// [SECTION] lines: breaking, runs in visual order, glyphs and carets

namespace {

using Char = TextLayout::Work::Char;
using Run = TextLayout::Work::Run;

constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
bool IsBreak(char32_t c) { return c == '\n' || c == '\r'; }

// Characters that belong to the one before them whatever their own font: marks, joiners,
// variation selectors, emoji modifiers and tags.
bool StaysWithPrevious(char32_t c, std::uint32_t script) {
  return script == TextShaper::kInherited || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Scripts that break between any two characters.
bool BreaksAnywhere(std::uint32_t script) {
  constexpr std::uint32_t kHan = 0x48616E69, kHiragana = 0x48697261, kKatakana = 0x4B616E61;  // 'Hani' ...
  return script == kHan || script == kHiragana || script == kKatakana;
}

void ResolveCharacters(FontLibrary& fonts, const Font& font, std::vector<Char>& chars, TextLayout::Work& w) {
  // Scripts: common and inherited characters take the script before them (the first real script
  // stands in before it appears).
  for (Char& c : chars) {
    const std::uint32_t s = TextShaper::ScriptOf(c.cp);
    c.script = s == TextShaper::kInherited ? s : (s == TextShaper::kCommon || s == TextShaper::kUnknown ? 0 : s);
  }
  std::uint32_t last = 0;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it)
    if (it->script != 0 && it->script != TextShaper::kInherited) last = it->script;
  // Fonts, with the raw script (a mark keeps its base's face).
  const Font* previous = nullptr;
  for (Char& c : chars) {
    const std::uint32_t raw = c.script;
    if (c.script == 0 || c.script == TextShaper::kInherited) c.script = last;
    last = c.script;
    if (IsBreak(c.cp)) {
      c.font = &font;
      previous = nullptr;
      continue;
    }
    if (previous && (StaysWithPrevious(c.cp, raw) || (raw == 0 && previous->GlyphIndex(c.cp) > 0))) {
      c.font = previous;
      continue;
    }
    const Font* f = fonts.FontFor(font, c.cp, raw);
    if (!f) {
      c.cp = kReplacement;
      f = fonts.FontFor(font, kReplacement, 0);
      if (!f) f = &font;
    }
    c.font = previous = f;
  }

  // Bidirectional levels, paragraph by paragraph, the direction of each taken from its first
  // strong character.
  const std::size_t n = chars.size();
  w.bidiTypes.resize(n);
  w.bidiLevels.resize(n);
  w.bracketTypes.resize(n);
  w.text.resize(n);
  for (std::size_t i = 0; i < n; ++i) w.text[i] = chars[i].cp;
  // Text with nothing that reads right to left is all left to right, and FriBidi (which allocates
  // its runs) is not needed: the common case, and every frame's changing counter, stays cheap.
  bool needsBidi = false;
  for (const Char& c : chars) {
    const FriBidiCharType t = fribidi_get_bidi_type(c.cp);
    if (FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t)) {
      needsBidi = true;
      break;
    }
  }
  if (!needsBidi) {
    for (Char& c : chars) c.level = 0;
    return;
  }
  std::size_t begin = 0;
  while (begin < n) {
    std::size_t end = begin;
    while (end < n && !IsBreak(chars[end].cp)) ++end;
    const auto len = static_cast<FriBidiStrIndex>(end - begin);
    if (len > 0) {
      auto* types = reinterpret_cast<FriBidiCharType*>(w.bidiTypes.data() + begin);
      auto* brackets = reinterpret_cast<FriBidiBracketType*>(w.bracketTypes.data() + begin);
      const auto* text = reinterpret_cast<const FriBidiChar*>(w.text.data() + begin);
      fribidi_get_bidi_types(text, len, types);
      fribidi_get_bracket_types(text, len, types, brackets);
      FriBidiParType direction = FRIBIDI_PAR_ON;
      auto* levels = reinterpret_cast<FriBidiLevel*>(w.bidiLevels.data() + begin);
      if (fribidi_get_par_embedding_levels_ex(types, brackets, len, &direction, levels) == 0)
        std::fill(levels, levels + len, FriBidiLevel{0});
      for (std::size_t i = begin; i < end; ++i) chars[i].level = w.bidiLevels[i];
    }
    if (end < n) chars[end].level = 0;
    begin = end + 1;
  }
}

// Runs of one font, script and level over chars [begin, end), in logical order.
void SplitRuns(const std::vector<Char>& chars, std::size_t begin, std::size_t end, std::vector<Run>& runs) {
  runs.clear();
  for (std::size_t i = begin; i < end; ++i) {
    const Char& c = chars[i];
    if (!runs.empty()) {
      const Char& p = chars[i - 1];
      if (runs.back().end == i && p.font == c.font && p.script == c.script && p.level == c.level) {
        runs.back().end = i + 1;
        continue;
      }
    }
    runs.push_back({i, i + 1, c.level});
  }
}

void ShapeRun(FontLibrary& fonts, std::vector<Char>& chars, const Run& r, float px, TextLayout::Work& w) {
  const std::size_t n = r.end - r.begin;
  w.text.resize(n);
  w.clusters.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    w.text[i] = chars[r.begin + i].cp == '\t' ? U' ' : chars[r.begin + i].cp;
    w.clusters[i] = static_cast<std::uint32_t>(r.begin + i);
  }
  const char32_t before = r.begin > 0 && !IsBreak(chars[r.begin - 1].cp) ? chars[r.begin - 1].cp : 0;
  const char32_t after = r.end < chars.size() && !IsBreak(chars[r.end].cp) ? chars[r.end].cp : 0;
  fonts.Shaper().Shape(*chars[r.begin].font, px, w.text.data(), w.clusters.data(), n, chars[r.begin].script,
                       (r.level & 1) != 0, w.glyphs, before, after);
  for (TextShaper::Glyph& g : w.glyphs)
    if (chars[g.cluster].cp == '\t') g.advance *= 4;
}

// Visual order of a line's runs: from the highest level down to the lowest odd one, every stretch
// of runs at that level or above is reversed.
void ReorderRuns(std::vector<Run>& runs) {
  if (runs.empty()) return;
  int highest = 0, lowestOdd = std::numeric_limits<int>::max();
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level & 1) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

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

TextLayout LayoutText(FontLibrary& fonts, const Font& font, std::string_view text, const TextSettings& settings,
                      const Rect& rect, float scaleFactor) {
  TextLayout out;
  LayoutText(fonts, font, text, settings, rect, scaleFactor, out);
  return out;
}

void LayoutText(FontLibrary& fonts, const Font& font, std::string_view text, const TextSettings& settings,
                const Rect& rect, float scaleFactor, TextLayout& out) {
  out.glyphs.clear();
  std::size_t lineCount = 0;
  out.pixelSize = 0;
  out.unitsPerPixel = 1;
  out.ascent = out.descent = out.lineAdvance = 0;
  out.preferredSize = glm::vec2(0);
  struct Finish {
    TextLayout& out;
    std::size_t& lines;
    ~Finish() { out.lines.resize(lines); }  // what is left of an earlier, longer layout goes
  } finish{out, lineCount};
  if (!(settings.fontSize > 0) || !(scaleFactor > 0)) return;
  // Clamped as a float: a huge size must not overflow the conversion.
  out.pixelSize = static_cast<int>(
      std::lround(std::clamp(settings.fontSize * scaleFactor, 1.0f, static_cast<float>(kMaxGlyphPixelSize))));
  const float px = static_cast<float>(out.pixelSize);
  const float k = px / settings.fontSize;  // glyph pixels per canvas unit
  out.unitsPerPixel = 1.0f / k;
  const Font::VerticalMetrics vm = font.Metrics(px);
  const float lineAdvance = vm.LineHeight() * settings.lineSpacing;

  TextLayout::Work& w = out.work;
  std::vector<Char>& chars = w.chars;
  chars.clear();
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = utf8::Next(text, i);
    chars.push_back({cp, at, nullptr, 0, 0, 0, 0, 0, false});
  }
  ResolveCharacters(fonts, font, chars, w);

  // Widths as shaped over whole runs (a line break may cut a run; the line is shaped again).
  std::size_t paragraph = 0;
  while (paragraph <= chars.size()) {
    std::size_t end = paragraph;
    while (end < chars.size() && !IsBreak(chars[end].cp)) ++end;
    SplitRuns(chars, paragraph, end, w.runs);
    for (const Run& r : w.runs) {
      ShapeRun(fonts, chars, r, px, w);
      for (std::size_t i = r.begin; i < r.end; ++i) chars[i].advance = 0;
      for (const TextShaper::Glyph& g : w.glyphs) chars[g.cluster].advance += g.advance;
    }
    paragraph = end + 1;
  }

  // Lines as ranges of characters [begin, end).
  std::vector<std::size_t>& breaks = w.breaks;
  breaks.clear();
  auto addRange = [&breaks](std::size_t b, std::size_t e) {
    breaks.push_back(b);
    breaks.push_back(e);
  };
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  const float maxWidth = settings.wrap && rect.width > 0 ? rect.width * k : std::numeric_limits<float>::max();
  std::size_t begin = 0;
  float x = 0;
  std::size_t lastBreak = kNone;  // the last character of this line after which it may break
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Char& c = chars[i];
    if (IsBreak(c.cp)) {
      addRange(begin, i);
      // "\r\n" is one break.
      if (c.cp == '\r' && i + 1 < chars.size() && chars[i + 1].cp == '\n') ++i;
      begin = i + 1;
      x = 0;
      lastBreak = kNone;
      continue;
    }
    if (i > begin && c.advance > 0 && (BreaksAnywhere(c.script) || BreaksAnywhere(chars[i - 1].script)) &&
        !IsSpace(c.cp))
      lastBreak = i - 1;
    if (!IsSpace(c.cp) && x + c.advance > maxWidth && i > begin) {
      const std::size_t next = lastBreak != kNone && lastBreak >= begin ? lastBreak + 1 : i;
      addRange(begin, next);
      begin = next;
      x = 0;
      for (std::size_t j = begin; j < i; ++j) x += chars[j].advance;
      lastBreak = kNone;
    }
    if (IsSpace(c.cp)) lastBreak = i;
    x += c.advance;
  }
  addRange(begin, chars.size());

  // Vertical placement of the block.
  const std::size_t n = breaks.size() / 2;
  const float blockHeight = vm.ascent - vm.descent + static_cast<float>(n - 1) * lineAdvance;
  const int row = static_cast<int>(settings.alignment) / 3;
  const int column = static_cast<int>(settings.alignment) % 3;
  float top = (rect.y + rect.height) * k;
  if (row == 1) top = (rect.y + rect.height * 0.5f) * k + blockHeight * 0.5f;
  if (row == 2) top = rect.y * k + blockHeight;

  float widest = 0;
  for (std::size_t li = 0; li < n; ++li) {
    const std::size_t lineBegin = breaks[2 * li], lineEnd = breaks[2 * li + 1];
    const float baseline = top - vm.ascent - static_cast<float>(li) * lineAdvance;
    if (settings.truncate && baseline + vm.descent < rect.y * k - 0.5f) break;
    std::size_t visibleEnd = lineEnd;
    while (visibleEnd > lineBegin && IsSpace(chars[visibleEnd - 1].cp)) --visibleEnd;

    // The visible part's runs in visual order, shaped once to measure and once more to place.
    SplitRuns(chars, lineBegin, visibleEnd, w.runs);
    ReorderRuns(w.runs);
    float width = 0;
    for (const Run& r : w.runs) {
      ShapeRun(fonts, chars, r, px, w);
      for (const TextShaper::Glyph& g : w.glyphs) width += g.advance;
    }
    widest = std::max(widest, width);
    float left = rect.x * k;
    if (column == 1) left = (rect.x + rect.width * 0.5f) * k - width * 0.5f;
    if (column == 2) left = (rect.x + rect.width) * k - width;

    if (lineCount == out.lines.size()) out.lines.emplace_back();
    TextLayout::Line& line = out.lines[lineCount++];
    line.caretX.clear();
    line.caretByte.clear();
    line.begin = lineBegin < chars.size() ? chars[lineBegin].byte : text.size();
    line.end = lineEnd < chars.size() ? chars[lineEnd].byte : text.size();
    line.baseline = baseline / k;
    line.left = left / k;
    line.width = width / k;

    float pen = left;
    for (const Run& r : w.runs) {
      ShapeRun(fonts, chars, r, px, w);
      for (std::size_t i = r.begin; i < r.end; ++i) {
        chars[i].shaped = false;
        chars[i].left = std::numeric_limits<float>::max();
        chars[i].right = std::numeric_limits<float>::lowest();
      }
      for (const TextShaper::Glyph& g : w.glyphs) {
        Char& c = chars[g.cluster];
        c.shaped = true;
        c.left = std::min(c.left, pen);
        c.right = std::max(c.right, pen + g.advance);
        if (!IsSpace(c.cp))
          out.glyphs.push_back({c.font, g.glyph, glm::vec2(pen + g.offsetX, baseline + g.offsetY) / k, c.byte});
        pen += g.advance;
      }
      // A cluster's width is shared by the characters it draws, in reading order.
      const bool rtl = (r.level & 1) != 0;
      for (std::size_t i = r.begin; i < r.end;) {
        std::size_t j = i + 1;
        while (j < r.end && !chars[j].shaped) ++j;
        const float l = chars[i].shaped ? chars[i].left : pen, rt = chars[i].shaped ? chars[i].right : pen;
        const float share = (rt - l) / static_cast<float>(j - i);
        for (std::size_t m = i; m < j; ++m) {
          const float step = share * static_cast<float>(m - i);
          chars[m].left = rtl ? rt - step - share : l + step;
          chars[m].right = chars[m].left + share;
        }
        i = j;
      }
    }
    // Carets in logical order: before a character on its reading side's leading edge.
    for (std::size_t i = lineBegin; i < visibleEnd; ++i) {
      line.caretX.push_back(((chars[i].level & 1) ? chars[i].right : chars[i].left) / k);
      line.caretByte.push_back(chars[i].byte);
    }
    float trailing = left + width;
    if (visibleEnd > lineBegin) {
      const Char& c = chars[visibleEnd - 1];
      trailing = (c.level & 1) ? c.left : c.right;
    }
    for (std::size_t i = visibleEnd; i < lineEnd; ++i) {
      line.caretX.push_back(trailing / k);
      line.caretByte.push_back(chars[i].byte);
      trailing += chars[i].advance;
    }
    line.caretX.push_back(trailing / k);
    line.caretByte.push_back(line.end);
  }
  out.ascent = vm.ascent / k;
  out.descent = vm.descent / k;
  out.lineAdvance = lineAdvance / k;
  out.preferredSize = glm::vec2(widest, blockHeight) / k;
}

}  // namespace engine
