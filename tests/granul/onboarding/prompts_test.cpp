// The rating prompt and the thank-you popup with its photo view.
#include <filesystem>

#include "engine/core/timers.h"
#include "engine/io/files.h"
#include "game/game_fixture.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/glow_panel.h"
#include "granul/onboarding/onboarding.h"
#include "granul/onboarding/support_content.h"
#include "onboarding/onboarding_fixture.h"
#include "services/admob_manager.h"

namespace {
// The world comes from the base fixture and an opened address is recorded instead of shown, so a
// test reads from `opened` whether, and how often, the store page was asked for.
struct PromptsFixture : OnboardingFixture {
  std::vector<std::string> opened;
  void SetUp() override {
    // The base SetUp goes first because the lines below it already use `g`.
    OnboardingFixture::SetUp();
    g->onboarding._set_open_url_hook([this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    });
    g->onboarding._set_store_page_url("https://example.org/granul");
  }
  // Leaves a single index in the list of photos still to be shown, so the next popup has no other
  // choice. It has to be written before the popup is opened: photo_next(3) gives
  // remaining_images=[3], and the popup then reports photo 3.
  void photo_next(int index) {
    engine::io::write_data_file("creator_support.cfg",
                                "[creator_support]\nremaining_images=[" + std::to_string(index) + "]\n");
  }
  // The popup must already be open, since the result of find is used without a check. The minimum
  // size is the box the popup asked for, which tells a portrait photo from a landscape one.
  engine::Vec2 photo_box() {
    g->hud.ui_tree()->layout();
    return find("ThankYouPhoto")->get_minimum_size();
  }
};
}  // namespace

TEST(RatingTimer, ThePromptComesOnceAt270SecondsOfPlayPausedOrNot) {
  fresh_user_dir("rating_prompt");
  auto w = make_full_world();
  GranulGrid& g = w->grid();
  g.is_paused = true;  // paused time counts
  g.onboarding._set_play_time_for_rating(RATING_PROMPT_SECONDS - 0.5);
  // At 60 frames a second, 20 frames are a third of a second, short of the half second that is
  // left; the next 20 bring it to two thirds and past the limit.
  w->step(20);
  EXPECT_EQ(g.hud.ui_root()->find("RatingPopupOverlay"), nullptr);
  w->step(20);
  ASSERT_NE(g.hud.ui_root()->find("RatingPopupOverlay"), nullptr);
  EXPECT_FALSE(g.hud.ui_root()->find("RatingPopupOverlay")->find("RatingRateBtn") == nullptr);
  g.onboarding._set_play_time_for_rating(0);
  w->step(60);
  int prompts = 0;
  // A find by name returns one control and would hide a second prompt, so the children are
  // counted.
  for (const auto& c : g.hud.ui_root()->children()) prompts += c->name == "RatingPopupOverlay";
  EXPECT_EQ(prompts, 1) << "once per run";
}

TEST(RatingTimer, AnAnsweredPromptNeverComesBackAndAnUnansweredOneDoesNextRun) {
  fresh_user_dir("rating_answered");
  // Each make_full_world() here is a temporary that is gone at the end of its statement, so every
  // check is a new run over the same data folder.
  EXPECT_FALSE(make_full_world()->grid().onboarding.rating_popup_shown()) << "unanswered: offered again in this run";
  engine::io::write_data_file("rating_popup_shown.save", "shown");
  EXPECT_TRUE(make_full_world()->grid().onboarding.rating_popup_shown());
  // The marker file has to go first, because a folder cannot be created where a file has the same
  // name.
  engine::io::remove_data_file("rating_popup_shown.save");
  std::filesystem::create_directories(engine::io::data_path("rating_popup_shown.save"));
  EXPECT_FALSE(make_full_world()->grid().onboarding.rating_popup_shown()) << "a folder in its place is no answer";
}

TEST_F(PromptsFixture, LaterAndRateBothRecordTheAnswer) {
  // Rate comes last so that its one address is still in `opened` for the check after the loop.
  for (const char* button : {"RatingLaterBtn", "RatingRateBtn"}) {
    SCOPED_TRACE(button);
    // Without this the second round would find the marker written by the first button and pass
    // whatever its own button did.
    engine::io::remove_data_file("rating_popup_shown.save");
    opened.clear();
    g->onboarding._show_rating_popup();
    ASSERT_NE(overlay("RatingPopupOverlay"), nullptr);
    tap(button);
    // Drops the controls freed by the tap and lays out the rest, so the lookup and the next round
    // start from a settled tree.
    flush();
    EXPECT_EQ(overlay("RatingPopupOverlay"), nullptr);
    EXPECT_EQ(engine::io::read_data_file("rating_popup_shown.save").value_or(""), "shown");
    EXPECT_EQ(opened.size(), std::string_view(button) == "RatingRateBtn" ? 1u : 0u);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/granul"}) << "no review facility: the store page";
}

TEST_F(PromptsFixture, RateGoesThroughTheReviewFlowAndFallsBackToTheStorePage) {
  struct Case {
    bool info_fails, launch_fails;
    std::vector<std::string> calls;
    bool store;
  };
  // A failed request stops before the launch, a failed launch comes after it, and both end at the
  // store page. Only the round where nothing fails leaves the store page alone.
  for (const Case& c : std::vector<Case>{{false, false, {"create_client", "request_info", "launch"}, false},
                                         {true, false, {"create_client", "request_info"}, true},
                                         {false, true, {"create_client", "request_info", "launch"}, true}}) {
    // Gives each case its own number in a failure message: 30, 21 and 31.
    SCOPED_TRACE(c.calls.size() * 10 + c.store);
    fakes::FakeReview review;
    review.info_fails = c.info_fails;
    review.launch_fails = c.launch_fails;
    g->onboarding._set_review_plugin(&review);
    opened.clear();
    g->onboarding._show_rating_popup();
    tap("RatingRateBtn");
    EXPECT_EQ(review.calls, c.calls);
    EXPECT_EQ(opened.size(), c.store ? 1u : 0u);
    EXPECT_EQ(review.clients_alive, 0) << "the client is disposed of either way";
    // The fake lives only for this round, so the game must let go of its pointer before the fake
    // is destroyed.
    g->onboarding._set_review_plugin(nullptr);
  }
}

TEST_F(PromptsFixture, WithoutAStorePageAddressRateOpensNothing) {
  g->onboarding._set_store_page_url("");
  g->onboarding._show_rating_popup();
  tap("RatingRateBtn");
  // The recording hook is still installed, so an empty list means it was not called.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(log.has("no store page address"));
}

TEST_F(PromptsFixture, TheDesktopSupportFlowThanksAfterTheWaitAndRestoresThePause) {
  struct Case {
    bool paused_before;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.paused_before);
    g->_set_paused(c.paused_before);
    tap("ToolsBtn");
    // The button toggles the panel, which can still be open from the round before; the first tap
    // then closes it and a second one is needed.
    if (!g->hud.tools_panel()->visible) tap("ToolsBtn");
    tap("SupportBtn");  // bare worlds run the 1.0 s wait at once
    ASSERT_NE(overlay("ThankYouPopupOverlay"), nullptr);
    EXPECT_TRUE(g->is_paused);
    tap("ThankYouBackBtn");
    flush();
    EXPECT_EQ(overlay("ThankYouPopupOverlay"), nullptr);
    EXPECT_EQ(g->is_paused, c.paused_before) << "the world runs again only if it ran before";
    // The button names what a tap would do, so it reads "play" while the world is paused and
    // "pause" while it runs.
    EXPECT_EQ(registered_button("pause_btn")->text, g->hud._tr(c.paused_before ? "play" : "pause"));
  }
}

TEST_F(PromptsFixture, AWatchedSupportAdvertisementIsAnsweredWithThePopup) {
  // The fake and the timers are declared before the manager that is handed pointers to them, so
  // they are destroyed after it.
  fakes::FakeAds fake;
  fake.answer_at_once = true;
  engine::Timers timers;
  services::AdMobManager ads;
  services::AdEnvironment env;
  env.platform_name = "Android";
  env.plugin = &fake;
  env.timers = &timers;
  ads.start(std::move(env));
  // These timers belong to the test and are advanced by hand, 60 times 0.25, which makes 15
  // seconds for the service to get going.
  for (int i = 0; i < 60; ++i) timers.advance(0.25);
  g->ad_manager = &ads;
  tap("ToolsBtn");
  tap("SupportBtn");
  EXPECT_EQ(overlay("ThankYouPopupOverlay"), nullptr) << "not before the advertisement closes";
  fake.on_screen()->on_reward(1, "support");
  fake.on_screen()->on_dismissed();
  EXPECT_NE(overlay("ThankYouPopupOverlay"), nullptr);
  tap("ThankYouBackBtn");
  EXPECT_FALSE(g->is_paused);
  w.reset();  // the world goes before the service, as in the game
}

TEST_F(PromptsFixture, ThePopupShowsThePhotoTheFileNamesWithItsCaption) {
  photo_next(3);
  g->onboarding._show_thank_you_popup(false);
  auto* photo = find("ThankYouPhoto");
  ASSERT_NE(photo, nullptr);
  // The default of -1 is no photo's index, so a missing value fails as well.
  EXPECT_EQ(photo->get_meta<std::int64_t>("photo_index", -1), 3);
  EXPECT_EQ(text_of("ThankYouCaption"), g->hud._tr("THANKS_IMG_MUSIC"));
  auto* img = dynamic_cast<engine::ui::ImageRect*>(photo);
  ASSERT_TRUE(img && img->owned_texture) << "the photo loaded";
}

TEST_F(PromptsFixture, PhotosAreTurnedUprightExceptTheFirstInterface) {
  for (int index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    photo_next(index);
    g->onboarding._show_thank_you_popup(false);
    const engine::Vec2 box = photo_box();
    const float s = static_cast<float>(g->hud._get_ui_scale());
    // Both heights are in interface units: at a scale of 2 this photo's box is 400 high and the
    // others' 640.
    if (index == FIRST_INTERFACE_PHOTO) {
      EXPECT_GT(box.x, box.y) << "shown as it was taken";
      EXPECT_NEAR(box.y, 200 * s, 0.5f);
    } else {
      EXPECT_LT(box.x, box.y);
      EXPECT_NEAR(box.y, 320 * s, 0.5f);
    }
    tap("ThankYouBackBtn");
    flush();
  }
}

TEST_F(PromptsFixture, SpanishPlayersReadTheSpanishMessagesAndEveryoneElseTheEnglish) {
  for (const char* lang : {"es", "en", "de"}) {
    SCOPED_TRACE(lang);
    build(135, 240, lang);
    g->onboarding._show_thank_you_popup(false);
    auto* msg = find("ThankYouMessage");
    ASSERT_NE(msg, nullptr);
    // If the value is missing, -1 turns into a huge unsigned number, and the next line stops the
    // test before it can index the message arrays.
    const auto i = static_cast<std::size_t>(msg->get_meta<std::int64_t>("message_index", -1));
    ASSERT_LT(i, 6u);
    EXPECT_EQ(text_of("ThankYouMessage"),
              std::string_view(lang) == "es" ? SUPPORT_MESSAGES_ES[i] : SUPPORT_MESSAGES_EN[i]);
  }
}

TEST_F(PromptsFixture, APhotoThatCannotLoadLeavesAnEmptySquareBox) {
  // The data folder holds no photos, so the load fails. The variable belongs to the whole process
  // and is cleared straight after the popup opens, or later tests would miss their assets too.
  setenv("GRANUL_ASSETS", data.path().c_str(), 1);
  g->onboarding._show_thank_you_popup(false);
  unsetenv("GRANUL_ASSETS");
  const engine::Vec2 box = photo_box();
  EXPECT_FLOAT_EQ(box.x, box.y);
  EXPECT_TRUE(log.has("could not be loaded"));
}

TEST_F(PromptsFixture, TappingThePhotoShowsItFullScreenAndAnyTapClosesIt) {
  photo_next(0);
  g->onboarding._show_thank_you_popup(false);
  tap("ThankYouPhoto");
  ASSERT_NE(overlay("ZoomOverlay"), nullptr);
  const engine::Vec2 v = g->_viewport_size();
  const engine::Rect r = find("ZoomPhoto")->global_rect();
  EXPECT_LE(r.w, v.x * 0.95f + 0.5f);
  EXPECT_LE(r.h, v.y * 0.8f + 0.5f);
  // Keeping within both limits would also allow a tiny photo, so one side has to reach its limit.
  // A view of 1080 x 1920 allows 1026 x 1536.
  EXPECT_TRUE(std::abs(r.w - v.x * 0.95f) < 1 || std::abs(r.h - v.y * 0.8f) < 1) << "fitted to one side";
  tap("ZoomCloseBtn");
  flush();
  EXPECT_EQ(overlay("ZoomOverlay"), nullptr);
  tap("ThankYouPhoto");
  // A point near the corner of the screen, to show that closing does not depend on the button.
  tap_at({5, 5});
  flush();
  EXPECT_EQ(overlay("ZoomOverlay"), nullptr);
  EXPECT_NE(overlay("ThankYouPopupOverlay"), nullptr) << "the popup stays beneath";
}

TEST(GlowFrame, TheRingIsBrightTheCentreEmptyAndTheGlowFadesOutward) {
  const float w = 400, h = 300, border = 6, radius = 24, glow = 72;
  // Coordinates start at the panel's top left corner, and negative ones lie outside it, in the
  // glow.
  auto a = [&](float x, float y) { return GlowPanel::frame_alpha(x, y, w, h, border, radius, glow); };
  EXPECT_EQ(a(200, 150), 0.0f) << "the centre is not filled";
  EXPECT_EQ(a(200, 3), 1.0f);
  EXPECT_EQ(a(3, 150), 1.0f);
  // Ten units down is 4 past the inner edge of the 6 unit border, so nothing is drawn there.
  EXPECT_EQ(a(200, 10), 0.0f);
  float last = 1.0f;
  // Samples run from 1 to 71 units out, the last just inside the 72 unit glow; each must be dimmer
  // than the one before and still above zero.
  for (float d = 1; d < glow; d += 5) {
    const float v = a(200, -d);
    EXPECT_LT(v, last);
    EXPECT_GT(v, 0.0f);
    last = v;
  }
  EXPECT_EQ(a(200, -glow - 1), 0.0f);
  // The corner's arc is centred at (24, 24), about 135.8 from this point. Less the radius of 24
  // that leaves about 111.8 to the edge, well beyond 72.
  EXPECT_EQ(a(-glow, -glow), 0.0f) << "the rounded corner's glow ends sooner on the diagonal";
  int mw = 0, mh = 0;
  // The mask covers the panel and the glow on both sides at one pixel for every 2 units: (400 + 2
  // * 72) / 2 = 272 wide and (300 + 2 * 72) / 2 = 222 high, with one value per pixel.
  auto mask = GlowPanel::frame_mask(w, h, border, radius, glow, 2.0f, mw, mh);
  EXPECT_EQ(mw, 272);
  EXPECT_EQ(mh, 222);
  EXPECT_EQ(mask.size(), static_cast<std::size_t>(mw) * mh);
}
