// Sharing on its own: what it asks of the game goes through its surroundings, and it opens a
// world only when nothing of the player's is in the way or the player said yes.
#include "granul/share/share.h"

#include <gtest/gtest.h>

#include "engine/gfx/headless_canvas.h"
#include "world_fixture.h"

namespace {

struct FakeGame : ShareSurroundings {
  std::string bytes;  // what "the world" exports
  bool has_content = false;
  int opened = 0;
  engine::HeadlessCanvas canvas_;
  std::string world_bytes(bool) override { return bytes; }
  std::string slot_bytes(int) override { return {}; }
  bool world_has_content() const override { return has_content; }
  void open_world(const WorldFile&) override { ++opened; }
  engine::platform::LocalDateTime now() const override { return {}; }
  bool has_app() const override { return false; }
  void run_after(double, std::function<void()> fn) override { fn(); }
  std::string tr(std::string_view key) override { return "<" + std::string(key) + ">"; }
  engine::ui::Control* ui_root() override { return nullptr; }
  float ui_scale() const override { return 1.0f; }
  std::shared_ptr<engine::Font> font() override { return nullptr; }
  engine::Vec2 viewport_size() const override { return {800, 600}; }
  engine::Canvas& canvas() override { return canvas_; }
  void click() override {}
  void holds_pointer(engine::ui::Control*) override {}
  void released_pointer() override {}
};

struct SharePart : ::testing::Test {
  FakeGame* game = new FakeGame;
  Share share{std::unique_ptr<ShareSurroundings>(game)};
  std::string world_file() {
    auto w = make_world(24, 18, -1, 2, 1);
    w->grid()._set_cell(3, 3, 1);
    return w->grid()._export_world_bytes(false);
  }
};

}  // namespace

TEST_F(SharePart, AWorldInTheWayWaitsForTheAnswerAndOpensOnlyOnYes) {
  const std::string file = world_file();
  game->has_content = true;
  ASSERT_TRUE(share._import_world_bytes(file));
  EXPECT_TRUE(share._import_waiting());
  share._answer_import(false);
  EXPECT_FALSE(share._import_waiting());
  EXPECT_EQ(game->opened, 0);

  ASSERT_TRUE(share._import_world_bytes(file));
  share._answer_import(true);
  EXPECT_EQ(game->opened, 1);
  EXPECT_EQ(share._share_message(), "<share_import_done>");
  share._answer_import(true);  // a second answer opens nothing
  EXPECT_EQ(game->opened, 1);

  game->has_content = false;  // an empty world opens it without asking
  ASSERT_TRUE(share._import_world_bytes(file));
  EXPECT_EQ(game->opened, 2);
}

TEST_F(SharePart, WhatCannotBeMadeIsSaidAndNothingIsOpened) {
  EXPECT_FALSE(share._import_world_bytes("not a world"));
  EXPECT_EQ(game->opened, 0);
  EXPECT_FALSE(share._import_waiting());
  EXPECT_EQ(share._share_message(), std::string("<") + share_message_key(ShareError::NotAWorld) + ">");

  EXPECT_FALSE(share._share_clip());  // nothing recorded yet
  EXPECT_FALSE(share._clip_on_its_way());
  EXPECT_EQ(share._share_message(), CLIPS_AVAILABLE ? "<share_clip_failed>" : "<share_clip_unavailable>");

  EXPECT_FALSE(share._export_world(0));  // the world gave no bytes
  EXPECT_EQ(share._share_message(), "<share_export_failed>");
  EXPECT_TRUE(share._last_share_output().empty());
}
