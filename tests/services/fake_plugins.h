/*
 * Stands in for the ads, notification and review plug-ins and for the log sink, so that a test
 * sees what a service asked for and decides how it ends. Most requests add a short text to
 * `calls`, in order. The ads fake also keeps the callbacks, which the test fires through the
 * fields, finish_load, fail_load or on_screen. The notifications fake keeps the reminders the
 * phone would hold, and the review fake answers before the request returns. LogCapture gathers the
 * log lines in one static list shared by its instances.
 */
#pragma once
// Small fakes of the mobile plug-ins. Each request is recorded and its callbacks kept, so a test
// answers them when it likes, with a failure, or never. With `answer_at_once` every request
// succeeds on the spot, which is what the interface tests want.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/ads_plugin.h"
#include "engine/platform/notifications_plugin.h"
#include "engine/platform/review_plugin.h"

namespace fakes {

using engine::platform::AdError;
using engine::platform::AdHandle;
using engine::platform::AdKind;
using engine::platform::ConsentStatus;

// Consent, form, start-up and banner requests have one slot each, so a second request replaces the
// callbacks of the first. Ad loads queue up in `loads` instead, because several may wait at once.
struct FakeAds : engine::platform::AdsPlugin {
  bool answer_at_once = false;
  ConsentStatus status = ConsentStatus::NOT_REQUIRED;
  bool form_available = false;
  std::vector<std::string> calls;

  // Empty until the service makes the matching request. Calling an empty std::function throws, so
  // a test must provoke the request before it answers.
  std::function<void()> consent_updated;
  AdError consent_failed;
  std::function<void(AdHandle)> form_loaded;
  AdError form_failed;
  AdError form_dismissed;
  std::function<void()> init_complete;
  std::function<void()> banner_loaded;
  AdError banner_failed;
  struct Load {
    AdKind kind;
    std::string unit_id;
    std::function<void(AdHandle)> loaded;
    AdError failed;
  };
  std::vector<Load> loads;  // requests not answered yet
  // destroy_ad leaves the entry here, so a test can still fire the callbacks of an ad that was
  // destroyed.
  std::map<AdHandle, engine::platform::AdShowCallbacks> shown;
  std::vector<AdHandle> destroyed;
  // One counter serves forms, banners and ads, so no two share a handle: a banner created first
  // gets 100 and an ad loaded next gets 101.
  AdHandle next = 100;

  void request_consent_info_update(bool under_age, std::function<void()> ok, AdError fail) override {
    calls.push_back(std::string("consent_update:") + (under_age ? "under_age" : "adult"));
    consent_updated = std::move(ok);
    consent_failed = std::move(fail);
    // The answer runs inside the request, so the service hears it before its own call has
    // returned.
    if (answer_at_once) consent_updated();
  }
  ConsentStatus consent_status() const override { return status; }
  bool is_consent_form_available() const override { return form_available; }
  void load_consent_form(std::function<void(AdHandle)> ok, AdError fail) override {
    calls.push_back("load_form");
    form_loaded = std::move(ok);
    form_failed = std::move(fail);
    if (answer_at_once) form_loaded(next++);
  }
  void show_consent_form(AdHandle, AdError dismissed) override {
    calls.push_back("show_form");
    form_dismissed = std::move(dismissed);
    if (answer_at_once) form_dismissed("");
  }
  void initialize(std::function<void()> done) override {
    calls.push_back("initialize");
    init_complete = std::move(done);
    if (answer_at_once) init_complete();
  }
  AdHandle create_banner(const std::string&, engine::platform::BannerSize, engine::platform::BannerPosition) override {
    calls.push_back("create_banner");
    return next++;
  }
  void load_banner(AdHandle, std::function<void()> ok, AdError fail) override {
    calls.push_back("load_banner");
    banner_loaded = std::move(ok);
    banner_failed = std::move(fail);
    if (answer_at_once) banner_loaded();
  }
  void show_banner(AdHandle) override { calls.push_back("show_banner"); }
  void hide_banner(AdHandle) override { calls.push_back("hide_banner"); }
  void destroy_banner(AdHandle) override { calls.push_back("destroy_banner"); }
  void load_ad(AdKind kind, const std::string& unit, std::function<void(AdHandle)> ok, AdError fail) override {
    calls.push_back(kind == AdKind::INTERSTITIAL ? "load_interstitial" : "load_rewarded");
    loads.push_back({kind, unit, std::move(ok), std::move(fail)});
    // The load is queued first because finish_load looks for it in `loads`. It answers the oldest
    // of that kind, so a load left waiting from before the flag was set goes first.
    if (answer_at_once) finish_load(kind);
  }
  void show_ad(AdHandle ad, engine::platform::AdShowCallbacks cb) override {
    calls.push_back("show_ad");
    // `answer_at_once` has no effect here: the test fires the show callbacks itself, through
    // on_screen().
    shown[ad] = std::move(cb);
  }
  void destroy_ad(AdHandle ad) override {
    calls.push_back("destroy_ad");
    destroyed.push_back(ad);
  }

  // Answers the oldest load of a kind with a fresh ad; false when none is waiting.
  bool finish_load(AdKind kind) {
    for (auto it = loads.begin(); it != loads.end(); ++it)
      if (it->kind == kind) {
        // The callback is moved out and the entry erased before the call, because the callback may
        // ask for the next ad. That would push into `loads` and could leave `it` dangling.
        auto ok = std::move(it->loaded);
        loads.erase(it);
        ok(next++);
        return true;
      }
    return false;
  }
  // The failing twin of finish_load: it takes the oldest load of the kind and uses up no handle.
  bool fail_load(AdKind kind, const std::string& why) {
    for (auto it = loads.begin(); it != loads.end(); ++it)
      if (it->kind == kind) {
        auto fail = std::move(it->failed);
        loads.erase(it);
        fail(why);
        return true;
      }
    return false;
  }
  int count(std::string_view call) const {
    int n = 0;
    // The whole text must match, so "consent_update" does not count "consent_update:adult".
    for (const auto& c : calls) n += c == call;
    return n;
  }
  // The callbacks of the ad on screen (the last one shown).
  engine::platform::AdShowCallbacks* on_screen() { return shown.empty() ? nullptr : &shown.rbegin()->second; }
};

struct FakeNotifications : engine::platform::NotificationsPlugin {
  bool permission = false;
  std::vector<std::string> calls;
  // Keyed by id, so scheduling an id again replaces its reminder. No time passes here: an entry
  // stays until it is cancelled.
  std::map<int, engine::platform::LocalNotification> pending;
  std::vector<engine::platform::NotificationChannel> channels;

  void initialize() override { calls.push_back("initialize"); }
  void create_channel(const engine::platform::NotificationChannel& c) override {
    calls.push_back("create_channel");
    channels.push_back(c);
  }
  bool has_post_permission() const override { return permission; }
  // Recorded only. `permission` keeps the value the test gave it, as if the player had not
  // answered yet.
  void request_post_permission() override { calls.push_back("request_permission"); }
  void cancel(int id) override {
    calls.push_back("cancel:" + std::to_string(id));
    // Cancelling an id that is not pending changes nothing here but is still recorded in `calls`.
    pending.erase(id);
  }
  void schedule(const engine::platform::LocalNotification& n) override {
    calls.push_back("schedule:" + std::to_string(n.id));
    pending[n.id] = n;
  }
};

// A review client whose two steps succeed or fail as told, at once.
struct FakeReview : engine::platform::ReviewPlugin {
  bool info_fails = false, launch_fails = false;
  std::vector<std::string> calls;
  // Goes up and down with each Client's life, so a test can check that the service let go of its
  // client: it is back at 0 then.
  int clients_alive = 0;
  struct Client : engine::platform::ReviewClient {
    // A plain reference, used even in the destructor, so the FakeReview must outlive its clients.
    FakeReview& owner;
    explicit Client(FakeReview& o) : owner(o) { ++owner.clients_alive; }
    ~Client() override { --owner.clients_alive; }
    void request_review_info(std::function<void()> ok, std::function<void(const std::string&)> fail) override {
      owner.calls.push_back("request_info");
      if (owner.info_fails)
        fail("no info");
      else
        ok();
    }
    void launch_review_flow(std::function<void()> ok, std::function<void(const std::string&)> fail) override {
      owner.calls.push_back("launch");
      if (owner.launch_fails)
        fail("no flow");
      else
        ok();
    }
  };
  std::unique_ptr<engine::platform::ReviewClient> create_client() override {
    calls.push_back("create_client");
    return std::make_unique<Client>(*this);
  }
};

// Collects what the game prints while it lives.
struct LogCapture {
  // Static, so the sink needs no pointer to a LogCapture and cannot be left holding a dead one.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  LogCapture() {
    lines().clear();
    // The line arrives as a view, so it is copied into a string to outlast the call.
    engine::set_log_sink([](std::string_view line) { lines().emplace_back(line); });
  }
  ~LogCapture() { engine::set_log_sink(nullptr); }
  bool has(std::string_view text) const {
    for (const auto& l : lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  int count(std::string_view text) const {
    int n = 0;
    // Counts lines that contain the text, so a line holding it twice adds one.
    for (const auto& l : lines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

}  // namespace fakes
