// The tools panel's advertising paths: the real advertising service on a pretend phone whose
// plug-in is a fake.
#include <gtest/gtest.h>

#include "engine/core/timers.h"
#include "hud/hud_fixture.h"
#include "services/admob_manager.h"
#include "services/fake_plugins.h"

namespace {
struct AdsFixture : HudFixture {
  fakes::FakeAds fake;
  engine::Timers timers;
  services::AdMobManager ads;
  void SetUp() override {
    HudFixture::SetUp();
    fake.answer_at_once = true;
    services::AdEnvironment env;
    env.platform_name = "Android";
    env.plugin = &fake;
    env.timers = &timers;
    env.gpu_adapter_name = [] { return std::string("Mali-G78"); };
    ads.start(std::move(env));
    for (int i = 0; i < 60; ++i) timers.advance(0.25);  // consent, SDK, banner, both ads
    ASSERT_TRUE(ads._interstitial_ad && ads._rewarded_ad);
    g->ad_manager = &ads;
    tap("ToolsBtn");
  }
  // The world goes first, as it does in the game: the service outlives it.
  void TearDown() override { w.reset(); }
  engine::platform::AdShowCallbacks& on_screen() { return *fake.on_screen(); }
};
}  // namespace

TEST_F(AdsFixture, TheFirstPauseAndTheFirstResetShowNoAdvertisement) {
  tap("PauseBtn");
  EXPECT_TRUE(g->is_paused);
  g->_draw_circle(30, 30, 2, 1);
  tap("ResetBtn");
  EXPECT_EQ(count_id(*g, 1), 0);
  EXPECT_TRUE(g->is_paused) << "a reset keeps the pause";
  EXPECT_EQ(fake.count("show_ad"), 0);
  EXPECT_TRUE(ads.first_pause_used && ads.first_reset_used);
}

TEST_F(AdsFixture, ResumingThroughAnAdvertisementWaitsForItAndCountsDown) {
  tap("PauseBtn");  // free
  tap("PauseBtn");  // no credit: an interstitial shows
  ASSERT_EQ(fake.count("show_ad"), 1);
  EXPECT_TRUE(g->is_paused) << "the world stays paused while the advertisement shows";
  auto* pause = registered_button("pause_btn");
  // Bare worlds run their waits at once, so the whole countdown passes on dismissal.
  on_screen().on_dismissed();
  EXPECT_FALSE(g->is_paused);
  EXPECT_FALSE(pause->disabled);
  EXPECT_EQ(pause->text, "Pause");
  EXPECT_EQ(ads.ad_dismissed.size(), 0u);
}

TEST_F(AdsFixture, AnAdvertisementThatNeverReportsItsEndDoesNotKeepTheWorldPaused) {
  tap("PauseBtn");
  tap("PauseBtn");  // the advertisement shows; its end never comes
  ASSERT_TRUE(g->is_paused);
  auto first = fake.shown.begin()->second;
  tap("PauseBtn");  // asked again: the credit it bought skips the next one, so the world resumes
  EXPECT_FALSE(g->is_paused);
  EXPECT_EQ(ads.ad_dismissed.size(), 0u) << "the first wait was given up";
  first.on_dismissed();  // a late report starts no countdown
  EXPECT_FALSE(g->is_paused);
  EXPECT_FALSE(registered_button("pause_btn")->disabled);
  EXPECT_EQ(registered_button("pause_btn")->text, "Pause");
}

// Mend: the resume is let go when the advertisement cannot show at all.
TEST_F(AdsFixture, AnAdvertisementThatFailsToShowStillResumesTheGame) {
  tap("PauseBtn");
  tap("PauseBtn");
  ASSERT_TRUE(g->is_paused);
  on_screen().on_failed_to_show("no activity");
  EXPECT_FALSE(g->is_paused);
  EXPECT_EQ(registered_button("pause_btn")->text, "Pause");
}

TEST_F(AdsFixture, ARewardedAdvertisementThatCannotShowLeavesThePauseAsItWas) {
  fake.answer_at_once = false;
  ads._rewarded_ad = 0;  // spent: the next one is still loading
  tap("SupportBtn");
  EXPECT_FALSE(g->is_paused);
  EXPECT_EQ(ads.ad_dismissed.size(), 0u);
  ASSERT_TRUE(fake.finish_load(engine::platform::AdKind::REWARDED));
  tap("SupportBtn");
  EXPECT_TRUE(g->is_paused);
  EXPECT_EQ(ads.ad_dismissed.size(), 1u);
  on_screen().on_dismissed();
  EXPECT_EQ(ads.ad_dismissed.size(), 0u);
}

TEST(AdMobManager, WithoutAPlugInNothingShows) {
  services::AdMobManager ads;
  EXPECT_FALSE(ads.has_plugin());
  EXPECT_FALSE(ads.check_and_show_interstitial("pause"));
  EXPECT_FALSE(ads.show_rewarded());
  ads.show_consent_options();
}

TEST_F(AdsFixture, AWorldThatGoesAwayLeavesNoHandlerWithTheService) {
  tap("SupportBtn");
  ASSERT_EQ(ads.ad_dismissed.size(), 1u);
  w.reset();
  EXPECT_EQ(ads.ad_dismissed.size(), 0u);
  on_screen().on_dismissed();  // nothing left to call into
}
