#include "services/admob_manager.h"

#include "engine/core/log.h"

namespace services {

void AdMobManager::set_plugin(std::unique_ptr<AdPlugin> plugin) { plugin_ = std::move(plugin); }

bool AdMobManager::check_and_show_interstitial(std::string_view placement) {
  if (!plugin_) return false;
  bool shown = plugin_->show_interstitial(placement);
  engine::log_line("ADMOB: ", std::string("interstitial (") + std::string(placement) + (shown ? ") shown" : ") not due"));
  return shown;
}

bool AdMobManager::show_rewarded() {
  if (!plugin_) return false;
  bool shown = plugin_->show_rewarded();
  if (!shown) engine::log_line("ADMOB: ", "rewarded advertisement not available");
  return shown;
}

void AdMobManager::show_consent_options() {
  if (plugin_) plugin_->show_consent_form();
}

void AdMobManager::notify_ad_dismissed() { ad_dismissed.emit(); }

}  // namespace services
