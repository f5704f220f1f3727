#pragma once
// The phone's automatic reconnect: a connection that drops shortly after the app came back
// from the background is retried from the login screen, at most three times in a row.
// State is per client world. On platforms other than phones the operations do nothing
// (the queries still answer).
#include "engine/Component.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class MobileSession {
 public:
  static constexpr float ResumeWindowSeconds = 30;
  static constexpr int MaxAttempts = 3;

  struct State {
    bool mobilePlatform = false;   // set by the client boot on phones and tablets (and tests)
    float lastResumeTime = -999;   // real seconds since start of the last resume
    int attempts = 0;
    bool pending = false;
  };

  static bool IsReconnecting();
  static void OnClientDisconnected();
  static bool ConsumePendingReconnect();
  static void MarkConnected();
  // The pause watcher's report that the application came back to the foreground.
  static void OnResumed();

  // Creates the hidden "[MobileSession]" object with its pause watcher.
  static void EnsureWatcher(engine::World& world);
  // A phone or tablet client starts watching for resumes; elsewhere nothing happens.
  static void Boot(engine::World& world);
  static State& StateOf(engine::World& world);
};

// Watches the application's pause notifications for the mobile session.
class MobileSessionWatcher : public engine::Component {
 protected:
  void OnApplicationPause(bool paused) override;
};

}  // namespace tdw
