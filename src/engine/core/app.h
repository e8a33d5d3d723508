#pragma once
// The application: the window (or none), the frame loop capped at a frame rate, the scene tree,
// timers, calls deferred to the end of the frame, and the hooks the interface layer attaches to.
//
// A frame: events -> timers -> scene processing -> drawing (world under the camera, the scene's
// screen-space nodes, the interface draw layers in the order added, then the scene's nodes
// above the interface) -> present ->
// drawn-frame count -> deferred calls. Between frames the loop sleeps (or waits on vsync).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/node.h"
#include "engine/core/timers.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/image.h"
#include "engine/input/input.h"

namespace engine {

class FrameRateReadout;

// The side of the square a finger hits reliably, in window points (CSS pixels in the browser).
inline constexpr float TOUCH_TARGET_POINTS = 40.0f;

struct AppOptions {
  std::string title = "Granul";
  // A PNG shown as the window's icon; empty or unreadable: the system's default icon.
  std::string icon_path;
  bool headless = false;
  // Window size in screen points; 0 = portrait, fitted to the screen.
  int window_width = 0;
  int window_height = 0;
  // The size of the pretend screen of headless runs, in pixels.
  int headless_width = 1080;
  int headless_height = 1920;
};

// Where the logical viewport sits in a framebuffer: the shorter side is LOGICAL_SHORT_SIDE
// logical pixels, the longer follows the aspect (at most MAX_ASPECT, letterboxed beyond).
struct ViewportFit {
  Vec2 logical{1080.0f, 1080.0f};
  float scale = 1.0f;  // framebuffer pixels per logical pixel
  int x = 0, y = 0, w = 1, h = 1;
};
constexpr float LOGICAL_SHORT_SIDE = 1080.0f;
constexpr float MAX_ASPECT = 4.0f;
ViewportFit fit_viewport(int framebuffer_w, int framebuffer_h);

// False for SDL video drivers that draw into memory and show nothing on a screen.
bool video_driver_shows_window(std::string_view driver);

class App {
 public:
  explicit App(AppOptions options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the window and its GL context, or the headless backend. False (logged) when no
  // window or context could be had.
  bool start();
  bool headless() const { return options_.headless; }

  FrameClock& clock() { return clock_; }
  Input& input() { return input_; }
  Canvas& canvas();
  Camera2D& camera() { return camera_; }
  Timers& timers() { return timers_; }

  // The viewport in logical pixels and real pixels per logical pixel.
  Vec2 viewport_size() const { return fit_.logical; }
  float pixel_scale() const { return fit_.scale; }

  void set_max_fps(int fps) { max_fps_ = fps > 0 ? fps : 0; }
  int max_fps() const { return max_fps_; }
  void set_clear_color(Rgba c) { clear_ = c; }
  Rgba clear_color() const { return clear_; }
  void set_title(const std::string& title);

  // Seconds of frame time since start (the sum of the deltas handed to the scene).
  double time() const { return timers_.now(); }
  Timers::Id start_timer(double seconds, std::function<void()> fn) { return timers_.start(seconds, std::move(fn)); }
  void call_deferred(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

  // The scene: built now by the factory, and again (at the end of a frame) on reload_scene().
  using SceneFactory = std::function<std::unique_ptr<Node>(App&)>;
  void set_scene_factory(SceneFactory factory);
  void reload_scene() { reload_requested_ = true; }
  Node* scene() { return scene_.get(); }

  // Interface layer: a draw layer is drawn in screen space after the world and its overlay;
  // the pointer hook sees every pointer event before the world polls (see Input).
  using DrawLayer = std::function<void(Canvas&)>;
  int add_draw_layer(DrawLayer layer);
  void remove_draw_layer(int id);
  void set_pointer_hook(Input::PointerHook hook) { input_.set_pointer_hook(std::move(hook)); }
  // The window changed size (the viewport is already updated when this runs).
  int add_resize_listener(std::function<void()> fn);
  void remove_resize_listener(int id);
  // A file dropped on the window, by its path (the desktop's drag and drop).
  void set_file_drop_listener(std::function<void(const std::string& path)> fn) { file_drop_ = std::move(fn); }
  void drop_file(const std::string& path) {
    if (file_drop_) file_drop_(path);
  }
  // Every frame, after the timers, with the frame time: services that live beside the scene.
  int add_frame_listener(std::function<void(double)> fn);
  void remove_frame_listener(int id);
  // The application goes to the background (true) or comes back to the foreground (false).
  int add_lifecycle_listener(std::function<void(bool background)> fn);
  void remove_lifecycle_listener(int id);
  void notify_lifecycle(bool background);

  // One frame with the given frame time; false once the app should stop.
  bool frame(double delta);
  // The processor's time for one frame (events to deferred calls; not the present, which may
  // wait for the display), on average over the frames so far.
  double mean_frame_seconds() const { return frames_timed_ ? frame_work_seconds_ / frames_timed_ : 0.0; }
  // The frame rate and that mean in the top-left corner, above everything, as the browser
  // page's ?fps box shows them. Off by default.
  void show_frame_rate(bool on);
  bool showing_frame_rate() const { return show_frame_rate_; }
  const FrameRateReadout* frame_rate_readout() const { return frame_rate_readout_.get(); }
  // Runs frames until the window closes, quit() is called or max_frames have run. Headless
  // frames advance by exactly 1/60 s and do not wait. In the browser an endless run hands the
  // frames to the page and returns at once; the app and what its scene uses must then outlive it.
  int run(long max_frames = -1);
  void quit() { quit_ = true; }
  bool quitting() const { return quit_; }

  // The picture of the next drawn frame (real GL only; never called headless).
  void request_screenshot(std::function<void(const Image&)> fn) { screenshot_ = std::move(fn); }

  // A headless app can pretend the screen changed size.
  void resize_headless(int width, int height);
  // Turns a desktop window (or the headless screen) so its longer side runs across (landscape)
  // or down, fitted to the screen; nothing when it already has that shape. The resize listeners
  // hear of it as of any resize.
  void set_window_landscape(bool landscape);

 private:
  struct Backend;
  void set_window_icon();
  void pump_events();
  void update_viewport();
  void draw_frame();
  void run_deferred();
  bool paced_by_vsync() const;

  AppOptions options_;
  std::unique_ptr<Backend> backend_;
  FrameClock clock_;
  Input input_;
  Camera2D camera_;
  Timers timers_;
  ViewportFit fit_;
  int max_fps_ = 60;
  Rgba clear_{0.0f, 0.0f, 0.0f, 1.0f};
  bool started_ = false;
  bool quit_ = false;
  bool reload_requested_ = false;
  bool resized_ = false;
  bool letterbox_logged_ = false;
  SceneFactory factory_;
  std::unique_ptr<Node> scene_;
  std::vector<std::function<void()>> deferred_;
  std::vector<std::pair<int, DrawLayer>> layers_;
  std::vector<std::pair<int, std::function<void()>>> resize_listeners_;
  std::function<void(const std::string&)> file_drop_;
  std::vector<std::pair<int, std::function<void(double)>>> frame_listeners_;
  std::vector<std::pair<int, std::function<void(bool)>>> lifecycle_listeners_;
  int next_id_ = 1;
  std::function<void(const Image&)> screenshot_;
  bool show_frame_rate_ = false;
  std::unique_ptr<FrameRateReadout> frame_rate_readout_;
  double frame_work_seconds_ = 0.0;
  double last_present_seconds_ = 0.0;
  long frames_timed_ = 0;
};

}  // namespace engine
