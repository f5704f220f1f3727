// The island and tower commands of the player's guild component: the guild's owned islands,
// one tower slot's record, building or changing a tower and starting its repair. Building and
// repair are paid from the guild bank before the island registry acts; when the registry then
// refuses (the slot changed in between), the charge goes back to the bank.
//
// Island ids and slot indices come from clients: they must name an island object of the scene
// and a slot 1..12 before the registry sees them, since the registry makes the record of any
// slot it is asked about and would write it into the slot file.
#include <cmath>
#include <span>

#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ValueTransaction.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildStoreText.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {
GuildManagerOnline* Store() { return GuildManagerOnline::Instance(); }

std::string Amount(int64_t v) { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); }

// Gives a charge back: the bank as it was, the spend's log line gone, the record saved and the
// online members' bank fields synced.
void Refund(GuildManagerOnline& store, int guildId, int64_t gold, int64_t pearl, std::string_view logText) {
  GuildData* g = store.ServerGetGuildById(guildId);
  if (!g) return;
  g->bankGold = AddSaturating<int64_t>(g->bankGold, gold);
  g->bankPearl = AddSaturating<int64_t>(g->bankPearl, pearl);
  if (!g->logs.empty() && g->logs.front().action == GuildStoreText::CleanLogText(logText)) g->logs.erase(g->logs.begin());
  store.ServerSaveGuild(g);
  PlayerGuildOnline::ServerSyncGuildBankToOnlineMembers(guildId);
}

// The sender's guild and rank as the store has them (null without a store or a guild).
const GuildData* SenderGuild(PlayerGuildOnline& self, int& accountId) {
  accountId = self.SenderAccountId();
  auto* store = Store();
  return store ? store->ServerGetPlayerGuild(accountId) : nullptr;
}

// What a build or a repair asks first, in this order: the sender's guild, an officer's rank,
// the island registry and an island object the guild owns. Both are null with the refusal's
// text otherwise.
struct PaidAction {
  const GuildData* guild = nullptr;
  IslandManager* islands = nullptr;
};
PaidAction PaidActionGate(PlayerGuildOnline& self, int islandId, std::string& refusal) {
  auto refuse = [&](std::string_view key, std::string_view fallback) {
    refusal = PlayerGuildOnline::L(key, fallback);
    return PaidAction{};
  };
  int accountId = 0;
  const GuildData* g = SenderGuild(self, accountId);
  if (!g) return refuse("GUILD_NOT_FOUND", "Filo bulunamadı.");
  if (GuildManagerOnline::ServerGetRank(g, accountId) < GuildRank::Officer)
    return refuse("GUILD_TOWER_NO_PERMISSION", "Yetkin yok.");
  auto* islands = IslandManager::Instance();
  if (!islands) return refuse("GUILD_ISLAND_SYSTEM_NOT_FOUND", "Ada sistemi bulunamadı.");
  if (!islands->IsKnownIsland(islandId) || !islands->IsIslandOwnedByGuild(islandId, g->guildId))
    return refuse("GUILD_ISLAND_NOT_YOURS", "Bu ada filona ait değil.");
  return {g, islands};
}
}  // namespace

void PlayerGuildOnline::ServerSendTowerActionResult(bool success, const std::string& message, int32_t islandId,
                                                    int32_t slotIndex) {
  if (!RequireServer(*this, "PlayerGuildOnline", "ServerSendTowerActionResult")) return;
  GuildTowerSlotSnapshot snapshot;
  snapshot.islandId = islandId;
  snapshot.slotIndex = slotIndex;
  if (auto* islands = IslandManager::Instance(); islands && islands->IsValidSlotRequest(islandId, slotIndex))
    snapshot = islands->GetTowerSlotSnapshot(islandId, slotIndex);
  if (HostOwn()) {
    ViewEvent<GuildTowerActionAnswered>::Raise(world(), {success, message, snapshot});
    ViewEvent<ShortNotice>::Raise(world(), {message});
  } else if (auto* conn = connectionToClient()) {
    TargetGuildTowerActionResult(conn, success, message, std::move(snapshot));
  }
}

void PlayerGuildOnline::CmdRequestOwnedIslandsBody() {
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetPlayerGuild(SenderAccountId()) : nullptr;
  const int id = g ? g->guildId : guildId.Value();
  std::vector<OwnedIslandInfo> owned;
  if (id >= 1)
    if (auto* islands = IslandManager::Instance()) owned = islands->GetOwnedIslands(id);
  ServerDeliverOwnedIslands(this, std::move(owned));
}

void PlayerGuildOnline::CmdRequestGuildTowerSlotInfoBody(int32_t islandId, int32_t slotIndex) {
  auto* islands = IslandManager::Instance();
  if (!islands || !islands->IsValidSlotRequest(islandId, slotIndex)) return;
  GuildTowerSlotSnapshot snapshot = islands->GetTowerSlotSnapshot(islandId, slotIndex);
  if (HostOwn())
    ViewEvent<GuildTowerSlotShown>::Raise(world(), {std::move(snapshot)});
  else if (auto* conn = connectionToClient())
    TargetReceiveGuildTowerSlotInfo(conn, std::move(snapshot));
}

void PlayerGuildOnline::CmdBuildOrChangeGuildTowerBody(int32_t islandId, int32_t slotIndex, int32_t targetTier) {
  auto answer = [&](bool ok, const std::string& text) { ServerSendTowerActionResult(ok, text, islandId, slotIndex); };
  std::string refusal;
  const auto [g, islands] = PaidActionGate(*this, islandId, refusal);
  if (!g) return answer(false, refusal);
  const IslandTowerDefinition* def = islands->GetTowerDataDefinition(targetTier);
  if (!def || !islands->IsValidSlotRequest(islandId, slotIndex)) return answer(false, L("GUILD_TOWER_DATA_NOT_FOUND", "Kule verisi bulunamadı."));
  const GuildTowerSlotSnapshot s = islands->GetTowerSlotSnapshot(islandId, slotIndex);
  if (s.hasTower && s.towerTier == targetTier)
    return answer(false, L("GUILD_TOWER_ALREADY_SELECTED", "Bu kule zaten seçili."));
  if (s.hasTower && !islands->AreAllIslandSlotsBuilt(islandId))
    return answer(false, L("GUILD_TOWER_FILL_EMPTY_SLOTS_FIRST",
                           "Önce adadaki boş kule slotlarını doldurmalısın. Tüm slotlar dolmadan mevcut kuleler "
                           "geliştirilemez."));
  if (std::string reason = islands->GetTowerChangeBlockReason(s); !reason.empty()) return answer(false, reason);

  const int guild = g->guildId;
  const int64_t gold = def->goldCost, pearl = def->pearlCost;
  ValueTransaction tx;  // the bank and the island's slots together
  const std::string log = GuildStoreText::Fill(L("GUILD_TOWER_ACTION_LOG", "{0} kule işlemi: -{1} altın, -{2} inci"),
                                               def->towerName, Amount(gold), Amount(pearl));
  std::string error;
  if (!Store()->ServerSpendGuildBank(guild, gold, pearl, log, error)) return answer(false, error);
  if (!islands->ServerBuildOrChangeTower(guild, islandId, slotIndex, targetTier, error)) {
    Refund(*Store(), guild, gold, pearl, log);
    return answer(false, error);
  }
  ServerSyncGuildBankToOnlineMembers(guild);
  // Told once the bank and the tower are on disk.
  tx.OnDurable([self = engine::Handle<PlayerGuildOnline>(this), islandId, slotIndex] {
    if (self)
      self->ServerSendTowerActionResult(true, L("GUILD_TOWER_ACTION_COMPLETE", "Kule işlemi tamamlandı."), islandId,
                                        slotIndex);
  });
}

void PlayerGuildOnline::CmdRepairGuildTowerBody(int32_t islandId, int32_t slotIndex) {
  auto answer = [&](bool ok, const std::string& text) { ServerSendTowerActionResult(ok, text, islandId, slotIndex); };
  std::string refusal;
  const auto [g, islands] = PaidActionGate(*this, islandId, refusal);
  if (!g) return answer(false, refusal);
  if (!islands->IsValidSlotRequest(islandId, slotIndex)) return answer(false, L("GUILD_TOWER_DATA_NOT_FOUND", "Kule verisi bulunamadı."));
  const int guild = g->guildId;
  std::string error;
  if (!islands->ServerCanStartRepair(guild, islandId, slotIndex, error)) return answer(false, error);

  const int64_t gold = islands->repairStartGoldCost;
  ValueTransaction tx;  // the bank and the tower's repair together
  const std::string log = GuildStoreText::Fill(L("GUILD_TOWER_REPAIR_LOG", "Kule tamiri: -{0} altın"), Amount(gold));
  if (!Store()->ServerSpendGuildBank(guild, gold, 0, log, error)) return answer(false, error);
  int64_t cost = gold;
  if (!islands->ServerRepairTower(guild, islandId, slotIndex, cost, error)) {
    Refund(*Store(), guild, gold, 0, log);
    return answer(false, error);
  }
  ServerSyncGuildBankToOnlineMembers(guild);
  const std::string hp = Amount(int64_t{islands->repairHpPerTick});
  const auto seconds = static_cast<int64_t>(std::nearbyint(static_cast<double>(islands->repairTickSeconds)));
  const util::FormatArg args[] = {util::FormatArg(hp), util::FormatArg(seconds)};
  const auto text = util::TryFormat(L("GUILD_TOWER_REPAIR_STARTED",
                                      "Kule tamiri başladı: her {1} saniyede +{0} can (kule saldırı altında kalırsa "
                                      "tamir durur)."),
                                    std::span<const util::FormatArg>(args), LocalizationManager::CurrentNumberCulture());
  // Told once the bank and the tower are on disk.
  tx.OnDurable([self = engine::Handle<PlayerGuildOnline>(this), islandId, slotIndex,
                message = text ? *text : L("GUILD_TOWER_REPAIRED", "Kule tamir edildi.")] {
    if (self) self->ServerSendTowerActionResult(true, message, islandId, slotIndex);
  });
}

// ---- client ----

void PlayerGuildOnline::TargetReceiveGuildTowerSlotInfoBody(net::NetworkConnection*, GuildTowerSlotSnapshot snapshot) {
  ViewEvent<GuildTowerSlotShown>::Raise(world(), {std::move(snapshot)});
}
void PlayerGuildOnline::TargetGuildTowerActionResultBody(net::NetworkConnection*, bool success, std::string message,
                                                         GuildTowerSlotSnapshot snapshot) {
  ViewEvent<GuildTowerActionAnswered>::Raise(world(), {success, message, std::move(snapshot)});
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}

}  // namespace tdw
