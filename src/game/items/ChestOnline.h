#pragma once
// A chest lying on the sea of one map. The server checks the nearest living player of its
// map ten times a second on the physics step; one within the opening radius who holds the
// key opens it: the trophy, the quest and the opened event hear of it, one key is taken, a
// reward is drawn from the chest's table, raised by the opener's skin, trophy and skill
// bonuses, granted and named to the opener's client, and the chest goes once its opening has
// played. A player without a key is told so, at most every 3 s while he stays the nearest.
// Clients only animate the chest and show the notices.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "game/items/LootTables.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class ChestSpawnerOnline;
class MapLocationOnline;
class PlayerShipSkinOnline;
class PlayerStatsOnline;

class ChestOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(ChestOnline);

 public:
  static constexpr const char* kPrefabName = "Chest";
  static constexpr int MaxCrystalBlessingDays = 2;
  static constexpr float CacheInterval = 2.0f;
  static constexpr float CheckInterval = 0.1f;

  // The opened event of the world's chests: chest, opener, chest id. Handlers run in the
  // order they subscribed; one that throws is logged and the rest of that raise is skipped.
  using OpenedHandler = std::function<void(ChestOnline&, net::NetworkIdentity&, const std::string&)>;
  static uint64_t SubscribeServerChestOpened(engine::World& world, OpenedHandler handler);
  static void UnsubscribeServerChestOpened(engine::World& world, uint64_t id);

  ChestOnline();

  std::shared_ptr<const ChestDefinition> definition;
  engine::Handle<ChestSpawnerOnline> ownerSpawner;
  SyncVar<bool> opened{this, false};
  float animTimer = 0;
  int32_t frameIndex = 0;
  bool playingOpenAnim = false;
  engine::Handle<net::NetworkIdentity> lastNoKeyPlayer;
  float noKeyMessageCooldown = 0;
  double nextCheckTime = 0;
  engine::Handle<MapLocationOnline> myMapCached;

  // --- server ---
  void CheckNearbyPlayers();
  void OpenChest(net::NetworkIdentity* collector);
  const ChestRewardEntry* PickRewardFor(const PlayerShipSkinOnline* skins);
  static std::string BuildRewardText(const ChestRewardEntry* reward, int amount);
  static std::string BuildItemRewardText(std::string_view itemId, int amount);
  static std::string BuildAmmoRewardText(std::string_view ammoId, int amount);
  static std::string BuildCannonRewardText(std::string_view cannonId, int amount);
  void DestroyChest();

  // --- client calls ---
  TDW_TARGET_RPC(TargetOpenChest)(net::NetworkConnection* target, std::string rewardLine);
  TDW_TARGET_RPC(TargetNoKey)(net::NetworkConnection* target, std::string chestName);

  static std::string L(std::string_view key, std::string_view fallback);
  // The opening's length: its frames at their rate plus 0.3 s; 0.8 s without frames.
  static float OpeningSeconds(const ChestDefinition& def);

  // The picture shown now (client), for tests and the minimap.
  std::string shownFrame;

 protected:
  void Awake() override;
  void OnStartServer() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool ServerGuard(const char* op) const;
  MapLocationOnline* MapCached();
  // Grants the reward; false when nothing was granted (the store is missing, refused it or
  // the id is blank).
  bool Grant(engine::GameObject& collector, const ChestRewardEntry& reward, int amount);
  void ShowFrame(const std::vector<std::string>& frames);
  bool mapLooked_ = false;
};

}  // namespace tdw
