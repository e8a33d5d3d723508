#pragma once
// The mobile advertising SDK with its consent platform, as the system's plug-in offers it.
// Desktop builds have none (see mobile_plugins()); tests hand the services a small fake. Every
// callback arrives on the main thread, possibly much later or never.
#include <cstdint>
#include <functional>
#include <string>

namespace engine::platform {

// Handles the plug-in gives out for banners, full-screen ads and consent forms; 0 is none.
using AdHandle = std::uint64_t;

enum class ConsentStatus { UNKNOWN, NOT_REQUIRED, REQUIRED, OBTAINED };
enum class AdKind { INTERSTITIAL, REWARDED };
enum class BannerSize { STANDARD };
enum class BannerPosition { TOP, BOTTOM };

using AdError = std::function<void(const std::string& message)>;

// What the plug-in reports about one full-screen ad once it was asked to show it.
struct AdShowCallbacks {
  std::function<void()> on_dismissed;
  AdError on_failed_to_show;
  std::function<void(int amount, const std::string& type)> on_reward;  // rewarded ads only
};

class AdsPlugin {
 public:
  virtual ~AdsPlugin() = default;

  // Consent.
  virtual void request_consent_info_update(bool under_age_of_consent, std::function<void()> on_updated,
                                           AdError on_failed) = 0;
  virtual ConsentStatus consent_status() const = 0;
  virtual bool is_consent_form_available() const = 0;
  virtual void load_consent_form(std::function<void(AdHandle form)> on_loaded, AdError on_failed) = 0;
  // on_dismissed gets an empty message when the form closed without an error.
  virtual void show_consent_form(AdHandle form, AdError on_dismissed) = 0;

  // The SDK itself.
  virtual void initialize(std::function<void()> on_complete) = 0;

  // Banner.
  virtual AdHandle create_banner(const std::string& unit_id, BannerSize size, BannerPosition position) = 0;
  virtual void load_banner(AdHandle banner, std::function<void()> on_loaded, AdError on_failed) = 0;
  virtual void show_banner(AdHandle banner) = 0;
  virtual void hide_banner(AdHandle banner) = 0;
  virtual void destroy_banner(AdHandle banner) = 0;

  // Interstitial and rewarded ads.
  virtual void load_ad(AdKind kind, const std::string& unit_id, std::function<void(AdHandle ad)> on_loaded,
                       AdError on_failed) = 0;
  virtual void show_ad(AdHandle ad, AdShowCallbacks callbacks) = 0;
  virtual void destroy_ad(AdHandle ad) = 0;
};

}  // namespace engine::platform
