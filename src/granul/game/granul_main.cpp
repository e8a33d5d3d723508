/*
 * Puts a world into the engine's scene tree. The world node owns the grid, updates it each frame
 * and draws its overlay, while a child node draws the frame image behind. build_main_scene
 * assembles the tree, passes the scene options to the grid and calls _ready last, so start-up
 * finds them in place.
 */
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/onboarding.h"
#include "granul/persistence/saves.h"
#include "granul/render/render.h"

GranulWorldNode::GranulWorldNode(engine::App& app, engine::WorkerPool& pool)
    : engine::Node("GranulGrid"), app_(app), grid_(std::make_unique<GranulGrid>(app.clock(), pool)) {
  grid_->app = &app;
  grid_->world_node = this;
  add<DisplayNode>(*grid_);
  // A hidden page, a phone sent home, the desktop window closing: the world is kept there.
  lifecycle_listener_ = app.add_lifecycle_listener([g = grid_.get()](bool background) {
    if (background) g->saves._write_autosave();
  });
}

GranulWorldNode::~GranulWorldNode() {
  // The id counts only once the world has subscribed. Both listeners leave here, before grid_ is
  // destroyed, because the lifecycle callback holds a raw pointer to the grid.
  if (grid_->_resize_subscribed) app_.remove_resize_listener(grid_->_resize_listener_id);
  app_.remove_lifecycle_listener(lifecycle_listener_);
}

void GranulWorldNode::process(double delta) {
  grid_->_process(delta);
  // Work the simulation handed to the main thread runs once the frame is over.
  GranulGrid* g = grid_.get();
  // Events drain before the queue runs, so work they post to the main thread can still go out in
  // this pass.
  app_.call_deferred([g] {
    g->_drain_world_events();
    g->main_thread_queue.run_pending();
  });
}

void GranulWorldNode::draw(engine::Canvas& canvas) { grid_->render._draw_overlay(canvas); }

void DisplayNode::draw(engine::Canvas& canvas) { grid_.render._draw_display(canvas); }

std::unique_ptr<engine::Node> build_main_scene(engine::App& app, const SceneOptions& options) {
  auto root = std::make_unique<engine::Node>("GranulMain");
  root->add<engine::RectNode>("Background", engine::Rect{}, engine::Rgba{0.08f, 0.08f, 0.1f, 1.0f});
  auto* world = root->add<GranulWorldNode>(app, *options.pool);
  auto* ui = root->add<engine::Node>("UI");
  ui->screen_space = true;
  auto* curtain_layer = root->add<engine::Node>("LoadCurtainLayer");
  curtain_layer->above_interface = true;  // it hides the HUD too while the world loads
  const engine::Vec2 vp = app.viewport_size();
  curtain_layer->add<engine::RectNode>("Curtain", engine::Rect{0.0f, 0.0f, vp.x, vp.y},
                                       engine::Rgba{0.08f, 0.08f, 0.1f, 1.0f});
  GranulGrid& g = world->grid();
  // Without a seed option the generator keeps the state it was constructed with.
  if (options.seeded) g.rng.seed(options.seed);
  g.hud.audio() = options.audio;
  g.ad_manager = options.ads;
  g.onboarding._set_review_plugin(options.review);
  g.onboarding._set_onboarding_carry(options.onboarding_carry);
  g._ready();
  return root;
}

GranulWorldNode* find_world_node(engine::Node* scene) {
  // Null for a null scene, for no node of that name, or for one of another type.
  return scene ? dynamic_cast<GranulWorldNode*>(scene->find("GranulGrid")) : nullptr;
}
