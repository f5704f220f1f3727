/*
 * Carries the promotion's remaining seconds from the server to the client's view. The server asks
 * PearlEventManager at its start and then at a fixed interval. A client takes the value when it
 * starts and when it changes, notes the moment and counts down from there by itself, so what it
 * shows keeps moving between two values.
 */
#include "game/market/PearlEventNetworkOnline.h"

#include <algorithm>

#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/market/PearlEventManager.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

PearlEventNetworkOnline* PearlEventNetworkOnline::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<PearlEventNetworkOnline>(true)) return existing;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<PearlEventNetworkOnline>();
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

void PearlEventNetworkOnline::Awake() {
  // The first instance keeps the singleton's place; a further one does not push it out.
  if (!world().GetSingleton<PearlEventNetworkOnline>()) world().SetSingleton<PearlEventNetworkOnline>(this);
}
void PearlEventNetworkOnline::OnDestroy() { world().ClearSingleton<PearlEventNetworkOnline>(this); }

void PearlEventNetworkOnline::OnStartServer() {
  ServerRefreshState();
  nextCheckNetworkTime = NetworkTimeNow() + ServerCheckIntervalSeconds;
}

void PearlEventNetworkOnline::Update() {
  if (!isServer()) return;
  const double now = NetworkTimeNow();
  if (now < nextCheckNetworkTime) return;
  // Counted from now and not from the missed moment, so a long pause is followed by one refresh
  // and not by a burst of them.
  nextCheckNetworkTime = now + ServerCheckIntervalSeconds;
  ServerRefreshState();
}

void PearlEventNetworkOnline::ServerRefreshState() {
  if (!RequireServer(*this, "PearlEventNetworkOnline", "ServerRefreshState")) return;
  secondsRemaining = PearlEventManager::GetActiveEventSecondsRemaining();
}

void PearlEventNetworkOnline::OnStartClient() { ApplyToLocalUI(secondsRemaining); }

void PearlEventNetworkOnline::OnSecondsRemainingChanged(const float&, const float& now) {
  if (isClient()) ApplyToLocalUI(now);
}

void PearlEventNetworkOnline::ApplyToLocalUI(float remaining) {
  // The value and its time of arrival belong together; ClientSecondsLeft would be wrong if only
  // one of them were renewed.
  clientRemaining = remaining;
  clientReceivedAt = static_cast<float>(world().time().realtimeSinceStartup());
  ViewEvent<PearlEventShown>::Raise(world(), {remaining});
}

// With 600 seconds received at realtime 100, a call at 130 gives 570. The result stops at 0 and is
// also 0 when there is no instance.
float PearlEventNetworkOnline::ClientSecondsLeft() {
  auto* self = Instance();
  if (!self) return 0;
  const float elapsed = static_cast<float>(self->world().time().realtimeSinceStartup()) - self->clientReceivedAt;
  return std::max(0.0f, self->clientRemaining - elapsed);
}

}  // namespace tdw
