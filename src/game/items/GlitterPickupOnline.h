#pragma once
// Glitter: small animated loot floating on the sea of one map, collected by the first living
// player to touch it, without a key. The server checks the players of its map ten times a
// second on the physics step; the nearest within the pick-up radius whom the pick-up rule
// lets through collects: the collected event is raised, one entry of the loot table is drawn,
// raised by the skill bonus (hit points never), granted, reported to trophies and quests and
// to the spawner, named to the collector's client, and the glitter is removed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Handle.h"
#include "game/items/LootTables.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class GlitterSpawnerOnline;
class MapLocationOnline;

class GlitterPickupOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(GlitterPickupOnline);

 public:
  static constexpr const char* kPrefabName = "Glitter";
  static constexpr float CheckInterval = 0.1f;

  // The world's collected event (glitter, collector), raised before anything is granted.
  using CollectedHandler = std::function<void(GlitterPickupOnline&, net::NetworkIdentity&)>;
  static uint64_t SubscribeServerCollected(engine::World& world, CollectedHandler handler);
  static void UnsubscribeServerCollected(engine::World& world, uint64_t id);
  // The world's pick-up rule: when set, only candidates it answers true for can collect.
  using CollectRule = std::function<bool(GlitterPickupOnline&, net::NetworkIdentity&)>;
  // `owner` names who installed it, so that it takes away only its own rule.
  static void SetServerCanCollect(engine::World& world, CollectRule rule, const void* owner = nullptr);
  // Removes the rule when it is still the one `owner` installed.
  static void ClearServerCanCollect(engine::World& world, const void* owner);
  // Every glitter the server started and has not stopped.
  static const std::unordered_set<GlitterPickupOnline*>& ServerLive(engine::World& world);

  GlitterPickupOnline();

  std::shared_ptr<const GlitterDefinition> definition;
  engine::Handle<GlitterSpawnerOnline> ownerSpawner;
  bool noSpawner = false;
  bool holdsKrakenDesign = false;
  bool quietPickup = false;
  SyncVar<std::string> glitterId{this, "", &GlitterPickupOnline::OnGlitterIdChanged};
  float pickupRadius = 0.7f;
  SyncVar<bool> collected{this, false};
  float animTimer = 0;
  int32_t frameIndex = 0;
  double nextCheckTime = 0;
  engine::Handle<MapLocationOnline> myMapCached;

  // --- server ---
  void CheckPickupServer();
  void CollectServer(net::NetworkIdentity* collector);

  // --- client ---
  TDW_TARGET_RPC(TargetShowReward)(net::NetworkConnection* target, std::string glitterName,
                                   std::shared_ptr<GlitterLootEntry> reward, int32_t amount);
  static std::string GetItemDisplayName(std::string_view id);
  static std::string GetAmmoDisplayName(std::string_view id);
  static std::string GetHarpoonDisplayName(std::string_view id);
  // The notice for a pick-up: the title, a line break and the reward's line, or the title
  // alone when there is no line.
  static std::string NoticeText(std::string_view glitterName, const GlitterLootEntry* reward, int amount);
  static std::string L(std::string_view key, std::string_view fallback);

  // The picture shown now (client).
  std::string shownFrame;

 protected:
  void Awake() override;
  void OnStartServer() override;
  void OnStopServer() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool ServerGuard(const char* op) const;
  // Grants the drawn entry; false when nothing was granted.
  bool Grant(engine::GameObject& collector, net::NetworkIdentity& identity, const GlitterLootEntry& reward,
             int amount);
  void OnGlitterIdChanged(const std::string& oldId, const std::string& newId);
  void ShowFrame();
  bool mapLooked_ = false;
  bool live_ = false;
};

}  // namespace tdw
