#pragma once
// A restart that an admin asked for: a countdown beside the scene's restart manager (5 to 3600
// seconds) that ends the server when it runs out. One at a time; a countdown can be cancelled
// until the shutdown has begun. Server only, not synchronised.
#include <string>

#include "engine/Component.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class AdminManualRestart : public engine::Component {
 public:
  static constexpr int MinSeconds = 5;
  static constexpr int MaxSeconds = 3600;

  // The countdown on the restart manager's object (added on first use); null without a manager.
  static AdminManualRestart* Of(engine::World& world);

  // False while one runs or the shutdown has begun.
  bool Begin(int seconds, const std::string& by);
  // False when none runs or the shutdown has begun.
  bool Cancel();
  bool Running() const { return endsAt_ >= 0; }
  bool ShuttingDown() const { return shuttingDown_; }
  const std::string& requestedBy() const { return by_; }

 protected:
  void Update() override;

 private:
  double endsAt_ = -1;
  bool shuttingDown_ = false;
  std::string by_;
};

}  // namespace tdw
