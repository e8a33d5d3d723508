/*
 * Turns UTF-8 text into glyph images placed on a Canvas, and measures and wraps it with the same
 * advances. Text is cut into clusters, a face is picked for each from a list in fallback order,
 * and its image comes from SDL_ttf or, for emoji in the browser, from the page, then goes into an
 * atlas of texture pages. Faces cache opened sizes and widths and can be shared by several fonts,
 * while an atlas serves one canvas at a time. Laid-out lines point into the atlas entries, so the
 * entries must not be cleared while lines remain.
 */
#include "engine/text/font.h"

#include <SDL2/SDL_ttf.h>
#if !defined(GRANUL_BUNDLED_FONTS)
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/web.h"

namespace engine {

namespace {

// The static result means initialisation is tried once per process: a failure is logged once and
// then holds for each later call.
bool ensure_ttf() {
  static const bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    log_line(std::string("text: TTF_Init failed: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

// Rounds to whole pixels, and to at least 1, because the caches are keyed by whole pixel sizes:
// 15.6 and 16.2 both become 16, and 0.2 becomes 1.
int pixel_size(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

// Colour-emoji fonts carry one bitmap strike; everything is rasterised at it and scaled down.
constexpr int EMOJI_STRIKE = 109;

#if defined(GRANUL_BUNDLED_FONTS)
// Builds with no font service of the system (the browser's) carry their fonts in the assets'
// fonts/ folder: the interface face, and a colour-emoji face when one was packed.
std::string system_font_file(const std::string& family) {
  // Any family name containing "Emoji" picks the emoji file and all others the interface face. The
  // path is not checked here; FontFace::open returns null if no such file exists.
  const bool emoji = family.find("Emoji") != std::string::npos;
  return platform::asset_path(emoji ? "fonts/NotoColorEmoji.ttf" : "fonts/DejaVuSans.ttf");
}
#else
// Asks fontconfig for the file that best matches the family name. The match is the nearest one,
// not necessarily the family asked for, so a caller needing certain glyphs must test the face it
// gets. An empty path means no answer.
std::string system_font_file(const std::string& family) {
  // Loaded once for the process and given back at exit.
  static const std::unique_ptr<FcConfig, void (*)(FcConfig*)> owned(FcInitLoadConfigAndFonts(), FcConfigDestroy);
  FcConfig* config = owned.get();
  if (!config) return {};
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!pattern) return {};
  // Both substitutions have to run before FcFontMatch: the first applies the configuration's rules
  // and aliases, the second fills in the properties still unset.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string path;
  if (match) {
    FcChar8* file = nullptr;
    // The file string belongs to the match pattern, so it is copied into path before that pattern
    // is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

#endif

}  // namespace

namespace {

bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// A cluster drawn at the emoji strike: straight-alpha RGBA, with how far its baseline lies below
// the top and its pen right of the left edge.
struct StrikeImage {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  float ascent = 0, left = 0;
};

}  // namespace

// One font file, opened lazily at each pixel size (and outline width) that is asked for; or, in
// the browser, the browser's own colour-emoji drawing standing in for a file.
struct FontFace {
  std::string path;
  bool emoji = false;    // a fixed bitmap strike, scaled by hand
  bool browser = false;  // emoji measured and drawn by the page's browser at the strike
  // Keyed by pixel size and outline width. A null value records an open that failed, and the face
  // owns the others until its destructor closes them.
  std::map<std::pair<int, int>, TTF_Font*> sizes;

  ~FontFace() {
    for (auto& [key, f] : sizes)
      if (f) TTF_CloseFont(f);
  }

  // Returns null for a browser face or a file that will not open, so callers need a path for null.
  // The failure is stored too, which keeps it from being retried and logged on each draw.
  TTF_Font* at(int px, int outline = 0) {
    if (browser) return nullptr;
    // Replacing the size before the key is made lets all requested sizes of an emoji face share
    // one opened font.
    if (emoji) px = EMOJI_STRIKE;
    auto key = std::make_pair(px, outline);
    auto it = sizes.find(key);
    if (it != sizes.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    if (!f) log_line("text: cannot open " + path + ": " + TTF_GetError());
    sizes[key] = f;
    return f;
  }

  std::unordered_map<char32_t, bool> provided;
  // Text is measured on every layout, so what a face holds and how far a glyph advances are
  // asked of FreeType once.
  std::unordered_map<std::uint64_t, float> advances;
  std::unordered_map<std::string, int> emoji_widths;             // at the strike size
  std::unordered_map<std::string, web::EmojiBox> browser_boxes;  // at the strike size

  // Tells whether the face has a glyph for the code point. A browser face has no file to ask, so
  // it answers from the emoji ranges.
  bool provides(char32_t c) {
    if (browser) return is_emoji_code_point(c) || is_regional_indicator(c);
    if (auto it = provided.find(c); it != provided.end()) return it->second;
    // Which glyphs a file holds does not depend on the size it is opened at, so one fixed size
    // answers for all of them.
    TTF_Font* f = at(emoji ? EMOJI_STRIKE : 16);
    bool yes = f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c)) != 0;
    provided[c] = yes;
    return yes;
  }
  // For a cluster that asks for emoji presentation: the browser falls back through its own
  // fonts, so it draws any of them (keycaps, flags and ZWJ sequences too).
  bool provides_emoji(char32_t base) { return browser || provides(base); }

  // Measures a cluster at the strike size once and keeps the box; callers multiply by scale_for
  // for the size they want.
  const web::EmojiBox& browser_box(std::string_view cluster) {
    std::string s(cluster);
    auto it = browser_boxes.find(s);
    if (it == browser_boxes.end()) it = browser_boxes.emplace(s, web::measure_emoji(s, EMOJI_STRIKE)).first;
    return it->second;
  }

  // The cluster rendered at the strike, as SDL_ttf or the browser draws it.
  StrikeImage strike_image(std::string_view cluster);

  // k: how much a glyph rasterised by this face is scaled for a requested pixel size.
  float scale_for(int px) const { return emoji ? static_cast<float>(px) / EMOJI_STRIKE : 1.0f; }

  static std::shared_ptr<FontFace> open(const std::string& path) {
    if (path.empty() || !ensure_ttf()) return nullptr;
    std::error_code ec;
    // The error_code form reports a bad path as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto face = std::make_shared<FontFace>();
    face->path = path;
    // These two probes stay out of the sizes cache, so each way out of the function has to close
    // them itself.
    TTF_Font* small = TTF_OpenFont(path.c_str(), 12);
    TTF_Font* large = TTF_OpenFont(path.c_str(), 48);
    if (!small || !large) {
      if (small) TTF_CloseFont(small);
      if (large) TTF_CloseFont(large);
      log_line("text: cannot open " + path + ": " + TTF_GetError());
      return nullptr;
    }
    // A face whose height ignores the requested size has only a bitmap strike.
    face->emoji = TTF_FontHeight(small) == TTF_FontHeight(large);
    TTF_CloseFont(small);
    TTF_CloseFont(large);
    return face;
  }
};

// Glyph images packed on shelves into RGBA pages made through the canvas they are drawn with.
class GlyphAtlas {
 public:
  struct Entry {
    // Stays -1 when there is no image, as for a space, a failed rendering or one too large for a
    // page. Drawing must skip such entries, since the value indexes pages.
    int page = -1;
    Rect src{};
    Vec2 offset{};  // from the pen position (line top), in drawn pixels
    Vec2 size{};    // drawn size
  };
  static constexpr int PAGE = 1024;

  struct Placed {
    // Points into entries and does not own the entry.
    const Entry* entry;
    // Distance from the line's start in unscaled pixels; the draw position and scale are applied
    // later, so one stored line serves any position.
    float pen;
    bool emoji;
  };

  Canvas* canvas = nullptr;
  std::vector<std::unique_ptr<Texture>> pages;
  std::unordered_map<std::string, Entry> entries;  // node-based: entry pointers stay valid
  // A line's glyphs by pixel size, outline and text; looked up by a view of the text, so a
  // draw of a line already placed builds no key.
  struct LineView {
    int px, outline;
    std::string_view text;
  };
  struct LineKey {
    int px, outline;
    std::string text;
  };
  struct LineHash {
    using is_transparent = void;
    // Views and keys must hash alike or a stored line would not be found by its view, which is why
    // the key overload below goes through this one.
    std::size_t operator()(const LineView& v) const {
      const std::size_t h = std::hash<std::string_view>{}(v.text);
      return h ^ (static_cast<std::size_t>(static_cast<unsigned>(v.px)) * 0x9E3779B97F4A7C15ull) ^
             (static_cast<std::size_t>(static_cast<unsigned>(v.outline)) << 17);
    }
    std::size_t operator()(const LineKey& k) const { return (*this)(LineView{k.px, k.outline, k.text}); }
  };
  // Compares any mix of keys and views by turning both sides into views, so no string is copied.
  // Both this and LineHash need is_transparent for find to accept a LineView.
  struct LineEq {
    using is_transparent = void;
    static LineView view(const LineView& v) { return v; }
    static LineView view(const LineKey& k) { return {k.px, k.outline, k.text}; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const LineView x = view(a), y = view(b);
      return x.px == y.px && x.outline == y.outline && x.text == y.text;
    }
  };
  using Lines = std::unordered_map<LineKey, std::vector<Placed>, LineHash, LineEq>;
  Lines lines;
  // The lines last found, by where their text was and its size: a label or an NPC's emoji
  // keeps its string from frame to frame, so most draws find their line here, its text compared
  // byte for byte, without hashing it. Emptied with the lines.
  struct Memo {
    const char* data = nullptr;
    std::size_t size = 0;
    int px = 0, outline = 0;
    const Lines::value_type* line = nullptr;  // node-based: stays where it is until cleared
  };
  static constexpr std::size_t MEMO = 256;
  std::array<Memo, MEMO> memo{};
  // Picks one slot from the text's address, length, size and outline. Different lines can land in
  // the same slot, so the caller must check the contents before using them and then overwrites
  // them.
  Memo& memo_for(std::string_view text, int px, int outline) {
    std::size_t h = reinterpret_cast<std::uintptr_t>(text.data()) ^ text.size() ^
                    static_cast<std::size_t>(static_cast<unsigned>(px) * 31u + static_cast<unsigned>(outline));
    // The modulo keeps just the low 8 bits, so higher address bits are folded in first to spread
    // strings that lie at regular distances.
    h ^= h >> 9;
    return memo[h % MEMO];
  }
  // The memo holds pointers to nodes of lines, so both are emptied together.
  void clear_lines() {
    lines.clear();
    memo.fill(Memo{});
  }
  int shelf_x = 0, shelf_y = 0, shelf_h = 0;

  // Binds the atlas to a canvas and starts empty. Pages come from the old canvas, entries hold
  // page numbers and lines point to entries, so none of them can outlast the others. A null canvas
  // makes the next draw reset it again.
  void reset(Canvas* c) {
    canvas = c;
    clear_lines();
    pages.clear();
    entries.clear();
    shelf_x = shelf_y = shelf_h = 0;
  }

  // Finds room for a w×h image; false when it cannot fit any page.
  bool place(int w, int h, int& page, int& x, int& y) {
    if (w > PAGE || h > PAGE) return false;
    if (pages.empty() || shelf_x + w > PAGE) {
      shelf_x = 0;
      shelf_y += shelf_h + (pages.empty() ? 0 : 1);
      shelf_h = 0;
    }
    // A shelf that would pass the bottom opens a new page. Only the last page is filled, so space
    // left on earlier ones is not used again.
    if (pages.empty() || shelf_y + h > PAGE) {
      auto tex = canvas->create_texture(PAGE, PAGE, TextureFormat::RGBA8);
      if (!tex) return false;
      pages.push_back(std::move(tex));
      shelf_x = shelf_y = shelf_h = 0;
    }
    page = static_cast<int>(pages.size()) - 1;
    x = shelf_x;
    y = shelf_y;
    shelf_x += w + 1;
    shelf_h = std::max(shelf_h, h);
    return true;
  }

  // Stores the image under its key, and stores an entry without a page when there is nothing to
  // upload or no room. Remembering blanks this way keeps them from being rasterised again.
  const Entry* add(const std::string& key, int w, int h, const std::vector<std::uint8_t>& rgba, Vec2 offset,
                   Vec2 size) {
    Entry e;
    e.offset = offset;
    e.size = size;
    int x = 0, y = 0;
    if (w > 0 && h > 0 && place(w, h, e.page, x, y)) {
      pages[e.page]->upload_region(x, y, w, h, rgba);
      e.src = Rect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
    }
    return &(entries[key] = e);
  }
};

namespace {

// The surface as tightly packed RGBA bytes with straight alpha.
std::vector<std::uint8_t> surface_rgba(SDL_Surface* s) {
  std::vector<std::uint8_t> out;
  // ABGR8888 names the order within a 32-bit value; on a little-endian machine the bytes in memory
  // are R, G, B, A, as the RGBA8 pages expect.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!conv) return out;
  out.resize(static_cast<std::size_t>(conv->w) * conv->h * 4);
  SDL_LockSurface(conv);
  // Rows are copied one at a time because a surface's pitch can be wider than its pixels, while
  // the result has no padding.
  for (int y = 0; y < conv->h; ++y)
    std::memcpy(out.data() + static_cast<std::size_t>(y) * conv->w * 4,
                static_cast<std::uint8_t*>(conv->pixels) + static_cast<std::size_t>(y) * conv->pitch,
                static_cast<std::size_t>(conv->w) * 4);
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return out;
}

// Area-average downscale with premultiplied alpha, so edges of colour emoji stay clean.
std::vector<std::uint8_t> downscale(const std::vector<std::uint8_t>& src, int sw, int sh, int dw, int dh) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(dw) * dh * 4);
  for (int dy = 0; dy < dh; ++dy) {
    // Each target row covers a range of source rows in whole numbers: from 109 down to 16, row 0
    // takes 0 to 5 and row 15 takes 102 to 108. The range has at least one row, so enlarging
    // repeats pixels instead of leaving gaps.
    int y0 = dy * sh / dh, y1 = std::max(y0 + 1, (dy + 1) * sh / dh);
    for (int dx = 0; dx < dw; ++dx) {
      int x0 = dx * sw / dw, x1 = std::max(x0 + 1, (dx + 1) * sw / dw);
      double r = 0, g = 0, b = 0, a = 0;
      int n = 0;
      for (int y = y0; y < y1 && y < sh; ++y)
        for (int x = x0; x < x1 && x < sw; ++x) {
          const std::uint8_t* p = &src[(static_cast<std::size_t>(y) * sw + x) * 4];
          double pa = p[3] / 255.0;
          r += p[0] * pa;
          g += p[1] * pa;
          b += p[2] * pa;
          a += p[3];
          ++n;
        }
      std::uint8_t* q = &out[(static_cast<std::size_t>(dy) * dw + dx) * 4];
      // Leaves a fully transparent pixel at zero and avoids dividing by a zero sum below.
      if (n == 0 || a <= 0) continue;
      double alpha = a / n;
      // This equals the sum of the alphas as fractions, so colours are weighted by coverage. One
      // opaque red and one clear pixel give r 255, alpha 127.5 and norm 1: the result stays full
      // red at alpha 127 instead of darkening.
      double norm = alpha / 255.0 * n;
      q[0] = static_cast<std::uint8_t>(std::clamp(r / norm, 0.0, 255.0));
      q[1] = static_cast<std::uint8_t>(std::clamp(g / norm, 0.0, 255.0));
      q[2] = static_cast<std::uint8_t>(std::clamp(b / norm, 0.0, 255.0));
      q[3] = static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0));
    }
  }
  return out;
}

// Code points that extend the cluster before them: variation selectors, the keycap mark, the
// zero-width joiner, skin tones, tag characters and combining accents.
bool joins_previous(char32_t c) {
  return c == 0xFE0F || c == 0xFE0E || c == 0x20E3 || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) ||
         (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x0300 && c <= 0x036F);
}

// Decodes one code point at i, advancing i; invalid bytes become U+FFFD.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb >> 6) != 2) {
      // Advances one byte rather than the whole expected length, so a valid character right after
      // a broken sequence is still decoded.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  i += len;
  return c;
}

}  // namespace

StrikeImage FontFace::strike_image(std::string_view cluster) {
  StrikeImage img;
  if (browser) {
    // The image holds all of the drawing, from the font's ascent to its descent, even where it
    // reaches past the pen's advance.
    const web::EmojiBox& b = browser_box(cluster);
    // Left and ascent are rounded up to whole pixels and also passed to draw_emoji as the pen, so
    // the image and its recorded origin agree. With left 2.3, advance 130 and right 131.5, left
    // becomes 3 and the width 135.
    img.left = std::ceil(std::max(0.0f, b.left));
    img.ascent = std::ceil(b.ascent);
    img.w = static_cast<int>(std::ceil(img.left + std::max(b.advance, b.right)));
    img.h = static_cast<int>(img.ascent + std::ceil(b.descent));
    img.rgba = web::draw_emoji(cluster, EMOJI_STRIKE, img.w, img.h, img.left, img.ascent);
    if (img.rgba.empty()) img.w = img.h = 0;
    return img;
  }
  TTF_Font* tf = at(EMOJI_STRIKE);
  if (!tf) return img;
  // SDL_ttf needs a terminated string, which a view into longer text does not give.
  std::string str(cluster);
  SDL_Surface* s = TTF_RenderUTF8_Blended(tf, str.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return img;
  img.rgba = surface_rgba(s);
  img.w = s->w;
  img.h = s->h;
  img.ascent = static_cast<float>(TTF_FontAscent(tf));
  SDL_FreeSurface(s);
  return img;
}

// Decides which characters start out as emoji in clusters(). The ranges take in whole symbol
// blocks, so plain symbols such as U+2600 count too, until a U+FE0E after them asks for text form.
bool is_emoji_code_point(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF) ||
         (c >= 0x2B00 && c <= 0x2BFF) || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

std::u32string utf8_to_u32(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) out.push_back(next_code_point(utf8, i));
  return out;
}

// The code point's size decides the number of bytes. U+1F600 takes the four-byte form: F0, then 80
// | 1F, 80 | 18 and 80 | 00, giving F0 9F 98 80.
std::string u32_to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Steps back over continuation bytes to the last lead byte: for "a" followed by C3 A9 it returns
// 2. It counts one code point, not a cluster, so an emoji ending in U+FE0F gives 3, the selector
// alone. Empty text gives 0.
std::size_t utf8_last_char_len(std::string_view utf8) {
  if (utf8.empty()) return 0;
  std::size_t i = utf8.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(utf8[i]) >> 6) == 2) --i;
  return utf8.size() - i;
}

Font::Font() = default;
Font::~Font() = default;

// Takes the first family that opens and ignores the rest. The result is not null even when none
// opens: such a font measures with estimates and draws nothing.
std::shared_ptr<Font> Font::from_families(const std::vector<std::string>& families) {
  std::shared_ptr<Font> font(new Font());
  for (const auto& family : families) {
    if (auto face = FontFace::open(system_font_file(family))) {
      font->faces_.push_back(face);
      break;
    }
  }
  if (font->faces_.empty()) log_line("text: no font found for the interface families; text is not drawn");
  return font;
}

std::shared_ptr<Font> Font::from_file(const std::string& path) {
  std::shared_ptr<Font> font(new Font());
  if (auto face = FontFace::open(path)) font->faces_.push_back(face);
  return font;
}

// Returns null when no colour emoji can be had, unlike the other two factories, so test the result
// before passing it to add_fallback.
std::shared_ptr<Font> Font::system_emoji() {
  // The page asks the browser, which has the device's colour-emoji font, rather than
  // downloading one.
  if (web::in_browser() && web::has_colour_emoji()) {
    auto face = std::make_shared<FontFace>();
    face->path = "(the browser's emoji)";
    face->emoji = face->browser = true;
    std::shared_ptr<Font> font(new Font());
    font->faces_.push_back(face);
    return font;
  }
  for (const char* family : {"Emoji", "ColorEmoji", "Noto Color Emoji"}) {
    auto face = FontFace::open(system_font_file(family));
    // The name lookup may settle for a font without emoji, so the face counts only if it has the
    // grinning face, U+1F600.
    if (face && face->provides(0x1F600)) {
      std::shared_ptr<Font> font(new Font());
      font->faces_.push_back(face);
      return font;
    }
  }
  return nullptr;
}

// Drops the pages with the glyphs and lines that depend on them; the next draw builds a new atlas.
// Opened fonts and measured widths stay with the faces.
void Font::release_textures() const { atlas_.reset(); }

// Appends the other font's faces, sharing them and their caches. Existing face numbers keep their
// meaning, and earlier faces are preferred.
void Font::add_fallback(const Font& other) {
  for (const auto& f : other.faces_) faces_.push_back(f);
  // Stored lines were laid out with the shorter list, and a character no face had before may now
  // find one, so they are discarded.
  if (atlas_) atlas_->reset(nullptr);
}

bool Font::face_is_emoji(int face) const { return face >= 0 && face < face_count() && faces_[face]->emoji; }

const std::string& Font::face_path(int face) const {
  static const std::string none;
  return face >= 0 && face < face_count() ? faces_[face]->path : none;
}

float Font::line_height(float size) const {
  if (!faces_.empty() && faces_[0]->browser) {
    // The bytes are the grinning face, U+1F600, whose box stands for the whole line because a
    // browser face has no font metrics to ask.
    const auto& b = faces_[0]->browser_box("\xF0\x9F\x98\x80");
    return (b.ascent + b.descent) * faces_[0]->scale_for(pixel_size(size));
  }
  TTF_Font* f = faces_.empty() ? nullptr : faces_[0]->at(pixel_size(size));
  // Without a usable font, layout still gets a plausible height: size 16 gives 19.2, rounded up to
  // 20.
  if (!f) return std::ceil(size * 1.2f);
  return static_cast<float>(TTF_FontHeight(f)) * faces_[0]->scale_for(pixel_size(size));
}

float Font::ascent(float size) const {
  if (!faces_.empty() && faces_[0]->browser)
    return faces_[0]->browser_box("\xF0\x9F\x98\x80").ascent * faces_[0]->scale_for(pixel_size(size));
  TTF_Font* f = faces_.empty() ? nullptr : faces_[0]->at(pixel_size(size));
  if (!f) return std::ceil(size * 0.95f);
  return static_cast<float>(TTF_FontAscent(f)) * faces_[0]->scale_for(pixel_size(size));
}

// Groups code points that must be drawn as one image. A digit 1, U+FE0F and U+20E3 form one
// cluster with base '1', marked as emoji by what follows. A joining code point at the very start
// of the text has nothing to join and begins its own cluster.
std::vector<Font::Cluster> Font::clusters(std::string_view utf8) const {
  std::vector<Cluster> out;
  bool after_zwj = false;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t start = i;
    char32_t c = next_code_point(utf8, i);
    // Two regional indicators make one flag. The size check limits it to two, so four in a row
    // become two flags rather than one long cluster.
    bool pair_flag = !out.empty() && is_regional_indicator(c) && is_regional_indicator(out.back().base) &&
                     utf8_to_u32(utf8.substr(out.back().begin, out.back().end - out.back().begin)).size() == 1;
    if (!out.empty() && (joins_previous(c) || after_zwj || pair_flag)) {
      out.back().end = i;
      if (c == 0xFE0F || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3) out.back().emoji = true;
      if (c == 0xFE0E) out.back().emoji = false;
      // Whatever follows a zero-width joiner belongs to the same cluster, which keeps a family of
      // several emoji whole.
      after_zwj = c == 0x200D;
      continue;
    }
    after_zwj = false;
    out.push_back(Cluster{start, i, c, is_emoji_code_point(c) || is_regional_indicator(c)});
  }
  return out;
}

// Emoji clusters try the emoji faces first. Then text faces are tried, then any face, so a symbol
// found only in an emoji font is still drawn. If no face has it the answer is 0, which is no valid
// index when the font has no faces; callers check for that before indexing.
int Font::face_for(const Cluster& c, std::string_view) const {
  if (c.emoji)
    for (int i = 0; i < face_count(); ++i)
      if (faces_[i]->emoji && faces_[i]->provides_emoji(c.base)) return i;
  for (int i = 0; i < face_count(); ++i)
    if (!faces_[i]->emoji && faces_[i]->provides(c.base)) return i;
  for (int i = 0; i < face_count(); ++i)
    if (faces_[i]->provides(c.base)) return i;
  return 0;
}

// Neighbouring clusters with the same face share a run. With text face 0 and emoji face 1, "Hi"
// and a four-byte emoji give bytes 0 to 2 on face 0 and 2 to 6 on face 1.
std::vector<TextRun> Font::split_runs(std::string_view utf8) const {
  std::vector<TextRun> runs;
  for (const auto& c : clusters(utf8)) {
    int face = face_for(c, utf8);
    if (!runs.empty() && runs.back().face == face && runs.back().end == c.begin)
      runs.back().end = c.end;
    else
      runs.push_back(TextRun{face, c.begin, c.end});
  }
  return runs;
}

// Both measuring and drawing step the pen by this value, so a change here moves both together.
// Without a usable font it estimates 0.55 of the size.
float Font::cluster_advance(int face, std::string_view cluster, char32_t base, float size) const {
  int px = pixel_size(size);
  if (faces_.empty()) return size * 0.55f;
  FontFace& f = *faces_[face];
  if (f.browser) return f.browser_box(cluster).advance * f.scale_for(px);
  TTF_Font* tf = f.at(px);
  if (!tf) return size * 0.55f;
  if (f.emoji) {
    std::string s(cluster);
    // The width is kept at the strike size, so one measurement serves all requested sizes; if
    // measuring fails the emoji is taken as 109 wide.
    auto it = f.emoji_widths.find(s);
    if (it == f.emoji_widths.end()) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(tf, s.c_str(), &w, &h) != 0) w = EMOJI_STRIKE;
      it = f.emoji_widths.emplace(s, w).first;
    }
    return static_cast<float>(it->second) * f.scale_for(px);
  }
  if (base == '\t') base = ' ';
  // Size in the upper 32 bits and code point in the lower, so equal characters at different sizes
  // stay apart. Only the base counts for a text face: accents joined to it add no width.
  const std::uint64_t key = (static_cast<std::uint64_t>(px) << 32) | static_cast<std::uint32_t>(base);
  if (auto it = f.advances.find(key); it != f.advances.end()) return it->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  float a = TTF_GlyphMetrics32(tf, static_cast<Uint32>(base), &minx, &maxx, &miny, &maxy, &adv) != 0
                ? size * 0.55f
                : static_cast<float>(adv);
  f.advances[key] = a;
  return a;
}

// Treats the text as one line: line breaks add neither width nor height. Use measure_wrapped for
// several lines.
Vec2 Font::measure(std::string_view utf8, float size) const {
  float w = 0;
  for (const auto& c : clusters(utf8)) {
    if (c.base == '\n' || c.base == '\r') continue;
    w += cluster_advance(face_for(c, utf8), utf8.substr(c.begin, c.end - c.begin), c.base, size);
  }
  return {w, utf8.empty() ? 0.0f : line_height(size)};
}

// Breaks at newlines, and at spaces where a line would grow past max_width; zero or less turns off
// the second kind. With 10 pixels per character and a limit of 50, "aa bb cc" gives "aa bb",
// exactly 50, and then "cc". A single word wider than the limit stays whole, and empty text gives
// one empty line.
std::vector<std::string> Font::wrap(std::string_view utf8, float size, float max_width) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = utf8.find('\n', start);
    std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (max_width <= 0) {
      lines.emplace_back(para);
    } else {
      std::string line;
      std::size_t i = 0;
      // Equality is allowed so that a space at the end is followed by one last empty word, which
      // keeps that space in the line.
      while (i <= para.size()) {
        std::size_t sp = para.find(' ', i);
        std::string_view word = para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && measure(candidate, size).x > max_width) {
          lines.push_back(line);
          line = std::string(word);
        } else {
          line = candidate;
        }
        if (sp == std::string_view::npos) break;
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Width is that of the widest line, which can exceed max_width when one word does. A newline at
// the end counts as a further empty line.
Vec2 Font::measure_wrapped(std::string_view utf8, float size, float max_width) const {
  if (utf8.empty()) return {0, 0};
  auto lines = wrap(utf8, size, max_width);
  float w = 0;
  for (const auto& l : lines) w = std::max(w, measure(l, size).x);
  return {w, line_height(size) * static_cast<float>(lines.size())};
}

// The position is the top left of the line. Glyphs are rasterised at size and the images stretched
// by scale, so changing scale alone needs no new glyphs.
void Font::draw(Canvas& canvas, std::string_view utf8, Vec2 pos, float size, Rgba color, float scale, float outline,
                Rgba outline_color) const {
  if (faces_.empty() || utf8.empty() || color.a <= 0.0f) return;
  if (!atlas_) atlas_ = std::make_unique<GlyphAtlas>();
  // The pages belong to the canvas that made them, so drawing on another one discards the atlas;
  // alternating between two canvases rebuilds it each time.
  if (atlas_->canvas != &canvas) atlas_->reset(&canvas);
  GlyphAtlas& atlas = *atlas_;
  const int px = pixel_size(size);
  // Any positive outline becomes at least one pixel: 0.3 would round to 0 and vanish.
  const int ol = outline > 0 ? std::max(1, static_cast<int>(std::lround(outline))) : 0;
  const float base_ascent = ascent(size);

  // Finds or makes the atlas entry. The key holds the face number, pixel size, outline and
  // cluster, so a plain A from face 0 at 16 pixels is "0:16:0:A".
  auto glyph = [&](int face, std::string_view cluster, char32_t base, int outline_px) -> const GlyphAtlas::Entry* {
    std::string key = std::to_string(face) + ":" + std::to_string(px) + ":" + std::to_string(outline_px) + ":";
    key.append(cluster);
    if (auto it = atlas.entries.find(key); it != atlas.entries.end()) return &it->second;
    FontFace& f = *faces_[face];
    if (f.emoji) {
      // Scaled down from the strike, its baseline on the line's.
      StrikeImage img = f.strike_image(cluster);
      if (img.w <= 0 || img.h <= 0) return atlas.add(key, 0, 0, {}, {}, {});
      float k = f.scale_for(px);
      int dw = std::max(1, static_cast<int>(std::lround(img.w * k)));
      int dh = std::max(1, static_cast<int>(std::lround(img.h * k)));
      // Puts the emoji's baseline on the first face's: with a line ascent of 15, a strike ascent
      // of 101 and 16 pixels, the image starts 15 - 14.83, about 0.17, below the line top.
      Vec2 offset{-img.left * k, base_ascent - img.ascent * k};
      return atlas.add(key, dw, dh, downscale(img.rgba, img.w, img.h, dw, dh), offset,
                       Vec2{static_cast<float>(dw), static_cast<float>(dh)});
    }
    TTF_Font* tf = f.at(px, outline_px);
    SDL_Surface* s = nullptr;
    // Glyphs are rendered white so the tint given at draw time sets their colour, and one image
    // serves all colours.
    if (tf && base != ' ' && base != '\t')
      s = TTF_RenderGlyph32_Blended(tf, static_cast<Uint32>(base), SDL_Color{255, 255, 255, 255});
    if (!s) return atlas.add(key, 0, 0, {}, {}, {});
    std::vector<std::uint8_t> rgba = surface_rgba(s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    Vec2 offset{};
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    TTF_GlyphMetrics32(tf, static_cast<Uint32>(base), &minx, &maxx, &miny, &maxy, &adv);
    // A glyph reaching left of the pen starts that much earlier, and the outline shifts it
    // further: minx -2 with outline 1 gives -3.
    offset.x = static_cast<float>(std::min(0, minx) - outline_px);
    offset.y = -static_cast<float>(outline_px);
    return atlas.add(key, w, h, rgba, offset, Vec2{static_cast<float>(w), static_cast<float>(h)});
  };

  // Each line's glyphs are looked up once and kept with their pen positions, so drawing the
  // same text again is one lookup and the image calls.
  auto pass = [&](int outline_px, Rgba tint) {
    GlyphAtlas::Memo& memo = atlas.memo_for(utf8, px, outline_px);
    const GlyphAtlas::Lines::value_type* line = nullptr;
    // The same address and length do not prove the same text, since the caller may have rewritten
    // or freed the string. The comparison uses the copy held in the line's key.
    if (memo.line && memo.data == utf8.data() && memo.size == utf8.size() && memo.px == px &&
        memo.outline == outline_px && memo.line->first.text == utf8) {
      line = memo.line;
    } else if (auto found = atlas.lines.find(GlyphAtlas::LineView{px, outline_px, utf8}); found != atlas.lines.end()) {
      line = &*found;
    } else {
      // Bounds the cache for text that keeps changing, such as counters. Glyph entries and pages
      // survive, so lines are laid out again without rasterising. This also blanks the memo slot
      // referenced above, which is filled again below.
      if (atlas.lines.size() > 4096) atlas.clear_lines();
      std::vector<GlyphAtlas::Placed> placed;
      float pen = 0;
      for (const auto& c : clusters(utf8)) {
        if (c.base == '\n' || c.base == '\r') continue;
        int face = face_for(c, utf8);
        std::string_view cl = utf8.substr(c.begin, c.end - c.begin);
        bool emoji_face = faces_[face]->emoji;
        // Emoji get no outline image, but the pen still advances past them, so the outline and
        // fill passes stay aligned.
        if (!(emoji_face && outline_px > 0))
          if (const auto* e = glyph(face, cl, c.base, outline_px); e && e->page >= 0)
            placed.push_back({e, pen, emoji_face});
        pen += cluster_advance(face, cl, c.base, size);
      }
      line = &*atlas.lines.emplace(GlyphAtlas::LineKey{px, outline_px, std::string(utf8)}, std::move(placed)).first;
    }
    memo = {utf8.data(), utf8.size(), px, outline_px, line};
    for (const auto& g : line->second) {
      const auto* e = g.entry;
      // Pen and offset are scaled, the position is not: x 100, pen 10, offset -1 and scale 2 put
      // the image at 118.
      Rect dst{pos.x + (g.pen + e->offset.x) * scale, pos.y + e->offset.y * scale, e->size.x * scale,
               e->size.y * scale};
      // Emoji keep their own colours and take only the opacity of the tint.
      canvas.image(*atlas.pages[e->page], e->src, dst, g.emoji ? Rgba{1, 1, 1, tint.a} : tint);
    }
  };
  // The outline goes first so the fill covers its inner part.
  if (ol > 0 && outline_color.a > 0) pass(ol, outline_color);
  pass(0, color);
}

}  // namespace engine
