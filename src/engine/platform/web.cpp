#include "engine/platform/web.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

// From web/library.js: calling it links in the JavaScript the page and SDL need.
extern "C" void granul_web_library();

namespace engine::web {

namespace {
void frame_callback(void* arg) {
  auto& frame = *static_cast<std::function<bool()>*>(arg);
  const bool go_on = frame();
  // The page counts frames: its frame-rate readout and the browser test read the count.
  EM_ASM({ Module.granulFrames = (Module.granulFrames || 0) + 1; });
  if (!go_on) emscripten_cancel_main_loop();
}
}  // namespace

void run_frames(std::function<bool()> frame) {
  granul_web_library();
  // Lives as long as the page: the loop may call it until the tab closes.
  auto* held = new std::function<bool()>(std::move(frame));
  emscripten_set_main_loop_arg(frame_callback, held, 0, true);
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
  MAIN_THREAD_ASYNC_EM_ASM(
      {
        var o = screen.orientation;
        if (!o) return;
        if ($0 == 0) {
          if (o.unlock) o.unlock();
          return;
        }
        // Browsers lock only in full screen; elsewhere the page follows the device.
        if (o.lock) o.lock($0 == 1 ? "portrait" : "landscape").catch(function(){});
      },
      which);
}

namespace {
EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  (*static_cast<std::function<void(bool)>*>(arg))(e->hidden != 0);
  return EM_FALSE;
}
}  // namespace

void on_page_hidden(std::function<void(bool hidden)> fn) {
  auto* held = new std::function<void(bool)>(std::move(fn));  // for the page's life
  emscripten_set_visibilitychange_callback(held, EM_FALSE, visibility_changed);
}

void flush_user_files() {
  MAIN_THREAD_ASYNC_EM_ASM({
    if (typeof Module.granulFlush == "function") Module.granulFlush();
  });
}

}  // namespace engine::web

#else

namespace engine::web {
void run_frames(std::function<bool()> frame) {
  while (frame()) {}
}
void page_size(int& w, int& h) { w = h = 0; }
bool touch_screen() { return false; }
void lock_screen(ScreenLock) {}
void on_page_hidden(std::function<void(bool)>) {}
void flush_user_files() {}
}  // namespace engine::web

#endif
