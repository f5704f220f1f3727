#pragma once
// The kraken event's manager; the event comes with the world events. So far the two calls
// that kraken loot makes: a place in the event's queue and the kraken ship design, both kept
// as the players who won them until the event runs its queue and its designs; the elite
// points computer ships paid, kept for the event's elite-points notice; and the poison of the
// tentacles' shots, whose ticks every client that has the manager shows as a damage number.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "net/NetworkIdentity.h"

namespace tdw {

class KrakenEventManager : public engine::Component, public engine::WorldSingleton<KrakenEventManager> {
 public:
  // Damage ticks per poisoning hit, the seconds before each, and a tick's share of the hit.
  int poisonTicks = 3;
  float poisonIntervalSeconds = 5;
  float poisonDamageFraction = 0.1f;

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
  // Server: a poisoning hit of `hitDamage` on `target`; its ticks come every interval and pass
  // no reduction. Each hit runs its own ticks, so poison stacks.
  void ServerApplyPoison(engine::GameObject* target, int hitDamage, engine::GameObject* attacker);
  // The damage of one tick of a hit: the fraction, half to even, at least 1.
  int PoisonTickDamage(int hitDamage) const;

  // Client: a tick on a ship in view: its damage number over the ship.
  void ClientPoisonTick(engine::GameObject& ship, int damage);
  int clientPoisonTicksShown = 0;

 protected:
  void Awake() override;
  void OnDestroy() override { world().ClearSingleton<KrakenEventManager>(this); }

 private:
  engine::Routine PoisonRoutine(engine::Handle<engine::GameObject> target, int tick,
                                engine::Handle<engine::GameObject> attacker);
  ViewSubscription poisonTicks_;
};

}  // namespace tdw
