/*
 * Checks the text engine against real installed fonts, with drawing caught by a RecordingCanvas so
 * that no window is needed. Most tests build the same font, a sans-serif with the system's emoji
 * face behind it, then compare measured widths, split runs or recorded image calls. Tests that
 * need emoji assert two faces first, because the fallback is added only if the system has one.
 * Widths and heights are checked as bounds or with a tolerance, since the exact glyphs depend on
 * the machine.
 */
#include "engine/text/font.h"

#include <gtest/gtest.h>

#include "engine/ui/recording_canvas.h"

namespace {

std::shared_ptr<engine::Font> interface_font() {
  auto font = engine::Font::from_families({"sans-serif", "arial"});
  if (auto emoji = engine::Font::system_emoji()) font->add_fallback(*emoji);
  return font;
}

const char* TOOLS = "\xF0\x9F\x9B\xA0\xEF\xB8\x8F";                                               // 🛠️
const char* FAMILY = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 👨‍👩‍👧

}  // namespace

TEST(Font, LoadsTheSystemSansSerifWithoutAWindow) {
  auto font = interface_font();
  ASSERT_TRUE(font->valid());
  EXPECT_GT(font->line_height(20), 15.0f);
  auto a = font->measure("Hi", 20), b = font->measure("Hi there", 20);
  EXPECT_GT(a.x, 0.0f);
  EXPECT_GT(b.x, a.x);
  // Doubling the size need not double the width exactly; 1.6 times leaves room for rounded
  // advances.
  EXPECT_GT(font->measure("Hi", 40).x, a.x * 1.6f);
}

TEST(Font, EmojiAndTheirJoinersGoToTheEmojiFace) {
  auto font = interface_font();
  ASSERT_GE(font->face_count(), 2) << "fonts-noto-color-emoji is expected to be installed";
  std::string text = std::string("A") + TOOLS + "B";
  auto runs = font->split_runs(text);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_FALSE(font->face_is_emoji(runs[0].face));
  EXPECT_TRUE(font->face_is_emoji(runs[1].face));
  // U+FE0F stays with the tool it modifies.
  EXPECT_EQ(text.substr(runs[1].begin, runs[1].end - runs[1].begin), TOOLS);
  EXPECT_FALSE(font->face_is_emoji(runs[2].face));

  auto family = font->split_runs(FAMILY);
  ASSERT_EQ(family.size(), 1u);
  EXPECT_TRUE(font->face_is_emoji(family[0].face));
  // The joiners keep three people in one run: it ends at the string's last byte, so nothing is
  // split off.
  EXPECT_EQ(family[0].end, std::string(FAMILY).size());
}

TEST(Font, EmojiAreScaledFromTheirOneStrikeToTheAskedSize) {
  auto font = interface_font();
  ASSERT_GE(font->face_count(), 2);
  RecordingCanvas canvas;
  font->draw(canvas, TOOLS, {0, 0}, 28, {1, 1, 1, 1});
  ASSERT_EQ(canvas.count("image"), 1);
  const auto& img = canvas.calls[0].rect;
  // 28 px asked of a 109 ppem strike whose bitmaps are 136 × 128.
  EXPECT_NEAR(img.h, 128.0 * 28 / 109, 1.5);
  // 136 × 28 / 109 is about 34.9, so the advance shrinks by the same factor as the bitmap's
  // height, 128 to about 32.9.
  EXPECT_NEAR(font->measure(TOOLS, 28).x, 136.0 * 28 / 109, 1.5);
}

TEST(Font, GlyphsAreRasterisedOncePerSizeAndReusedAfterwards) {
  auto font = interface_font();
  RecordingCanvas canvas;
  font->draw(canvas, "Sandbox", {10, 10}, 18, {1, 0, 0, 1});
  int first = canvas.total_uploads();
  EXPECT_GT(first, 0);
  // One image call for each of the seven letters; the uploads, not the calls, are what later
  // frames save.
  EXPECT_EQ(canvas.count("image"), 7);
  for (int frame = 0; frame < 5; ++frame) font->draw(canvas, "Sandbox", {10, 10}, 18, {1, 0, 0, 1});
  EXPECT_EQ(canvas.total_uploads(), first);
  EXPECT_EQ(canvas.textures.size(), 1u);
  // The red tint reaches the glyphs through the modulate colour.
  EXPECT_EQ(canvas.calls.back().color, (engine::Rgba{1, 0, 0, 1}));
}

TEST(Font, WrapsAtWordsAndNewlines) {
  auto font = interface_font();
  auto lines = font->wrap("one two three four", 20, font->measure("three four", 20).x + 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "one two");
  EXPECT_EQ(lines[1], "three four");
  EXPECT_EQ(font->wrap("a\nb", 20, 0).size(), 2u);
}

TEST(Font, Utf8HelpersRoundTrip) {
  // The literal is cut after \xA7 because a hex escape takes in every hex digit that follows, and
  // the a of ais is one.
  std::string s = std::string(
                      "Fran\xC3\xA7"
                      "ais") +
                  TOOLS;
  EXPECT_EQ(engine::u32_to_utf8(engine::utf8_to_u32(s)), s);
  // Counted in bytes: the last character takes two, and an empty string gives 0.
  EXPECT_EQ(engine::utf8_last_char_len("a\xC3\xA7"), 2u);
  EXPECT_EQ(engine::utf8_last_char_len(""), 0u);
}

TEST(Font, AMissingFontFileGivesAnInvalidFontThatStillMeasures) {
  auto font = engine::Font::from_file("/nonexistent/font.ttf");
  EXPECT_FALSE(font->valid());
  EXPECT_GT(font->measure("abc", 20).x, 0.0f);
  RecordingCanvas canvas;
  font->draw(canvas, "abc", {0, 0}, 20, {1, 1, 1, 1});
  EXPECT_TRUE(canvas.calls.empty());
}

TEST(Font, AnOutlineIsDrawnBehindTheGlyphsButNotBehindEmoji) {
  auto font = interface_font();
  ASSERT_GE(font->face_count(), 2);
  RecordingCanvas canvas;
  font->draw(canvas, std::string("Ab") + TOOLS, {0, 0}, 24, {1, 1, 1, 1}, 1.0f, 2.0f, {0, 0, 0, 1});
  ASSERT_EQ(canvas.count("image"), 5);  // two outlines, then A, b and the emoji
  // Calls come in the order outline A, outline b, A, b, emoji, so index 0 pairs with index 2.
  EXPECT_EQ(canvas.calls[0].color, (engine::Rgba{0, 0, 0, 1}));
  EXPECT_EQ(canvas.calls[2].color, (engine::Rgba{1, 1, 1, 1}));
  // The outline glyph is larger than the glyph it surrounds, and starts before it.
  EXPECT_GT(canvas.calls[0].rect.w, canvas.calls[2].rect.w);
  EXPECT_LT(canvas.calls[0].rect.x, canvas.calls[2].rect.x);
}
