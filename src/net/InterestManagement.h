#pragma once
// Interest management: which client connections observe which networked objects. The
// server sends an object's spawn, state and calls only to its observers and removes it
// from a client that stops observing it. Without a policy everyone sees everything.
//
// A policy is a component in the server's scene (it registers with the world's server
// when it wakes). The layer asks OnCheckObserver when a connection becomes ready or gets
// its player, and OnRebuildObservers when an object spawns or is rebuilt; rebuilds run on
// demand (NetworkServer::RebuildObservers) and, with rebuildInterval > 0, for every
// object on a timer. A connection always observes the objects it owns.
#include <vector>

#include "engine/Component.h"
#include "net/NetworkIdentity.h"

namespace tdw::net {

class NetworkConnection;
class NetworkIdentity;
class NetworkServer;

class InterestManagement : public engine::Component {
 public:
  virtual bool OnCheckObserver(NetworkIdentity& identity, NetworkConnection& newObserver) = 0;
  // OnCheckObserver for many objects and one connection (one that became ready or got its
  // player): keeps in `candidates` those it should observe, in their order. A policy that
  // works out something of the observer for every check can do that once here.
  virtual void OnCheckObservers(NetworkConnection& newObserver, std::vector<NetworkIdentity*>& candidates);
  // Adds every connection that should observe the object (duplicates are fine).
  virtual void OnRebuildObservers(NetworkIdentity& identity, std::vector<NetworkConnection*>& newObservers) = 0;
  virtual void OnSpawned(NetworkIdentity& /*identity*/) {}
  virtual void OnDestroyed(NetworkIdentity& /*identity*/) {}
  // Host: the local client stopped or started observing a server object (which stays).
  virtual void SetHostVisibility(NetworkIdentity& /*identity*/, bool /*visible*/) {}

  // How often an observer takes the changes of an object's distance-paced components
  // (NetworkBehaviour::paceByDistance): a tier below kPaceTiers (NetworkIdentity.h), 0 the nearest, asked at
  // each send; tier k takes them every syncInterval * PaceScale(k). By default everyone
  // is in tier 0, at syncInterval.
  virtual int PaceTier(NetworkIdentity& /*identity*/, NetworkConnection& /*observer*/) { return 0; }
  virtual float PaceScale(int /*tier*/) const { return 1; }
  // How many tiers PaceTier answers with (0 to this less one): while none of them is due for
  // an object, a send asks no observer's tier.
  virtual int PaceTierCount() const { return kPaceTiers; }
  // Around the server's send of a frame's changes: nothing the tiers depend on moves between
  // the two, so a policy may read what each observer's tier needs once for the whole pass.
  virtual void BeginSendPass() {}
  virtual void EndSendPass() {}

  // Seconds between full rebuilds of every spawned object; 0 leaves it to the policy.
  float rebuildInterval = 0;
  void RebuildAll();
  NetworkServer* server() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  double nextRebuild_ = 0;
};

// Everyone sees everything (what the server does without a policy).
class ObserveAll final : public InterestManagement {
 public:
  bool OnCheckObserver(NetworkIdentity&, NetworkConnection&) override { return true; }
  void OnRebuildObservers(NetworkIdentity& identity, std::vector<NetworkConnection*>& newObservers) override;
};

}  // namespace tdw::net
