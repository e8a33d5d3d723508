// The advertising service's paths, driven through a fake plug-in on a pretend phone.
#include <gtest/gtest.h>

#include "engine/core/timers.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "services/admob_manager.h"
#include "services/fake_plugins.h"

using engine::platform::AdKind;
using engine::platform::ConsentStatus;
using fakes::FakeAds;
using services::AdMobManager;

namespace {
// The service is declared last and so destroyed first, while the plug-in, timers and captured
// fields it was given still exist. The tests drive it from both sides: they call it as the game
// does and answer through the fake as the platform would.
struct AdsTest : ::testing::Test {
  fakes::LogCapture log;
  FakeAds fake;  // outlives the service, as the platform's plug-in does
  engine::Timers timers;
  std::string adapter = "Mali-G78";
  engine::ui::Control* ui_layer = nullptr;
  std::vector<std::string> alerts;
  std::unique_ptr<AdMobManager> ads = std::make_unique<AdMobManager>();

  // The callbacks read the fixture's fields when called, not now, so a test may change the adapter
  // or the interface layer without building a new environment.
  void start(const std::string& platform = "Android") {
    services::AdEnvironment env;
    env.platform_name = platform;
    env.plugin = &fake;
    env.timers = &timers;
    env.gpu_adapter_name = [this] { return adapter; };
    env.ui_layer = [this] { return ui_layer; };
    env.alert = [this](std::string_view title, std::string_view text) {
      alerts.push_back(std::string(title) + "|" + std::string(text));
    };
    env.translate = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    ads->start(std::move(env));
  }
  // Time moves in quarter seconds, so a timer set by another timer's callback gets its turn within
  // the same wait. The small margin guards the loop's end against rounding: a wait of 1.0 takes
  // exactly four steps.
  void wait(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.25) timers.advance(0.25);
  }
  // A phone whose every request succeeds: the staggered start runs to its end.
  void start_ready() {
    fake.answer_at_once = true;
    start();
    // One second until consent is asked, three from the banner to the interstitial, six more to
    // the rewarded ad, and half a second to spare.
    wait(1.0 + 3.0 + 6.0 + 0.5);
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(ads->_interstitial_ad);
    ASSERT_TRUE(ads->_rewarded_ad);
  }
};
}  // namespace

TEST_F(AdsTest, OnADesktopTheServiceStaysIdleAfterOneLine) {
  start("Linux");
  wait(20);
  EXPECT_TRUE(log.has("ADMOB: Saltado (No es plataforma móvil)"));
  EXPECT_FALSE(ads->has_plugin());
  EXPECT_TRUE(fake.calls.empty());
  // Asked twice because the first pause is free and would be refused anyway. The second refusal is
  // the one that shows the service is idle.
  EXPECT_FALSE(ads->check_and_show_interstitial("pause"));
  EXPECT_FALSE(ads->check_and_show_interstitial("pause"));
  EXPECT_FALSE(ads->show_rewarded());
  ads->show_consent_options();
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(AdsTest, AMobileSystemWithoutThePlugInSaysSoAndShowsNothing) {
  // Only the name and the timers are set. The plug-in and every callback stay empty, so the
  // service has to give up without needing them.
  services::AdEnvironment env;
  env.platform_name = "iOS";
  env.timers = &timers;
  ads->start(std::move(env));
  wait(10);
  EXPECT_TRUE(log.has("ADMOB: Singleton de AdMob no disponible."));
  EXPECT_FALSE(ads->check_and_show_interstitial("reset"));
  EXPECT_FALSE(ads->show_rewarded());
}

TEST_F(AdsTest, ConsentIsAskedAfterOneSecondAsAnAdult) {
  start();
  wait(0.75);
  EXPECT_TRUE(fake.calls.empty());
  // Three quarters of a second was too early. This brings the total to 1.25, past the one second
  // mark.
  wait(0.5);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"consent_update:adult"});
}

// Every way the consent conversation can go ends with the SDK initialised once.
TEST_F(AdsTest, EveryConsentOutcomeInitialisesTheSdk) {
  // The answer plays the platform's side of the conversation, and the list holds every call the
  // plug-in should have received by the end.
  struct Case {
    const char* name;
    std::function<void(FakeAds&)> answer;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"update fails", [](FakeAds& f) { f.consent_failed("offline"); }, {"consent_update:adult", "initialize"}},
      {"no form",
       [](FakeAds& f) {
         f.status = ConsentStatus::NOT_REQUIRED;
         f.consent_updated();
       },
       {"consent_update:adult", "initialize"}},
      {"form, not required",
       [](FakeAds& f) {
         // A form that exists is loaded even when consent is already settled, but it is not shown:
         // initialisation follows the load directly.
         f.form_available = true;
         f.status = ConsentStatus::OBTAINED;
         f.consent_updated();
         f.form_loaded(7);
       },
       {"consent_update:adult", "load_form", "initialize"}},
      {"form required, dismissed",
       [](FakeAds& f) {
         f.form_available = true;
         f.status = ConsentStatus::REQUIRED;
         f.consent_updated();
         f.form_loaded(7);
         // An empty text means the form closed without an error. The next case passes one and must
         // end the same way, since a broken form may not keep the SDK from starting.
         f.form_dismissed("");
       },
       {"consent_update:adult", "load_form", "show_form", "initialize"}},
      {"form required, closed with an error",
       [](FakeAds& f) {
         f.form_available = true;
         f.status = ConsentStatus::REQUIRED;
         f.consent_updated();
         f.form_loaded(7);
         f.form_dismissed("broken");
       },
       {"consent_update:adult", "load_form", "show_form", "initialize"}},
      {"form does not load",
       [](FakeAds& f) {
         f.form_available = true;
         f.consent_updated();
         f.form_failed("no form");
       },
       {"consent_update:adult", "load_form", "initialize"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning keeps the fake at the same address but forgets its calls and state. The service is
    // then replaced and the timers cleared, so nothing scheduled in the previous case can fire in
    // this one.
    fake = FakeAds{};
    ads = std::make_unique<AdMobManager>();
    timers.clear();
    start();
    wait(1.0);
    c.answer(fake);
    EXPECT_EQ(fake.calls, c.calls);
    EXPECT_TRUE(ads->_is_sdk_initialized);
    // Whichever way the conversation went, no form handle may be left behind.
    EXPECT_EQ(ads->_active_consent_form, 0u);
  }
}

TEST_F(AdsTest, TheStartIsStaggeredBannerThenInterstitialThenRewarded) {
  start();
  wait(1.0);
  fake.consent_updated();
  fake.init_complete();
  EXPECT_EQ(fake.count("create_banner"), 1);
  // Far longer than the three second gap, to show that the interstitial waits for the banner's
  // outcome and not for the clock.
  wait(10);
  EXPECT_EQ(fake.count("load_interstitial"), 0) << "the interstitial waits for the banner's first outcome";
  int finished = 0;
  ads->banner_finished_loading.connect([&] { ++finished; });
  // A failure counts as an outcome just as a loaded banner does, so a missing banner cannot block
  // the ads after it.
  fake.banner_failed("no fill");
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(ads->_banner_is_showing);
  // Counted from the banner's failure: nothing at 2.75 seconds, the interstitial by 3.25. The
  // rewarded ad is due six seconds later, at 9, so it is absent at 8.75 and there at 9.5.
  wait(2.75);
  EXPECT_EQ(fake.count("load_interstitial"), 0);
  wait(0.5);
  EXPECT_EQ(fake.count("load_interstitial"), 1);
  wait(5.5);
  EXPECT_EQ(fake.count("load_rewarded"), 0);
  wait(0.75);
  EXPECT_EQ(fake.count("load_rewarded"), 1);
  EXPECT_TRUE(ads->_interstitial_loading && ads->_rewarded_loading);
}

TEST_F(AdsTest, ABannerThatLoadsShowsAtTheTopAndFollowsTheApplication) {
  start_ready();
  EXPECT_TRUE(ads->_banner_is_showing);
  EXPECT_EQ(fake.count("show_banner"), 1);
  // Pausing hides the banner and keeps it, so resuming only has to show it again. It is teardown
  // that destroys it and sets the handle to zero.
  ads->on_app_paused();
  EXPECT_EQ(fake.count("hide_banner"), 1);
  ads->on_app_resumed();
  EXPECT_EQ(fake.count("show_banner"), 2);
  ads->teardown();
  EXPECT_EQ(fake.count("destroy_banner"), 1);
  EXPECT_EQ(ads->_banner_view, 0u);
}

TEST_F(AdsTest, StepsOfTheStartThatFallInTheBackgroundAreSkipped) {
  start();
  wait(1.0);
  fake.consent_updated();
  fake.init_complete();
  // The application leaves while the banner is still loading, so both the banner's answer and the
  // later steps fall in the background.
  ads->on_app_paused();
  fake.banner_loaded();
  EXPECT_EQ(ads->_banner_view, 0u) << "a banner loaded in the background is destroyed";
  EXPECT_EQ(fake.count("destroy_banner"), 1);
  EXPECT_EQ(fake.count("show_banner"), 0);
  wait(20);
  EXPECT_EQ(fake.count("load_interstitial"), 0);
  ads->on_app_resumed();
  wait(20);
  EXPECT_EQ(fake.count("load_interstitial"), 0) << "skipped steps are not retried";
  // Both calls answer false, for different reasons: the first is the free pause, the second wants
  // an ad and finds none.
  EXPECT_FALSE(ads->check_and_show_interstitial("pause"));
  EXPECT_FALSE(ads->check_and_show_interstitial("pause")) << "no interstitial loaded yet";
  EXPECT_EQ(fake.count("load_interstitial"), 1) << "a show request loads lazily";
}

TEST_F(AdsTest, AnAdThatFinishesLoadingInTheBackgroundIsDestroyed) {
  start_ready();
  // From here on loads stay open until the test finishes them, which leaves time to pause the
  // application in between.
  fake.answer_at_once = false;
  ASSERT_TRUE(ads->check_and_show_interstitial("pause") == false);  // the free first pause
  ASSERT_TRUE(ads->show_interstitial());
  fake.on_screen()->on_dismissed();  // the next one starts loading
  ASSERT_EQ(fake.loads.size(), 1u);
  ads->on_app_paused();
  fake.finish_load(AdKind::INTERSTITIAL);
  EXPECT_EQ(ads->_interstitial_ad, 0u);
  // The loading mark must be cleared even though the ad is thrown away, or no later request could
  // start a new load.
  EXPECT_FALSE(ads->_interstitial_loading);
  EXPECT_EQ(fake.destroyed.size(), 1u);
  EXPECT_TRUE(log.has("descartado por seguridad"));
}

TEST_F(AdsTest, TheFirstPauseAndTheFirstResetAreFreeEvenWithoutCredit) {
  start_ready();
  // With credit left the presses below would be free for that reason, and the test would prove
  // nothing about the first ones.
  ASSERT_EQ(ads->ad_free_time, 0.0);
  EXPECT_FALSE(ads->check_and_show_interstitial("pause"));
  EXPECT_TRUE(log.has("ADMOB: Primera pausa gratis."));
  // Pause and reset each have their own free first time: using up the pause does not use up the
  // reset.
  EXPECT_FALSE(ads->check_and_show_interstitial("reset"));
  EXPECT_TRUE(log.has("ADMOB: Primer reset gratis."));
  EXPECT_EQ(fake.count("show_ad"), 0);
  EXPECT_TRUE(ads->check_and_show_interstitial("pause"));
  EXPECT_TRUE(log.has("ADMOB: Tiempo agotado. Solicitando anuncio obligatorio."));
  EXPECT_EQ(fake.count("show_ad"), 1);
  EXPECT_DOUBLE_EQ(ads->ad_free_time, 300.0) << "an interstitial buys credit too";
}

TEST_F(AdsTest, ARewardedViewThatPaysKeepsPausePressesFreeFor300Seconds) {
  start_ready();
  // Spends the free first pause, so that the refusals further down can come only from the credit.
  ads->check_and_show_interstitial("pause");
  int dismissed = 0;
  ads->ad_dismissed.connect([&] { ++dismissed; });
  ASSERT_TRUE(ads->show_rewarded());
  ASSERT_EQ(ads->_active_ad, fake.shown.rbegin()->first);
  // The reward comes before the dismissal and is what grants the credit. The dismissal ends the
  // wait and starts the next load.
  fake.on_screen()->on_reward(1, "coins");
  fake.on_screen()->on_dismissed();
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(ads->_active_ad, 0u);
  EXPECT_EQ(fake.count("load_rewarded"), 2) << "the next rewarded ad is loaded";
  EXPECT_TRUE(log.has("1 coins"));
  // The credit runs down every frame, paused game or not.
  for (int f = 0; f < 299 * 60; ++f) {
    ads->process(1.0 / 60);
    if (f % 600 == 0) {
      ASSERT_FALSE(ads->check_and_show_interstitial("pause")) << "frame " << f;
    }
  }
  EXPECT_TRUE(log.has("ADMOB: ¡ATENCIÓN! Queda solo 1 minuto de tiempo libre."));
  // The credit stays under a minute for most of the last stretch, yet the warning is given once
  // and not on every frame.
  EXPECT_EQ(log.count("Queda solo 1 minuto"), 1);
  EXPECT_TRUE(log.has("ADMOB: Saltando anuncio. Tiempo libre:"));
  // Two more seconds run past the one that was left. The credit must stop at exactly zero and not
  // go below it.
  for (int f = 0; f < 2 * 60; ++f) ads->process(1.0 / 60);
  EXPECT_EQ(ads->ad_free_time, 0.0);
  EXPECT_TRUE(log.has("ADMOB: El tiempo libre SE HA AGOTADO. Los anuncios volverán."));
  EXPECT_TRUE(ads->check_and_show_interstitial("pause"));
}

TEST_F(AdsTest, ARewardedViewClosedEarlyBuysNoCredit) {
  start_ready();
  // With the free pause gone, the press at the end must show an ad unless closing early had
  // wrongly bought credit.
  ads->check_and_show_interstitial("pause");
  ASSERT_TRUE(ads->show_rewarded());
  fake.on_screen()->on_dismissed();
  EXPECT_EQ(ads->ad_free_time, 0.0);
  EXPECT_TRUE(ads->check_and_show_interstitial("pause"));
}

TEST_F(AdsTest, ABlacklistedAdapterNeverShowsAnAd) {
  // Set before the start because the service asks for the adapter's name through the callback. The
  // log line below shows the name in lower case.
  adapter = "Adreno (TM) 630";
  fake.answer_at_once = true;
  start();
  wait(30);
  EXPECT_TRUE(ads->_is_gpu_blacklisted);
  EXPECT_TRUE(log.has("ADMOB: GPU conflictiva detectada (adreno (tm) 630)."));
  EXPECT_TRUE(fake.calls.empty()) << "no consent, no SDK, no banner";
  // The reasons are repeated so that the free first presses are used up too, and the empty one is
  // a reason that is neither pause nor reset.
  for (const char* b : {"pause", "reset", "pause", "reset", ""}) EXPECT_FALSE(ads->check_and_show_interstitial(b));
  EXPECT_FALSE(ads->show_rewarded());
  EXPECT_TRUE(log.has("ADMOB: show_rewarded() saltado (GPU Blacklisted)."));
  ads->show_consent_options();
  ads->on_app_paused();
  ads->on_app_resumed();
  ads->teardown();
  // Pausing, resuming, tearing down and asking for the consent form must not reach the plug-in
  // either, as it was never set up.
  EXPECT_TRUE(fake.calls.empty());
}

// All the words of an entry must be present: Mali-G630 has the number without the maker, and
// Adreno (TM) 640 has the maker with another number, so neither matches.
TEST(AdGpuBlacklist, MatchesEveryWordInAnyOrderAndAnyCase) {
  struct Case {
    const char* adapter;
    bool blacklisted;
  };
  for (const Case& c : std::vector<Case>{{"Adreno (TM) 630", true},
                                         {"630 ADRENO", true},
                                         {"Qualcomm Adreno 630 v2", true},
                                         {"Adreno (TM) 640", false},
                                         {"Mali-G630", false},
                                         {"", false},
                                         {"llvmpipe (LLVM 15.0.6, 256 bits)", false}})
    EXPECT_EQ(services::gpu_is_blacklisted(c.adapter), c.blacklisted) << c.adapter;
  // Asking whether all words are present is trivially true for an entry with no words. Without a
  // rule for blank entries, one of them would rule out every adapter.
  EXPECT_FALSE(services::gpu_is_blacklisted("anything", {"", "   "})) << "empty entries match nothing";
}

// Mend: an ad that cannot show must still end the wait of whoever asked for it.
TEST_F(AdsTest, AnInterstitialThatFailsToShowStillEndsTheWait) {
  start_ready();
  ads->check_and_show_interstitial("pause");
  int dismissed = 0;
  ads->ad_dismissed.connect([&] { ++dismissed; });
  ASSERT_TRUE(ads->check_and_show_interstitial("pause"));
  // Remembered while the ad is on screen, to check afterwards that this very ad was destroyed.
  const auto shown_ad = fake.shown.rbegin()->first;
  // The load that follows the failure now stays open, so the counts and the destroyed list
  // describe the failed ad alone.
  fake.answer_at_once = false;
  fake.on_screen()->on_failed_to_show("activity gone");
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(ads->_active_ad, 0u);
  EXPECT_EQ(fake.count("load_interstitial"), 2) << "the next interstitial is loaded";
  EXPECT_EQ(fake.destroyed, std::vector<engine::platform::AdHandle>{shown_ad});
}

TEST_F(AdsTest, ARewardedAdThatFailsToShowStillEndsTheWait) {
  start_ready();
  int dismissed = 0;
  ads->ad_dismissed.connect([&] { ++dismissed; });
  ASSERT_TRUE(ads->show_rewarded());
  fake.on_screen()->on_failed_to_show("no activity");
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(ads->_active_ad, 0u);
  // No reward was reported, so a failed ad gives no credit, though the waiting caller is released
  // all the same.
  EXPECT_EQ(ads->ad_free_time, 0.0);
  EXPECT_EQ(fake.count("load_rewarded"), 2);
}

TEST_F(AdsTest, ARewardedAdNotReadySaysSoInAToastThatGoesAway) {
  engine::ui::UiRoot tree;
  ui_layer = tree.root().add<engine::ui::Control>("UI");
  start();
  wait(1.0);
  // The refused request also starts a load, so a later press has a chance of finding an ad ready.
  EXPECT_FALSE(ads->show_rewarded());
  EXPECT_TRUE(log.has("ADMOB: Rewarded no listo."));
  EXPECT_EQ(fake.count("load_rewarded"), 1);
  auto* toast = tree.root().find_as<engine::ui::Label>("AdToast");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->text, "<ad_not_ready>");
  EXPECT_EQ(toast->font_size, 40);
  EXPECT_EQ(toast->outline_size, 8);
  // The toast is still there after 2.25 seconds and gone by 2.75.
  wait(2.25);
  EXPECT_NE(tree.root().find("AdToast"), nullptr);
  wait(0.5);
  // Passes no time, but gives the tree a turn to carry out the removal before the toast is looked
  // for.
  tree.process(0);
  EXPECT_EQ(tree.root().find("AdToast"), nullptr);
  EXPECT_TRUE(alerts.empty());
  // The tree is local and dies before the fixture's service, so the pointer into it is cleared
  // first.
  ui_layer = nullptr;
}

TEST_F(AdsTest, WithoutAnInterfaceLayerTheToastIsANativeAlert) {
  start();
  // The fixture's layer is null here, so the text goes to the alert callback, with AdMob as its
  // title.
  ads->show_toast("hello");
  EXPECT_EQ(alerts, std::vector<std::string>{"AdMob|hello"});
}

TEST_F(AdsTest, CallbacksThatNeverComeLeaveTheGameUnharmed) {
  start();
  wait(30);  // the consent update is never answered
  EXPECT_FALSE(ads->_is_sdk_initialized);
  EXPECT_FALSE(ads->check_and_show_interstitial("pause"));
  // The first pause was free, so this is a real request. It and the next one share a single load,
  // because one that is still unanswered blocks another.
  EXPECT_FALSE(ads->check_and_show_interstitial("pause"));
  EXPECT_FALSE(ads->check_and_show_interstitial("pause"));
  EXPECT_EQ(fake.count("load_interstitial"), 1) << "one load in flight is never doubled";
  EXPECT_FALSE(ads->show_rewarded());
  EXPECT_FALSE(ads->show_rewarded());
  EXPECT_EQ(fake.count("load_rewarded"), 1);
  // The fake outlives the service and may still hold its callbacks. Answers given now must find
  // nothing to call, not an object that is gone.
  ads.reset();  // answers arriving after the service is gone reach nothing
  fake.consent_updated();
  fake.finish_load(AdKind::INTERSTITIAL);
}

TEST_F(AdsTest, TheSdkIsInitialisedOnce) {
  start();
  wait(1.0);
  fake.form_available = true;
  fake.consent_updated();
  // The status was left at its default, which does not ask for the form to be shown, so loading it
  // is enough to start the SDK.
  fake.form_loaded(3);  // not required: initialise now
  ASSERT_TRUE(ads->_is_sdk_initialized);
  // A failed form normally leads to initialisation as well. The service has to remember that it
  // was done, and here it only logs a line.
  fake.form_failed("late");  // a second, late answer asks again
  EXPECT_EQ(fake.count("initialize"), 1);
  EXPECT_TRUE(log.has("ADMOB: SDK ya inicializado previamente."));
}

TEST_F(AdsTest, ThePrivacyButtonShowsTheFormWhateverTheStatus) {
  fake.answer_at_once = true;
  fake.status = ConsentStatus::OBTAINED;
  start();
  // Long enough for the whole staggered start. The calls are then cleared so that only what the
  // button causes is counted.
  wait(12);
  fake.calls.clear();
  ads->show_consent_options();
  // The form is shown although consent was already obtained, unlike at the start, where that
  // status skips showing it. No second initialisation follows when it closes.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"load_form", "show_form"}));
  EXPECT_EQ(ads->_active_consent_form, 0u);
}
