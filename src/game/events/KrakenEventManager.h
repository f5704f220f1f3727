#pragma once
// The kraken event's manager, a networked object of every world (server and client's game
// scene). On the server it floats tentacles on the open-sea maps (sunk, they drop loot and come
// back a minute later), runs the entry queue (a ticket from kraken loot queues a player; ten
// channel together and sail to the kraken map), runs the fight on the kraken map (the kraken
// vanishes at its thresholds until ten tentacles are sunk; its sinking spreads the final loot
// and a countdown sends everyone home), grants the kraken ship design, tells players the elite
// points computer ships paid them, and runs the poison of the poisonous creatures' shots.
// Nothing of the event is stored: it starts from scratch with every server.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/npc/DamageShareOwners.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

struct GlitterDefinition;
class NpcIdentityOnline;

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

  static constexpr const char* kTuningFile = "events/kraken.json";
  // The set-up and final routines pause a frame after this many spawns.
  static constexpr int SpawnsPerFrame = 8;
  static constexpr int KrakenMapLayer = 1;

  enum class Phase : int { Alive = 0, Hidden = 1, Final = 2 };

  // The templates of the tentacle, the kraken and the loot pick-up, and the loot kinds.
  std::string tentaclePrefab, krakenPrefab, lootPrefab;
  std::shared_ptr<const GlitterDefinition> normalLoot, krakenLoot;
  // The five HUD slots' icons and the poison tick's frames; the client loads them from the
  // pictures the tuning names.
  std::shared_ptr<render::Sprite> queueIcon, insideIcon, tentacleIcon, deadIcon, poisonIcon;
  std::string queueIconPicture, insideIconPicture, tentacleIconPicture, deadIconPicture, poisonIconPicture;
  std::vector<std::shared_ptr<render::Sprite>> poisonFrames;
  std::vector<std::string> poisonFramePictures;
  float poisonFps = 15;
  // Damage ticks per poisoning hit, the seconds before each, and a tick's share of the hit.
  int poisonTicks = 3;
  float poisonIntervalSeconds = 5;
  float poisonDamageFraction = 0.1f;
  int tentaclesPerMap = 5;
  int tentaclesOnKrakenMap = 12;
  float tentacleRespawnSeconds = 60;
  int lootPerTentacle = 2;
  float lootRadius = 1.5f;
  float lootLifetimeSeconds = 120;
  // Players per trip to the kraken map, which is also the queue's capacity.
  int queueSize = 10;
  int channelSeconds = 15;
  int krakenMaxHp = 30000000;
  int krakenHpStep = 10000000;
  int tentaclesToRevive = 10;
  int finalSeconds = 60;
  int finalLootCount = 100;
  int designsPerHundred = 2;
  int designSkinId = 138;

  // The world's manager, made once and tuned from the event data; the server spawns it.
  static KrakenEventManager* EnsureSceneObject(engine::World& world);
  // Reads the tuning file into the manager; false (each fault logged) when it is broken.
  bool ApplyTuning(std::string_view text);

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

  // Server: a fresh fight at full strength on the kraken map.
  void ResetFight();
  void SpawnKraken();
  // Server: a creature of the template on a random water point of the map; null when the
  // template yields no computer ship.
  NpcIdentityOnline* SpawnCreature(const std::string& prefab, int mapNumber, int mapLayer);
  NpcIdentityOnline* SpawnTentacle(int mapNumber, int mapLayer);
  // Server: one loot pick-up of the definition near `point` (moved to water and onto a free
  // lattice node); null without a definition or template.
  engine::GameObject* SpawnLoot(const std::shared_ptr<const GlitterDefinition>& definition, engine::Vec2 point,
                                int mapNumber, int mapLayer, bool holdsDesign);
  // Where loot near `point` lands: water, then the first free lattice node within 6 rings.
  static engine::Vec2 LootPoint(engine::Vec2 point);
  // The final loot's design flags: `designs` of `count` set, shuffled (Fisher–Yates).
  static std::vector<bool> DesignFlags(int count, int designsPerHundred, engine::Random& random);
  // Server: a player on the kraken map goes back to the map it came from.
  void SendBack(engine::GameObject& player);
  // Server: the fight's state to every connected player on the kraken map.
  void BroadcastMapState(const std::string& key, const std::string& fallback);

  Phase phase = Phase::Alive;
  int reviveKills = 0;
  int krakenHp = 30000000;
  int nextThreshold = 20000000;
  int finalLeft = 0;
  // The event is off (missing templates) until the next server start.
  bool eventOff = false;
  bool setUpDone = false;
  NpcIdentityOnline* kraken() const;
  const std::vector<engine::Handle<NpcIdentityOnline>>& tentacles() const { return tentacles_; }
  const std::vector<engine::Handle<engine::GameObject>>& finalLoot() const { return finalLoot_; }
  bool channeling() const { return channeling_; }
  // The players channelling now (server).
  const std::vector<engine::Handle<net::NetworkIdentity>>& channelGroup() const { return channelGroup_; }
  // The queue in order (server).
  const std::vector<engine::Handle<net::NetworkIdentity>>& queue() const { return queue_; }
  // The server clock time at which a target's poison display ends (server); 0 without one.
  double PoisonEndOf(const net::NetworkIdentity* target) const;

  // Client: a tick on a ship in view: its damage number and the poison animation over it.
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
  TDW_TARGET_RPC(TargetFinalCountdown)(net::NetworkConnection* target, int32_t seconds);
  TDW_TARGET_RPC(TargetFinalEnd)(net::NetworkConnection* target);

  // "12.345": group separators, dots.
  static std::string FormatElitePoints(int amount);

 protected:
  void Awake() override;
  void OnDestroy() override { world().ClearSingleton<KrakenEventManager>(this); }
  void OnStartServer() override;
  void OnStopServer() override;
  void Update() override;

 private:
  engine::Routine SetUpRoutine();
  engine::Routine FinalRoutine();
  engine::Routine RespawnTentacleRoutine(int mapNumber, int mapLayer);
  engine::Routine ExpireLootRoutine(engine::Handle<engine::GameObject> loot);
  void OnNpcDamaged(NpcIdentityOnline& npc, engine::GameObject* attacker, int32_t hpBefore);
  void OnNpcDied(NpcIdentityOnline& npc, engine::GameObject* killer, bool restart);
  engine::Routine PoisonRoutine(engine::Handle<engine::GameObject> target, int tick,
                                engine::Handle<engine::GameObject> attacker);
  engine::Routine ChannelRoutine();
  void EnterMap(net::NetworkIdentity* player);
  void SendQueueState();
  void CheckQueue();
  void UpdatePoisonDisplay();
  static net::NetworkConnection* ConnectionOf(const net::NetworkIdentity* id);

  std::vector<engine::Handle<NpcIdentityOnline>> tentacles_;
  std::vector<engine::Handle<engine::GameObject>> finalLoot_;
  engine::Handle<NpcIdentityOnline> kraken_;
  DamageTable savedDamage_;
  DamageAccounts savedAccounts_;
  int damagedSub_ = 0, diedSub_ = 0;
  std::vector<engine::Handle<net::NetworkIdentity>> queue_;
  std::vector<engine::Handle<net::NetworkIdentity>> channelGroup_;
  std::unordered_map<uint64_t, std::pair<engine::Handle<net::NetworkIdentity>, double>> poisonEnds_;
  bool channeling_ = false;
  double nextTick_ = 0;
  double nextPoisonIconTick_ = 0;
  ViewSubscription poisonTickSub_;
};

}  // namespace tdw
