#pragma once
// The advertising service beside the world: privacy consent, the SDK, a top banner, one
// interstitial and one rewarded ad kept loaded, and the ad-free credit that decides when a pause
// or reset press must show an interstitial. The SDK sits behind the platform's AdsPlugin; on
// desktop there is none and the service stays idle after one log line. Every line it writes
// begins with "ADMOB: ".
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/ads_plugin.h"
#include "engine/ui/signal.h"

namespace engine {
class Timers;
namespace ui {
class Control;
}
}  // namespace engine

namespace services {

// Unit identifiers of the build, in the advertising network's unit-id form.
struct AdUnitIds {
  std::string banner = "ca-app-pub-0000000000000000/1000000001";
  std::string interstitial = "ca-app-pub-0000000000000000/1000000002";
  std::string rewarded = "ca-app-pub-0000000000000000/1000000003";
};

// Devices whose driver crashes when the application pauses over an ad: no advertising at all.
inline const std::vector<std::string> GPU_BLACKLIST = {"adreno 630"};
constexpr double AD_FREE_CREDIT_SECONDS = 300.0;

// True when every non-empty word of some entry is part of the adapter name (any case, any order).
bool gpu_is_blacklisted(std::string_view adapter_name, const std::vector<std::string>& blacklist = GPU_BLACKLIST);

// What the service needs from around it; main wires the real ones, tests their own.
struct AdEnvironment {
  std::string platform_name;                                                 // "Android", "iOS", "Linux", ...
  engine::platform::AdsPlugin* plugin = nullptr;                             // not owned; null on desktop
  engine::Timers* timers = nullptr;                                          // one-shot waits on the frame loop
  std::function<std::string()> gpu_adapter_name;                             // read after the first wait
  std::function<engine::ui::Control*()> ui_layer;                            // the interface layer "UI", or null
  std::function<void(std::string_view title, std::string_view text)> alert;  // native message box
  std::function<std::string(std::string_view key)> translate;
  AdUnitIds unit_ids;
};

class AdMobManager {
 public:
  AdMobManager() = default;
  ~AdMobManager();
  AdMobManager(const AdMobManager&) = delete;
  AdMobManager& operator=(const AdMobManager&) = delete;

  // Start: the platform check, a 1.0 s wait, the GPU check, then consent and the SDK.
  void start(AdEnvironment environment);
  bool has_plugin() const { return env_.plugin != nullptr; }

  // Pause and reset presses ("pause", "reset"): true only when an interstitial is now on screen.
  bool check_and_show_interstitial(std::string_view button_type = "");
  bool show_interstitial();
  // The support ad; true when it shows. The caller subscribes to ad_dismissed beforehand.
  bool show_rewarded();
  void show_consent_options();
  void show_toast(const std::string& text);

  // Every frame: the ad-free credit runs down, paused or not.
  void process(double delta);
  // The application goes to the background and comes back.
  void on_app_paused();
  void on_app_resumed();
  void teardown();

  engine::ui::Signal<> ad_dismissed;             // a full-screen ad was closed (or could not show)
  engine::ui::Signal<> banner_finished_loading;  // once, when the first banner load ends either way

  // Service state (in memory only; every application start begins afresh).
  engine::platform::AdHandle _banner_view = 0;
  bool _banner_is_showing = false;
  bool _initial_banner_loaded = false;
  engine::platform::AdHandle _interstitial_ad = 0;
  engine::platform::AdHandle _rewarded_ad = 0;
  engine::platform::AdHandle _active_ad = 0;
  engine::platform::AdHandle _active_consent_form = 0;
  bool _interstitial_loading = false;
  bool _rewarded_loading = false;
  double ad_free_time = 0.0;
  bool first_pause_used = false;
  bool first_reset_used = false;
  bool _is_gpu_blacklisted = false;
  bool _app_is_paused = false;
  bool _is_sdk_initialized = false;

 private:
  bool mobile() const { return env_.platform_name == "Android" || env_.platform_name == "iOS"; }
  void after(double seconds, std::function<void()> fn);
  void check_gpu_then_consent();
  void on_consent_updated();
  void initialize_sdk();
  void staggered_start();
  void create_banner();
  void finish_initial_banner();
  void load_interstitial();
  void load_rewarded();
  void load_full_screen(engine::platform::AdKind kind);
  void on_full_screen_closed(engine::platform::AdKind kind, engine::platform::AdHandle ad);
  std::string tr(std::string_view key) const;

  AdEnvironment env_;
  bool started_ = false;
  // Waits and plug-in callbacks may come after the service is gone; they check this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
