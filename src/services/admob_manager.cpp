/*
 * Takes a mobile game's ads from consent to display, and keeps the balance of ad-free seconds that
 * decides when an interstitial is due. start() must come first, as it supplies the plugin, timers
 * and texts; from there a chain of callbacks checks the GPU, settles consent, initializes the SDK
 * and loads the banner, the interstitial and the rewarded ad one after another. A handle of 0
 * means there is no such ad. The pause and GPU flags are tested again at the later steps, because
 * each may run long after the one before. Plugin callbacks hold a weak reference to alive_ and do
 * nothing once the manager is gone.
 */
#include "services/admob_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/timers.h"
#include "engine/ui/widgets.h"

namespace services {

using engine::platform::AdHandle;
using engine::platform::AdKind;
using engine::platform::ConsentStatus;

namespace {
void say(const std::string& text) { engine::log_line("ADMOB: ", text); }

std::string lower(std::string_view s) {
  std::string out(s);
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes outside ASCII.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

const char* status_name(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::NOT_REQUIRED: return "no requerido";
    case ConsentStatus::OBTAINED: return "obtenido";
    case ConsentStatus::REQUIRED: return "requerido";
    default: return "desconocido";
  }
}

const char* kind_name(AdKind k) { return k == AdKind::INTERSTITIAL ? "Intersticial" : "Rewarded"; }
}  // namespace

// An entry matches when each of its words occurs somewhere in the adapter name, in any order and
// regardless of case. The entry "mali g52" matches "ARM Mali-G52 MC2", although the two words are
// not separated by a space there.
bool gpu_is_blacklisted(std::string_view adapter_name, const std::vector<std::string>& blacklist) {
  const std::string adapter = lower(adapter_name);
  for (const std::string& entry : blacklist) {
    std::istringstream words(lower(entry));
    std::string word;
    // Without any, an entry that is empty or only spaces would keep all at true and match every
    // adapter.
    bool any = false, all = true;
    while (words >> word) {
      any = true;
      if (adapter.find(word) == std::string::npos) all = false;
    }
    if (any && all) return true;
  }
  return false;
}

// The banner is released while the plugin pointer is still held. After that, clearing the flag and
// the end of alive_ turn the callbacks still waiting into no-ops.
AdMobManager::~AdMobManager() {
  teardown();
  *alive_ = false;
}

// Runs fn once after the delay, unless the manager has gone by then. Without timers fn is dropped,
// not run at once, so whatever chain depends on it stops there.
void AdMobManager::after(double seconds, std::function<void()> fn) {
  if (!env_.timers) return;
  std::weak_ptr<bool> alive = alive_;
  env_.timers->start(seconds, [alive, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a) fn();
  });
}

std::string AdMobManager::tr(std::string_view key) const {
  return env_.translate ? env_.translate(key) : std::string(key);
}

// Only the first call counts; a later one returns before its environment is looked at. Where the
// plugin is or becomes null, the other methods see that and return early.
void AdMobManager::start(AdEnvironment environment) {
  if (started_) return;
  started_ = true;
  env_ = std::move(environment);
  if (!mobile()) {
    say("Saltado (No es plataforma móvil)");
    env_.plugin = nullptr;  // a desktop never shows anything, whatever was handed in
    return;
  }
  if (!env_.plugin) {
    say("Singleton de AdMob no disponible.");
    return;
  }
  after(1.0, [this] { check_gpu_then_consent(); });
}

void AdMobManager::check_gpu_then_consent() {
  // Without a way to ask for the adapter the name is empty, which matches no entry, so the ads go
  // ahead.
  const std::string adapter = lower(env_.gpu_adapter_name ? env_.gpu_adapter_name() : std::string());
  if (gpu_is_blacklisted(adapter)) {
    say("GPU conflictiva detectada (" + adapter + "). Desactivando AdMob para evitar crashes OpenGL en pause.");
    // Set once and not cleared in this code. It ends the start-up chain here and makes the later
    // load, show, pause and resume calls return at once.
    _is_gpu_blacklisted = true;
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  env_.plugin->request_consent_info_update(
      false,
      [this, alive] {
        if (alive.lock()) on_consent_updated();
      },
      [this, alive](const std::string& error) {
        if (!alive.lock()) return;
        // A failed consent update does not stop the chain: the SDK is initialized all the same.
        say("Error al actualizar el consentimiento: " + error + ". Inicializando igualmente.");
        initialize_sdk();
      });
}

// Each branch leads to initialize_sdk(): no form available, a form that is not required, a form
// that was closed, or one that failed to load. A new branch has to do the same, or no ad would
// ever load.
void AdMobManager::on_consent_updated() {
  const ConsentStatus status = env_.plugin->consent_status();
  say(std::string("Estado de consentimiento: ") + status_name(status));
  if (!env_.plugin->is_consent_form_available()) {
    initialize_sdk();
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  env_.plugin->load_consent_form(
      [this, alive](AdHandle form) {
        if (!alive.lock()) return;
        // The status is read again once the form has loaded, and only REQUIRED puts the form in
        // front of the player.
        if (env_.plugin->consent_status() != ConsentStatus::REQUIRED) {
          initialize_sdk();
          return;
        }
        _active_consent_form = form;
        env_.plugin->show_consent_form(form, [this, alive](const std::string& error) {
          if (!alive.lock()) return;
          if (!error.empty()) say("Formulario de consentimiento cerrado con error: " + error);
          _active_consent_form = 0;
          initialize_sdk();
        });
      },
      [this, alive](const std::string& error) {
        if (!alive.lock()) return;
        say("No se pudo cargar el formulario de consentimiento: " + error);
        initialize_sdk();
      });
}

void AdMobManager::initialize_sdk() {
  if (_is_gpu_blacklisted || !env_.plugin) return;
  if (_is_sdk_initialized) {
    say("SDK ya inicializado previamente.");
    return;
  }
  // Set before the plugin is called, not in its callback, so a second call made while
  // initialization is under way stops at the test above.
  _is_sdk_initialized = true;
  say("Inicializando SDK...");
  std::weak_ptr<bool> alive = alive_;
  env_.plugin->initialize([this, alive] {
    if (alive.lock()) staggered_start();
  });
}

void AdMobManager::staggered_start() {
  // The application can go to the background between any two steps; each step looks first.
  if (_app_is_paused) return;
  say("SDK listo. Carga escalonada: banner, intersticial, rewarded.");
  // The handler must disconnect itself, but its connection number is known only after connect()
  // returns. Both share this int, which is filled in by the assignment and read when the signal
  // fires.
  auto slot = std::make_shared<int>(0);
  *slot = banner_finished_loading.connect([this, slot] {
    banner_finished_loading.disconnect(*slot);
    // Counted from the end of the banner's load, whether it succeeded or failed: the interstitial
    // is requested after 3 s and the rewarded ad 6 s later, so 9 s in all.
    after(3.0, [this] {
      if (_app_is_paused) return;
      load_interstitial();
      after(6.0, [this] {
        if (_app_is_paused) return;
        load_rewarded();
      });
    });
  });
  // Called last, so that the handler is connected before the load can finish; the signal is
  // emitted only once.
  create_banner();
}

void AdMobManager::create_banner() {
  if (!env_.plugin || _is_gpu_blacklisted) return;
  _banner_view = env_.plugin->create_banner(env_.unit_ids.banner, engine::platform::BannerSize::STANDARD,
                                            engine::platform::BannerPosition::TOP);
  // The callbacks compare this copy with _banner_view. If teardown() or a newer banner has changed
  // the member meanwhile, the late answer is ignored.
  const AdHandle banner = _banner_view;
  std::weak_ptr<bool> alive = alive_;
  env_.plugin->load_banner(
      banner,
      [this, alive, banner] {
        if (!alive.lock() || _banner_view != banner) return;
        if (_app_is_paused) {
          say("Banner cargado en segundo plano: destruido por seguridad.");
          env_.plugin->destroy_banner(banner);
          _banner_view = 0;
          _banner_is_showing = false;
        } else {
          say("Banner cargado.");
          _banner_is_showing = true;
          env_.plugin->show_banner(banner);
        }
        // Reached in the paused case too, as the signal reports that loading has ended, not that a
        // banner is visible. The timers it starts look at the pause flag themselves.
        finish_initial_banner();
      },
      [this, alive, banner](const std::string& error) {
        if (!alive.lock() || _banner_view != banner) return;
        say("Error al cargar el banner: " + error);
        _banner_is_showing = false;
        finish_initial_banner();
      });
}

void AdMobManager::finish_initial_banner() {
  if (_initial_banner_loaded) return;
  _initial_banner_loaded = true;
  banner_finished_loading.emit();
}

void AdMobManager::load_interstitial() { load_full_screen(AdKind::INTERSTITIAL); }
void AdMobManager::load_rewarded() { load_full_screen(AdKind::REWARDED); }

// Holds at most one ad of each kind: a request is ignored while one is loading or one is ready.
// That lets the show and close paths call it freely.
void AdMobManager::load_full_screen(AdKind kind) {
  if (!env_.plugin || _is_gpu_blacklisted || _app_is_paused) return;
  const bool inter = kind == AdKind::INTERSTITIAL;
  bool& loading = inter ? _interstitial_loading : _rewarded_loading;
  AdHandle& slot = inter ? _interstitial_ad : _rewarded_ad;
  if (loading || slot) return;
  // Must precede load_ad(): if the plugin answered during the call, setting it afterwards would
  // leave the kind marked as loading for good.
  loading = true;
  std::weak_ptr<bool> alive = alive_;
  env_.plugin->load_ad(
      kind, inter ? env_.unit_ids.interstitial : env_.unit_ids.rewarded,
      [this, alive, kind](AdHandle ad) {
        if (!alive.lock()) return;
        const bool is_inter = kind == AdKind::INTERSTITIAL;
        (is_inter ? _interstitial_loading : _rewarded_loading) = false;
        // The ad is given up and its slot stays empty. A later show call finds no ad and requests
        // a new one.
        if (_app_is_paused) {
          say(std::string(kind_name(kind)) + " cargado en segundo plano: descartado por seguridad.");
          env_.plugin->destroy_ad(ad);
          return;
        }
        say(std::string(kind_name(kind)) + " cargado.");
        (is_inter ? _interstitial_ad : _rewarded_ad) = ad;
      },
      [this, alive, kind](const std::string& error) {
        if (!alive.lock()) return;
        (kind == AdKind::INTERSTITIAL ? _interstitial_loading : _rewarded_loading) = false;
        say(std::string("Error al cargar ") + kind_name(kind) + ": " + error);
      });
}

// Common end of a shown ad and of one that failed to show. The next ad of the kind is requested
// before ad_dismissed is emitted, and the signal goes out even if that request is refused.
void AdMobManager::on_full_screen_closed(AdKind kind, AdHandle ad) {
  if (_active_ad == ad) _active_ad = 0;
  if (kind == AdKind::INTERSTITIAL)
    load_interstitial();
  else
    load_rewarded();
  ad_dismissed.emit();
}

// Returns true only when an ad was handed to the plugin to show. With none ready it requests one
// for next time and returns false, so the caller is not kept waiting.
bool AdMobManager::show_interstitial() {
  if (_is_gpu_blacklisted || !env_.plugin) return false;
  if (!_interstitial_ad) {
    load_interstitial();
    return false;
  }
  const AdHandle ad = _interstitial_ad;
  _active_ad = ad;
  // Emptied before showing, because load_full_screen() refuses to load while the slot is taken;
  // the reload on closing depends on this.
  _interstitial_ad = 0;
  std::weak_ptr<bool> alive = alive_;
  engine::platform::AdShowCallbacks cb;
  cb.on_dismissed = [this, alive, ad] {
    if (alive.lock()) on_full_screen_closed(AdKind::INTERSTITIAL, ad);
  };
  // An ad that cannot show ends like a closed one, so whoever waits for it is let go.
  cb.on_failed_to_show = [this, alive, ad](const std::string& error) {
    if (!alive.lock()) return;
    say("El intersticial no se pudo mostrar: " + error);
    env_.plugin->destroy_ad(ad);
    on_full_screen_closed(AdKind::INTERSTITIAL, ad);
  };
  env_.plugin->show_ad(ad, std::move(cb));
  // Credited as soon as the ad is handed over, unlike the rewarded ad, whose credit waits for
  // on_reward.
  ad_free_time += AD_FREE_CREDIT_SECONDS;
  return true;
}

bool AdMobManager::show_rewarded() {
  if (_is_gpu_blacklisted) {
    say("show_rewarded() saltado (GPU Blacklisted).");
    return false;
  }
  if (!env_.plugin) return false;
  if (!_rewarded_ad) {
    say("Rewarded no listo.");
    show_toast(tr("ad_not_ready"));
    load_rewarded();
    return false;
  }
  const AdHandle ad = _rewarded_ad;
  _active_ad = ad;
  _rewarded_ad = 0;
  std::weak_ptr<bool> alive = alive_;
  engine::platform::AdShowCallbacks cb;
  cb.on_dismissed = [this, alive, ad] {
    if (alive.lock()) on_full_screen_closed(AdKind::REWARDED, ad);
  };
  cb.on_failed_to_show = [this, alive, ad](const std::string& error) {
    if (!alive.lock()) return;
    say("El rewarded no se pudo mostrar: " + error);
    env_.plugin->destroy_ad(ad);
    on_full_screen_closed(AdKind::REWARDED, ad);
  };
  cb.on_reward = [this, alive](int amount, const std::string& type) {
    if (!alive.lock()) return;
    say("Recompensa recibida: " + std::to_string(amount) + " " + type);
    // Only this callback adds time, so closing the ad without a reward earns nothing. The amount
    // the network reports is just logged; the credit is a fixed constant.
    ad_free_time += AD_FREE_CREDIT_SECONDS;
  };
  env_.plugin->show_ad(ad, std::move(cb));
  return true;
}

// The first pause and the first reset are each free, even with no time left, and using one does
// not use up the other. After that an ad is asked for only when the balance is at 0. True means
// that an ad is being shown.
bool AdMobManager::check_and_show_interstitial(std::string_view button_type) {
  if (_is_gpu_blacklisted || !env_.plugin) return false;
  if (button_type == "pause" && !first_pause_used) {
    first_pause_used = true;
    say("Primera pausa gratis.");
    return false;
  }
  if (button_type == "reset" && !first_reset_used) {
    first_reset_used = true;
    say("Primer reset gratis.");
    return false;
  }
  if (ad_free_time <= 0.0) {
    say("Tiempo agotado. Solicitando anuncio obligatorio.");
    return show_interstitial();
  }
  char line[96];
  std::snprintf(line, sizeof line, "Saltando anuncio. Tiempo libre: %.1f s", ad_free_time);
  say(line);
  return false;
}

// Lets the player open the form again: unlike at start-up, it is shown whatever the consent status
// is, and closing it does not initialize the SDK.
void AdMobManager::show_consent_options() {
  if (_is_gpu_blacklisted || !mobile()) return;
  if (!env_.plugin) {
    say("Singleton de AdMob no disponible.");
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  env_.plugin->load_consent_form(
      [this, alive](AdHandle form) {
        if (!alive.lock()) return;
        _active_consent_form = form;
        env_.plugin->show_consent_form(form, [this, alive](const std::string& error) {
          if (!alive.lock()) return;
          if (!error.empty()) say("Formulario de privacidad cerrado con error: " + error);
          _active_consent_form = 0;
        });
      },
      [alive](const std::string& error) {
        if (alive.lock()) say("No se pudo cargar el formulario de privacidad: " + error);
      });
}

void AdMobManager::show_toast(const std::string& text) {
  engine::ui::Control* layer = env_.ui_layer ? env_.ui_layer() : nullptr;
  if (!engine::ui::control_alive(layer)) {
    if (env_.alert) env_.alert("AdMob", text);
    return;
  }
  auto* label = layer->add<engine::ui::Label>("AdToast", text);
  label->set_anchors_preset(engine::ui::AnchorPreset::FULL_RECT);
  label->horizontal_alignment = engine::ui::HAlign::CENTER;
  label->vertical_alignment = engine::ui::VAlign::CENTER;
  label->font_size = 40;
  label->outline_size = 8;
  label->outline_color = {0, 0, 0, 1};
  label->font_color = {1, 1, 1, 1};
  after(2.5, [label] {
    // The label may have gone within the 2.5 s, for instance together with its layer, so it is
    // freed only if it is still alive.
    if (engine::ui::control_alive(label)) label->queue_free();
  });
}

void AdMobManager::process(double delta) {
  if (ad_free_time <= 0.0) return;
  const double before = ad_free_time;
  ad_free_time -= delta;
  // Comparing the values before and after the step logs the warning once per crossing: 60.01 to
  // 59.99 triggers it, while the next frame already starts below 60.
  if (before > 60.0 && ad_free_time <= 60.0) say("¡ATENCIÓN! Queda solo 1 minuto de tiempo libre.");
  if (ad_free_time <= 0.0) {
    // A long frame can overshoot, for example 0.5 - 2.0 = -1.5. Resetting to 0 keeps that debt
    // from being taken out of the next credit.
    ad_free_time = 0.0;
    say("El tiempo libre SE HA AGOTADO. Los anuncios volverán.");
  }
}

void AdMobManager::on_app_paused() {
  if (_is_gpu_blacklisted) return;
  _app_is_paused = true;
  // _banner_is_showing stays true while the banner is hidden; on_app_resumed() relies on it to
  // know that the banner has to come back.
  if (env_.plugin && _banner_view && _banner_is_showing) env_.plugin->hide_banner(_banner_view);
}

void AdMobManager::on_app_resumed() {
  if (_is_gpu_blacklisted) return;
  _app_is_paused = false;
  if (env_.plugin && _banner_view && _banner_is_showing) env_.plugin->show_banner(_banner_view);
}

void AdMobManager::teardown() {
  if (_is_gpu_blacklisted || !env_.plugin) return;
  if (_banner_view) env_.plugin->destroy_banner(_banner_view);
  // With the handle at 0 a second call destroys nothing, and a banner load still under way no
  // longer matches in its callbacks.
  _banner_view = 0;
  _banner_is_showing = false;
}

}  // namespace services
