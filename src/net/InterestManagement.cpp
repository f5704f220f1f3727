/*
 * Registers with its world's NetworkServer on Awake, has it rebuild all observers at an interval
 * or on request, and answers which connections may observe an identity.
 */
#include "net/InterestManagement.h"

#include <vector>

#include "engine/World.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "net/NetworkTime.h"

namespace tdw::net {

NetworkServer* InterestManagement::server() const { return &NetworkServer::For(world()); }

void InterestManagement::Awake() { NetworkServer::For(world()).SetInterestManagement(this); }

void InterestManagement::OnDestroy() {
  // The server may already be absent here, so the lookup is checked for null.
  if (auto* s = world().FindService<NetworkServer>()) s->ClearInterestManagement(this);
}

void InterestManagement::Update() {
  NetworkServer* s = server();
  // An interval of zero or less turns off timed rebuilds only; RebuildAll still works.
  if (!s->active() || rebuildInterval <= 0) return;
  double now = NetworkTime::time();
  if (now < nextRebuild_) return;
  // Counted from now, so a late frame causes one rebuild without catching up: interval 1, due at
  // 10, run at 13.5, next at 14.5.
  nextRebuild_ = now + rebuildInterval;
  s->RebuildAllObservers();
}

void InterestManagement::RebuildAll() {
  NetworkServer* s = server();
  if (s->active()) s->RebuildAllObservers();
}

void InterestManagement::OnCheckObservers(NetworkConnection& newObserver, std::vector<NetworkIdentity*>& candidates) {
  std::erase_if(candidates, [&](NetworkIdentity* identity) { return !OnCheckObserver(*identity, newObserver); });
}

void ObserveAll::OnRebuildObservers(NetworkIdentity&, std::vector<NetworkConnection*>& newObservers) {
  for (auto& [id, c] : server()->connections()) newObservers.push_back(c.get());
}

}  // namespace tdw::net
