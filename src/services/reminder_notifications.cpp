/*
 * Keeps one reminder pending by cancelling the previous ones and drawing a fresh delay and message
 * each time. On Android with a plug-in, start() prepares the channel and the permission and then
 * queues the first re-arm; every return to the foreground queues another. Both go through
 * rearm_later() to rearm(), which does the cancelling, drawing and scheduling. The pause flag
 * gates that path: a wait that ends in the background changes nothing, and the next resume begins
 * a new one.
 */
#include "services/reminder_notifications.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/timers.h"

namespace services {

namespace {
void say(const std::string& text) { engine::log_line("NOTIFICACIONES: ", text); }
}  // namespace

void ReminderNotifications::start(NotificationEnvironment environment) {
  env_ = std::move(environment);
  rng_.seed(env_.seed);
  if (!on_android()) {
    say("Saltado (no es Android): no se programan recordatorios.");
    return;
  }
  if (!env_.plugin) {
    say("Servicio de notificaciones no disponible en este dispositivo.");
    return;
  }
  if (!may_call_platform()) return;
  env_.plugin->initialize();
  env_.plugin->create_channel(
      {CHANNEL_ID, CHANNEL_NAME, CHANNEL_DESCRIPTION, engine::platform::NotificationImportance::DEFAULT});
  // The answer to the request is not awaited; the re-arm is queued either way.
  if (!env_.plugin->has_post_permission()) env_.plugin->request_post_permission();
  rearm_later();
}

void ReminderNotifications::rearm_later() {
  if (!env_.timers) return;
  // The destructor clears the flag and drops the strong reference, so a wait that ends later finds
  // nothing to lock and never touches `this`.
  std::weak_ptr<bool> alive = alive_;
  env_.timers->start(REARM_WAIT_SECONDS, [this, alive] {
    if (auto a = alive.lock(); a && *a) rearm();
  });
}

void ReminderNotifications::rearm() {
  // The wait before a re-arm can end after the application went to the background again.
  if (_app_is_paused) {
    say("Reprogramación omitida: la aplicación está en segundo plano.");
    return;
  }
  say("Cancelando recordatorios previos...");
  if (on_android() && may_call_platform()) {
    env_.plugin->cancel(NOTIFICATION_ID_1);
    env_.plugin->cancel(NOTIFICATION_ID_2);
  } else if (on_android()) {
    say("Sin servicio de notificaciones: nada que cancelar.");
  }
  // Both ends are inclusive, in whole seconds: 151200 to 252000. A draw of 180000 is logged as
  // 50.00 hours.
  std::uniform_int_distribution<std::int64_t> delay(REMINDER_MIN_DELAY, REMINDER_MAX_DELAY);
  last_delay_seconds = delay(rng_);
  char line[160];
  std::snprintf(line, sizeof line, "Programando recordatorio para dentro de %lld segundos (%.2f horas)...",
                static_cast<long long>(last_delay_seconds), static_cast<double>(last_delay_seconds) / 3600.0);
  say(line);
  std::uniform_int_distribution<std::size_t> pick(0, REMINDER_MESSAGE_KEYS.size() - 1);
  last_message_key = REMINDER_MESSAGE_KEYS[pick(rng_)];
  say("Recordatorio " + std::to_string(NOTIFICATION_ID_1) + " con el mensaje " + last_message_key + " en " +
      std::to_string(last_delay_seconds) + " segundos.");
  // The draw has already happened here, so the last_ fields are filled on desktop too.
  if (!on_android()) {
    say("(Simulado) La notificación se enviaría si estuviéramos en Android.");
    return;
  }
  if (!may_call_platform()) return;
  const std::string text = env_.translate ? env_.translate(last_message_key) : last_message_key;
  env_.plugin->schedule({NOTIFICATION_ID_1, CHANNEL_ID, NOTIFICATION_TITLE, text, last_delay_seconds});
}

void ReminderNotifications::on_app_paused() {
  _app_is_paused = true;
  say("Aplicación pausada. Sin llamadas JNI para evitar crashes.");
}

void ReminderNotifications::on_app_resumed() {
  _app_is_paused = false;
  say("Aplicación reanudada. Reprogramando recordatorio en diferido de forma segura...");
  rearm_later();
}

}  // namespace services
