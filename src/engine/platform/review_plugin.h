#pragma once
// The platform's in-app review flow, as a plug-in. Desktop builds have none.
#include <functional>
#include <memory>
#include <string>

namespace engine::platform {

// One review conversation: first the review information, then the flow itself.
class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  virtual void request_review_info(std::function<void()> on_ready,
                                   std::function<void(const std::string& error)> on_failed) = 0;
  virtual void launch_review_flow(std::function<void()> on_launched,
                                  std::function<void(const std::string& error)> on_failed) = 0;
};

class ReviewPlugin {
 public:
  virtual ~ReviewPlugin() = default;
  virtual std::unique_ptr<ReviewClient> create_client() = 0;
};

}  // namespace engine::platform
