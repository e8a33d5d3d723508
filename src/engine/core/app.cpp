/*
 * Runs the frame loop of a program over an SDL window with an OpenGL context, or over a canvas
 * that needs neither. start() sets up one of the two and fits a logical viewport to it; frame()
 * then takes input, advances timers and scene, draws, and leaves changes that would disturb
 * running code to run_deferred(). The fit links the parts: drawing scales by it, pointer positions
 * are converted back through it, and a change of its logical size is told to the resize listeners
 * at the end of a frame. run() repeats frame() and decides whether to sleep between frames.
 */
#include "engine/core/app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/frame_rate_readout.h"
#include "engine/core/log.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/gl_canvas.h"
#include "engine/gfx/headless_canvas.h"
#include "engine/gfx/image.h"
#include "engine/platform/platform.h"
#include "engine/platform/web.h"
#include "engine/ui/control.h"

namespace engine {

// Scales the logical picture to the largest size that fits, then centres it. For 5000x1000 the
// aspect 5 is cut to 4, so the logical size is 4320x1080; the scale is the smaller of 1.157 and
// 0.926, the picture becomes 4000x1000, and x = 500 leaves equal bars left and right.
ViewportFit fit_viewport(int fw, int fh) {
  ViewportFit f;
  // A size of zero or less counts as one pixel, which keeps the divisions below defined.
  fw = std::max(1, fw);
  fh = std::max(1, fh);
  const float shorter = static_cast<float>(std::min(fw, fh)), longer = static_cast<float>(std::max(fw, fh));
  const float aspect = std::min(longer / shorter, MAX_ASPECT);
  const float long_side = std::round(LOGICAL_SHORT_SIDE * aspect);
  f.logical = fw >= fh ? Vec2{long_side, LOGICAL_SHORT_SIDE} : Vec2{LOGICAL_SHORT_SIDE, long_side};
  f.scale = std::min(static_cast<float>(fw) / f.logical.x, static_cast<float>(fh) / f.logical.y);
  f.w = std::max(1, static_cast<int>(std::lround(f.logical.x * f.scale)));
  f.h = std::max(1, static_cast<int>(std::lround(f.logical.y * f.scale)));
  f.x = (fw - f.w) / 2;
  f.y = (fh - f.h) / 2;
  return f;
}

// Holds the SDL and GL handles, kept out of the header. The headless canvas is a plain member, so
// canvas() has something to return before start() and in headless runs.
struct App::Backend {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlCanvas> gl;
  HeadlessCanvas headless;
  bool sdl_video = false;
  SDL_FingerID finger = 0;
  bool finger_down = false;
  bool vsync = false;
  double swap_seconds = 0.0;  // a running average of how long presenting takes

  // The order matters: GL objects can be deleted only while their context lives, and the context
  // goes before its window. The checks let this run after a start() that stopped halfway.
  ~Backend() {
    gl.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (sdl_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

App::App(AppOptions options) : options_(std::move(options)), backend_(std::make_unique<Backend>()) {}

App::~App() {
  scene_.reset();  // the scene's textures go while the context still exists
  // The readout object itself is destroyed after this body, when the context is already gone, so
  // its textures must be released here.
  if (frame_rate_readout_) frame_rate_readout_->release_textures();
  backend_.reset();
}

Canvas& App::canvas() {
  if (backend_->gl) return *backend_->gl;
  return backend_->headless;
}

namespace {
// Portrait 9:16, as tall as 90 % of the usable screen allows.
void fitted_window_size(int& w, int& h) {
  // On a usable area of 1920x1040 the height is 936 and the width 526. A narrow area of 800x1920
  // would first give 972x1728, wider than 90 % of 800, so the width becomes 720 and the height
  // follows as 1280.
  SDL_Rect usable{0, 0, 1080, 1920};
  // A failed or empty answer is replaced by 720x1280, which gives a window of 648x1152.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 720, 1280};
  h = static_cast<int>(usable.h * 0.9);
  w = h * 9 / 16;
  if (w > usable.w * 0.9) {
    w = static_cast<int>(usable.w * 0.9);
    h = w * 16 / 9;
  }
  w = std::max(w, 90);
  h = std::max(h, 160);
}
}  // namespace

// Compares exact driver names, so an unknown name counts as showing a window. "none" is what
// start() puts in when SDL names no driver.
bool video_driver_shows_window(std::string_view driver) {
  return driver != "offscreen" && driver != "dummy" && driver != "evdev" && driver != "none";
}

// A second call after success does nothing. On failure started_ stays false, and what was already
// opened remains in backend_ for its destructor to release.
bool App::start() {
  if (started_) return true;
  platform::set_headless(options_.headless);
  if (options_.headless) {
    platform::set_gpu_adapter_name("none");
    fit_ = fit_viewport(options_.headless_width, options_.headless_height);
    camera_.position = {fit_.logical.x / 2, fit_.logical.y / 2};
    started_ = true;
    return true;
  }
  // Without these hints SDL would report one touch as finger and mouse events both, and
  // pump_events(), which handles the two kinds, would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log_line(std::string("granul: no video device (") + SDL_GetError() + "); try --headless");
    return false;
  }
  // Set only once the subsystem is up, since the destructor quits it on the strength of this flag.
  backend_->sdl_video = true;
  // Started with no display at all, SDL may pick a driver that draws into memory: say which one
  // it chose, and when nobody will see the window, say that too.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string driver_name = driver ? driver : "none";
  log_line("granul: video driver " + driver_name);
  if (!video_driver_shows_window(driver_name))
    log_line("granul: the \"" + driver_name +
             "\" video driver shows no window (no DISPLAY or Wayland socket?); --headless runs the world without one");
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_IS_ES ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, GL_IS_ES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  int w = options_.window_width, h = options_.window_height;
  // In the browser the window is the page's canvas, as large as the page shows it.
  if (web::in_browser() && (w <= 0 || h <= 0)) web::page_size(w, h);
  // 0x0 is the ordinary request to fit the screen and is not logged. A half-given or negative
  // size, such as 800x0, is logged and then replaced as a whole.
  if (w <= 0 || h <= 0) {
    if (w != 0 || h != 0)
      log_line("granul: window size " + std::to_string(w) + "x" + std::to_string(h) +
               " is not usable; fitting the screen");
    fitted_window_size(w, h);
  }
  w = std::clamp(w, 1, 16384);
  h = std::clamp(h, 1, 16384);
  backend_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!backend_->window) {
    log_line(std::string("granul: cannot open a window: ") + SDL_GetError());
    return false;
  }
  set_window_icon();
  // The system's text input (an input method's window) opens with a focused text field
  // (platform::set_text_input), not before; SDL starts with it open.
  if (!web::in_browser()) SDL_StopTextInput();
  backend_->context = SDL_GL_CreateContext(backend_->window);
  if (!backend_->context) {
    log_line(std::string("granul: cannot create an ") + (GL_IS_ES ? "OpenGL ES 3.0 (WebGL 2)" : "OpenGL 3.3 core") +
             " context (" + SDL_GetError() + "); the graphics driver may be missing or too old. Try --headless.");
    return false;
  }
  SDL_GL_MakeCurrent(backend_->window, backend_->context);
#if !defined(GRANUL_GLES)
  // The version comes as major times ten plus minor, so 33 is 3.3 and 21 is printed as 2.1. The
  // query needs a current context and therefore follows SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    log_line("granul: OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
             std::to_string(epoxy_gl_version() % 10));
    return false;
  }
#endif
  // The browser paces frames itself (its animation callback follows the display).
  backend_->vsync = !web::in_browser() && SDL_GL_SetSwapInterval(1) == 0;
  // glGetString may return null, hence the fallback name.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  platform::set_gpu_adapter_name(renderer ? renderer : "unknown");
  backend_->gl = std::make_unique<GlCanvas>();
  if (!backend_->gl->ok()) {
    log_line("granul: the drawing shaders do not build on this driver");
    backend_->gl.reset();
    return false;
  }
  update_viewport();
  // The first fit usually differs from the default one and raises resized_. Clearing it keeps the
  // opening size from reaching the listeners as a resize.
  resized_ = false;
  camera_.position = {fit_.logical.x / 2, fit_.logical.y / 2};
  // A hidden tab gets no frames, so the page tells of it directly.
  if (web::in_browser()) web::on_page_hidden([this](bool hidden) { notify_lifecycle(hidden); });
  started_ = true;
  return true;
}

void App::set_window_icon() {
  if (options_.icon_path.empty()) return;
  Image icon;
  if (!load_png(options_.icon_path, icon) || icon.empty()) return;  // load_png said why
  // The surface borrows the pixels of icon, so icon must outlive it. A row is width * 4 bytes, one
  // byte each for red, green, blue and alpha.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log_line(std::string("granul: window icon not set: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(backend_->window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

void App::set_title(const std::string& title) {
  // Kept in the options as well, so a title set before start() is used when the window is created.
  options_.title = title;
  if (backend_->window) SDL_SetWindowTitle(backend_->window, title.c_str());
}

// Recomputes the fit from the drawable size, which on high-density screens is larger than the
// window size in points.
void App::update_viewport() {
  if (!backend_->window) return;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(backend_->window, &dw, &dh);
  if (dw <= 0 || dh <= 0) SDL_GetWindowSize(backend_->window, &dw, &dh);
  if (dw <= 0 || dh <= 0) return;  // minimised: keep the viewport it had
  const ViewportFit f = fit_viewport(dw, dh);
  // Only a change of the logical size counts. Going from 1080x1920 to 540x960 halves the scale but
  // keeps the logical size, so no listener is called. The flag is only raised here, so a later
  // update in the same frame cannot cancel it.
  if (f.logical.x != fit_.logical.x || f.logical.y != fit_.logical.y) resized_ = true;
  // One pixel of slack keeps rounding in the fit from passing as a letterbox. Remembering the
  // state below gives one log line each time the window enters that shape, not one per resize
  // event.
  const bool letterboxed = f.w < dw - 1 || f.h < dh - 1;
  if (letterboxed && !letterbox_logged_) log_line("granul: window aspect beyond 4:1; the picture is letterboxed");
  letterbox_logged_ = letterboxed;
  fit_ = f;
  // A finger needs about 40 points (CSS pixels on a page) square to hit a control reliably.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(backend_->window, &ww, &wh);
  // With 1440 pixels across 720 points and a scale of 1.333, one point is 2 / 1.333 = 1.5 logical
  // pixels, so the 40-point target becomes 60. Off mobile the target is 0.
  const float logical_per_point = ww > 0 && f.scale > 0 ? static_cast<float>(dw) / ww / f.scale : 1.0f;
  ui::set_touch_target(platform::is_mobile() ? TOUCH_TARGET_POINTS * logical_per_point : 0.0f);
}

// The new fit holds at once, while the listeners wait for run_deferred().
void App::resize_headless(int width, int height) {
  if (!options_.headless) return;
  options_.headless_width = width;
  options_.headless_height = height;
  const ViewportFit f = fit_viewport(width, height);
  resized_ = f.logical.x != fit_.logical.x || f.logical.y != fit_.logical.y;
  fit_ = f;
}

void App::set_window_landscape(bool landscape) {
  if (options_.headless) {
    int w = options_.headless_width, h = options_.headless_height;
    // A square screen has no longer side to turn, so it is left alone, as is a square window
    // below.
    if ((w > h) == landscape || w == h) return;
    options_.headless_width = h;
    options_.headless_height = w;
    resize_headless(h, w);
    return;
  }
  // A page's canvas is shaped by the page, not by the game.
  if (!backend_->window || web::in_browser()) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(backend_->window, &w, &h);
  if (w <= 0 || h <= 0 || w == h || (w > h) == landscape) return;
  std::swap(w, h);
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(backend_->window), &usable) == 0 && usable.w > 0 &&
      usable.h > 0) {
    // Shrinks both sides by one factor and never enlarges. A 648x1152 window turned to 1152x648 on
    // a usable 1000x700 gets k = min(1, 0.781, 0.972), which makes it 900x506.
    const double k = std::min({1.0, usable.w * 0.9 / w, usable.h * 0.9 / h});
    w = std::max(1, static_cast<int>(w * k));
    h = std::max(1, static_cast<int>(h * k));
  }
  // The viewport is not touched here; it follows when pump_events() receives the size event.
  SDL_SetWindowSize(backend_->window, w, h);
  SDL_SetWindowPosition(backend_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Replaces the scene at once, unlike reload_scene(), so it must not be called from code of the
// scene it destroys. Timers are cleared before the factory runs, so those the new scene starts
// survive. An empty factory leaves no scene.
void App::set_scene_factory(SceneFactory factory) {
  factory_ = std::move(factory);
  scene_.reset();
  timers_.clear();
  if (factory_) scene_ = factory_(*this);
}

int App::add_draw_layer(DrawLayer layer) {
  // All the listener and layer lists draw from this one counter, so an id is not shared between
  // lists. It starts at 1, so 0 is not handed out.
  const int id = next_id_++;
  layers_.emplace_back(id, std::move(layer));
  return id;
}

void App::remove_draw_layer(int id) {
  std::erase_if(layers_, [&](const auto& l) { return l.first == id; });
}

int App::add_resize_listener(std::function<void()> fn) {
  const int id = next_id_++;
  resize_listeners_.emplace_back(id, std::move(fn));
  return id;
}

void App::remove_resize_listener(int id) {
  std::erase_if(resize_listeners_, [&](const auto& l) { return l.first == id; });
}

int App::add_frame_listener(std::function<void(double)> fn) {
  const int id = next_id_++;
  frame_listeners_.emplace_back(id, std::move(fn));
  return id;
}

void App::remove_frame_listener(int id) {
  std::erase_if(frame_listeners_, [&](const auto& l) { return l.first == id; });
}

int App::add_lifecycle_listener(std::function<void(bool)> fn) {
  const int id = next_id_++;
  lifecycle_listeners_.emplace_back(id, std::move(fn));
  return id;
}

void App::remove_lifecycle_listener(int id) {
  std::erase_if(lifecycle_listeners_, [&](const auto& l) { return l.first == id; });
}

void App::notify_lifecycle(bool background) {
  // Iterating over a copy lets a listener add or remove listeners. One removed during the round is
  // still called in it.
  auto copy = lifecycle_listeners_;
  for (auto& l : copy) l.second(background);
}

namespace {
// Returns 0 for a key without a code, and pump_events() drops such events.
int key_code(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT: return key::LEFT;
    case SDLK_RIGHT: return key::RIGHT;
    case SDLK_UP: return key::UP;
    case SDLK_DOWN: return key::DOWN;
    case SDLK_HOME: return key::HOME;
    case SDLK_END: return key::END;
    case SDLK_KP_ENTER: return key::RETURN;
    case SDLK_AC_BACK: return key::ESCAPE;  // a phone's back button or gesture
    default: break;
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) return key::F1 + static_cast<int>(k - SDLK_F1);
  // SDL numbers the keypad keys 1 to 9 in a row with 0 after 9, so 0 needs its own line. Keypad 5
  // gives the same code as the 5 in the top row.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return '1' + static_cast<int>(k - SDLK_KP_1);
  if (k == SDLK_KP_0) return '0';
  // SDL's codes in this range are the unshifted ASCII characters, so the A key arrives as 97,
  // lowercase; shift is reported apart.
  if (k > 0 && k < 128) return static_cast<int>(k);
  return 0;
}
}  // namespace

// Does nothing without a window, so headless input has to be fed to input() directly.
void App::pump_events() {
  SDL_Window* win = backend_->window;
  if (!win) return;
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(win, &ww, &wh);
  SDL_GL_GetDrawableSize(win, &dw, &dh);
  // Window points -> framebuffer pixels -> logical pixels.
  auto logical = [&](float x, float y) {
    // At 1440 pixels across 720 points with a scale of 1.333 and no bars, point 100 becomes pixel
    // 200 and logical 150. A point in a letterbox bar comes out negative or beyond the logical
    // size.
    const float px = x * static_cast<float>(dw) / std::max(1, ww), py = y * static_cast<float>(dh) / std::max(1, wh);
    return Vec2{(px - fit_.x) / fit_.scale, (py - fit_.y) / fit_.scale};
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quit_ = true; break;
      case SDL_APP_WILLENTERBACKGROUND: notify_lifecycle(true); break;
      case SDL_APP_DIDENTERFOREGROUND: notify_lifecycle(false); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          // The conversion above captures these sizes by reference, so events later in the queue
          // are converted with the new size.
          SDL_GetWindowSize(win, &ww, &wh);
          SDL_GL_GetDrawableSize(win, &dw, &dh);
          update_viewport();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input_.pointer_event({e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Press : PointerAction::Release,
                              logical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0.0f});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input_.pointer_event(
            {PointerAction::Motion, logical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0.0f});
        break;
      case SDL_MOUSEWHEEL: {
        // Smooth wheels and touchpads report fractions of a step; the whole-step count serves when
        // no fraction is given. The event is placed at the last known pointer position, and a
        // flipped direction is negated so that the sign means the same on every system.
        const float steps = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
        input_.pointer_event({PointerAction::Wheel, input_.pointer_position(),
                              e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps});
        break;
      }
      // SDL gives finger positions as fractions of the window, so 0.5 across 720 points is point
      // 360 before the conversion.
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Only the first finger down is the pointer; others are ignored until it lifts.
        const Vec2 p = logical(e.tfinger.x * ww, e.tfinger.y * wh);
        // The id taken at the press decides which later events count. A second finger still down
        // when the first lifts does not take over; it must be lifted and put down again.
        if (e.type == SDL_FINGERDOWN) {
          if (backend_->finger_down) break;
          backend_->finger_down = true;
          backend_->finger = e.tfinger.fingerId;
          input_.pointer_event({PointerAction::Press, p, 0.0f});
        } else if (backend_->finger_down && e.tfinger.fingerId == backend_->finger) {
          if (e.type == SDL_FINGERUP) backend_->finger_down = false;
          input_.pointer_event({e.type == SDL_FINGERUP ? PointerAction::Release : PointerAction::Motion, p, 0.0f});
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int code = key_code(e.key.keysym.sym);
        if (!code) break;
        const Uint16 mod = e.key.keysym.mod;
        input_.key_event({code, e.type == SDL_KEYDOWN, (mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0,
                          (mod & KMOD_ALT) != 0, e.key.repeat != 0});
        break;
      }
      case SDL_TEXTINPUT: input_.text_event(e.text.text); break;
      case SDL_DROPFILE:
        if (e.drop.file) {
          const std::string path = e.drop.file;
          // SDL leaves the path to the receiver to free. It is copied first, so the listener gets
          // a string that does not depend on SDL's memory.
          SDL_free(e.drop.file);
          drop_file(path);
        }
        break;
      default: break;
    }
  }
  // What a phone's keyboard typed into the page's hidden text field.
  if (web::in_browser())
    web::take_typed([this](const std::string& text, int key) {
      // Key 0 marks plain text. Any other key comes as a single report, so press and release are
      // sent together and the key does not remain held.
      if (key == 0) {
        input_.text_event(text);
      } else {
        input_.key_event({key, true});
        input_.key_event({key, false});
      }
    });
}

void App::draw_frame() {
  Canvas& c = canvas();
  GlCanvas* gl = backend_->gl.get();
  if (gl) {
    int dw = 1, dh = 1;
    SDL_GL_GetDrawableSize(backend_->window, &dw, &dh);
    // GL counts rows from the bottom while fit_.y counts from the top. With a height of 1001, y =
    // 100 and h = 800, the lower edge lies at 1001 - 100 - 800 = 101.
    gl->begin_frame(fit_.logical, fit_.x, dh - fit_.y - fit_.h, fit_.w, fit_.h, dh, clear_);
    gl->set_view(camera_.view_origin(fit_.logical), camera_.zoom);
  }
  if (scene_) scene_->draw_tree(c, Node::Pass::World);
  // Drops the camera's offset and zoom, so everything drawn from here on is in screen space.
  if (gl) gl->set_view({}, 1.0f);
  if (scene_) scene_->draw_tree(c, Node::Pass::Screen);
  for (std::size_t i = 0; i < layers_.size(); ++i) layers_[i].second(c);
  if (scene_) scene_->draw_tree(c, Node::Pass::AboveInterface);
  // The readout exists whenever the flag is set, because show_frame_rate() creates it first.
  if (show_frame_rate_) frame_rate_readout_->draw(c, fit_.scale);
  if (gl) {
    gl->end_frame();
    // The pixels are read before the swap, after which the back buffer's contents are undefined. A
    // request is used up by one frame, even when reading fails.
    if (screenshot_) {
      int dw = 1, dh = 1;
      SDL_GL_GetDrawableSize(backend_->window, &dw, &dh);
      Image img;
      if (gl->read_pixels(dw, dh, img))
        screenshot_(img);
      else
        log_line("granul: the frame could not be read back");
      screenshot_ = nullptr;
    }
    const auto t0 = std::chrono::steady_clock::now();
    SDL_GL_SwapWindow(backend_->window);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Moves a tenth of the way to each new value. From 0 with swaps of 16 ms it goes 1.6, 3.0, 4.3
    // ms, so paced_by_vsync() sees its 4 ms threshold passed after the third frame.
    backend_->swap_seconds += (took - backend_->swap_seconds) * 0.1;
    last_present_seconds_ = took;
  }
}

void App::show_frame_rate(bool on) {
  if (on && !frame_rate_readout_) frame_rate_readout_ = std::make_unique<FrameRateReadout>();
  // Turned on again, it counts from now rather than over the time it was off.
  if (on && !show_frame_rate_) frame_rate_readout_->restart();
  show_frame_rate_ = on;
}

// A granted swap interval is not enough: an average swap under 4 ms means presenting hardly waits,
// so run() must still sleep.
bool App::paced_by_vsync() const {
  // Presenting that waits for the display already spaces the frames; sleeping as well would
  // risk missing every other refresh. Only when the display is no faster than the cap.
  if (!backend_->vsync || backend_->swap_seconds < 0.004 || !backend_->window) return false;
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(backend_->window, &mode) == 0 ? mode.refresh_rate : 0;
  // The extra 1 allows for displays reported slightly above the cap: with a cap of 60, 61 Hz
  // passes and 144 Hz does not. An unknown rate is 0 and leads to sleeping.
  return hz > 0 && hz <= max_fps_ + 1;
}

void App::run_deferred() {
  // Calls deferred by deferred calls run in the same pass: "end of frame" means before the next.
  for (int round = 0; round < 16 && !deferred_.empty(); ++round) {
    std::vector<std::function<void()>> batch;
    batch.swap(deferred_);
    for (auto& fn : batch)
      if (fn) fn();
  }
  // Comes after the deferred calls, so a resize made by one of them is told in the same frame.
  if (resized_) {
    resized_ = false;
    auto listeners = resize_listeners_;
    for (auto& [id, fn] : listeners) fn();
  }
  // Here neither processing nor drawing is walking the scene, so it can be destroyed. The flag is
  // cleared first, so a reload requested by the factory is kept for the next frame.
  if (reload_requested_) {
    reload_requested_ = false;
    scene_.reset();
    timers_.clear();
    if (factory_) scene_ = factory_(*this);
  }
}

// Starts the app when needed. quit() does not cut a frame short: the rest still runs, and the
// result is false at its end.
bool App::frame(double delta) {
  if (!started_ && !start()) return false;
  const auto t0 = std::chrono::steady_clock::now();
  pump_events();
  timers_.advance(delta);
  // The copy lets listeners be added or removed meanwhile; an added one is first called in the
  // next frame.
  for (auto& l : std::vector(frame_listeners_)) l.second(delta);
  if (scene_) scene_->process_tree(delta);
  if (show_frame_rate_) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    frame_rate_readout_->update(now, clock_.frames_drawn(), mean_frame_seconds());
  }
  draw_frame();
  clock_.advance();
  input_.end_frame();
  run_deferred();
  // Subtracts the buffer swap, so waiting for the display does not count as work. A headless frame
  // swaps nothing and subtracts 0.
  frame_work_seconds_ +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() - last_present_seconds_;
  last_present_seconds_ = 0.0;
  ++frames_timed_;
  return !quit_;
}

// Returns 1 when the app cannot start, otherwise 0. A negative max_frames means no limit, and 0
// runs no frame.
int App::run(long max_frames) {
  if (!started_ && !start()) return 1;
  if (web::in_browser() && !options_.headless && max_frames < 0) {
    // The browser calls each frame from its animation callback; this does not return, and what
    // the caller holds on its stack stays alive for the page's life.
    web::run_frames([this, last = std::chrono::steady_clock::now(), first = true]() mutable {
      const auto now = std::chrono::steady_clock::now();
      // With a cap of 60 the limit below is 0.85 / 60 = 14.2 ms. At 120 Hz the callback after 8.3
      // ms is skipped without touching last, so the next one measures 16.7 ms and draws. The
      // factor leaves room for jitter on a 60 Hz display.
      const double since = std::chrono::duration<double>(now - last).count();
      // Displays faster than the cap get every other callback.
      if (!first && max_fps_ > 0 && since < 0.85 / max_fps_) return true;
      // The upper bound keeps a long pause, such as a hidden tab, from reaching the scene as one
      // huge step.
      const double delta = first ? 1.0 / 60.0 : std::clamp(since, 0.0, 0.25);
      first = false;
      last = now;
      const bool go_on = frame(delta);
      web::frame_done(mean_frame_seconds());
      return go_on;
    });
    return 0;
  }
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  auto next = last;
  for (long n = 0; max_frames < 0 || n < max_frames; ++n) {
    double delta = 1.0 / 60.0;
    if (!options_.headless) {
      const auto now = clock::now();
      delta = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, 0.25);
      if (n == 0) delta = 1.0 / 60.0;
      last = now;
    }
    if (!frame(delta)) break;
    if (!options_.headless && max_fps_ > 0 && !paced_by_vsync()) {
      // Sleep to the next frame's slot; after a long stall start counting again from now.
      const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / max_fps_));
      // Slots advance by whole periods, not from the present moment, so a sleep that overshoots
      // does not add up. A frame late by less than a period is followed by no sleep, which catches
      // up. While vsync paces the loop next stands still, and the check below brings it up to date
      // afterwards.
      next += period;
      const auto now = clock::now();
      if (next < now - period)
        next = now;
      else if (next > now)
        std::this_thread::sleep_until(next);
    }
  }
  return 0;
}

}  // namespace engine
