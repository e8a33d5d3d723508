#pragma once
// The main scene: root "GranulMain" with "Background", the world node (and its "Display"),
// "UI" and "LoadCurtainLayer" with its "Curtain".
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/app.h"
#include "engine/core/node.h"
#include "engine/jobs/worker_pool.h"
#include "granul/granul_grid.h"
#include "granul/onboarding/onboarding_carry.h"

namespace engine {
class AudioEngine;
namespace platform {
class ReviewPlugin;
}
}  // namespace engine
namespace services {
class AdMobManager;
}

struct SceneOptions {
  engine::WorkerPool* pool = nullptr;                // required; outlives the scene
  engine::AudioEngine* audio = nullptr;              // may be null: silent
  services::AdMobManager* ads = nullptr;             // the advertising service; outlives every scene
  engine::platform::ReviewPlugin* review = nullptr;  // the in-app review facility, if any
  bool seeded = false;
  std::uint64_t seed = 0;
  // Shared by every scene built from these options: the tour crosses a turn of the phone.
  std::shared_ptr<OnboardingCarry> onboarding_carry = std::make_shared<OnboardingCarry>();
};

// The world node: runs the world's update each frame and draws the overlay over its display.
class GranulWorldNode : public engine::Node {
 public:
  GranulWorldNode(engine::App& app, engine::WorkerPool& pool);
  ~GranulWorldNode() override;
  GranulGrid& grid() { return *grid_; }
  void process(double delta) override;
  void draw(engine::Canvas& canvas) override;

 private:
  engine::App& app_;
  std::unique_ptr<GranulGrid> grid_;
  int lifecycle_listener_ = 0;
};

// The node that shows the frame image through the render shader, behind the overlay.
class DisplayNode : public engine::Node {
 public:
  explicit DisplayNode(GranulGrid& grid) : engine::Node("Display"), grid_(grid) { show_behind_parent = true; }
  void draw(engine::Canvas& canvas) override;

 private:
  GranulGrid& grid_;
};

// Builds the scene and starts the world's start-up.
std::unique_ptr<engine::Node> build_main_scene(engine::App& app, const SceneOptions& options);

// The world node of a scene built above, or null.
GranulWorldNode* find_world_node(engine::Node* scene);
