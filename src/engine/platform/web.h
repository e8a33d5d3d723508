#pragma once
// What only the browser build does: its frame loop, its page, and the data folder kept in the
// browser's IndexedDB. Elsewhere these do nothing (and in_browser() is false), so callers need
// no build switches of their own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::web {

#if defined(__EMSCRIPTEN__)
inline constexpr bool IN_BROWSER = true;
#else
inline constexpr bool IN_BROWSER = false;
#endif
constexpr bool in_browser() { return IN_BROWSER; }

// The folder the page's start-up script mounts on IndexedDB and fills from it before main runs.
inline constexpr const char* DATA_DIR = "/userdata/";

// Hands the frame function to the browser's animation callback for as long as it returns true.
// In the browser it returns at once, and the frames run after the caller has gone: what they use
// must outlive the call. Elsewhere it runs the frames itself until one returns false.
void run_frames(std::function<bool()> frame);

// After each frame: the page counts frames and shows the mean frame time (Module.granulFrames,
// Module.granulFrameMs), for its readout and the browser test.
void frame_done(double mean_frame_seconds);

// The size of the page's canvas in CSS pixels.
void page_size(int& w, int& h);

// The main pointer is a finger (a phone or tablet).
bool touch_screen();

// Locks the screen's orientation where the browser allows it (a phone in full screen).
enum class ScreenLock { Portrait, Landscape, Any };
void lock_screen(ScreenLock lock);

// The page's hidden text field takes the focus with the game field's text, so a phone opens its
// keyboard (on), or lets it go (off).
void text_input(bool on, std::string_view text);
// What the player typed into it since the last call: text (key 0), or a key of its own (8
// backspace, 13 Enter, 27 Escape; also a back press caught by catch_back), in order. On the
// page's thread.
void take_typed(const std::function<void(const std::string& text, int key)>& fn);

// While on, the page holds one history entry of its own: a back press (a phone's gesture or
// button) pops it and reaches the game as Escape, and the entry is pushed again while still on.
// Off lets the entry go, so the next back press leaves the page as usual.
void catch_back(bool on);

// Whether the page can go full screen, and the switch in and out of it (from a player's tap).
bool can_go_fullscreen();
void toggle_fullscreen();

// Tells fn when the page is hidden (true: another tab, the phone's home screen) or shown again.
void on_page_hidden(std::function<void(bool hidden)> fn);

// Copies the data folder to IndexedDB soon; from any thread. Writes close together share one copy.
void flush_user_files();

// Emoji drawn by the browser with the colour-emoji font it already has (the phone's or the
// computer's), so the page downloads none. On the page's thread, like all drawing.
// True when the browser draws a grinning face in colour.
bool has_colour_emoji();

// How a cluster sits around its pen position and baseline at px pixels.
struct EmojiBox {
  float advance = 0;
  float left = 0, right = 0;      // how far the drawing reaches left and right of the pen
  float ascent = 0, descent = 0;  // above and below the baseline: the font's line box, or more if drawn taller
};
EmojiBox measure_emoji(std::string_view cluster, int px);

// The cluster drawn at px into a w×h image with its pen at (x, baseline), as straight-alpha RGBA.
std::vector<std::uint8_t> draw_emoji(std::string_view cluster, int px, int w, int h, float x, float baseline);

// Sharing, through web/share.js. The page's address without its fragment ("" elsewhere).
std::string page_address();
// Hands a file to the player: the Web Share API with the file where the browser has it (phones),
// else a download. Nothing elsewhere.
void offer_file(const std::string& name, const char* mime, const std::string& bytes);
// Puts text on the clipboard; false where the page may not.
bool copy_text(const std::string& text);
// Opens the browser's file picker for files of these extensions (".granul").
void pick_file(const char* accept);
// What the page received since the last call: a file picked or dropped (its bytes), a "#w="
// address opened (the fragment), or a file too large to take (over max_bytes: no bytes). The
// page keeps at most a few; None when nothing waits.
enum class Received { None, File, Link, TooLarge };
Received take_received(std::string& data, std::size_t max_bytes);

}  // namespace engine::web
