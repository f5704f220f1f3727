#pragma once
// The server's registry of guild islands: who owns each island, its tower tier, the twelve
// tower slots of every island with their construction and repair, the two island files that
// keep all of it over restarts, and the records the guild panels show. The island objects
// (IslandRuntime) and the tower tiers are scene and resource data; the towers themselves are
// spawned by the island towers.
//
// Server operations ("Server...") refuse to run off the server and log a warning naming
// themselves. Hit points from combat only mark the slot table dirty: the slot file follows
// within HpSaveInterval, and at once on every structural change or a forced save.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/GameMessages.h"
#include "game/guild/IslandRules.h"
#include "game/guild/IslandRuntime.h"
#include "net/NetworkBehaviour.h"
#include "util/Text.h"

namespace tdw {

class IslandTowerIdentity;

// A tower tier's statistics (one file per tier under the resource folder "Tower").
struct IslandTowerDefinition {
  int32_t towerTier = 0;
  std::string towerName, towerIcon, previewImage;
  int32_t maxHp = 0, damage = 0;
  float reloadTime = 0;
  int64_t goldCost = 0, pearlCost = 0;
  int32_t buildMinutes = 0;
};

// One tower template of a tier look: its name and its normal and wreck pictures.
struct IslandTowerLook {
  std::string templateName, sprite, wreckSprite;
};

// A tower tier's look: the tower templates of unowned and owned islands.
struct IslandDefinition {
  int32_t towerTier = 0;
  std::string towerName = "Leviathan";
  std::vector<std::string> neutralTowerTemplates, ownedTowerTemplates;
  std::string towerIcon;
  std::vector<IslandTowerLook> looks;
};

// An owner notice for the connected members of a guild (the client shows it in the notice
// area); raised on the server world.
struct IslandOwnerNotice {
  int32_t guildId = 0;
  std::string text;
};

class IslandManager : public net::NetworkBehaviour, public engine::WorldSingleton<IslandManager> {
  TDW_NETWORK_BEHAVIOUR(IslandManager);

 public:
  static constexpr const char* ObjectName = "IslandManager";
  static constexpr int MaxIslandId = 24;
  static constexpr double HpSaveInterval = 10.0;
  static constexpr double BuildCheckInterval = 5.0;
  static constexpr const char* FolderName = "islands";
  static constexpr const char* OwnersFile = "island_owners.dat";
  static constexpr const char* SlotsFile = "island_slots.dat";
  static constexpr const char* TowerFolder = "Tower";

  // ---- scene data ----
  std::vector<IslandDefinition> towerDefinitions;
  std::vector<IslandTowerDefinition> towerDataDefinitions;
  std::string sharedEmptySlotIcon;
  int32_t defaultTowerTier = 0;
  std::vector<int32_t> activeTowerSlots{1, 3, 5, 7, 9, 11};
  float respawnDelay = 4.5f;

  // ---- tables ----
  std::map<int32_t, int32_t> islandOwners;
  std::map<int32_t, std::string> islandOwnerTags;
  std::map<int32_t, int64_t> islandCaptureTimestamps;
  std::map<int32_t, int32_t> islandTowerTiers;
  std::map<int32_t, std::vector<engine::Handle<IslandTowerIdentity>>> spawnedTowers;
  // island id -> damage per guild since the island last changed hands, in the order the
  // guilds first dealt damage (the order decides ties).
  std::map<int32_t, std::vector<std::pair<int32_t, int64_t>>> damageAccumulator;
  std::set<int32_t> resolvingIslands;
  // island id -> network time of the last attack by a foreign guild / of the next warning.
  std::map<int32_t, double> islandLastAttackTime, islandNextWarningTime;
  std::map<int32_t, std::vector<IslandSlotData>> islandSlotData;

  // ---- timers and repair tuning ----
  bool hpSaveDirty = false;
  float hpSaveTimer = 0, buildCheckTimer = 0, repairCheckTimer = 0;
  int32_t repairHpPerTick = 100000;
  float repairTickSeconds = 60;
  float underAttackSeconds = 60;
  int64_t repairStartGoldCost = 1'000'000;
  std::map<int64_t, double> repairNextTick;    // slot key -> network time
  std::map<int64_t, double> towerLastHitTime;  // slot key -> network time

  // ---- lookups ----
  const IslandTowerDefinition* GetTowerDataDefinition(int tier) const;
  const IslandDefinition* GetTowerDefinition(int tier) const;
  int32_t GetMaxTowerTier() const;
  int32_t GetIslandTowerTier(int islandId) const;
  IslandRuntime* FindIslandRuntime(int islandId) const;
  IslandTowerIdentity* FindSpawnedTower(int islandId, int slotIndex) const;
  bool IsDefaultActiveSlot(int slotIndex) const;

  // ---- slot table ----
  void EnsureIslandSlotData(int islandId);
  void ResetIslandSlotData(int islandId);
  IslandSlotData* GetIslandSlotData(int islandId, int slotIndex);
  void ServerClearSlot(int islandId, IslandSlotData* slot);
  static void ServerUpdateRuntimeSlotData(IslandRuntime* island, const IslandSlotData& slot);

  // ---- files ----
  std::string FolderPath() const;
  void EnsureDir() const;
  void ServerLoadOwners();
  void ServerSaveOwners();
  void ServerLoadSlotData();
  void ServerSaveSlotData();
  void ServerResumeRepairsAfterLoad();
  bool ServerRescaleTowerHpToDefinitions(const std::map<int64_t, int64_t>& savedMaxHp);
  // Writes a pending hit-point change now (the quit and the daily restart's save-all call it).
  void ServerForceSaveNow();
  // Counts the writes of the slot file that failed (the next save writes the tables again).
  int slotSaveFailures = 0;

  // ---- building and repair ----
  // An island id of 1..MaxIslandId whose island object is in the scene.
  bool IsKnownIsland(int islandId) const;
  // A known island and a slot of 1..12: what a client's request must name before the tables
  // see it (the refusal's text into `error` when given).
  bool IsValidSlotRequest(int islandId, int slotIndex, std::string* error = nullptr) const;
  bool ServerBuildOrChangeTower(int guildId, int islandId, int slotIndex, int targetTier, std::string& error);
  std::string GetTowerChangeBlockReason(const GuildTowerSlotSnapshot& s) const;
  bool AreAllIslandSlotsBuilt(int islandId);
  bool ServerCanStartRepair(int guildId, int islandId, int slotIndex, std::string& error);
  bool ServerRepairTower(int guildId, int islandId, int slotIndex, int64_t& repairCost, std::string& error);
  void ServerStopRepair(int islandId, IslandSlotData* slot);
  void ServerOnTowerHit(int islandId, int slotIndex);
  void ServerUpdateSlotHp(int islandId, int slotIndex, int hitPoints);
  bool IsTowerUnderAttack(int islandId, int slotIndex) const;
  void ServerNotifyOwnerGuild(int islandId, const std::string& format);
  void ServerTickRepairs();
  void ServerCheckBuildCompletions();
  // The towers of an island spawn again (spread over frames, 0.02 s per tower); a new respawn
  // of the island ends the previous one.
  void SpawnIsland(int islandId);

  // ---- records ----
  GuildTowerSlotSnapshot GetTowerSlotSnapshot(int islandId, int slotIndex);
  GuildTowerSlotSnapshot GetTowerSlotSnapshotWithSelection(int islandId, int slotIndex, int selectedTier);
  std::vector<OwnedIslandInfo> GetOwnedIslands(int guildId);
  std::vector<int32_t> BuildSlotTiers(int islandId) const;
  std::vector<int32_t> BuildSlotHpPercents(int islandId) const;

  // ---- damage, capture and ownership ----
  static constexpr double WarningRepeatSeconds = 300;
  static constexpr double AttackEndSeconds = 120;
  static constexpr double CaptureDelaySeconds = 0.3;
  static constexpr double SpawnStartDelaySeconds = 1.0;
  static constexpr double SpawnTowerGapSeconds = 0.02;
  static constexpr double SpawnIslandGapSeconds = 0.15;

  void ServerAddDamage(int islandId, int guildId, int64_t amount);
  void ReportIslandAttack(int islandId, int attackerGuildId);
  void ProcessAttackWarnings();
  void SendIslandAttackWarning(int islandId, int ownerGuildId);
  void ServerOnTowerDestroyed(int islandId, IslandTowerIdentity* tower);
  void ServerBroadcastCapture(int islandId, const std::string& mapText, int newOwnerId, const std::string& newTag);
  void ServerRefreshOwnerTagForGuild(int guildId, const std::string& newTag);
  std::string ServerGetGuildTag(int guildId) const;
  void ServerSetIslandTowerTier(int islandId, int tier, bool respawnNow);
  // A load-test server's staging of an island's owner (a demo's scene): sets owner and tag,
  // saves the owners file and tells every client's labels as a capture does. Refused (false,
  // with a warning) on any other server.
  bool ServerSetOwnerForLoadTest(int islandId, int guildId, const std::string& tag);

  int32_t GetOwnerGuildId(int islandId) const;
  std::string GetOwnerTag(int islandId) const;
  bool IsIslandOwnedByGuild(int islandId, int guildId) const;
  int32_t GetOwnerCount() const { return static_cast<int32_t>(islandOwners.size()); }
  int32_t GetOwnedIslandCount(int guildId) const;
  // 0.03 per owned island, 0.09 at most.
  float GetGuildMarketDiscount(int guildId) const;
  std::map<int32_t, int64_t> GetDamageTable(int islandId) const;
  // The owners the world map shows, as parallel lists of island ids (1..24, in table order)
  // and trimmed tags (the guild's current tag when the stored one is blank); an island
  // without a tag is left out.
  void GetWorldMapOwnerArrays(std::vector<int32_t>& islandIds, std::vector<std::string>& tags) const;

  // ---- client calls (to every client) ----
  TDW_CLIENT_RPC(RpcUpdateIslandOwnerUI)(int32_t islandId, int32_t ownerGuildId, std::string ownerTag);
  TDW_CLIENT_RPC(RpcCaptureNotify)(std::string message, int32_t islandId, int32_t newOwnerId, std::string newTag);
  TDW_TARGET_RPC(TargetAttackWarning)(net::NetworkConnection*, std::string message);

  // Client: the owners a world-map answer brought, kept with those the calls bring.
  void ClientLearnWorldMapOwners(const std::vector<int32_t>& islandIds, const std::vector<std::string>& tags);
  int clientCaptureNotices = 0, clientAttackWarnings = 0;

  // The tower templates of the tier looks, registered in every world that has the registry.
  void RegisterTowerTemplates();
  // The base tower template the tier looks start from; the module list registers it.
  static void InstallTowerTemplate(engine::World& world);
  // Counts spawns of island towers since the start (tests and tools read it).
  int serverTowersSpawned = 0;

  static std::string L(std::string_view key, std::string_view turkishFallback);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  // The quit may stop the network before this runs: a pending change is written regardless
  // (only a server marks the table dirty).
  void OnApplicationQuit() override;
  void OnDestroy() override { world().ClearSingleton<IslandManager>(this); }
  engine::Routine SpawnAllIslandRuntimes();
  engine::Routine SpawnIslandRoutine(int islandId, uint64_t generation);
  engine::Routine ServerEvaluateOwnership(int islandId);

 private:
  bool Running() const;
  bool Server(std::string_view op) const;
  void LoadTowerDefinitions();
  void MarkHpDirty() { hpSaveDirty = true; }
  void WriteSlotFile();
  void UpdateMirror(int islandId, const IslandSlotData& slot);
  GuildTowerSlotSnapshot Snapshot(int islandId, int slotIndex, std::optional<int> selectedTier);

  void ShowOwner(int islandId, int ownerId, const std::string& tag);
  std::map<int32_t, uint64_t> spawnGeneration_;
  mutable std::map<int32_t, engine::Handle<IslandRuntime>> runtimes_;
  mutable int64_t runtimesScannedFrame_ = -1;
};

}  // namespace tdw
