// The reminder service on a pretend Android phone and on a desktop.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/timers.h"
#include "services/fake_plugins.h"
#include "services/reminder_notifications.h"

using services::ReminderNotifications;

namespace {
// Members are destroyed in reverse order, so the service goes before the timers, the fake phone
// and the log it uses. It is built but not started, which lets a test pause it first.
struct RemindersTest : ::testing::Test {
  fakes::LogCapture log;
  fakes::FakeNotifications fake;
  engine::Timers timers;
  std::unique_ptr<ReminderNotifications> service = std::make_unique<ReminderNotifications>();

  // The fixed seed makes the draws the same on each run.
  void start(const std::string& platform = "Android", bool with_plugin = true, std::uint64_t seed = 5) {
    services::NotificationEnvironment env;
    env.platform_name = platform;
    env.plugin = with_plugin ? &fake : nullptr;
    env.timers = &timers;
    // The prefix lets a test tell a translated text from a bare key.
    env.translate = [](std::string_view key) { return "text of " + std::string(key); };
    env.seed = seed;
    service->start(std::move(env));
  }
  void wait(double seconds) {
    // Moves time in quarter seconds, as frames would, rather than in one jump. The small margin
    // guards against an extra step from rounding: 1.75 gives seven steps.
    for (double t = 0; t < seconds - 1e-9; t += 0.25) timers.advance(0.25);
  }
};
}  // namespace

TEST_F(RemindersTest, StartSetsUpTheChannelAndSchedulesOneReminderTwoSecondsLater) {
  start();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"initialize", "create_channel", "request_permission"}));
  ASSERT_EQ(fake.channels.size(), 1u);
  EXPECT_EQ(fake.channels[0].id, "reminders");
  EXPECT_EQ(fake.channels[0].name, "Recordatorios de juego");
  EXPECT_EQ(fake.channels[0].description, "Notificaciones para recordarte experimentos interesantes");
  wait(1.75);
  EXPECT_TRUE(fake.pending.empty());
  // The two waits add up to 2.25 seconds, so the reminder must come between 1.75 and 2.25.
  wait(0.5);
  ASSERT_EQ(fake.pending.size(), 1u);
  const auto& n = fake.pending.at(1001);
  EXPECT_EQ(n.channel_id, "reminders");
  EXPECT_EQ(n.title, "Granul");
  EXPECT_EQ(n.text, "text of " + service->last_message_key);
  // The range is 42 to 70 hours, or 151,200 to 252,000 seconds, both ends included.
  EXPECT_GE(n.delay_seconds, 42 * 3600);
  EXPECT_LE(n.delay_seconds, 70 * 3600);
  EXPECT_TRUE(log.has("NOTIFICACIONES: Cancelando recordatorios previos..."));
  EXPECT_TRUE(log.has("NOTIFICACIONES: Programando recordatorio para dentro de " + std::to_string(n.delay_seconds) +
                      " segundos ("));
  // Both ids are cancelled before the new reminder is set. Done the other way round, cancelling
  // 1001 would remove the reminder just scheduled.
  const std::vector<std::string> tail(fake.calls.end() - 3, fake.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"cancel:1001", "cancel:1002", "schedule:1001"}));
}

TEST_F(RemindersTest, APermissionAlreadyHeldIsNotAskedFor) {
  fake.permission = true;
  start();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"initialize", "create_channel"}));
}

TEST_F(RemindersTest, RepeatedStartsAndResumesLeaveOnePendingReminderWithFreshDraws) {
  start();
  wait(2.5);
  // A set, so equal delays count once.
  std::set<std::int64_t> delays{fake.pending.at(1001).delay_seconds};
  for (int i = 0; i < 6; ++i) {
    service->on_app_paused();
    service->on_app_resumed();
    service->on_app_resumed();  // twice in a row: still one reminder
    wait(2.5);
    ASSERT_EQ(fake.pending.size(), 1u);
    ASSERT_EQ(fake.pending.count(1001), 1u);
    delays.insert(fake.pending.at(1001).delay_seconds);
  }
  // A restart of the game is a fresh service on the same phone.
  service = std::make_unique<ReminderNotifications>();
  // The fake phone still holds the old reminder, so finding one afterwards shows that the new
  // service replaced it rather than added to it.
  start("Android", true, 99);
  wait(2.5);
  EXPECT_EQ(fake.pending.size(), 1u);
  // Seven delays went in, the first and one per round, so a single repeat is allowed.
  EXPECT_GE(delays.size(), 6u) << "each re-arm draws a new delay";
}

TEST_F(RemindersTest, DelaysAndMessagesCoverTheirWholeRanges) {
  start();
  wait(2.5);
  std::set<std::string> keys;
  std::int64_t lo = INT64_MAX, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    // Called directly, so each draw is made without the two-second wait.
    service->rearm();
    keys.insert(service->last_message_key);
    lo = std::min(lo, service->last_delay_seconds);
    hi = std::max(hi, service->last_delay_seconds);
  }
  EXPECT_EQ(keys.size(), 20u);
  EXPECT_GE(lo, 42 * 3600);
  EXPECT_LE(hi, 70 * 3600);
  // The first hour is 3,600 of those values, about 3.6 %, so some 70 of the 2000 draws are
  // expected in it.
  EXPECT_LT(lo, 43 * 3600);  // 2000 draws over 100,801 values land near both ends
  EXPECT_GT(hi, 69 * 3600);
}

// Mend: no platform call while the application is in the background, not even from a re-arm
// that was waiting when it went there.
TEST_F(RemindersTest, NoPlatformCallIsMadeInTheBackground) {
  start();
  wait(2.5);
  // Taken after the first reminder is out, so any later call shows up as a difference.
  const auto before = fake.calls.size();
  service->on_app_paused();
  EXPECT_EQ(fake.calls.size(), before);
  EXPECT_TRUE(log.has("NOTIFICACIONES: Aplicación pausada. Sin llamadas JNI para evitar crashes."));
  service->on_app_resumed();
  EXPECT_TRUE(
      log.has("NOTIFICACIONES: Aplicación reanudada. Reprogramando recordatorio en diferido de forma segura..."));
  // Shorter than the two-second delay, so the re-arm is still waiting when the pause comes.
  wait(1.0);
  service->on_app_paused();  // gone again before the delayed re-arm
  wait(5.0);
  EXPECT_EQ(fake.calls.size(), before);
  service->on_app_resumed();
  wait(2.5);
  // Two cancels and one schedule: the re-arm cut off by the pause does not run as well.
  EXPECT_EQ(fake.calls.size(), before + 3);
}

TEST_F(RemindersTest, AStartInTheBackgroundTouchesNothing) {
  // The pause comes before start, so the service has to remember it and skip even the channel and
  // the permission request.
  service->on_app_paused();
  start();
  wait(5);
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(RemindersTest, OnADesktopNothingHappensAtStartAndAResumeOnlyLogs) {
  // The fake plug-in is still handed over, so it is the platform name that keeps the calls away.
  start("Linux");
  wait(5);
  EXPECT_TRUE(fake.calls.empty());
  // The whole log is compared, so a second line during the five seconds would fail the test.
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"NOTIFICACIONES: Saltado (no es Android): no se programan recordatorios."});
  service->on_app_resumed();
  wait(2.5);
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_TRUE(log.has("NOTIFICACIONES: (Simulado) La notificación se enviaría si estuviéramos en Android."));
}

// Mend: an Android phone without the notification service never has a cancel sent to nothing.
TEST_F(RemindersTest, AnAndroidPhoneWithoutTheServiceIsGuarded) {
  start("Android", false);
  wait(5);
  EXPECT_TRUE(log.has("NOTIFICACIONES: Servicio de notificaciones no disponible"));
  service->on_app_resumed();
  wait(2.5);  // would crash on a null service without the guard
  EXPECT_TRUE(log.has("NOTIFICACIONES: Sin servicio de notificaciones: nada que cancelar."));
}

TEST_F(RemindersTest, AWaitThatOutlivesTheServiceDoesNothing) {
  start();
  service.reset();
  wait(3);
  // These are the three set-up calls. The timers outlive the service, so its waiting re-arm must
  // not reach the destroyed object.
  EXPECT_EQ(fake.calls.size(), 3u);
}
