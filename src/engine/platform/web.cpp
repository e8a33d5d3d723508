#include "engine/platform/web.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <mutex>
#include <utility>

// From web/library.js: calling it links in the JavaScript the page and SDL need.
extern "C" void granul_web_library();

// The page's hidden text field calls this with what the player typed: text, or a key (8, 13, 27).
extern "C" EMSCRIPTEN_KEEPALIVE void granul_web_typed(const char* text, int key);

// The browser's own text drawing stands in for an emoji font file the page would have to
// download. One small 2D context (on an OffscreenCanvas where there is one) measures and draws
// every cluster; the answer is whether it draws a grinning face in colour (not a white box).
EM_JS(int, granul_emoji_open, (), {
  var canvas = typeof OffscreenCanvas != "undefined" ? new OffscreenCanvas(40, 40)
               : typeof document != "undefined"      ? document.createElement("canvas")
                                                     : null;
  var ctx = canvas && canvas.getContext("2d", {willReadFrequently : true});
  if (!ctx) return 0;
  Module.granulEmoji = ctx;
  // The usual systems' colour-emoji families first; the browser falls back past them.
  Module.granulEmojiFont = "px 'Apple Color Emoji', 'Segoe UI Emoji', 'Noto Color Emoji', sans-serif";
  canvas.width = 40;
  canvas.height = 40;
  ctx.font = 32 + Module.granulEmojiFont;
  ctx.fillText(String.fromCodePoint(0x1F600), 2, 32);
  var d = ctx.getImageData(0, 0, 40, 40).data;
  for (var i = 0; i < d.length; i += 4)
    if (d[i + 3] > 128 && Math.abs(d[i] - d[i + 2]) > 64) return 1;
  return 0;
});

// box: advance, left, right, ascent, descent.
EM_JS(void, granul_emoji_measure, (const char* text, int len, int px, float* box), {
  var ctx = Module.granulEmoji;
  ctx.font = px + Module.granulEmojiFont;
  var m = ctx.measureText(UTF8ToString(text, len));
  // Browsers without the font's box give the drawing's only.
  var b = box >> 2;
  HEAPF32[b] = m.width;
  HEAPF32[b + 1] = m.actualBoundingBoxLeft || 0;
  HEAPF32[b + 2] = m.actualBoundingBoxRight || m.width;
  HEAPF32[b + 3] = Math.max(m.fontBoundingBoxAscent || 0, m.actualBoundingBoxAscent || 0);
  HEAPF32[b + 4] = Math.max(m.fontBoundingBoxDescent || 0, m.actualBoundingBoxDescent || 0);
});

EM_JS(void, granul_emoji_draw, (const char* text, int len, int px, int w, int h, float x, float y, void* rgba), {
  var ctx = Module.granulEmoji;
  // Resizing clears the canvas and resets the context's state.
  ctx.canvas.width = w;
  ctx.canvas.height = h;
  ctx.font = px + Module.granulEmojiFont;
  ctx.fillStyle = "#fff";
  ctx.fillText(UTF8ToString(text, len), x, y);
  HEAPU8.set(ctx.getImageData(0, 0, w, h).data, rgba);
});

namespace engine::web {
namespace {
std::mutex g_typed_mutex;
std::vector<std::pair<std::string, int>> g_typed;
}  // namespace
}  // namespace engine::web

extern "C" void granul_web_typed(const char* text, int key) {
  const std::lock_guard<std::mutex> lock(engine::web::g_typed_mutex);
  engine::web::g_typed.emplace_back(text ? text : "", key);
}

namespace engine::web {

namespace {
void frame_callback(void* arg) {
  auto& frame = *static_cast<std::function<bool()>*>(arg);
  if (!frame()) emscripten_cancel_main_loop();
}
}  // namespace

void run_frames(std::function<bool()> frame) {
  granul_web_library();
  // Lives as long as the page: the loop may call it until the tab closes.
  auto* held = new std::function<bool()>(std::move(frame));
  // Returns at once: an exception thrown to leave the caller would run its destructors.
  emscripten_set_main_loop_arg(frame_callback, held, 0, false);
}

void frame_done(double mean_frame_seconds) {
  EM_ASM(
      {
        Module.granulFrames = (Module.granulFrames || 0) + 1;
        Module.granulFrameMs = $0 * 1000;
      },
      mean_frame_seconds);
}

void page_size(int& w, int& h) {
  double cw = 0.0, ch = 0.0;
  if (emscripten_get_element_css_size("#canvas", &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw < 1.0 || ch < 1.0) {
    cw = EM_ASM_DOUBLE({ return window.innerWidth; });
    ch = EM_ASM_DOUBLE({ return window.innerHeight; });
  }
  w = static_cast<int>(cw);
  h = static_cast<int>(ch);
}

bool touch_screen() {
  return EM_ASM_INT({ return (window.matchMedia && window.matchMedia("(pointer: coarse)").matches) ? 1 : 0; }) != 0;
}

void lock_screen(ScreenLock lock) {
  const int which = lock == ScreenLock::Portrait ? 1 : lock == ScreenLock::Landscape ? 2 : 0;
  // Browsers lock only in full screen: the page asks again each time it goes full screen.
  MAIN_THREAD_ASYNC_EM_ASM(
      {
        Module.granulLock = function() {
          var o = screen.orientation;
          if (!o) return;
          if ($0 == 0) {
            if (o.unlock) o.unlock();
            return;
          }
          if (o.lock) o.lock($0 == 1 ? "portrait" : "landscape").catch(function(){});
        };
        Module.granulLock();
      },
      which);
}

void text_input(bool on, std::string_view text) {
  const std::string copy(text);
  // clang-format off
  MAIN_THREAD_EM_ASM({
    if (typeof Module.granulTextInput === "function") Module.granulTextInput($0 != 0, UTF8ToString($1));
  }, on ? 1 : 0, copy.c_str());
  // clang-format on
}

void take_typed(const std::function<void(const std::string&, int)>& fn) {
  std::vector<std::pair<std::string, int>> batch;
  {
    const std::lock_guard<std::mutex> lock(g_typed_mutex);
    batch.swap(g_typed);
  }
  for (const auto& [text, key] : batch) fn(text, key);
}

void catch_back(bool on) {
  // clang-format off
  MAIN_THREAD_ASYNC_EM_ASM({
    if (typeof Module.granulCatchBack === "function") Module.granulCatchBack($0 != 0);
  }, on ? 1 : 0);
  // clang-format on
}

bool can_go_fullscreen() {
  return EM_ASM_INT({
           var el = document.documentElement;
           return document.fullscreenEnabled && (el.requestFullscreen || el.webkitRequestFullscreen) ? 1 : 0;
         }) != 0;
}

void toggle_fullscreen() {
  // clang-format off
  MAIN_THREAD_ASYNC_EM_ASM({
    if (typeof Module.granulFullscreen === "function") Module.granulFullscreen();
  });
  // clang-format on
}

namespace {
std::function<void(bool)>* page_hidden_listener = nullptr;
}  // namespace

// Called by the page's "pagehide" listener below.
extern "C" EMSCRIPTEN_KEEPALIVE void granul_page_hide() {
  if (page_hidden_listener) (*page_hidden_listener)(true);
}

namespace {
EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  (*static_cast<std::function<void(bool)>*>(arg))(e->hidden != 0);
  return EM_FALSE;
}
}  // namespace

void on_page_hidden(std::function<void(bool hidden)> fn) {
  auto* held = new std::function<void(bool)>(std::move(fn));  // for the page's life
  page_hidden_listener = held;
  emscripten_set_visibilitychange_callback(held, EM_FALSE, visibility_changed);
  // A page closed or put in the back-forward cache without being hidden first still says so.
  // clang-format off
  MAIN_THREAD_EM_ASM({
    window.addEventListener("pagehide", function() {
      var f = Module["_granul_page_hide"] || (typeof _granul_page_hide === "function" ? _granul_page_hide : null);
      if (f) f();
    });
  });
  // clang-format on
}

void flush_user_files() {
  // clang-format off
  MAIN_THREAD_ASYNC_EM_ASM({
    if (typeof Module.granulFlush === "function") Module.granulFlush();
  });
  // clang-format on
}

bool has_colour_emoji() {
  // Each thread runs its own JavaScript, so each makes its own context.
  thread_local const bool yes = granul_emoji_open() != 0;
  return yes;
}

EmojiBox measure_emoji(std::string_view cluster, int px) {
  float box[5] = {};
  if (has_colour_emoji()) granul_emoji_measure(cluster.data(), static_cast<int>(cluster.size()), px, box);
  return EmojiBox{box[0], box[1], box[2], box[3], box[4]};
}

std::vector<std::uint8_t> draw_emoji(std::string_view cluster, int px, int w, int h, float x, float baseline) {
  if (w <= 0 || h <= 0 || !has_colour_emoji()) return {};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  granul_emoji_draw(cluster.data(), static_cast<int>(cluster.size()), px, w, h, x, baseline, rgba.data());
  return rgba;
}

std::string page_address() {
  const int n = EM_ASM_INT({ return lengthBytesUTF8(location.href.split("#")[0]); });
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  EM_ASM({ stringToUTF8(location.href.split("#")[0], $0, $1); }, out.data(), n + 1);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

void offer_file(const std::string& name, const char* mime, const std::string& bytes) {
  EM_ASM(
      {
        if (typeof Module.granulOfferFile == "function")
          Module.granulOfferFile(UTF8ToString($0), UTF8ToString($1), HEAPU8.slice($2, $2 + $3));
      },
      name.c_str(), mime, bytes.data(), bytes.size());
}

bool copy_text(const std::string& text) {
  return EM_ASM_INT(
             {
               if (typeof Module.granulCopyText != "function") return 0;
               return Module.granulCopyText(UTF8ToString($0)) ? 1 : 0;
             },
             text.c_str()) != 0;
}

void pick_file(const char* accept) {
  EM_ASM(
      {
        if (typeof Module.granulPickFile == "function") Module.granulPickFile(UTF8ToString($0));
      },
      accept);
}

Received take_received(std::string& data, std::size_t max_bytes) {
  // Size first, so the copy goes straight into the string; -2 for a file over the limit.
  const int size = EM_ASM_INT(
      {
        var box = Module.granulInbox;
        if (!box || !box.length) return -1;
        if (box[0].tooLarge || box[0].data.length > $0) {
          box.shift();
          return -2;
        }
        return box[0].data.length;
      },
      max_bytes);
  if (size == -1) return Received::None;
  if (size == -2) return Received::TooLarge;
  data.resize(static_cast<std::size_t>(size));
  const bool link = EM_ASM_INT(
                        {
                          var item = Module.granulInbox.shift();
                          HEAPU8.set(item.data, $0);
                          return item.link ? 1 : 0;
                        },
                        data.data()) != 0;
  return link ? Received::Link : Received::File;
}

}  // namespace engine::web

#else

namespace engine::web {
void run_frames(std::function<bool()> frame) {
  while (frame()) {}
}
void frame_done(double) {}
void page_size(int& w, int& h) { w = h = 0; }
bool touch_screen() { return false; }
void lock_screen(ScreenLock) {}
void on_page_hidden(std::function<void(bool)>) {}
void text_input(bool, std::string_view) {}
void take_typed(const std::function<void(const std::string&, int)>&) {}
void catch_back(bool) {}
bool can_go_fullscreen() { return false; }
void toggle_fullscreen() {}
void flush_user_files() {}
bool has_colour_emoji() { return false; }
EmojiBox measure_emoji(std::string_view, int) { return {}; }
std::vector<std::uint8_t> draw_emoji(std::string_view, int, int, int, float, float) { return {}; }
std::string page_address() { return {}; }
void offer_file(const std::string&, const char*, const std::string&) {}
bool copy_text(const std::string&) { return false; }
void pick_file(const char*) {}
Received take_received(std::string&, std::size_t) { return Received::None; }
}  // namespace engine::web

#endif
