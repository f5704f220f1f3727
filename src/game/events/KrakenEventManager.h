#pragma once
// The kraken event's manager, a networked object of every world (server and client's game
// scene). It runs the event's entry queue (a ticket from kraken loot queues a player; the
// players' places and every refusal go to them), grants the kraken ship design, tells players
// the elite points computer ships paid them, and runs the poison of the poisonous creatures'
// shots: each hit's ticks, and the once-a-second display of the poison's time left. Nothing
// of the event is stored: it starts from scratch with every server.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"

namespace tdw {

class KrakenEventManager : public net::NetworkBehaviour, public engine::WorldSingleton<KrakenEventManager> {
  TDW_NETWORK_BEHAVIOUR(KrakenEventManager);

 public:
  static constexpr const char* kObjectName = "KrakenEventManager";
  // The HUD slots the event's calls show.
  static constexpr const char* SlotQueue = "kraken_queue";
  static constexpr const char* SlotInside = "kraken_inside";
  static constexpr const char* SlotTentacles = "kraken_tentacles";
  static constexpr const char* SlotDead = "kraken_dead";
  static constexpr const char* SlotPoison = "kraken_poison";

  enum class Phase : int { Alive = 0, Hidden = 1, Final = 2 };

  // Damage ticks per poisoning hit, the seconds before each, and a tick's share of the hit.
  int poisonTicks = 3;
  float poisonIntervalSeconds = 5;
  float poisonDamageFraction = 0.1f;
  // Players per trip to the kraken map, which is also the queue's capacity.
  int queueSize = 10;
  int designSkinId = 52;
  int channelSeconds = 15;
  int tentaclesToRevive = 10;

  // The world's manager, made once; the server spawns it.
  static KrakenEventManager* EnsureSceneObject(engine::World& world);

  // Server: a ticket from kraken loot. Refused (the ticket is used up all the same) for a
  // player already queued, on a special map, or when the queue is full.
  void ServerJoinQueue(net::NetworkIdentity* player);
  // Server: the kraken ship design of a design pick-up.
  void ServerAwardDesign(net::NetworkIdentity* player);
  // Server: elite points a computer ship's damage share paid; the player is told.
  void ServerNotifyElitePoints(engine::GameObject* player, int amount);
  // Server: a poisoning hit of `hitDamage` on `target`; its ticks come every interval and pass
  // no reduction. Each hit runs its own ticks, so poison stacks.
  void ServerApplyPoison(engine::GameObject* target, int hitDamage, engine::GameObject* attacker);
  // The damage of one tick of a hit: the fraction, half to even, at least 1.
  int PoisonTickDamage(int hitDamage) const;

  // A random water point of the map, at height 0 (server and tests).
  engine::Vec3 RandomWaterPoint(int mapNumber, int mapLayer);
  // Moves a player's ship to a random water point of the map.
  void TeleportTo(engine::GameObject& player, int mapNumber, int mapLayer);

  Phase phase = Phase::Alive;
  int reviveKills = 0;
  bool channeling() const { return channeling_; }
  // The players channelling now (server).
  const std::vector<engine::Handle<net::NetworkIdentity>>& channelGroup() const { return channelGroup_; }
  // The queue in order (server).
  const std::vector<engine::Handle<net::NetworkIdentity>>& queue() const { return queue_; }
  // The server clock time at which a target's poison display ends (server); 0 without one.
  double PoisonEndOf(const net::NetworkIdentity* target) const;

  // Client: a tick on a ship in view: its damage number over the ship.
  void ClientPoisonTick(engine::GameObject& ship, int damage);
  int clientPoisonTicksShown = 0;

  TDW_TARGET_RPC(TargetMessage)(net::NetworkConnection* target, std::string key, std::string fallback);
  TDW_TARGET_RPC(TargetQueueIcon)(net::NetworkConnection* target, int32_t position, int32_t size);
  TDW_TARGET_RPC(TargetChannelShow)(net::NetworkConnection* target, int32_t seconds);
  TDW_TARGET_RPC(TargetChannelUpdate)(net::NetworkConnection* target, int32_t seconds);
  TDW_TARGET_RPC(TargetChannelEnd)(net::NetworkConnection* target);
  TDW_TARGET_RPC(TargetMapState)(net::NetworkConnection* target, int32_t phase, int32_t kills, int32_t needed,
                                 std::string key, std::string fallback);
  TDW_TARGET_RPC(TargetPoisonIcon)(net::NetworkConnection* target, int32_t seconds);
  TDW_TARGET_RPC(TargetElitePoints)(net::NetworkConnection* target, int32_t amount);

  // "12.345": group separators, dots.
  static std::string FormatElitePoints(int amount);

 protected:
  void Awake() override;
  void OnDestroy() override { world().ClearSingleton<KrakenEventManager>(this); }
  void Update() override;

 private:
  engine::Routine PoisonRoutine(engine::Handle<engine::GameObject> target, int tick,
                                engine::Handle<engine::GameObject> attacker);
  engine::Routine ChannelRoutine();
  void EnterMap(net::NetworkIdentity* player);
  void SendQueueState();
  void CheckQueue();
  void UpdatePoisonDisplay();
  static net::NetworkConnection* ConnectionOf(const net::NetworkIdentity* id);

  std::vector<engine::Handle<net::NetworkIdentity>> queue_;
  std::vector<engine::Handle<net::NetworkIdentity>> channelGroup_;
  std::unordered_map<uint64_t, std::pair<engine::Handle<net::NetworkIdentity>, double>> poisonEnds_;
  bool channeling_ = false;
  double nextTick_ = 0;
  double nextPoisonIconTick_ = 0;
  ViewSubscription poisonTickSub_;
};

}  // namespace tdw
