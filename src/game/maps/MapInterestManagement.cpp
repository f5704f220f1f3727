#include "game/maps/MapInterestManagement.h"

#include <algorithm>

#include "engine/ComponentEpoch.h"
#include "engine/GameObject.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapLocationHooks.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

namespace tdw {

namespace {
bool IsDead(const PlayerStatsOnline* stats) { return stats && stats->isDead && !stats->adminGodMode; }

// The observer index keeps the map location and hit points of player ships (the objects
// that hold hit points) from one build to the next: only those components, and the
// identities, coming or going on such an object move the count its keys stand under.
[[maybe_unused]] const bool kObserverKeysWatched = [] {
  engine::WatchComponentChanges(typeid(PlayerStatsOnline), {typeid(MapLocationOnline), typeid(net::NetworkIdentity)});
  return true;
}();
}  // namespace

class MapInterestManagement::Host final : public MapInterestCore::Host {
 public:
  explicit Host(net::NetworkServer& s) : server_(s) {}
  void ForEachObserverConnection(const std::function<void(int, const InterestView&)>& fn) override {
    for (const auto& [id, conn] : server_.connections())
      if (auto* player = conn->identity()) fn(id, ViewOf(player));
  }
  // The keys name components, so they hold while no component anywhere came or went.
  void ForEachObserverSlot(const std::function<void(MapInterestCore::ObserverSlot&)>& fn) override {
    for (const auto& [id, conn] : server_.connections()) {
      const net::NetworkIdentity* player = conn->identity();
      if (!player) continue;
      MapInterestCore::ObserverSlot slot;
      slot.conn = id;
      FillObserverSlot(player, slot);
      fn(slot);
    }
  }
  uint64_t ObserverKeysEpoch() override { return engine::ComponentEpoch(); }
  bool RefreshObserverPositions(std::vector<MapInterestCore::ObserverSlot>& slots) override;
  void ForEachSpawned(const std::function<void(uint32_t)>& fn) override {
    for (const auto& [id, identity] : server_.spawned()) fn(id);
  }
  bool IsSpawned(uint32_t netId) override { return server_.FindSpawned(netId) != nullptr; }
  bool RebuildObservers(uint32_t netId) override {
    auto* identity = server_.FindSpawned(netId);
    if (!identity) return false;
    server_.RebuildObservers(*identity);
    return true;
  }
  void RebuildObjectsOnMaps(const std::unordered_set<uint64_t>& keys) override {
    std::vector<net::NetworkIdentity*> hits;
    for (const auto& [id, identity] : server_.spawned()) {
      auto* loc = identity->GetComponent<MapLocationOnline>();
      if (loc && keys.count(interest::MapKey(loc->mapNumber, loc->mapLayer))) hits.push_back(identity);
    }
    for (auto* identity : hits) server_.RebuildObservers(*identity);
  }
  bool IsConnected(int conn) override {
    auto* c = server_.FindConnection(conn);
    return c && c->isConnected();
  }
  size_t ConnectionCount() override { return server_.connections().size(); }

 private:
  net::NetworkServer& server_;
};

bool MapInterestManagement::Host::RefreshObserverPositions(std::vector<MapInterestCore::ObserverSlot>& slots) {
  size_t at = 0;
  for (const auto& [id, conn] : server_.connections()) {
    const net::NetworkIdentity* player = conn->identity();
    if (!player) continue;
    if (at == slots.size()) return false;
    MapInterestCore::ObserverSlot& slot = slots[at++];
    if (slot.conn != id || !RefreshObserverSlot(player, slot)) return false;
  }
  return at == slots.size();
}

void MapInterestManagement::FillObserverSlot(const net::NetworkIdentity* player, MapInterestCore::ObserverSlot& slot) {
  slot.player = player;
  const auto* loc = player ? player->GetComponent<MapLocationOnline>() : nullptr;
  slot.location = loc;
  slot.stats = loc ? loc->Stats() : player ? player->GetComponent<PlayerStatsOnline>() : nullptr;
  slot.view = ViewOf(player);
}

bool MapInterestManagement::RefreshObserverSlot(const net::NetworkIdentity* player, MapInterestCore::ObserverSlot& slot) {
  if (!player || slot.player != player) return false;
  if (!slot.stats) {
    // Not a player ship: its components are not watched, so its view is read in full.
    const InterestView v = ViewOf(player);
    if (v.hasMapLocation != slot.view.hasMapLocation || v.mapNumber != slot.view.mapNumber ||
        v.mapLayer != slot.view.mapLayer || v.deadPlayer != slot.view.deadPlayer)
      return false;
    slot.view.pos = v.pos;
    return true;
  }
  // What ViewOf reads of an observer besides its position, through the kept components.
  if (const auto* loc = static_cast<const MapLocationOnline*>(slot.location);
      loc && (loc->mapNumber.Value() != slot.view.mapNumber || loc->mapLayer.Value() != slot.view.mapLayer))
    return false;
  if (IsDead(static_cast<const PlayerStatsOnline*>(slot.stats)) != slot.view.deadPlayer) return false;
  slot.view.pos = player->transform().position().xy();
  return true;
}

void MapInterestManagement::Awake() {
  net::InterestManagement::Awake();
  world().SetSingleton<MapInterestManagement>(this);
  // The server's rebuilds, and with them the first views of a login burst, take at most 3 ms
  // of a frame.
  if (core.maxRebuildMsPerFrame <= 0) core.maxRebuildMsPerFrame = 3;
}

void MapInterestManagement::OnDestroy() {
  world().ClearSingleton<MapInterestManagement>(this);
  net::InterestManagement::OnDestroy();
}

void MapInterestManagement::Update() {
  // The sweep timer is the policy's own (core.rebuildInterval), not the layer's.
  auto* s = server();
  if (!s || !s->active()) return;
  Host host(*s);
  core.Tick(host, s->Now());
}

namespace {
// The rule with the policy's tuning.
bool Sees(const MapInterestCore& core, const InterestView& target, const InterestView& observer) {
  return interest::CanObserve(target, observer, core.showObjectsWithoutMapLocation, core.hardObserverDistanceSqr);
}

// An object's view read in full only when it is on the given map: a rebuild at a spawn asks
// every connection's player, and a newcomer every spawned object, and most of them are on
// other maps, where the rule needs nothing but the map fields (the hit points, the event flag
// and the position are each another object in memory).
InterestView ViewOnMap(const net::NetworkIdentity* identity, int mapNumber, int mapLayer) {
  const auto* loc = identity ? identity->GetComponent<MapLocationOnline>() : nullptr;
  if (!loc || (loc->mapNumber.Value() == mapNumber && loc->mapLayer.Value() == mapLayer))
    return MapInterestManagement::ViewOf(identity);
  InterestView v;
  v.exists = true;
  v.hasMapLocation = true;
  v.mapNumber = loc->mapNumber;
  v.mapLayer = loc->mapLayer;
  return v;
}
}  // namespace

bool MapInterestManagement::IsDeadPlayer(const net::NetworkIdentity* identity) {
  return identity && IsDead(identity->GetComponent<PlayerStatsOnline>());
}

InterestView MapInterestManagement::ViewOf(const net::NetworkIdentity* identity) {
  InterestView v;
  if (!identity) return v;
  v.exists = true;
  v.pos = identity->transform().position().xy();
  if (auto* loc = identity->GetComponent<MapLocationOnline>()) {
    v.hasMapLocation = true;
    v.mapNumber = loc->mapNumber;
    v.mapLayer = loc->mapLayer;
    v.deadPlayer = IsDead(loc->Stats());
    v.eventNpc = loc->IsHuntEventShip();
    return v;
  }
  v.deadPlayer = IsDeadPlayer(identity);
  if (auto* ship = identity->GetComponent<HuntEventShip>()) v.eventNpc = ship->IsHuntEventShip();
  return v;
}

bool MapInterestManagement::CanObserve(net::NetworkIdentity* target, net::NetworkIdentity* observer) const {
  return Sees(core, ViewOf(target), ViewOf(observer));
}

bool MapInterestManagement::OnCheckObserver(net::NetworkIdentity& identity, net::NetworkConnection& newObserver) {
  net::NetworkIdentity* player = newObserver.identity();
  if (!player) return false;
  if (player == &identity) return true;
  return CanObserve(&identity, player);
}

void MapInterestManagement::OnCheckObservers(net::NetworkConnection& newObserver,
                                             std::vector<net::NetworkIdentity*>& candidates) {
  net::NetworkIdentity* player = newObserver.identity();
  if (!player) {
    candidates.clear();
    return;
  }
  const InterestView observer = ViewOf(player);
  std::erase_if(candidates, [&](net::NetworkIdentity* identity) {
    return identity != player && !Sees(core, ViewOnMap(identity, observer.mapNumber, observer.mapLayer), observer);
  });
}

void MapInterestManagement::OnRebuildObservers(net::NetworkIdentity& identity,
                                               std::vector<net::NetworkConnection*>& newObservers) {
  auto* s = server();
  if (!s) return;
  if (core.useObserverIndex) {
    MapInterestCore::Subject subject;
    subject.netId = identity.netId();
    subject.view = ViewOf(&identity);
    auto* loc = identity.GetComponent<MapLocationOnline>();
    subject.isPlayerShip = (loc ? loc->Stats() : identity.GetComponent<PlayerStatsOnline>()) != nullptr;
    if (auto* own = identity.connectionToClient(); own && own->identity() == &identity && own->isConnected())
      subject.ownConn = own->connectionId();
    const auto& observing = identity.observers();
    core.RebuildObserversIndexed(
        subject, s->Now(), [&](int conn) { return observing.count(conn) > 0; },
        [&](int conn) {
          if (auto* c = s->FindConnection(conn)) newObservers.push_back(c);
        });
    return;
  }
  const InterestView subject = ViewOf(&identity);
  if (subject.hasMapLocation) {
    // Only players on the object's own map can see it, and the map's registry knows them.
    std::vector<MapLocationOnline::ConnectionPlayer> players;
    MapLocationOnline::ConnectionPlayersOnMap(subject.mapNumber, subject.mapLayer, players);
    const auto first = static_cast<std::ptrdiff_t>(newObservers.size());
    for (const auto& [conn, player] : players)
      if (player == &identity || Sees(core, subject, ViewOf(player))) newObservers.push_back(conn);
    // Its own connection sees it from anywhere, in connection order with the others.
    net::NetworkConnection* own = identity.connectionToClient();
    if (own && own->identity() == &identity && s->FindConnection(own->connectionId()) == own) {
      auto byId = [](const net::NetworkConnection* a, const net::NetworkConnection* b) {
        return a->connectionId() < b->connectionId();
      };
      auto at = std::lower_bound(newObservers.begin() + first, newObservers.end(), own, byId);
      if (at == newObservers.end() || *at != own) newObservers.insert(at, own);
    }
    return;
  }
  for (const auto& [id, conn] : s->connections()) {
    net::NetworkIdentity* player = conn->identity();
    if (!player) continue;
    if (player == &identity || Sees(core, subject, ViewOnMap(player, subject.mapNumber, subject.mapLayer)))
      newObservers.push_back(conn.get());
  }
}

int MapInterestManagement::PaceTier(net::NetworkIdentity& identity, net::NetworkConnection& observer) {
  if (!core.paceByDistance) return 0;
  if (!inSendPass_) {
    const net::NetworkIdentity* player = observer.identity();
    if (!player) return 0;
    const engine::Vec2 d = identity.transform().position().xy() - player->transform().position().xy();
    return interest::PaceTierAround(d.x * d.x + d.y * d.y, core.PaceNearSqr(observer.connectionId()));
  }
  if (paceSubject_ != &identity) {
    const engine::Vec2 p = identity.transform().position().xy();
    paceSubject_ = &identity;
    paceSubjectX_ = p.x;
    paceSubjectY_ = p.y;
  }
  const int64_t at = static_cast<int64_t>(observer.connectionId()) - paceFirstConn_;
  if (at < 0 || at >= static_cast<int64_t>(paceObservers_.size())) return 0;
  const PaceObserver& o = paceObservers_[static_cast<size_t>(at)];
  if (!o.hasPlayer) return 0;
  const float dx = paceSubjectX_ - o.x, dy = paceSubjectY_ - o.y;
  return interest::PaceTierAround(dx * dx + dy * dy, o.nearSqr);
}

void MapInterestManagement::BeginSendPass() {
  paceObservers_.clear();
  paceSubject_ = nullptr;
  inSendPass_ = false;
  net::NetworkServer* s = server();
  if (!core.paceByDistance || !s || s->connections().empty()) return;
  // Connection ids are handed out in sequence, so the live ones span a range a little wider
  // than their number; one that stays while thousands come and go would make it too wide,
  // and then every observer is asked as it comes.
  const auto& connections = s->connections();
  const int first = connections.begin()->first, last = connections.rbegin()->first;
  const size_t span = static_cast<size_t>(static_cast<int64_t>(last) - first + 1);
  if (span > 8 * connections.size() + 4096) return;
  paceFirstConn_ = first;
  paceObservers_.resize(span);
  for (const auto& [id, conn] : connections) {
    const net::NetworkIdentity* player = conn->identity();
    if (!player) continue;
    PaceObserver& o = paceObservers_[static_cast<size_t>(id - first)];
    const engine::Vec2 p = player->transform().position().xy();
    o.x = p.x;
    o.y = p.y;
    o.nearSqr = core.PaceNearSqr(id);
    o.hasPlayer = true;
  }
  inSendPass_ = true;
}

void MapInterestManagement::EndSendPass() {
  inSendPass_ = false;
  paceSubject_ = nullptr;
}

int MapInterestManagement::PaceTierCount() const { return interest::kPaceTierCount; }

float MapInterestManagement::PaceScale(int tier) const {
  return tier >= 0 && tier < interest::kPaceTierCount ? interest::kPaceScales[tier] : 1.0f;
}

void MapInterestManagement::EnqueueIdentity(net::NetworkIdentity* identity) {
  if (!identity) return;
  core.Enqueue(identity->netId());
}

void MapInterestManagement::RebuildForIdentity(net::NetworkIdentity* identity) {
  auto* s = net::NetworkServer::Current();
  if (!identity || !s || !s->active()) return;
  if (auto* policy = Instance()) policy->EnqueueIdentity(identity);
  else s->RebuildObservers(*identity);
}

void MapInterestManagement::RebuildAllOnMap(int mapNumber, int mapLayer) {
  auto* s = net::NetworkServer::Current();
  if (!s || !s->active()) return;
  auto* policy = Instance();
  std::vector<net::NetworkIdentity*> hits;
  for (const auto& [id, identity] : s->spawned()) {
    auto* loc = identity->GetComponent<MapLocationOnline>();
    if (loc && loc->mapNumber.Value() == mapNumber && loc->mapLayer.Value() == mapLayer) hits.push_back(identity);
  }
  for (auto* identity : hits) {
    if (policy) policy->EnqueueIdentity(identity);
    else s->RebuildObservers(*identity);
  }
}

}  // namespace tdw
