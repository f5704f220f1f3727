// Islands change hands: damage credited per guild, attack warnings to the owner, the capture
// when an island's last tower falls, owner tags following guild tag changes, the ownership
// queries of the guild component, the market and the world map, and the two client calls
// that carry ownership to every client.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

// ---- damage and warnings ----

void IslandManager::ServerAddDamage(int islandId, int guildId, int64_t amount) {
  // Keeps one running total per guild and island. Guilds stay in the order of their first hit,
  // which later settles ties. Hits of 50 by guild 7, 30 by guild 9 and 20 by guild 7 leave 70 for
  // guild 7, then 30 for guild 9. Ids and amounts below 1 are ignored.
  if (!Server("ServerAddDamage") || islandId < 1 || guildId < 1 || amount < 1) return;
  auto& table = damageAccumulator[islandId];
  auto it = std::find_if(table.begin(), table.end(), [guildId](const auto& e) { return e.first == guildId; });
  if (it == table.end()) table.emplace_back(guildId, amount);
  else it->second += amount;
}

// The first hit of an attack warns the owner at once and sets the time of the next warning. Later
// hits only renew the last attack time, and ProcessAttackWarnings sends the repeats. Ownerless
// islands and a guild's hits on its own island are ignored.
void IslandManager::ReportIslandAttack(int islandId, int attackerGuildId) {
  if (!Server("ReportIslandAttack") || attackerGuildId < 1) return;
  const int owner = GetOwnerGuildId(islandId);
  if (owner < 1 || owner == attackerGuildId) return;
  const double now = NetworkTimeNow();
  islandLastAttackTime[islandId] = now;
  if (!islandNextWarningTime.contains(islandId)) {
    islandNextWarningTime[islandId] = now + WarningRepeatSeconds;
    SendIslandAttackWarning(islandId, owner);
  }
}

// Ends attacks and repeats warnings. An attack is over once more than AttackEndSeconds have passed
// since its last hit; both of its entries are then erased, so the next hit counts as a new attack
// and warns immediately.
void IslandManager::ProcessAttackWarnings() {
  if (!Server("ProcessAttackWarnings") || islandLastAttackTime.empty()) return;
  const double now = NetworkTimeNow();
  for (auto it = islandLastAttackTime.begin(); it != islandLastAttackTime.end();) {
    const int island = it->first;
    if (now - it->second > AttackEndSeconds) {
      islandNextWarningTime.erase(island);
      // erase returns the following entry, so the loop continues without the increment below;
      // advancing again would skip an island.
      it = islandLastAttackTime.erase(it);
      continue;
    }
    auto next = islandNextWarningTime.find(island);
    if (next != islandNextWarningTime.end() && now >= next->second) {
      // The next warning is counted from now and not from the time that was due, so a late pass
      // sends one warning instead of several in a row.
      next->second = now + WarningRepeatSeconds;
      // The owner is read afresh because the island may have changed hands during the attack.
      // Without an owner the id is 0 and the call sends nothing.
      SendIslandAttackWarning(island, GetOwnerGuildId(island));
    }
    ++it;
  }
}

void IslandManager::SendIslandAttackWarning(int islandId, int ownerGuildId) {
  if (!Server("SendIslandAttackWarning") || ownerGuildId < 1) return;
  IslandRuntime* island = FindIslandRuntime(islandId);
  if (!island) return;
  const std::string text =
      util::Format(L("ISLAND_UNDER_ATTACK", "⚠ {0}/{1} filo adanız saldırı altında."), island->mapNumber, island->mapLayer);
  PlayerGuildOnline::ServerForEachConnectedOfGuild(
      world(), ownerGuildId, [&](PlayerGuildOnline&, net::NetworkConnection* c) { TargetAttackWarning(c, text); });
}

// ---- the fall and the capture ----

void IslandManager::ServerOnTowerDestroyed(int islandId, IslandTowerIdentity* tower) {
  // Takes a fallen tower off the island's list, clears its slot and starts the capture once no
  // tower is left. A null tower still sweeps the list, so it can start the capture too.
  if (!Server("ServerOnTowerDestroyed")) return;
  auto list = spawnedTowers.find(islandId);
  if (list == spawnedTowers.end()) return;
  // Expired handles and towers without hit points go as well, otherwise a leftover entry would
  // keep the list from becoming empty and block the capture.
  std::erase_if(list->second, [tower](const engine::Handle<IslandTowerIdentity>& h) {
    IslandTowerIdentity* t = h.Get();
    return !t || t == tower || t->currentHp < 1;
  });
  if (tower)
    if (IslandSlotData* slot = GetIslandSlotData(islandId, tower->towerSlotIndex); slot && slot->towerTier >= 0)
      ServerClearSlot(islandId, slot);
  // The mark stays set from here until the respawn routine has ended, so further calls in that
  // time cannot start a second evaluation of the same island.
  if (list->second.empty() && !resolvingIslands.contains(islandId)) {
    resolvingIslands.insert(islandId);
    StartRoutine(ServerEvaluateOwnership(islandId));
  }
}

// Waits, picks the winner, records and announces the new owner, waits again and respawns the
// towers. Both exits must erase the island from resolvingIslands, or it could not be captured
// again.
engine::Routine IslandManager::ServerEvaluateOwnership(int islandId) {
  // Damage credited during this wait still counts, since the table is read only afterwards.
  co_await engine::WaitSeconds(CaptureDelaySeconds);
  IslandRuntime* island = FindIslandRuntime(islandId);
  if (!island) {
    resolvingIslands.erase(islandId);
    co_return;
  }
  // The highest total wins. The comparison is strict, so with 70 each for guilds 7 and 9 the one
  // listed first keeps the island. Without any damage entry the winner stays 0 and the island
  // becomes ownerless.
  int winner = 0;
  int64_t best = 0;
  if (auto t = damageAccumulator.find(islandId); t != damageAccumulator.end())
    for (const auto& [guild, damage] : t->second)
      if (damage > best) {
        best = damage;
        winner = guild;
      }
  // Must be read before the owner entry is overwritten below, because the losing guild's discount
  // has to be synced too.
  const int previous = GetOwnerGuildId(islandId);
  const std::string tag = ServerGetGuildTag(winner);
  islandOwners[islandId] = winner;
  islandOwnerTags[islandId] = tag;
  islandCaptureTimestamps[islandId] = winner >= 1 ? world().utc().UnixSeconds() : 0;
  // GetGuildMarketDiscount counts the entries of islandOwners, so both guilds are synced only
  // after the new owner is in place.
  if (previous > 0) PlayerGuildOnline::ServerSyncIslandDiscountToOnlineMembers(previous);
  if (winner > 0) PlayerGuildOnline::ServerSyncIslandDiscountToOnlineMembers(winner);
  // The new owner starts from the default tier, with slot data reset and the old repair timers
  // dropped. Slots are numbered from 1, hence the inclusive loop.
  islandTowerTiers[islandId] = defaultTowerTier;
  for (int slotIndex = 1; slotIndex <= IslandRules::SlotsPerIsland; ++slotIndex)
    repairNextTick.erase(IslandRules::SlotKey(islandId, slotIndex));
  ResetIslandSlotData(islandId);
  for (const IslandSlotData& s : islandSlotData[islandId]) UpdateMirror(islandId, s);
  ServerSaveOwners();
  ServerSaveSlotData();
  // The totals go once the winner is settled. Damage credited after this point counts towards the
  // next capture.
  damageAccumulator.erase(islandId);
  const std::string mapText = util::Format("{0}/{1}", island->mapNumber, island->mapLayer);
  ServerBroadcastCapture(islandId, mapText, winner, tag);
  co_await engine::WaitSeconds(respawnDelay);
  // The island is looked up again because it may have gone during the wait.
  if (FindIslandRuntime(islandId)) co_await SpawnIslandRoutine(islandId, ++spawnGeneration_[islandId]);
  resolvingIslands.erase(islandId);
}

void IslandManager::ServerBroadcastCapture(int islandId, const std::string& mapText, int newOwnerId,
                                           const std::string& newTag) {
  if (!Server("ServerBroadcastCapture")) return;
  // The tag is escaped for the message text alone; the call below also carries it unescaped for
  // the clients' owner tables.
  const std::string message =
      newOwnerId < 1 ? util::Format(L("ISLAND_OWNERLESS", "{0} Filo Adası sahipsiz kaldı."), mapText)
                     : util::Format(L("ISLAND_CAPTURED", "{0} Filo Adası [{1}] tarafından ele geçirildi."), mapText,
                                  util::EscapeMarkup(newTag));
  RpcCaptureNotify(message, islandId, newOwnerId, newTag);
}

// ---- tags ----

void IslandManager::ServerRefreshOwnerTagForGuild(int guildId, const std::string& newTag) {
  // Rewrites the tag in the owner table, on the standing towers and on the clients for each island
  // the guild owns, then saves once after the loop if there was such an island.
  if (!Server("ServerRefreshOwnerTagForGuild") || guildId < 1) return;
  bool changed = false;
  for (const auto& [islandId, owner] : islandOwners) {
    if (owner != guildId) continue;
    changed = true;
    islandOwnerTags[islandId] = newTag;
    if (auto list = spawnedTowers.find(islandId); list != spawnedTowers.end())
      for (const auto& h : list->second) {
        IslandTowerIdentity* t = h.Get();
        if (!t) continue;
        std::string name = t->towerName;
        // The old prefix is built from the tag the tower still carries, so this must come before
        // ownerGuildTag changes. Otherwise the old prefix would stay and the new one would be put
        // in front of it.
        const std::string oldPrefix = IslandTowerIdentity::NamePrefix(t->ownerGuildTag);
        if (name.starts_with(oldPrefix)) name.erase(0, oldPrefix.size());
        t->ownerGuildTag = newTag;
        // A blank tag leaves the tower name without a prefix.
        if (!util::IsNullOrWhiteSpace(newTag)) name = IslandTowerIdentity::NamePrefix(newTag) + name;
        t->towerName = name;
      }
    RpcUpdateIslandOwnerUI(islandId, guildId, newTag);
  }
  if (changed) ServerSaveOwners();
}

// Gives an empty string for ids below 1, a missing store or an unknown guild, so an ownerless
// capture gets an empty tag.
std::string IslandManager::ServerGetGuildTag(int guildId) const {
  if (guildId < 1) return "";
  auto* store = world().GetSingleton<GuildManagerOnline>();
  const GuildData* g = store ? store->ServerGetGuildById(guildId) : nullptr;
  return g ? g->guildTag : "";
}

// The island and the tier are both checked before anything is written. Without respawnNow only the
// recorded tier changes here and the standing towers are left as they are.
void IslandManager::ServerSetIslandTowerTier(int islandId, int tier, bool respawnNow) {
  if (!Server("ServerSetIslandTowerTier")) return;
  if (!FindIslandRuntime(islandId)) {
    engine::Log::Warning("[IslandManager] Tower tier set edilemedi. IslandRuntime yok: {}", islandId);
    return;
  }
  if (!GetTowerDefinition(tier)) {
    engine::Log::Warning("[IslandManager] Tower tier set edilemedi. Definition yok: {}", tier);
    return;
  }
  islandTowerTiers[islandId] = tier;
  ServerSaveOwners();
  if (respawnNow) SpawnIsland(islandId);
}

bool IslandManager::ServerSetOwnerForLoadTest(int islandId, int guildId, const std::string& tag) {
  if (!Server("ServerSetOwnerForLoadTest")) return false;
  if (!world().args().Has("-loadtest")) {
    engine::Log::Warning("[IslandManager] Sahip yalnızca -loadtest sunucusunda elle atanır (ada {})", islandId);
    return false;
  }
  if (!IsKnownIsland(islandId)) return false;
  const int previous = GetOwnerGuildId(islandId);
  // An id below 1 takes the owner away: it is stored as 0 with an empty tag.
  islandOwners[islandId] = std::max(guildId, 0);
  islandOwnerTags[islandId] = guildId < 1 ? "" : tag;
  // The previous guild is skipped when it is also the new one, which the next line syncs anyway.
  if (previous > 0 && previous != guildId) PlayerGuildOnline::ServerSyncIslandDiscountToOnlineMembers(previous);
  if (guildId > 0) PlayerGuildOnline::ServerSyncIslandDiscountToOnlineMembers(guildId);
  ServerSaveOwners();
  RpcUpdateIslandOwnerUI(islandId, std::max(guildId, 0), islandOwnerTags[islandId]);
  return true;
}

// ---- queries ----

int32_t IslandManager::GetOwnerGuildId(int islandId) const {
  auto it = islandOwners.find(islandId);
  // A missing entry and a negative id both read as 0, so callers need to test only for owners
  // below 1.
  return it == islandOwners.end() ? 0 : std::max(it->second, 0);
}

std::string IslandManager::GetOwnerTag(int islandId) const {
  auto it = islandOwnerTags.find(islandId);
  return it == islandOwnerTags.end() ? "" : it->second;
}

bool IslandManager::IsIslandOwnedByGuild(int islandId, int guildId) const {
  return guildId >= 1 && GetOwnerGuildId(islandId) == guildId;
}

int32_t IslandManager::GetOwnedIslandCount(int guildId) const {
  if (guildId < 1) return 0;
  return static_cast<int32_t>(
      std::count_if(islandOwners.begin(), islandOwners.end(), [guildId](const auto& e) { return e.second == guildId; }));
}

// Three percent per island, counted up to three islands: 2 islands give 0.06, while 3 and 5 both
// give 0.09.
float IslandManager::GetGuildMarketDiscount(int guildId) const {
  const int count = std::min(GetOwnedIslandCount(guildId), 3);
  return static_cast<float>(count * 3) / 100.0f;
}

// Returns a copy ordered by guild id, so the order of first hits that settles ties cannot be read
// from it.
std::map<int32_t, int64_t> IslandManager::GetDamageTable(int islandId) const {
  std::map<int32_t, int64_t> out;
  if (auto it = damageAccumulator.find(islandId); it != damageAccumulator.end())
    for (const auto& [guild, damage] : it->second) out[guild] = damage;
  return out;
}

void IslandManager::GetWorldMapOwnerArrays(std::vector<int32_t>& islandIds, std::vector<std::string>& tags) const {
  islandIds.clear();
  tags.clear();
  for (const auto& [id, owner] : islandOwners) {
    if (id < 1 || id > MaxIslandId || owner < 1) continue;
    std::string tag = GetOwnerTag(id);
    // A blank recorded tag falls back to the guild store's. If that is blank too, the island is
    // left out of both lists, which keeps ids and tags paired by index.
    if (util::IsNullOrWhiteSpace(tag)) tag = ServerGetGuildTag(owner);
    if (util::IsNullOrWhiteSpace(tag)) continue;
    islandIds.push_back(id);
    tags.push_back(util::Trim(tag));
  }
}

// ---- clients ----

void IslandManager::ShowOwner(int islandId, int ownerId, const std::string& tag) {
  // A dedicated server has no views to update.
  if (isServer() && !isClient()) return;
  // A host's tables are the server's own, already changed before the call: only its views
  // hear of it.
  if (!isServer()) {
    islandOwners[islandId] = ownerId;
    islandOwnerTags[islandId] = ownerId < 1 ? "" : tag;
  }
  ViewEvent<IslandOwnerShown>::Raise(world(), {islandId, ownerId, ownerId < 1 ? std::string() : tag});
  // The world map gets the complete list of owned islands each time, not just the one that
  // changed.
  std::vector<int32_t> ids;
  std::vector<std::string> tags;
  for (const auto& [id, owner] : islandOwners) {
    const std::string t = GetOwnerTag(id);
    if (owner < 1 || util::IsNullOrWhiteSpace(t)) continue;
    ids.push_back(id);
    tags.push_back(util::Trim(t));
  }
  ViewEvent<WorldMapOwnersShown>::Raise(world(), {std::move(ids), std::move(tags)});
}

// The lists carry tags but no guild ids. An owner id already known is kept, so 12 stays 12, while
// an island without one gets 1, enough to pass the owner checks. That 1 must not be read as a real
// guild id. Surplus entries in the longer list are ignored.
void IslandManager::ClientLearnWorldMapOwners(const std::vector<int32_t>& islandIds, const std::vector<std::string>& tags) {
  if (isServer()) return;
  for (size_t i = 0; i < islandIds.size() && i < tags.size(); ++i) {
    islandOwners[islandIds[i]] = std::max(islandOwners[islandIds[i]], 1);
    islandOwnerTags[islandIds[i]] = tags[i];
  }
}

void IslandManager::RpcUpdateIslandOwnerUIBody(int32_t islandId, int32_t ownerGuildId, std::string ownerTag) {
  ShowOwner(islandId, ownerGuildId, ownerTag);
}

// The message arrives as finished text and is shown as it is; the ids and the tag travel beside it
// because ShowOwner needs them to update the tables and views.
void IslandManager::RpcCaptureNotifyBody(std::string message, int32_t islandId, int32_t newOwnerId, std::string newTag) {
  ++clientCaptureNotices;
  ViewEvent<ShortNotice>::Raise(world(), {message});
  ShowOwner(islandId, newOwnerId, newTag);
}

void IslandManager::TargetAttackWarningBody(net::NetworkConnection*, std::string message) {
  ++clientAttackWarnings;
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}

}  // namespace tdw
