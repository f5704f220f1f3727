#pragma once
// The kraken event's manager; the event comes with the world events. So far the two calls
// that kraken loot makes: a place in the event's queue and the kraken ship design, both kept
// as the players who won them until the event runs its queue and its designs; and the elite
// points computer ships paid, kept for the event's elite-points notice.
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "net/NetworkIdentity.h"

namespace tdw {

class KrakenEventManager : public engine::Component, public engine::WorldSingleton<KrakenEventManager> {
 public:
  std::vector<engine::Handle<net::NetworkIdentity>> queued, designWinners;
  void ServerJoinQueue(net::NetworkIdentity* player) {
    if (player) queued.emplace_back(player);
  }
  void ServerAwardDesign(net::NetworkIdentity* player) {
    if (player) designWinners.emplace_back(player);
  }
  std::vector<std::pair<engine::Handle<engine::GameObject>, int>> elitePointsPaid;
  void ServerNotifyElitePoints(engine::GameObject* player, int amount) {
    if (player && amount > 0) elitePointsPaid.emplace_back(player, amount);
  }

 protected:
  void Awake() override {
    if (!world().GetSingleton<KrakenEventManager>()) world().SetSingleton<KrakenEventManager>(this);
  }
  void OnDestroy() override { world().ClearSingleton<KrakenEventManager>(this); }
};

}  // namespace tdw
