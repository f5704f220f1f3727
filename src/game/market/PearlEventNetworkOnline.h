#pragma once
// The pearl-pack promotion's one networked object: the server publishes the seconds left in
// the window every 5 s of network time, clients count down locally from the last value and
// show or hide the promotion on the head-up display. It has no map location, so every
// player observes it.
#include "engine/World.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

// The client's promotion state changed: shown with the seconds left when above 0, else hidden.
struct PearlEventShown {
  float secondsRemaining = 0;
};

class PearlEventNetworkOnline : public net::NetworkBehaviour, public engine::WorldSingleton<PearlEventNetworkOnline> {
  TDW_NETWORK_BEHAVIOUR(PearlEventNetworkOnline);

 public:
  static constexpr const char* kObjectName = "PearlEventNetwork";
  static constexpr double ServerCheckIntervalSeconds = 5.0;

  SyncVar<float> secondsRemaining{this, 0.0f, &PearlEventNetworkOnline::OnSecondsRemainingChanged};
  double nextCheckNetworkTime = 0;  // server
  // The last value this client received and the real time it came at.
  float clientRemaining = 0;
  float clientReceivedAt = 0;

  void ServerRefreshState();
  void ApplyToLocalUI(float remaining);
  // The current world's countdown: the last value minus the real time since, never below 0.
  static float ClientSecondsLeft();

  // The world's object (networked, found by its scene id on every side), made when missing;
  // spawned when the server already runs.
  static PearlEventNetworkOnline* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnStartServer() override;
  void OnStartClient() override;
  void Update() override;

 private:
  void OnSecondsRemainingChanged(const float& before, const float& now);
};

}  // namespace tdw
