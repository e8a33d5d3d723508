#pragma once
// Fonts by family name with fallbacks, colour emoji, measuring and drawing shaped text.
// Measuring needs no window; drawing caches every glyph in an atlas texture made through the
// canvas, so a string is rasterised once, never per frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/canvas.h"

namespace engine {

class GlyphAtlas;
struct FontFace;

// A run of text that one face draws: a byte range of the UTF-8 source.
struct TextRun {
  int face = 0;  // index into the font's faces; 0 is the base
  std::size_t begin = 0, end = 0;
};

class Font {
 public:
  // The first family that fontconfig resolves to a file becomes the base face.
  static std::shared_ptr<Font> from_families(const std::vector<std::string>& families);
  static std::shared_ptr<Font> from_file(const std::string& path);
  // The colour-emoji face of the system ("Noto Color Emoji" and friends), or null.
  static std::shared_ptr<Font> system_emoji();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Glyphs the base lacks are taken from the fallbacks' faces, in order.
  void add_fallback(const Font& other);
  bool valid() const { return !faces_.empty(); }
  int face_count() const { return static_cast<int>(faces_.size()); }
  bool face_is_emoji(int face) const;
  const std::string& face_path(int face) const;

  float line_height(float size) const;
  float ascent(float size) const;
  // Width and height of one line (newlines are not interpreted here).
  Vec2 measure(std::string_view utf8, float size) const;
  // Width and height of text with newlines, and word-wrapped to max_width when it is above 0.
  Vec2 measure_wrapped(std::string_view utf8, float size, float max_width) const;
  // The lines text breaks into: at newlines, and between words when max_width is above 0.
  std::vector<std::string> wrap(std::string_view utf8, float size, float max_width) const;
  // Split text into runs per face: emoji clusters (with U+FE0F, ZWJ joins and skin tones kept
  // with the character before them) go to the emoji face when one provides them.
  std::vector<TextRun> split_runs(std::string_view utf8) const;

  // Draws one line with its top-left corner at pos (screen pixels). scale stretches the
  // rasterised glyphs; outline draws a border of that many pixels behind them.
  void draw(Canvas& canvas, std::string_view utf8, Vec2 pos, float size, Rgba color, float scale = 1.0f,
            float outline = 0.0f, Rgba outline_color = {0, 0, 0, 1}) const;
  // Drops the glyph atlas and its textures; done before the canvas (and its GPU context) goes.
  void release_textures() const;

 private:
  Font();
  struct Cluster {
    std::size_t begin = 0, end = 0;
    char32_t base = 0;
    bool emoji = false;
  };
  std::vector<Cluster> clusters(std::string_view utf8) const;
  int face_for(const Cluster& c, std::string_view utf8) const;
  float cluster_advance(int face, std::string_view cluster, char32_t base, float size) const;

  std::vector<std::shared_ptr<FontFace>> faces_;
  mutable std::unique_ptr<GlyphAtlas> atlas_;
};

// UTF-8 helpers shared by text fields and tests.
std::u32string utf8_to_u32(std::string_view utf8);
std::string u32_to_utf8(std::u32string_view text);
// Byte length of the last code point (0 for empty text); for backspace in text fields.
std::size_t utf8_last_char_len(std::string_view utf8);
bool is_emoji_code_point(char32_t c);

}  // namespace engine
