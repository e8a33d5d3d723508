#pragma once
// The advertising service as the game sees it. The mobile advertising SDK with its consent
// platform sits behind AdPlugin; on desktop there is none and every call takes its "without the
// plug-in" path at once. Tests drive the mobile paths through a small fake plug-in.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/signal.h"

namespace services {

class AdPlugin {
 public:
  virtual ~AdPlugin() = default;
  // True when an interstitial for this placement is going to show.
  virtual bool show_interstitial(std::string_view placement) = 0;
  // True when a rewarded advertisement is going to show.
  virtual bool show_rewarded() = 0;
  virtual void show_consent_form() = 0;
};

class AdMobManager {
 public:
  void set_plugin(std::unique_ptr<AdPlugin> plugin);
  bool has_plugin() const { return plugin_ != nullptr; }

  // Shows an interstitial when one is due; the answer says whether one is showing.
  bool check_and_show_interstitial(std::string_view placement);
  bool show_rewarded();
  void show_consent_options();

  // An advertisement was closed; the plug-in reports it through notify_ad_dismissed().
  engine::ui::Signal<> ad_dismissed;
  void notify_ad_dismissed();

 private:
  std::unique_ptr<AdPlugin> plugin_;
};

}  // namespace services
