// Building, changing and repairing the towers of an owned island, the hit bookkeeping that
// combat feeds in, the notices to the owner guild and the slot and island records of the
// guild panels.
#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/common/GameEvent.h"
#include "game/common/ServerGuard.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRuntime.h"
#include "game/guild/IslandTowerIdentity.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {
// Turns guild requests, combat hits and elapsed time into changes of one shared table,
// islandSlotData, whose records hold a slot's tier, hp and building and repairing flags. A change
// goes to the record, then to the island's runtime copy, and is saved at once or marked dirty; a
// started or finished build also respawns the island's objects. Builds run on unix seconds kept in
// the slot, repairs and the under-attack window on network time in repairNextTick and
// towerLastHitTime. ServerCheckBuildCompletions and ServerTickRepairs must be called repeatedly
// for builds and repairs to progress. The panel records are read from the same table.
int64_t UnixNow(engine::World& w) { return w.utc().UnixSeconds(); }
}  // namespace

// An empty string means no objection. An empty slot has nothing to protect, and a tower under
// construction has 0 hp, so it would otherwise fail the hp test below.
std::string IslandManager::GetTowerChangeBlockReason(const GuildTowerSlotSnapshot& s) const {
  if (!s.hasTower || s.isBuilding) return {};
  // Tested before the hp, so a damaged tower of the top tier is reported as locked rather than as
  // in need of repair. A negative top switches the lock off.
  if (const int top = GetMaxTowerTier(); top >= 0 && s.towerTier >= top)
    return L("GUILD_TOWER_MAX_TIER_LOCKED",
             "Bu kule en üst seviyede — geliştirilemez veya düşürülemez, sadece tamir edilebilir.");
  if (s.currentHp < s.maxHp)
    return L("GUILD_TOWER_HP_NOT_FULL", "Kulenin canı tam dolu olmadan geliştirilemez. Önce tamir et.");
  return {};
}

// A slot under construction counts as not built. Since an upgrade sets isBuilding, one running
// upgrade makes this false and holds back changes to the island's other towers until it finishes.
bool IslandManager::AreAllIslandSlotsBuilt(int islandId) {
  EnsureIslandSlotData(islandId);
  const auto& list = islandSlotData[islandId];
  return std::all_of(list.begin(), list.end(), [](const IslandSlotData& s) { return s.towerTier >= 0 && !s.isBuilding; });
}

// The id must be in range and also have an island object in the scene; a number within
// 1..MaxIslandId alone is not enough.
bool IslandManager::IsKnownIsland(int islandId) const {
  return islandId >= 1 && islandId <= MaxIslandId && FindIslandRuntime(islandId) != nullptr;
}

// Has to pass before GetIslandSlotData is called with numbers from a request, because that lookup
// creates missing records. Slots count from 1, so 0 is refused. Callers that need no text leave
// error null.
bool IslandManager::IsValidSlotRequest(int islandId, int slotIndex, std::string* error) const {
  if (!IsKnownIsland(islandId)) {
    if (error) *error = L("GUILD_ISLAND_NOT_YOURS", "Bu ada filona ait değil.");
    return false;
  }
  if (slotIndex < 1 || slotIndex > IslandRules::SlotsPerIsland) {
    if (error) *error = L("GUILD_TOWER_DATA_NOT_FOUND", "Kule verisi bulunamadı.");
    return false;
  }
  return true;
}

// Takes no payment itself: CmdBuildOrChangeGuildTowerBody charges the bank first and refunds it
// when this returns false. The command's checks are therefore repeated here against the slot as it
// is now, and nothing is written until all of them have passed.
bool IslandManager::ServerBuildOrChangeTower(int guildId, int islandId, int slotIndex, int targetTier, std::string& error) {
  error.clear();
  if (!Server("ServerBuildOrChangeTower")) return false;
  if (!IsValidSlotRequest(islandId, slotIndex, &error)) return false;
  if (!IsIslandOwnedByGuild(islandId, guildId))
    return error = L("GUILD_ISLAND_NOT_YOURS", "Bu ada filona ait değil."), false;
  const IslandTowerDefinition* def = GetTowerDataDefinition(targetTier);
  if (!def) return error = L("GUILD_TOWER_DATA_NOT_FOUND", "Kule verisi bulunamadı."), false;
  IslandSlotData* slot = GetIslandSlotData(islandId, slotIndex);
  if (slot->towerTier == targetTier) return error = L("GUILD_TOWER_ALREADY_SELECTED", "Bu kule zaten seçili."), false;
  // Applies to occupied slots; empty ones may be built side by side. It also refuses a change to a
  // tower still under construction, because that slot itself makes AreAllIslandSlotsBuilt false.
  if (slot->towerTier >= 0 && !AreAllIslandSlotsBuilt(islandId))
    return error = L("GUILD_TOWER_FILL_EMPTY_SLOTS_FIRST",
                     "Önce adadaki boş kule slotlarını doldurmalısın. Tüm slotlar dolmadan mevcut kuleler "
                     "geliştirilemez."),
           false;
  if (std::string reason = GetTowerChangeBlockReason(GetTowerSlotSnapshot(islandId, slotIndex)); !reason.empty())
    return error = std::move(reason), false;
  // Fetched again because the checks in between go through the slot table themselves, so the
  // earlier pointer is not carried into the writes.
  slot = GetIslandSlotData(islandId, slotIndex);
  slot->towerTier = targetTier;
  // Hp stays 0 for the whole build. isBuilding must be set along with it: SpawnIslandRoutine
  // empties a slot that has a tier, no hp and no build running.
  slot->currentHp = 0;
  slot->isRepairing = false;
  slot->isBuilding = true;
  repairNextTick.erase(IslandRules::SlotKey(islandId, slotIndex));
  // Counted in 64 bits from wall-clock seconds: 30 minutes give now + 1800. A negative duration
  // counts as 0, so the next completion check finishes the tower.
  slot->buildFinishTime = static_cast<double>(UnixNow(world()) + int64_t{std::max(def->buildMinutes, 0)} * 60);
  if (IslandRuntime* island = FindIslandRuntime(islandId)) {
    // The runtime copy is updated before the respawn. The respawn skips slots under construction,
    // so on an upgrade the old tower's object disappears until the build completes.
    ServerUpdateRuntimeSlotData(island, *slot);
    SpawnIsland(islandId);
  }
  ServerSaveSlotData();
  return true;
}

void IslandManager::ServerCheckBuildCompletions() {
  if (!Server("ServerCheckBuildCompletions")) return;
  const int64_t now = UnixNow(world());
  std::vector<int> finished;
  for (auto& [id, list] : islandSlotData)
    for (auto& s : list) {
      // A finish time equal to now counts as finished.
      if (!s.isBuilding || s.buildFinishTime > static_cast<double>(now)) continue;
      const IslandTowerDefinition* def = GetTowerDataDefinition(s.towerTier);
      // Without a definition there is no hp to give, so the slot stays under construction and is
      // looked at again on the next call.
      if (!def) continue;
      s.isBuilding = false;
      s.buildFinishTime = 0;
      // A new tower starts with full hp, and with at least 1, since a finished slot with 0 hp
      // would be emptied by the respawn.
      s.currentHp = std::max(def->maxHp, 1);
      UpdateMirror(id, s);
      // Two towers finished on the same island still cause one respawn.
      if (std::find(finished.begin(), finished.end(), id) == finished.end()) finished.push_back(id);
    }
  if (finished.empty()) return;
  ServerSaveSlotData();
  // Respawning waits until the walk over islandSlotData has ended, because SpawnIslandRoutine
  // works on that same table.
  for (int id : finished)
    if (FindIslandRuntime(id)) SpawnIsland(id);
}

// Asked twice for a paid repair: before the bank is charged, and again inside ServerRepairTower in
// case the slot changed. The isRepairing test keeps a second request from paying for a repair
// already running.
bool IslandManager::ServerCanStartRepair(int guildId, int islandId, int slotIndex, std::string& error) {
  error.clear();
  if (!Server("ServerCanStartRepair")) return false;
  if (!IsValidSlotRequest(islandId, slotIndex, &error)) return false;
  if (!IsIslandOwnedByGuild(islandId, guildId))
    return error = L("GUILD_ISLAND_NOT_YOURS", "Bu ada filona ait değil."), false;
  const IslandSlotData* slot = GetIslandSlotData(islandId, slotIndex);
  if (slot->towerTier < 0 || slot->isBuilding) return error = L("GUILD_TOWER_NOT_IN_SLOT", "Bu slotta kule yok."), false;
  const IslandTowerDefinition* def = GetTowerDataDefinition(slot->towerTier);
  if (!def) return error = L("GUILD_TOWER_DATA_NOT_FOUND", "Kule verisi bulunamadı."), false;
  if (slot->currentHp >= def->maxHp) return error = L("GUILD_TOWER_ALREADY_REPAIRED", "Kule zaten tamirli."), false;
  if (slot->isRepairing)
    return error = L("GUILD_TOWER_ALREADY_REPAIRING", "Bu kule zaten tamir ediliyor."), false;
  if (IsTowerUnderAttack(islandId, slotIndex))
    return error = L("GUILD_TOWER_UNDER_ATTACK_NO_REPAIR",
                     "Kule saldırı altında — saldırı bitmeden tamir başlatılamaz."),
           false;
  return true;
}

bool IslandManager::ServerRepairTower(int guildId, int islandId, int slotIndex, int64_t& repairCost, std::string& error) {
  // Filled in before the checks, so the caller has the price even when the repair is refused.
  repairCost = repairStartGoldCost;
  if (!Server("ServerRepairTower")) return false;
  if (!ServerCanStartRepair(guildId, islandId, slotIndex, error)) return false;
  IslandSlotData* slot = GetIslandSlotData(islandId, slotIndex);
  slot->isRepairing = true;
  // The first hp arrives one full interval after the start, not at once.
  repairNextTick[IslandRules::SlotKey(islandId, slotIndex)] = NetworkTimeNow() + repairTickSeconds;
  UpdateMirror(islandId, *slot);
  ServerSaveSlotData();
  return true;
}

// Ends a repair whether it is finished, interrupted or no longer possible. Hp gained so far stays
// in the slot. Flag and timer entry go together, because ServerTickRepairs works from the entries
// and the panels from the flag.
void IslandManager::ServerStopRepair(int islandId, IslandSlotData* slot) {
  if (!Server("ServerStopRepair") || !slot) return;
  slot->isRepairing = false;
  repairNextTick.erase(IslandRules::SlotKey(islandId, slot->slotIndex));
  UpdateMirror(islandId, *slot);
  ServerSaveSlotData();
}

void IslandManager::ServerTickRepairs() {
  if (!Server("ServerTickRepairs") || repairNextTick.empty()) return;
  const double now = NetworkTimeNow();
  // Leaves before the map is copied when no repair is due yet.
  if (std::none_of(repairNextTick.begin(), repairNextTick.end(), [now](const auto& e) { return e.second <= now; })) return;
  // A copy: stopping a repair removes its entry.
  const auto due = repairNextTick;
  for (const auto& [key, at] : due) {
    if (at > now) continue;
    // Splits the slot key back into its parts: 3007 is island 3, slot 7.
    const int islandId = static_cast<int>(key / 1000), slotIndex = static_cast<int>(key % 1000);
    IslandSlotData* slot = GetIslandSlotData(islandId, slotIndex);
    const IslandTowerDefinition* def = GetTowerDataDefinition(slot->towerTier);
    // The slot may have changed since the tick was scheduled. A tower that is gone, being rebuilt,
    // at 0 hp or under attack loses its repair here without a notice.
    if (!slot->isRepairing || !def || slot->isBuilding || slot->currentHp < 1 || IsTowerUnderAttack(islandId, slotIndex)) {
      ServerStopRepair(islandId, slot);
      continue;
    }
    // Added in 64 bits and capped at the maximum: 950 hp plus 100 with a maximum of 1000 gives
    // 1000. A negative step counts as 0.
    slot->currentHp = static_cast<int32_t>(
        std::min<int64_t>(def->maxHp, int64_t{slot->currentHp} + std::max(repairHpPerTick, 0)));
    // The spawned object keeps its own hp, so it has to follow the slot. A slot without an object
    // still heals in the table.
    if (IslandTowerIdentity* tower = FindSpawnedTower(islandId, slotIndex)) {
      tower->maxHp = def->maxHp;
      tower->currentHp = slot->currentHp;
    }
    UpdateMirror(islandId, *slot);
    if (slot->currentHp < def->maxHp) {
      // Scheduled from now rather than from the missed time, so a late call gives one step and no
      // catch-up steps. The write goes to the live map, not to the copy being walked.
      repairNextTick[key] = now + repairTickSeconds;
      MarkHpDirty();
    } else {
      ServerStopRepair(islandId, slot);
      ServerNotifyOwnerGuild(islandId, L("GUILD_TOWER_REPAIR_DONE", "{0}/{1} adasındaki kulenizin tamiri tamamlandı."));
    }
  }
}

// The hit time is recorded even when no repair is running, since it also blocks a repair from
// starting. Further hits find isRepairing false, so the guild gets one notice per interrupted
// repair.
void IslandManager::ServerOnTowerHit(int islandId, int slotIndex) {
  if (!Server("ServerOnTowerHit") || islandId < 1 || slotIndex < 1) return;
  towerLastHitTime[IslandRules::SlotKey(islandId, slotIndex)] = NetworkTimeNow();
  IslandSlotData* slot = GetIslandSlotData(islandId, slotIndex);
  if (!slot->isRepairing) return;
  ServerStopRepair(islandId, slot);
  ServerNotifyOwnerGuild(islandId, L("GUILD_TOWER_REPAIR_INTERRUPTED",
                                     "{0}/{1} adasındaki kuleniz saldırı altında — tamir durdu. Saldırı bitince "
                                     "tekrar başlatın."));
}

// Stores the hp that combat reports, with 0 as the floor. The tier stays at 0 hp; the slot is
// emptied by the next SpawnIslandRoutine. There is no upper limit here, Snapshot applies it for
// the panels.
void IslandManager::ServerUpdateSlotHp(int islandId, int slotIndex, int hitPoints) {
  if (!Server("ServerUpdateSlotHp") || islandId < 1 || slotIndex < 1) return;
  IslandSlotData* slot = GetIslandSlotData(islandId, slotIndex);
  slot->currentHp = std::max(hitPoints, 0);
  UpdateMirror(islandId, *slot);
  MarkHpDirty();
}

// With a window of 30 s, a hit at 100 counts until just before 130. A slot with no recorded hit is
// not under attack.
bool IslandManager::IsTowerUnderAttack(int islandId, int slotIndex) const {
  auto it = towerLastHitTime.find(IslandRules::SlotKey(islandId, slotIndex));
  return it != towerLastHitTime.end() && NetworkTimeNow() - it->second < underAttackSeconds;
}

// The format's {0} and {1} become the island's map number and layer. An island without an owner
// raises no event.
void IslandManager::ServerNotifyOwnerGuild(int islandId, const std::string& format) {
  if (!Server("ServerNotifyOwnerGuild")) return;
  const int owner = GetOwnerGuildId(islandId);
  IslandRuntime* island = FindIslandRuntime(islandId);
  if (owner < 1 || !island) return;
  GameEvent<IslandOwnerNotice>::Raise(world(), {owner, util::Format(format, island->mapNumber, island->mapLayer)});
}

// ---- records ----

GuildTowerSlotSnapshot IslandManager::GetTowerSlotSnapshot(int islandId, int slotIndex) {
  return Snapshot(islandId, slotIndex, std::nullopt);
}

// Shows the slot as it is, next to the figures of a tier the player is considering; nothing is
// changed by the selection.
GuildTowerSlotSnapshot IslandManager::GetTowerSlotSnapshotWithSelection(int islandId, int slotIndex, int selectedTier) {
  return Snapshot(islandId, slotIndex, selectedTier);
}

GuildTowerSlotSnapshot IslandManager::Snapshot(int islandId, int slotIndex, std::optional<int> selectedTier) {
  // A request for an island or slot that does not exist makes no record.
  const bool known = IsValidSlotRequest(islandId, slotIndex);
  const IslandSlotData s = known ? *GetIslandSlotData(islandId, slotIndex) : IslandSlotData{.slotIndex = slotIndex};
  GuildTowerSlotSnapshot r;
  r.islandId = islandId;
  r.slotIndex = slotIndex;
  r.hasTower = s.towerTier >= 0;
  r.towerTier = r.hasTower ? s.towerTier : -1;
  const IslandTowerDefinition* def = r.hasTower ? GetTowerDataDefinition(s.towerTier) : nullptr;
  r.maxHp = def ? def->maxHp : 0;
  // Stored hp can lie above the maximum, so 1200 of 1000 is shown as 1000. If the tier has no
  // definition, maxHp is 0 and the hp is held within 0..1.
  r.currentHp = r.hasTower ? std::clamp(s.currentHp, 0, std::max(r.maxHp, 1)) : 0;
  r.towerName = def ? def->towerName : L("ISLAND_EMPTY_SLOT", "Boş Slot");
  r.damage = def ? def->damage : 0;
  r.reloadTime = def ? def->reloadTime : 0;
  r.isBuilding = s.isBuilding;
  r.buildFinishTime = s.buildFinishTime;
  for (const auto& d : towerDataDefinitions) {
    r.availableTiers.push_back(d.towerTier);
    r.availableNames.push_back(d.towerName);
  }
  // Without a selection the first defined tier is preselected, or -1 when none is defined. A given
  // tier is kept even if unknown; its selected fields then stay at their defaults.
  r.selectedTier = selectedTier ? *selectedTier : r.availableTiers.empty() ? -1 : r.availableTiers.front();
  if (const IslandTowerDefinition* sel = r.selectedTier >= 0 || selectedTier ? GetTowerDataDefinition(r.selectedTier) : nullptr) {
    r.selectedName = sel->towerName;
    r.selectedMaxHp = sel->maxHp;
    r.selectedDamage = sel->damage;
    r.selectedReloadTime = sel->reloadTime;
    r.selectedGoldCost = sel->goldCost;
    r.selectedPearlCost = sel->pearlCost;
    r.selectedBuildMinutes = sel->buildMinutes;
  }
  // A flat price, not one per missing hp: 999 of 1000 costs as much as 1 of 1000, and full hp
  // costs 0.
  r.repairGoldCost = r.maxHp - r.currentHp >= 1 ? repairStartGoldCost : 0;
  // The known test comes first, so that an unknown island does not get slot records through
  // AreAllIslandSlotsBuilt.
  r.allIslandSlotsBuilt = known && AreAllIslandSlotsBuilt(islandId);
  r.isRepairing = r.hasTower && s.isRepairing;
  r.repairHpPerTick = repairHpPerTick;
  r.repairTickSeconds = static_cast<int32_t>(std::nearbyint(repairTickSeconds));
  // The wait is rounded up, so 2.1 s shows as 3, and an overdue tick shows 0.
  if (r.isRepairing)
    if (auto it = repairNextTick.find(IslandRules::SlotKey(islandId, slotIndex)); it != repairNextTick.end())
      r.repairSecondsToNext = std::max(0, static_cast<int32_t>(std::ceil(static_cast<float>(it->second - NetworkTimeNow()))));
  r.underAttack = r.hasTower && IsTowerUnderAttack(islandId, slotIndex);
  return r;
}

// Slot n lands at position n - 1, so slot 3 is out[2]. A tower under construction reads -1, just
// like an empty slot. Uses find, so asking creates no records.
std::vector<int32_t> IslandManager::BuildSlotTiers(int islandId) const {
  std::vector<int32_t> out(IslandRules::SlotsPerIsland, -1);
  auto it = islandSlotData.find(islandId);
  if (it == islandSlotData.end()) return out;
  for (const auto& s : it->second)
    if (s.slotIndex >= 1 && s.slotIndex <= IslandRules::SlotsPerIsland)
      out[static_cast<size_t>(s.slotIndex - 1)] = s.isBuilding ? -1 : s.towerTier;
  return out;
}

std::vector<int32_t> IslandManager::BuildSlotHpPercents(int islandId) const {
  std::vector<int32_t> out(IslandRules::SlotsPerIsland, 0);
  auto it = islandSlotData.find(islandId);
  if (it == islandSlotData.end()) return out;
  for (const auto& s : it->second) {
    if (s.slotIndex < 1 || s.slotIndex > IslandRules::SlotsPerIsland || s.towerTier < 0) continue;
    const IslandTowerDefinition* def = GetTowerDataDefinition(s.towerTier);
    // A tier without a definition is measured against a maximum of 1. Empty slots keep the 0 set
    // above.
    out[static_cast<size_t>(s.slotIndex - 1)] = IslandRules::HpPercent(s.currentHp, def ? def->maxHp : 1);
  }
  return out;
}

// Islands that are owned but have no object in the scene are left out, as their map number and
// layer come from that object.
std::vector<OwnedIslandInfo> IslandManager::GetOwnedIslands(int guildId) {
  std::vector<OwnedIslandInfo> out;
  if (guildId < 1) return out;
  for (const auto& [id, owner] : islandOwners) {
    if (owner != guildId) continue;
    IslandRuntime* island = FindIslandRuntime(id);
    if (!island) continue;
    OwnedIslandInfo i;
    i.islandId = id;
    i.mapNumber = island->mapNumber;
    i.mapLayer = island->mapLayer;
    i.ownerGuildId = guildId;
    auto tag = islandOwnerTags.find(id);
    i.ownerGuildTag = tag == islandOwnerTags.end() ? "" : tag->second;
    i.towerTier = GetIslandTowerTier(id);
    auto towers = spawnedTowers.find(id);
    i.aliveTowerCount = towers == spawnedTowers.end()
                            ? 0
                            : static_cast<int32_t>(std::count_if(towers->second.begin(), towers->second.end(),
                                                                 [](const auto& h) { return h.Get() != nullptr; }));
    i.maxTowerCount = IslandRules::SlotsPerIsland;
    i.activeSlotIndices = activeTowerSlots;
    i.slotTiers = BuildSlotTiers(id);
    i.slotHpPercents = BuildSlotHpPercents(id);
    auto time = islandCaptureTimestamps.find(id);
    i.captureTimestamp = time == islandCaptureTimestamps.end() ? 0 : time->second;
    out.push_back(std::move(i));
  }
  // Ordered by map, then layer: map 1 layer 2 comes before map 2 layer 1.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return std::pair(a.mapNumber, a.mapLayer) < std::pair(b.mapNumber, b.mapLayer);
  });
  return out;
}

}  // namespace tdw
