// The tools panel's advertising paths, driven through a fake plug-in.
#include <gtest/gtest.h>

#include "hud/hud_fixture.h"
#include "services/admob_manager.h"

namespace {
struct FakeAds : services::AdPlugin {
  bool interstitial_answer = false;
  bool rewarded_answer = true;
  std::vector<std::string> calls;
  bool show_interstitial(std::string_view placement) override {
    calls.push_back("interstitial:" + std::string(placement));
    return interstitial_answer;
  }
  bool show_rewarded() override {
    calls.push_back("rewarded");
    return rewarded_answer;
  }
  void show_consent_form() override { calls.push_back("consent"); }
};

struct AdsFixture : HudFixture {
  services::AdMobManager ads;
  FakeAds* fake = nullptr;
  void SetUp() override {
    HudFixture::SetUp();
    auto plugin = std::make_unique<FakeAds>();
    fake = plugin.get();
    ads.set_plugin(std::move(plugin));
    g->ad_manager = &ads;
    tap("ToolsBtn");
  }
  // The world goes first, as it does in the game: the service outlives it.
  void TearDown() override { w.reset(); }
};
}  // namespace

TEST_F(AdsFixture, PauseAndResetAskForAnInterstitialAndIgnoreTheAnswer) {
  tap("PauseBtn");
  EXPECT_TRUE(g->is_paused);
  g->_draw_circle(30, 30, 2, 1);
  tap("ResetBtn");
  EXPECT_EQ(count_id(*g, 1), 0);
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"interstitial:pause", "interstitial:reset"}));
  tap("PauseBtn");  // no interstitial due: resumes at once
  EXPECT_FALSE(g->is_paused);
}

TEST_F(AdsFixture, ResumingThroughAnAdvertisementWaitsForItAndCountsDown) {
  tap("PauseBtn");
  fake->interstitial_answer = true;
  tap("PauseBtn");
  EXPECT_TRUE(g->is_paused) << "the world stays paused while the advertisement shows";
  auto* pause = registered_button("pause_btn");
  EXPECT_FALSE(pause->disabled);
  // Bare worlds run their waits at once, so the whole countdown passes on dismissal.
  ads.notify_ad_dismissed();
  EXPECT_FALSE(g->is_paused);
  EXPECT_FALSE(pause->disabled);
  EXPECT_EQ(pause->text, "Pause");
  EXPECT_EQ(ads.ad_dismissed.size(), 0u);
}

TEST_F(AdsFixture, AnAdvertisementThatNeverReportsItsEndDoesNotKeepTheWorldPaused) {
  tap("PauseBtn");
  fake->interstitial_answer = true;
  tap("PauseBtn");  // the advertisement shows, its end never comes
  ASSERT_TRUE(g->is_paused);
  fake->interstitial_answer = false;
  tap("PauseBtn");  // asked again: none due, so the world resumes at once
  EXPECT_FALSE(g->is_paused);
  EXPECT_EQ(ads.ad_dismissed.size(), 0u) << "the first wait was given up";
  ads.notify_ad_dismissed();  // a late report starts no countdown
  EXPECT_FALSE(registered_button("pause_btn")->disabled);
  EXPECT_EQ(registered_button("pause_btn")->text, "Pause");
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"interstitial:pause", "interstitial:pause", "interstitial:pause"}));
}

TEST_F(AdsFixture, ARewardedAdvertisementThatCannotShowLeavesThePauseAsItWas) {
  fake->rewarded_answer = false;
  tap("SupportBtn");
  EXPECT_FALSE(g->is_paused);
  EXPECT_EQ(ads.ad_dismissed.size(), 0u);
  fake->rewarded_answer = true;
  tap("SupportBtn");
  EXPECT_TRUE(g->is_paused);
  EXPECT_EQ(ads.ad_dismissed.size(), 1u);
  tap("SupportBtn");  // subscribed once only
  EXPECT_EQ(ads.ad_dismissed.size(), 1u);
  ads.notify_ad_dismissed();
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
  ads.notify_ad_dismissed();  // nothing left to call into
}
