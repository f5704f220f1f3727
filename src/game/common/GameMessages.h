#pragma once
// The game's own wire types: the typed messages that travel outside any networked object,
// and the records and enumerations that remote calls carry. Each lists its fields once, in
// wire order; the networking layer's writer and reader give every type its one encoding.
// Message strings and arrays may be null on the wire and stay null when read (std::optional);
// the senders that must not send nulls fill "" or empty arrays themselves.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "net/Serialization.h"

namespace tdw {

using OptString = std::optional<std::string>;
template <class T> using OptArray = std::optional<std::vector<T>>;

// --- typed messages ---

struct AnnouncementMsg {
  OptString title;
  OptString text;
};
TDW_NET_MESSAGE(AnnouncementMsg, title, text);

struct ClashSwordStateMsg {
  bool active = false;
  OptArray<uint32_t> holderNetIds;
  OptArray<OptString> holderNames;
  OptArray<int32_t> maps;
  OptArray<int32_t> layers;
  OptArray<engine::Vec3> positions;
};
TDW_NET_MESSAGE(ClashSwordStateMsg, active, holderNetIds, holderNames, maps, layers, positions);

struct ClashSwordNoticeMsg {
  uint8_t kind = 0;
  OptString name;
  int32_t map = 0;
  int32_t layer = 0;
};
TDW_NET_MESSAGE(ClashSwordNoticeMsg, kind, name, map, layer);

// What a CombatFxMessage plays; one byte on the wire, any value but Broadside plays one shot.
enum class CombatFxKind : uint8_t { Shot = 0, Broadside = 1 };

struct CombatFxMessage {
  uint8_t kind = static_cast<uint8_t>(CombatFxKind::Shot);
  engine::Vec3 from{};
  uint32_t targetNetId = 0;
  engine::Vec3 fallbackTargetPosition{};
  OptString ammoId;
  float duration = 0;
  int32_t fromMapNumber = 0;
  int32_t fromMapLayer = 0;
  uint32_t shooterNetId = 0;
};
TDW_NET_MESSAGE(CombatFxMessage, kind, from, targetNetId, fallbackTargetPosition, ammoId, duration, fromMapNumber,
                fromMapLayer, shooterNetId);

struct WarBoardKillMsg {
  OptString killer;
  OptString victim;
};
TDW_NET_MESSAGE(WarBoardKillMsg, killer, victim);

struct GroupRequestMsg {
  uint8_t op = 0;
  OptString arg;
};
TDW_NET_MESSAGE(GroupRequestMsg, op, arg);

struct GroupStateMsg {
  int32_t leader = 0;
  OptArray<int32_t> ids;
  OptArray<OptString> names;
  OptArray<bool> online;
  OptArray<OptString> maps;
};
TDW_NET_MESSAGE(GroupStateMsg, leader, ids, names, online, maps);

struct GroupInviteMsg {
  int32_t fromId = 0;
  OptString fromName;
};
TDW_NET_MESSAGE(GroupInviteMsg, fromId, fromName);

struct GroupNoticeMsg {
  OptString key;
  OptString a;
  OptString b;
  bool ok = false;
};
TDW_NET_MESSAGE(GroupNoticeMsg, key, a, b, ok);

struct GroupPositionsMsg {
  OptArray<int32_t> ids;
  OptArray<engine::Vec3> positions;
};
TDW_NET_MESSAGE(GroupPositionsMsg, ids, positions);

// --- enumerations that travel (as compact signed integers of their values) ---

enum class GlitterRewardType : int32_t { Gold = 0, Pearl, Xp, Hp, Mojo, Item, Ammo, Harpoon, KrakenQueue };
enum class MonsterExtraRewardKind : int32_t { Item = 0, Cannon, Harpoon, Ammo };
enum class RankingType : int32_t {
  ExperiencePoints = 0, ElitePoints, BattlePoints, NpcDamage, PlayerDamage, GuildXp, SunkPlayers,
  ClashBattlePoints, RankPoints, TowerDamage, MonsterDamage, MonsterKills, GiftBox
};
enum class GuildRank : int32_t { Member = 0, Officer, Leader };

// --- records carried by remote calls and synchronised lists ---

struct AuctionSlot {
  std::string itemId;
  int64_t currentBid = 0;
  std::string bidderName;
  int32_t bidderAccountId = 0;
  std::string lastWinnerName;
};
TDW_NET_RECORD(AuctionSlot, itemId, currentBid, bidderName, bidderAccountId, lastWinnerName);

struct GuildTowerSlotSnapshot {
  int32_t islandId = 0, slotIndex = 0;
  bool hasTower = false;
  int32_t towerTier = 0, currentHp = 0, maxHp = 0;
  std::string towerName;
  int32_t damage = 0;
  float reloadTime = 0;
  bool isBuilding = false;
  double buildFinishTime = 0;
  std::vector<int32_t> availableTiers;
  std::vector<std::string> availableNames;
  int32_t selectedTier = 0;
  std::string selectedName;
  int32_t selectedMaxHp = 0, selectedDamage = 0;
  float selectedReloadTime = 0;
  int64_t selectedGoldCost = 0, selectedPearlCost = 0;
  int32_t selectedBuildMinutes = 0;
  int64_t repairGoldCost = 0;
  bool allIslandSlotsBuilt = false, isRepairing = false;
  int32_t repairHpPerTick = 0, repairTickSeconds = 0, repairSecondsToNext = 0;
  bool underAttack = false;
};
TDW_NET_RECORD(GuildTowerSlotSnapshot, islandId, slotIndex, hasTower, towerTier, currentHp, maxHp, towerName, damage,
               reloadTime, isBuilding, buildFinishTime, availableTiers, availableNames, selectedTier, selectedName,
               selectedMaxHp, selectedDamage, selectedReloadTime, selectedGoldCost, selectedPearlCost,
               selectedBuildMinutes, repairGoldCost, allIslandSlotsBuilt, isRepairing, repairHpPerTick,
               repairTickSeconds, repairSecondsToNext, underAttack);

struct GuildSearchResult {
  int32_t guildId = 0;
  std::string guildName, guildTag;
  int32_t memberCount = 0;
};
TDW_NET_RECORD(GuildSearchResult, guildId, guildName, guildTag, memberCount);

struct GuildMemberSnapshot {
  int32_t accountId = 0;
  std::string playerName;
  int32_t level = 0;
  GuildRank rank = GuildRank::Member;
  bool isOnline = false;
};
TDW_NET_RECORD(GuildMemberSnapshot, accountId, playerName, level, rank, isOnline);

struct GuildLogSnapshot {
  std::string date, memberName, action;
};
TDW_NET_RECORD(GuildLogSnapshot, date, memberName, action);

struct OwnedIslandInfo {
  int32_t islandId = 0, mapNumber = 0, mapLayer = 0, ownerGuildId = 0;
  std::string ownerGuildTag;
  int32_t towerTier = 0, aliveTowerCount = 0, maxTowerCount = 0;
  std::vector<int32_t> activeSlotIndices, slotTiers, slotHpPercents;
  int64_t captureTimestamp = 0;
};
TDW_NET_RECORD(OwnedIslandInfo, islandId, mapNumber, mapLayer, ownerGuildId, ownerGuildTag, towerTier,
               aliveTowerCount, maxTowerCount, activeSlotIndices, slotTiers, slotHpPercents, captureTimestamp);

// A loot row; travels as a reference record (std::shared_ptr: a presence flag first).
struct GlitterLootEntry {
  GlitterRewardType rewardType = GlitterRewardType::Gold;
  int32_t minAmount = 10, maxAmount = 20, weight = 100;
  std::string itemId;
};
TDW_NET_RECORD(GlitterLootEntry, rewardType, minAmount, maxAmount, weight, itemId);

struct RankingEntry {
  int32_t rank = 0, accountId = 0;
  std::string playerName;
  int64_t score = 0;
};
TDW_NET_RECORD(RankingEntry, rank, accountId, playerName, score);

}  // namespace tdw
