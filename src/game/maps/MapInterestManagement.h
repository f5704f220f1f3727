#pragma once
// The game's interest policy: a client sees only objects on its own map id, near its
// ship and alive; objects that belong to no map are seen by everyone. One instance in the
// server scene. The queue, the observer index and the spawn budget live in
// MapInterestCore; this class ties them to the networking layer.
#include <vector>

#include "engine/World.h"
#include "game/maps/MapInterestCore.h"
#include "net/InterestManagement.h"

namespace tdw {

namespace net {
class NetworkIdentity;
}

class MapInterestManagement : public net::InterestManagement, public engine::WorldSingleton<MapInterestManagement> {
 public:
  // Tuning and working state (hardObserverDistance 60, rebuildInterval 0.5, maxRebuildMsPerFrame 3,
  // showObjectsWithoutMapLocation, maxObserverRebuildsPerFrame 60, playerSpawnsPerSecond
  // 40, playerSpawnBurst 2, and the queue, index and budget tables).
  MapInterestCore core;

  bool OnCheckObserver(net::NetworkIdentity& identity, net::NetworkConnection& newObserver) override;
  // The newcomer's view is worked out once for all the objects.
  void OnCheckObservers(net::NetworkConnection& newObserver, std::vector<net::NetworkIdentity*>& candidates) override;
  void OnRebuildObservers(net::NetworkIdentity& identity, std::vector<net::NetworkConnection*>& newObservers) override;
  // The movement's pace by the observer's distance from the object (interest::PaceTier),
  // its tiers drawn in for an observer in a crowd (core.crowdFullRateShips); every
  // observer at full rate while core.paceByDistance is off.
  int PaceTier(net::NetworkIdentity& identity, net::NetworkConnection& observer) override;
  int PaceTierCount() const override;
  float PaceScale(int tier) const override;
  // The observers' positions and full-rate radii are read once a send pass, into one array
  // indexed by connection id, instead of from each observer's ship and the crowd table for
  // every changed object it sees.
  void BeginSendPass() override;
  void EndSendPass() override;

  // Server: queues one object for a rebuild; without a policy the networking layer
  // rebuilds it at once.
  static void RebuildForIdentity(net::NetworkIdentity* identity);
  // Server: queues every spawned object on that map (immediate rebuilds without a policy).
  static void RebuildAllOnMap(int mapNumber, int mapLayer);
  void EnqueueIdentity(net::NetworkIdentity* identity);

  bool CanObserve(net::NetworkIdentity* target, net::NetworkIdentity* observer) const;
  // What the rule sees of an object.
  static InterestView ViewOf(const net::NetworkIdentity* identity);
  static bool IsDeadPlayer(const net::NetworkIdentity* identity);
  // A connection's player as the observer index keeps it: its view and the components that
  // view is read from. Refreshing reads the position again and answers false when anything
  // else of the view differs from the slot; the slot's components must still exist (the
  // component count has not moved since it was filled). A player ship's are read through the
  // slot; any other object's view is read in full again.
  static void FillObserverSlot(const net::NetworkIdentity* player, MapInterestCore::ObserverSlot& slot);
  static bool RefreshObserverSlot(const net::NetworkIdentity* player, MapInterestCore::ObserverSlot& slot);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  class Host;
  struct PaceObserver {
    float x = 0, y = 0, nearSqr = 0;
    bool hasPlayer = false;
  };
  bool inSendPass_ = false;
  std::vector<PaceObserver> paceObservers_;  // by connection id less paceFirstConn_
  int paceFirstConn_ = 0;
  const net::NetworkIdentity* paceSubject_ = nullptr;
  float paceSubjectX_ = 0, paceSubjectY_ = 0;
};

}  // namespace tdw
