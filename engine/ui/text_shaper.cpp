/*
 * Turns a run of characters into positioned glyphs through HarfBuzz. The first use of a font
 * builds a HarfBuzz blob, face and font, which are kept by the font's address, and later runs look
 * them up. A single buffer is refilled for each run, so calls on the same shaper must not overlap.
 * The two static queries read only HarfBuzz's Unicode data and touch none of that state.
 */
#include "engine/ui/text_shaper.h"

#include <hb.h>

#include <unordered_map>

#include "engine/ui/font.h"

namespace engine {

struct TextShaper::Impl {
  hb_buffer_t* buffer = hb_buffer_create();
  struct Face {
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    unsigned upem = 1000;
  };
  std::unordered_map<const Font*, Face> faces;

  ~Impl() {
    for (auto& [font, f] : faces) Release(f);
    hb_buffer_destroy(buffer);
  }
  static void Release(Face& f) {
    hb_font_destroy(f.font);
    hb_face_destroy(f.face);
    hb_blob_destroy(f.blob);
  }
  // The returned reference survives later insertions, since an unordered_map doesn't move its
  // elements.
  Face& Of(const Font& font) {
    auto it = faces.find(&font);
    if (it != faces.end()) return it->second;
    Face f;
    const std::vector<std::uint8_t>& data = font.Data();
    // The font keeps its bytes for as long as it lives; HarfBuzz reads them in place.
    f.blob = hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    f.face = hb_face_create(f.blob, 0);
    f.font = hb_font_create(f.face);  // HarfBuzz's own OpenType font functions
    f.upem = std::max(1u, hb_face_get_upem(f.face));
    // With the scale equal to the em size, HarfBuzz reports positions in the font's own units, so
    // one cached face serves any pixel size.
    hb_font_set_scale(f.font, static_cast<int>(f.upem), static_cast<int>(f.upem));
    return faces.emplace(&font, f).first->second;
  }
};

TextShaper::TextShaper() : impl_(std::make_unique<Impl>()) {}
TextShaper::~TextShaper() = default;

std::uint32_t TextShaper::ScriptOf(char32_t c) {
  return static_cast<std::uint32_t>(hb_unicode_script(hb_unicode_funcs_get_default(), c));
}

bool TextShaper::JoinedAcross(char32_t before, char32_t after) {
  hb_unicode_funcs_t* u = hb_unicode_funcs_get_default();
  const hb_unicode_general_category_t g = hb_unicode_general_category(u, after);
  const bool mark = g == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                    g == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || g == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
  // Zero-width joiner, variation selectors and emoji skin tones: none of them may start a piece of
  // text of its own.
  const bool joiner = after == 0x200D || (after >= 0xFE00 && after <= 0xFE0F) || (after >= 0x1F3FB && after <= 0x1F3FF);
  return mark || joiner || before == 0x200D ||
         hb_unicode_combining_class(u, before) == HB_UNICODE_COMBINING_CLASS_VIRAMA;
}

// Must run before the font's bytes go: the cached blob points into them, and a new font at the
// same address would find the old entry.
void TextShaper::Forget(const Font& font) {
  if (auto it = impl_->faces.find(&font); it != impl_->faces.end()) {
    Impl::Release(it->second);
    impl_->faces.erase(it);
  }
}

void TextShaper::Shape(const Font& font, float pixelSize, const char32_t* text, const std::uint32_t* clusters,
                       std::size_t count, std::uint32_t script, bool rtl, std::vector<Glyph>& out, char32_t before,
                       char32_t after) {
  out.clear();
  if (count == 0) return;
  Impl::Face& face = impl_->Of(font);
  hb_buffer_t* b = impl_->buffer;
  // Clearing also resets the content type, direction, script and language, so each run sets them
  // anew.
  hb_buffer_clear_contents(b);
  hb_buffer_set_content_type(b, HB_BUFFER_CONTENT_TYPE_UNICODE);
  // A zero-length item adds no glyph, only context: offset 1 puts the character before the run,
  // offset 0 after it. The leading one must go in while the buffer is empty, the trailing one
  // after the last character.
  if (before) {
    const hb_codepoint_t context = before;
    hb_buffer_add_codepoints(b, &context, 1, 1, 0);
  }
  for (std::size_t i = 0; i < count; ++i) hb_buffer_add(b, text[i], clusters[i]);
  if (after) {
    const hb_codepoint_t context = after;
    hb_buffer_add_codepoints(b, &context, 1, 0, 0);
  }
  hb_buffer_set_direction(b, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  const auto s = static_cast<hb_script_t>(script);
  // A run of only digits or punctuation has no script of its own, so its direction picks one.
  hb_buffer_set_script(b, s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN
                              ? (rtl ? HB_SCRIPT_ARABIC : HB_SCRIPT_LATIN)
                              : s);
  hb_buffer_set_language(b, hb_language_get_default());
  hb_shape(face.font, b, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &n);
  // Font units to pixels: at 32 pixels and 2048 units per em, k is 1/64 and an advance of 1024
  // becomes 16.
  const float k = pixelSize / static_cast<float>(face.upem);
  out.resize(n);
  for (unsigned i = 0; i < n; ++i) {
    out[i].glyph = static_cast<int>(info[i].codepoint);
    out[i].cluster = info[i].cluster;
    out[i].advance = static_cast<float>(pos[i].x_advance) * k;
    out[i].offsetX = static_cast<float>(pos[i].x_offset) * k;
    out[i].offsetY = static_cast<float>(pos[i].y_offset) * k;
  }
}

}  // namespace engine
