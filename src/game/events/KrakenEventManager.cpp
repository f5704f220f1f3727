#include "game/events/KrakenEventManager.h"

#include <algorithm>

#include "game/combat/CombatViewEvents.h"
#include "game/common/ServerGuard.h"
#include "game/common/DedicatedServer.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "util/Rounding.h"

namespace tdw {

void KrakenEventManager::Awake() {
  if (!world().GetSingleton<KrakenEventManager>()) world().SetSingleton<KrakenEventManager>(this);
  poisonTicks_ = ViewEvent<KrakenPoisonTicked>::Subscribe(world(), [this](const KrakenPoisonTicked& e) {
    net::NetworkIdentity* id = net::NetworkClient::For(world()).FindSpawned(e.shipNetId);
    if (id && !id->Destroyed()) ClientPoisonTick(id->gameObject(), e.damage);
  });
}

int KrakenEventManager::PoisonTickDamage(int hitDamage) const {
  const float tick = poisonDamageFraction * static_cast<float>(hitDamage);
  return std::max(1, static_cast<int>(util::RoundHalfEven(tick)));
}

void KrakenEventManager::ServerApplyPoison(engine::GameObject* target, int hitDamage, engine::GameObject* attacker) {
  if (!RequireServer(net::NetworkServer::For(world()).active(), "KrakenEventManager", "ServerApplyPoison")) return;
  if (!target || poisonTicks < 1) return;
  StartRoutine(PoisonRoutine(target, PoisonTickDamage(hitDamage), attacker));
}

engine::Routine KrakenEventManager::PoisonRoutine(engine::Handle<engine::GameObject> target, int tick,
                                                  engine::Handle<engine::GameObject> attacker) {
  for (int i = 0; i < poisonTicks; ++i) {
    co_await engine::WaitSeconds(std::max(0.0f, poisonIntervalSeconds));
    engine::GameObject* t = target.Get();
    auto* stats = t && !t->Destroyed() ? t->GetComponent<PlayerStatsOnline>() : nullptr;
    if (!stats || stats->isDead) co_return;
    const int taken = stats->ServerTakeDamage(tick, attacker.Get(), true);
    stats->RpcKrakenPoisonTick(taken);
  }
}

void KrakenEventManager::ClientPoisonTick(engine::GameObject& ship, int damage) {
  if (DedicatedServer::ActiveIn(world())) return;
  ++clientPoisonTicksShown;
  ViewEvent<DamageNumberShown>::Raise(world(), {ship.transform().position(), damage});
}

}  // namespace tdw
