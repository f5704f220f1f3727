// The admin's grants: currencies and counters given and taken, inventory entries, packs,
// premium days and designs given and taken, buffs applied and cleared, the NPC-damage ranking
// total moved, and the queue of grants for offline accounts. Each command runs in the staff
// audit frame; the give operations also serve the pending grants applied after a login, so
// they report whether they applied.
#include <algorithm>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminPendingGrants.h"
#include "game/admin/AdminStaffRules.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/InventoryIdResolver.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/chat/ChatTexts.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/ValueTransaction.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/PlayerTextGate.h"
#include "game/common/Saturating.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/SailDatabase.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/market/PlayerStarterPackOnline.h"
#include "game/market/StarterPackDatabase.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using ChatTexts::L;
using AdminStaffRules::Currency;
using GrantResult = AdminSystem::GrantResult;

namespace {

// Key and fallback text are kept together because the give, take and buff paths all answer an
// absent player with this pair.
constexpr const char* kNotOnlineKey = "ADMIN_PLAYER_NOT_ONLINE";
constexpr const char* kNotOnline = "Oyuncu online değil veya bulunamadı.";
constexpr const char* kUnknownEconomy = "Bilinmeyen ekonomi tipi: ";
constexpr const char* kNoSuchEntry = "Böyle bir eşya / top / gülle / yelken / zıpkın / paket / tasarım yok: ";
constexpr const char* kMapBuffRefused =
    "Harita ödülü verilemedi (oyuncunun harita kaydı yüklenmemiş ya da bu haritanın ödülü yok).";
constexpr int32_t kMaxInt32 = std::numeric_limits<int32_t>::max();

// Whole amounts as the server's culture groups them.
std::string N0(int64_t v) { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); }

// Lets the give operations run without a listener: an empty reply function makes every message a
// no-op. It holds only a reference, so it must not outlive the reply function passed to the
// operation.
struct Say {
  const AdminSystem::ReplyFn& reply;
  void operator()(const std::string& text) const {
    if (reply) reply(text);
  }
};

// Caps the upper end only, which is enough because callers have already refused amounts below 1.
// For example 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative number in the
// cast.
int32_t To32(int64_t amount) { return static_cast<int32_t>(std::min<int64_t>(amount, kMaxInt32)); }

// A "map_" id's grant: false for an id of another shape or a refused grant.
bool GrantMapBuff(PlayerBonusMapOnline& maps, const std::string& id, int days) {
  // Covers maps 0 to 2 with both hull and damage, and counts as granted when at least one map
  // accepts.
  if (id == "map_all") {
    bool any = false;
    // The grant stands left of the "or" on purpose: with the flag first, the first success would
    // short-circuit and the remaining maps would get nothing.
    for (int i = 0; i < 3; ++i) any = maps.ServerAdminGrantMapBuff(i, true, true, days) || any;
    return any;
  }
  // The last character is the map index, so "map_hull_2" means the hull buff of map 2. The size
  // test also keeps back() off an empty string, and the cast is needed because isdigit is
  // undefined for negative char values.
  if (id.size() < 2 || !std::isdigit(static_cast<unsigned char>(id.back()))) return false;
  // "both" sets the two flags at once; an id with none of the three prefixes leaves both false and
  // is refused below.
  const bool both = id.starts_with("map_both_");
  const bool hull = both || id.starts_with("map_hull_");
  const bool damage = both || id.starts_with("map_dmg_");
  if (!hull && !damage) return false;
  return maps.ServerAdminGrantMapBuff(id.back() - '0', hull, damage, days);
}

// The design a "ship_skin_N" id names, when staff may give it: the refusal text otherwise.
const ShipSkinDefinition* GivableSkin(std::string_view id, std::string* refusal) {
  // The refusal text is written only when null is returned, so callers read it only then. An id
  // without a valid number, a missing design table and an unknown number all end in the same "not
  // found" answer.
  const auto number = AdminStaffRules::ShipSkinNumber(id);
  const ShipSkinDatabase* skins = ShipSkinDatabase::Instance();
  const ShipSkinDefinition* skin = nullptr;
  if (number && skins)
    for (const auto& s : skins->skins)
      if (s && s->skinId == *number) skin = s.get();
  if (!skin) {
    *refusal = util::Format(L("ADMIN_SKIN_NOT_FOUND", "'{0}' adında bir gemi tasarımı yok."), id);
    return nullptr;
  }
  // Elite designs are opened by the elite level, so staff may not hand them out. Both the online
  // grant and the offline queue go through this test.
  if (skin->skinCategory == ShipSkinCategory::Elite) {
    *refusal = util::Format(
        L("ADMIN_SKIN_ELITE", "'{0}' bir Elite tasarımı — elit seviyesiyle açılır, admin panelinden verilemez."),
        skin->skinName);
    return nullptr;
  }
  return skin;
}

}  // namespace

// --- currencies ---

void AdminSystem::CmdAdminGiveCurrencyBody(int32_t target, std::string currency, int64_t amount) {
  // Typed by staff: it is echoed in the reply and the audit, so it passes the text gate first.
  currency = PlayerTextGate::CleanLine(currency);
  // Opened before the guard so that a refused attempt still falls inside the audit frame. It has
  // to be a named variable: an unnamed result would be destroyed at the end of this statement
  // instead of at the end of the command.
  auto scope = StaffAudit("give_currency", target, fmt::format("{} {}", amount, currency), true);
  if (!StaffGuard("CmdAdminGiveCurrency", true) || target < 1 || amount < 1) return;
  // Taken out before the online check, because the NPC-damage total can be moved at once for
  // offline accounts too and so never needs the queue.
  if (AdminStaffRules::IsNpcDamageType(currency)) {
    ServerAdminMoveNpcDamage(target, amount);
    return;
  }
  // An offline target gets a queued grant. The type is checked now, while the staff member can
  // still be told about a typing mistake, and the cleaned form is what gets stored, not the text
  // as typed.
  if (!FindOnlinePlayerByAccountId(target)) {
    const std::string cleaned = AdminStaffRules::Clean(currency);
    if (!AdminStaffRules::IsOfflineCurrency(cleaned)) {
      Reply(kUnknownEconomy + currency);
      return;
    }
    ServerQueueOffline(target, "currency", cleaned, amount, N0(amount) + " " + AdminStaffRules::CurrencyLabel(cleaned));
    return;
  }
  ServerGiveCurrencyTo(target, currency, amount, [this](const std::string& t) { ReplyToAdmin(t); });
}

// The result tells the caller what to do next. RetryLater covers conditions that can pass: no
// active server, player not online, ranking data not loaded. Refused covers those that waiting
// does not change: bad arguments, a missing component, an unknown type.
GrantResult AdminSystem::ServerGiveCurrencyTo(int target, const std::string& currency, int64_t amount,
                                              const ReplyFn& reply) {
  ValueTransaction tx;  // the grant and its ledger together
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerGiveCurrencyTo")) return GrantResult::RetryLater;
  const Say say{reply};
  if (target < 1 || amount < 1) return GrantResult::Refused;
  PlayerShipProfileOnline* profile = FindOnlinePlayerByAccountId(target);
  if (!profile) {
    say(L(kNotOnlineKey, kNotOnline));
    return GrantResult::RetryLater;
  }
  const std::string name = profile->playerName.Value();
  engine::GameObject& g = profile->gameObject();
  const Currency kind = AdminStaffRules::CurrencyOf(AdminStaffRules::Clean(currency));
  auto* wallet = g.GetComponent<PlayerWalletOnline>();
  auto* stats = g.GetComponent<PlayerStatsOnline>();
  // Says the text and yields Refused in one expression, so each case below can leave with a single
  // return.
  auto missing = [&](const char* text) {
    say(text);
    return GrantResult::Refused;
  };
  // Must be called after the wallet change, since it both reports the gift and returns Applied.
  auto walletGiven = [&](const char* key, const char* fallback) {
    say(util::Format(L(key, fallback), name, N0(amount)));
    return GrantResult::Applied;
  };
  // The four wallet currencies take the full 64-bit amount, and so do battle points. XP, elite
  // points and quest XP go through To32 because their counters are fed 32-bit amounts.
  switch (kind) {
    case Currency::Gold:
      if (!wallet) return missing("Hedefte wallet yok.");
      wallet->ServerAddGold(amount, "ServerGiveCurrencyTo", __FILE__);
      return walletGiven("ADMIN_GOLD_GIVEN", "{0} oyuncusuna {1} Altın verildi.");
    case Currency::Pearl:
      if (!wallet) return missing("Hedefte wallet yok.");
      wallet->ServerAddPearl(amount, "ServerGiveCurrencyTo", __FILE__);
      return walletGiven("ADMIN_PEARL_GIVEN", "{0} oyuncusuna {1} İnci verildi.");
    case Currency::Coin:
      if (!wallet) return missing("Hedefte wallet yok.");
      wallet->ServerAddCoin(amount, "ServerGiveCurrencyTo", __FILE__);
      return walletGiven("ADMIN_COIN_GIVEN", "{0} oyuncusuna {1} Coin verildi.");
    case Currency::Crystal:
      if (!wallet) return missing("Hedefte wallet yok.");
      wallet->ServerAddCrystal(amount, "ServerGiveCurrencyTo", __FILE__);
      return walletGiven("ADMIN_CRYSTAL_GIVEN", "{0} oyuncusuna {1} Kristal verildi.");
    case Currency::Xp:
      if (!stats) return missing("Hedefte stats yok.");
      stats->ServerAddXp(To32(amount), false);
      say(util::Format("{0} oyuncusuna {1} XP verildi.", name, N0(amount)));
      return GrantResult::Applied;
    case Currency::Elite:
      if (!stats) return missing("Hedefte stats yok.");
      stats->ServerAddElitePoint(To32(amount), false);
      say(util::Format("{0} oyuncusuna {1} Elite Point verildi.", name, N0(amount)));
      return GrantResult::Applied;
    case Currency::QuestXp: {
      auto* level = g.GetComponent<PlayerLevelOnline>();
      if (!level) return missing("Hedefte level yok.");
      level->ServerAddQuestXp(To32(amount));
      say(util::Format("{0} oyuncusuna {1} Quest XP verildi.", name, N0(amount)));
      return GrantResult::Applied;
    }
    case Currency::BattlePoint: {
      // Two different failures: a missing ranking component is final, while one that has not
      // loaded yet asks for a later try.
      auto* ranking = g.GetComponent<PlayerRankingStatsOnline>();
      if (!ranking) return missing("Hedefte ranking bileşeni yok.");
      // The counters refuse a change before their load (the load would overwrite it).
      if (!ranking->rankingLoaded) {
        say("Oyuncunun sıralama verisi henüz yüklenmedi, birkaç saniye sonra tekrar dene.");
        return GrantResult::RetryLater;
      }
      ranking->ServerAdminAdjustBattlePoint(amount, "ServerGiveCurrencyTo", __FILE__);
      say(util::Format("{0} oyuncusuna {1} BP verildi.", name, N0(amount)));
      return GrantResult::Applied;
    }
    // Leaves the switch for the shared "unknown type" answer below, which echoes the text as it
    // was given.
    case Currency::None:
      break;
  }
  say(kUnknownEconomy + currency);
  return GrantResult::Refused;
}

// Works on online players only, NPC damage excepted; a taking is never queued for an absent
// account.
void AdminSystem::CmdAdminTakeCurrencyBody(int32_t target, std::string currency, int64_t amount) {
  currency = PlayerTextGate::CleanLine(currency);
  auto scope = StaffAudit("take_currency", target, fmt::format("{} {}", amount, currency), true);
  if (!StaffGuard("CmdAdminTakeCurrency", true) || target < 1 || amount < 1) return;
  // The amount is at least 1 here, so its negation cannot overflow.
  if (AdminStaffRules::IsNpcDamageType(currency)) {
    ServerAdminMoveNpcDamage(target, -amount);
    return;
  }
  PlayerShipProfileOnline* profile = FindOnlinePlayerByAccountId(target);
  if (!profile) {
    Reply(L(kNotOnlineKey, kNotOnline));
    return;
  }
  const std::string name = profile->playerName.Value();
  engine::GameObject& g = profile->gameObject();
  auto* wallet = g.GetComponent<PlayerWalletOnline>();
  auto* stats = g.GetComponent<PlayerStatsOnline>();
  // For the four wallet currencies, where the spend call answers yes or no. A shortfall is
  // reported with the amount asked for. XP, elite points and battle points below are instead taken
  // as far as they go.
  auto spend = [&](bool spent, const std::string& taken, const std::string& short_) {
    Reply(util::Format(spent ? taken : short_, name, N0(amount)));
  };
  switch (AdminStaffRules::CurrencyOf(AdminStaffRules::Clean(currency))) {
    case Currency::Gold:
      if (!wallet) return Reply("Hedefte wallet yok.");
      return spend(wallet->ServerSpendGold(amount, "CmdAdminTakeCurrency", __FILE__),
                   "{0} oyuncusundan {1} Altın alındı.", "{0} oyuncusunun yeterli Altını yok (istenen: {1}).");
    case Currency::Pearl:
      if (!wallet) return Reply("Hedefte wallet yok.");
      return spend(wallet->ServerSpendPearl(amount, "CmdAdminTakeCurrency", __FILE__),
                   "{0} oyuncusundan {1} İnci alındı.", "{0} oyuncusunun yeterli İncisi yok (istenen: {1}).");
    case Currency::Coin:
      if (!wallet) return Reply("Hedefte wallet yok.");
      return spend(wallet->ServerSpendCoin(amount, "CmdAdminTakeCurrency", __FILE__),
                   "{0} oyuncusundan {1} Coin alındı.", "{0} oyuncusunun yeterli Coin'i yok (istenen: {1}).");
    case Currency::Crystal:
      if (!wallet) return Reply("Hedefte wallet yok.");
      return spend(wallet->ServerSpendCrystal(amount, "CmdAdminTakeCurrency", __FILE__),
                   L("ADMIN_CRYSTAL_TAKEN", "{0} oyuncusundan {1} Kristal alındı."),
                   L("ADMIN_CRYSTAL_NOT_ENOUGH", "{0} oyuncusunun yeterli Kristali yok (istenen: {1})."));
    // XP is held in two counters, the total and the quest XP, and both must fall by the same
    // amount without going below zero. The removal is therefore capped by the smaller one: asking
    // for 1000 with a total of 800 and quest XP of 300 removes 300 and leaves 500 and 0.
    case Currency::Xp: {
      if (!stats) return Reply("Hedefte stats yok.");
      auto* level = g.GetComponent<PlayerLevelOnline>();
      int64_t removed = std::min(amount, stats->totalXp.Value());
      // A player without a level component is limited by the total alone.
      if (level) removed = std::min<int64_t>(removed, level->questXp.Value());
      if (removed < 1) return Reply(name + " oyuncusunun alınacak XP'si yok.");
      stats->ServerSetTotalXp(stats->totalXp.Value() - removed);
      if (level) level->ServerSetQuestXp(static_cast<int>(level->questXp.Value() - removed));
      return Reply(util::Format("{0} oyuncusundan {1} XP alındı. (Seviye düşürülmez.)", name, N0(removed)));
    }
    case Currency::Elite: {
      if (!stats) return Reply("Hedefte stats yok.");
      // Takes what is there at most: 500 asked from 300 points removes 300. The minimum is formed
      // in 64 bits first, so a huge request cannot wrap in the cast.
      const int removed = static_cast<int>(std::min<int64_t>(amount, stats->elitePoint.Value()));
      if (removed > 0) stats->ServerSetElitePoint(stats->elitePoint.Value() - removed);
      return Reply(util::Format("{0} oyuncusundan {1} Elite Point alındı.", name, N0(removed)));
    }
    case Currency::BattlePoint: {
      auto* ranking = g.GetComponent<PlayerRankingStatsOnline>();
      if (!ranking) return Reply("Hedefte ranking bileşeni yok.");
      // The adjustment returns the signed change it really made, so a result of -200 for a request
      // of -500 is reported as 200 taken.
      const int64_t removed = -ranking->ServerAdminAdjustBattlePoint(-amount, "CmdAdminTakeCurrency", __FILE__);
      if (removed < 1) return Reply(name + " oyuncusunun alınacak BP'si yok.");
      return Reply(util::Format("{0} oyuncusundan {1} BP alındı.", name, N0(removed)));
    }
    // Quest XP has no case of its own here, as it goes down together with XP above; asking for it
    // by name ends in the unknown-type answer, like a mistyped name.
    default:
      return Reply(kUnknownEconomy + currency);
  }
}

// The total can live in three places, tried in this order: the online player's ship, the ship kept
// in the world after its player left, and the save file. A ship in the world is preferred because
// its component holds the current value. The sign of the delta chooses between raising and
// lowering.
void AdminSystem::ServerAdminMoveNpcDamage(int account, int64_t delta) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminMoveNpcDamage")) return;
  PlayerRankingStatsOnline* ranking = nullptr;
  std::string name;
  if (auto* profile = FindOnlinePlayerByAccountId(account)) {
    ranking = profile->GetComponent<PlayerRankingStatsOnline>();
    name = profile->playerName.Value();
  } else if (auto* kept = PlayerOfflineKeeper::ServerFindOfflineShip(account)) {
    ranking = kept->GetComponent<PlayerRankingStatsOnline>();
    // A kept ship without a profile leaves the name empty; the account number stands in for it
    // further down.
    if (auto* p = kept->GetComponent<PlayerShipProfileOnline>()) name = p->playerName.Value();
  }
  int64_t applied = 0, total = 0;
  if (ranking) {
    // Before the load the counter does not hold the player's real total yet, so nothing is changed
    // and staff are asked to try again.
    if (!ranking->rankingLoaded) {
      Reply("Oyuncunun sıralama verisi henüz yüklenmedi, birkaç saniye sonra tekrar dene.");
      return;
    }
    applied = ranking->ServerAdminAdjustNpcDamage(delta);
    total = ranking->npcDamageTotal.Value();
  } else {
    // Stops a mistyped account number here, before anything could be written under it.
    if (!PlayerSaveUtility::SaveFileExists(account)) {
      Reply(fmt::format("Hesap bulunamadı: #{}", account));
      return;
    }
    const int64_t old = std::max<int64_t>(0, PlayerSaveUtility::LoadLong(account, "RankNpcDamage", 0));
    name = PlayerSaveUtility::LoadString(account, "PlayerName", "");
    // The saturating sum keeps a large gift from overflowing, and the floor keeps the total from
    // going negative: 300 with a delta of -500 becomes 0, and the applied change is -300, not
    // -500.
    total = std::max<int64_t>(0, AddSaturating(old, delta));
    if (total != old) {
      PlayerSaveUtility::SaveLong(account, "RankNpcDamage", total);
      PlayerSaveUtility::FlushNow(account);
      // The ranking is told separately, since no ship component exists that could pass the new
      // total on.
      if (auto* store = RankingManagerOnline::Instance()) store->ServerSetOfflineNpcDamage(account, total);
    }
    // Reading the account brought its save data into memory, so it is let go whether or not the
    // total changed. This has to stay after the flush, so that the new value is on disk first.
    PlayerSaveUtility::ReleaseFromMemory(account);
    applied = total - old;
  }
  if (name.empty()) name = fmt::format("#{}", account);
  // Zero means the total did not move, as when lowering one that is already 0.
  if (applied == 0) {
    Reply(name + " oyuncusunun düşürülecek NPC Damage değeri yok.");
    return;
  }
  // The sign picks the wording, so the number itself is printed without a minus.
  Reply(util::Format(applied < 0 ? "{0} oyuncusunun NPC Damage değeri {1} düşürüldü (yeni: {2})."
                                 : "{0} oyuncusunun NPC Damage değeri {1} artırıldı (yeni: {2}).",
                     name, N0(applied < 0 ? -applied : applied), N0(total)));
}

// --- the offline queue ---

std::string AdminSystem::OfflineName(int accountId) {
  // Copied into a local string first, so the name outlives the release on the next line.
  const std::string name = PlayerSaveUtility::LoadString(accountId, "PlayerName", "");
  // Reading the name may have loaded the save only for this call. It is released again unless the
  // account's ship is still in the world, where the data remains in use.
  if (!PlayerOfflineKeeper::ServerFindOfflineShip(accountId)) PlayerSaveUtility::ReleaseFromMemory(accountId);
  return name;
}

// Common end of the three offline give commands. The caller has already checked the kind and id
// and limited the amount; here the account is checked, the grant stored, the audit written and the
// staff member answered, in that order.
void AdminSystem::ServerQueueOffline(int account, std::string_view kind, std::string_view id, int64_t amount,
                                     std::string_view label) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerQueueOffline")) return;
  if (!PlayerSaveUtility::SaveFileExists(account)) {
    Reply(fmt::format("Hesap bulunamadı: #{}", account));
    return;
  }
  const std::string stored = OfflineName(account);
  // The reply falls back to "#" and the account number, while the audit entry below keeps the
  // stored name as it is, even when empty.
  const std::string name = stored.empty() ? fmt::format("#{}", account) : stored;
  // Looked up on the staff member's own object, not the target's: this name is recorded as the
  // giver.
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  const std::string actor = profile ? profile->playerName.Value() : std::string("admin");
  // Leaving here on failure means the audit entry below exists only for grants that were really
  // queued.
  if (!AdminPendingGrants::Add(account, kind, id, amount, actor)) {
    Reply("Kaydedilemedi, tekrar dene.");
    return;
  }
  // The strings go through JsonString because ids come from typed text and may hold characters
  // that JSON must escape. An item grant reads {"kind":"item","id":"x","amount":5}, with the
  // number unquoted.
  std::string data = "{\"kind\":" + ServerAuditLog::JsonString(kind) + ",\"id\":" + ServerAuditLog::JsonString(id) +
                     ",\"amount\":" + std::to_string(amount) + "}";
  ServerAuditLog::Log("admin.pending_grant", AuditSeverity::Notice, account, std::string_view(stored),
                      std::string_view("Çevrimdışı hediye bekliyor: " + std::string(label)),
                      std::string_view("staff:" + actor), std::string_view(data));
  // The waiting count is read after the add, so that it takes in the new grant.
  Reply(util::Format("{0} çevrimdışı — {1} oyuncu girince verilecek. (Bekleyen: {2})", name, label,
                     AdminPendingGrants::Count(account)));
}

// --- inventory ---

std::optional<std::string> AdminSystem::OfflineItemLabel(std::string_view id) {
  // Answers two questions at once: whether an id may be queued, and how to show it. No value means
  // it must not be queued. The order of pack, premium, design and then the item tables follows the
  // online grant, so an id is understood the same way now and at the login.
  if (id.empty()) return std::nullopt;
  if (auto* packs = StarterPackDatabase::Instance())
    if (const StarterPackDefinition* pack = packs->GetPack(id))
      return pack->displayName.empty() ? std::string(id) : pack->displayName;
  if (AdminStaffRules::GetPremiumDaysFromItemId(id) > 0) return std::string(id);
  if (id.starts_with(AdminStaffRules::ShipSkinPrefix)) {
    // Only the form of the number is checked here; whether the design exists and may be given is
    // decided by GivableSkin in the command.
    if (!AdminStaffRules::ShipSkinNumber(id)) return std::nullopt;
    return std::string(id);
  }
  engine::World* w = engine::World::Current();
  if (!w) return std::nullopt;
  const auto found = InventoryIdResolver::For(*w).Resolve(*w, id);
  // The resolver may answer with an entry whose id differs from the text. The later grant looks up
  // the stored id itself, so only an exact id is accepted for the queue.
  if (!found || found->id != id) return std::nullopt;
  return found->displayName.empty() ? found->id : found->displayName;
}

void AdminSystem::CmdAdminGiveInventoryBody(int32_t target, std::string itemId, int32_t amount) {
  itemId = PlayerTextGate::CleanLine(itemId);
  auto scope = StaffAudit("give_item", target, fmt::format("{} x{}", itemId, amount), true);
  // The amount has no upper check here; both paths below cap it at MaxGrantCount.
  if (!StaffGuard("CmdAdminGiveInventory", true) || target < 1 || amount < 1 || util::IsNullOrWhiteSpace(itemId))
    return;
  if (FindOnlinePlayerByAccountId(target)) {
    ServerGiveInventoryTo(target, itemId, amount, [this](const std::string& t) { ReplyToAdmin(t); });
    return;
  }
  // The same cleaning as in the online grant, so the stored id is the one that will be looked up
  // after the login.
  const std::string id = PlayerSaveUtility::CleanKey(itemId);
  const auto label = OfflineItemLabel(id);
  if (!label) {
    Reply(kNoSuchEntry + itemId);
    return;
  }
  // A design that can never be given is refused now, with the online path's texts, rather
  // than queued to fail at the login.
  if (id.starts_with(AdminStaffRules::ShipSkinPrefix)) {
    std::string refusal;
    if (!GivableSkin(id, &refusal)) {
      Reply(refusal);
      return;
    }
  }
  // Limited before queueing, so that the label, the audit entry and the stored amount all show the
  // number to be given.
  const int count = std::clamp(amount, 1, MaxGrantCount);
  ServerQueueOffline(target, "item", id, count, *label + " x" + N0(count));
}

// The id decides the kind of gift, tested in a fixed order: starter pack, premium days, ship
// design, then cannon, ammunition, sail, harpoon and item. The first match wins. Packs and designs
// are given once whatever the count; premium days multiply by it.
GrantResult AdminSystem::ServerGiveInventoryTo(int target, const std::string& itemId, int amount,
                                               const ReplyFn& reply) {
  ValueTransaction tx;  // the grant and its ledger together
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerGiveInventoryTo"))
    return GrantResult::RetryLater;
  const Say say{reply};
  if (target < 1 || amount < 1 || util::IsNullOrWhiteSpace(itemId)) return GrantResult::Refused;
  const std::string id = PlayerSaveUtility::CleanKey(itemId);
  const int count = std::min(amount, MaxGrantCount);
  PlayerShipProfileOnline* profile = FindOnlinePlayerByAccountId(target);
  if (!profile) {
    say(L(kNotOnlineKey, kNotOnline));
    return GrantResult::RetryLater;
  }
  const std::string name = profile->playerName.Value();
  engine::GameObject& g = profile->gameObject();

  if (auto* packs = StarterPackDatabase::Instance())
    if (const StarterPackDefinition* pack = packs->GetPack(id)) {
      auto* starter = g.GetComponent<PlayerStarterPackOnline>();
      if (!starter) {
        say("Hedefte PlayerStarterPackOnline yok.");
        return GrantResult::Refused;
      }
      // The pack component has no account id until its data is loaded. Redeeming has to wait for
      // that, so the answer is a retry and not a refusal.
      if (starter->GetAccountId() < 1) {
        say("Oyuncunun paket verisi henüz yüklenmedi, birkaç saniye sonra tekrar dene.");
        return GrantResult::RetryLater;
      }
      // A false result is reported as a pack the player already has. Trying again would not change
      // that, hence Refused.
      if (starter->ServerRedeemPack(pack)) {
        say(name + " oyuncusuna '" + pack->displayName + "' starter pack verildi.");
        return GrantResult::Applied;
      }
      say(name + " bu paketi ('" + pack->displayName + "') zaten almış, tekrar verilmedi.");
      return GrantResult::Refused;
    }

  if (const int perItem = AdminStaffRules::GetPremiumDaysFromItemId(id); perItem > 0) {
    auto* premium = g.GetComponent<PlayerPremiumOnline>();
    if (!premium) {
      say("Hedefte PlayerPremiumOnline yok.");
      return GrantResult::Refused;
    }
    // A 30-day item given 3 times makes 90 days. The product is formed in 64 bits and capped
    // before the cast, since two 32-bit factors can exceed the 32-bit range.
    const int days = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(count) * perItem, kMaxInt32));
    premium->AddPremiumDays(days);
    say(util::Format(L("ADMIN_PREMIUM_GIVEN", "{0} oyuncusuna {1} gün Premium verildi."), name, days));
    return GrantResult::Applied;
  }

  if (id.starts_with(AdminStaffRules::ShipSkinPrefix)) {
    auto* skins = g.GetComponent<PlayerShipSkinOnline>();
    std::string refusal;
    const ShipSkinDefinition* skin = skins ? GivableSkin(id, &refusal) : nullptr;
    if (!skins) refusal = util::Format(L("ADMIN_SKIN_NOT_FOUND", "'{0}' adında bir gemi tasarımı yok."), id);
    if (!skin) {
      say(refusal);
      return GrantResult::Refused;
    }
    // Checked before unlocking, so a design the player owns is reported as such and not as a new
    // gift.
    if (skins->HasSpecialSkin(skin->skinId)) {
      say(util::Format(L("ADMIN_SKIN_ALREADY_OWNED", "{0} oyuncusunda '{1}' tasarımı zaten var."), name,
                       skin->skinName));
      return GrantResult::Refused;
    }
    skins->ServerUnlockSpecialSkin(skin->skinId);
    // Flushed right after the unlock, before the gift is reported as given.
    PlayerSaveUtility::Flush(target);
    say(util::Format(L("ADMIN_SKIN_GIVEN", "{0} oyuncusuna '{1}' gemi tasarımı verildi."), name, skin->skinName));
    return GrantResult::Applied;
  }

  // An id its table knows that the inventory still refuses: not loaded yet, or full for now.
  auto given = [&](bool ok, const std::string& text, bool known = true) {
    // The flag defaults to true because the four table branches below have already found the id in
    // their table. Only the item branch at the end passes its own answer.
    if (!ok && known) {
      say("Oyuncunun envanteri henüz yüklenmedi ya da dolu, daha sonra tekrar dene.");
      return GrantResult::RetryLater;
    }
    // Unknown id and failed add together are final: the typed text is shown back, not the cleaned
    // id, so staff see what they entered.
    if (!ok) {
      say(kNoSuchEntry + itemId);
      return GrantResult::Refused;
    }
    say(util::Format(text, name, id, count));
    return GrantResult::Applied;
  };
  // Each of these blocks needs both the id in the table and the inventory on the player. If the
  // inventory is missing the block does not return, and the id falls through to the following
  // tables and at last to the item inventory.
  if (const CannonDatabase* t = CannonDatabase::Instance(); t && t->GetCannon(id))
    if (auto* cannons = g.GetComponent<PlayerCannonInventoryOnline>())
      return given(cannons->ServerAddCannonToDepot(id, count, "ServerGiveInventoryTo", __FILE__),
                   "{0} oyuncusuna {1} x{2} top verildi.");
  if (const AmmoDatabase* t = AmmoDatabase::Instance(); t && t->GetAmmo(id))
    if (auto* ammo = g.GetComponent<PlayerAmmoInventoryOnline>())
      return given(ammo->ServerAddAmmo(id, count, "ServerGiveInventoryTo", __FILE__),
                   "{0} oyuncusuna {1} x{2} cephane verildi.");
  // Sails are held by the ship inventory, not by an inventory of their own.
  if (const SailDatabase* t = SailDatabase::Instance(); t && t->GetSail(id))
    if (auto* sails = g.GetComponent<PlayerShipInventoryOnline>())
      return given(sails->ServerAddSail(id, count, "ServerGiveInventoryTo", __FILE__),
                   "{0} oyuncusuna {1} x{2} yelken verildi.");
  if (const HarpoonDatabase* t = HarpoonDatabase::Instance(); t && t->Get(id))
    if (auto* harpoons = g.GetComponent<PlayerHarpoonOnline>())
      return given(harpoons->ServerAddHarpoon(id, count, "ServerGiveInventoryTo", __FILE__),
                   L("ADMIN_HARPOON_GIVEN", "{0} oyuncusuna {1} x{2} zıpkın verildi."));
  auto* items = g.GetComponent<PlayerItemInventoryOnline>();
  if (!items) {
    say("Hedefte uygun envanter yok.");
    return GrantResult::Refused;
  }
  const ItemDatabase* itemTable = ItemDatabase::Instance();
  // Tells a temporary refusal from a final one. A disabled item counts as unknown, so if the
  // inventory turns it down the answer is "no such entry" and not an endless "try again later".
  const bool knownItem = itemTable && itemTable->GetItem(id) && !ItemDatabase::IsDisabled(id);
  return given(items->ServerAddItem(id, count, "ServerGiveInventoryTo", __FILE__),
               "{0} oyuncusuna {1} x{2} item verildi.", knownItem);
}

void AdminSystem::CmdAdminTakeInventoryBody(int32_t target, std::string itemId, int32_t amount) {
  itemId = PlayerTextGate::CleanLine(itemId);
  auto scope = StaffAudit("take_item", target, fmt::format("{} x{}", itemId, amount), true);
  if (!StaffGuard("CmdAdminTakeInventory", true) || target < 1) return;
  if (amount < 1 || util::IsNullOrWhiteSpace(itemId)) return;
  // Taking has its own limit, separate from MaxGrantCount.
  const int count = std::min(amount, MaxTakeCount);
  PlayerShipProfileOnline* profile = FindOnlinePlayerByAccountId(target);
  if (!profile) {
    Reply(L(kNotOnlineKey, kNotOnline));
    return;
  }
  // Unlike the giving side, the id found here may differ from the typed text. Everything below
  // therefore uses the found id, and the label shows name, id and kind so that staff can see what
  // was matched.
  const auto found = InventoryIdResolver::For(world()).Resolve(world(), itemId);
  if (!found) {
    Reply("'" + itemId + "' adında bir eşya / top / gülle / yelken / zıpkın bulunamadı.");
    return;
  }
  const std::string label = (found->displayName.empty() ? found->id : found->displayName) + " (" + found->id + ", " +
                            InventoryIdResolver::KindName(found->kind) + ")";
  engine::GameObject& g = profile->gameObject();
  // Refers into the resolver's result, which stays alive to the end of the command.
  const std::string& id = found->id;
  // Filled by the lambda below and read after the switch. What was removed is measured as the
  // difference of the two counts, not taken from the remove call.
  int64_t before = 0, after = 0;
  // Counts, takes and counts again on the inventory that holds the kind.
  const auto take = [&](auto* inventory, auto countOf, auto remove) {
    // A missing inventory leaves both counts at 0, which ends in the "nothing removed" reply.
    if (!inventory) return;
    before = countOf(*inventory);
    if (before > 0) remove(*inventory);
    after = countOf(*inventory);
  };
  constexpr const char* kCaller = "CmdAdminTakeInventory";
  switch (found->kind) {
    case InventoryKind::Cannon:
      take(g.GetComponent<PlayerCannonInventoryOnline>(), [&](auto& c) { return c.depotCannons.CountOf(id); },
           [&](auto& c) { c.ServerRemoveCannonFromDepot(id, count, kCaller, __FILE__); });
      break;
    case InventoryKind::Ammo:
      take(g.GetComponent<PlayerAmmoInventoryOnline>(), [&](auto& a) { return a.GetAmmoAmount(id); },
           [&](auto& a) { a.ServerRemoveAmmo(id, count, kCaller, __FILE__); });
      break;
    case InventoryKind::Sail:
      take(g.GetComponent<PlayerShipInventoryOnline>(), [&](auto& s) { return s.depotSails.CountOf(id); },
           [&](auto& s) { s.ServerRemoveSail(id, count, kCaller, __FILE__); });
      break;
    case InventoryKind::Harpoon:
      take(g.GetComponent<PlayerHarpoonOnline>(), [&](auto& h) { return h.GetCount(id); },
           [&](auto& h) { h.ServerRemoveHarpoon(id, count, kCaller, __FILE__); });
      break;
    case InventoryKind::Item:
      take(g.GetComponent<PlayerItemInventoryOnline>(), [&](auto& i) { return i.GetItemAmount(id); }, [&](auto& i) {
        // Asks for no more than the player holds: with 3 held and 10 requested it consumes 3. The
        // count is already set at this point because the lambda takes it before calling the
        // removal, so that order must stay.
        i.ServerConsumeItem(id, static_cast<int32_t>(std::min<int64_t>(before, count)), kCaller, __FILE__);
      });
      break;
    case InventoryKind::None:
      break;
  }
  const std::string name = profile->playerName.Value();
  // Saves the session only when something really went, and before the reply reports it.
  if (after < before) {
    if (auto* session = g.GetComponent<PlayerSessionSaveOnline>()) session->ServerSaveNow();
    Reply(util::Format("{0} oyuncusundan {1} x{2} silindi. Kalan: {3}.", name, label, N0(before - after), N0(after)));
    return;
  }
  Reply(name + " oyuncusunda " + label + " yok — hiçbir şey silinmedi.");
}

// --- buffs ---

void AdminSystem::CmdAdminApplyBuffBody(int32_t target, std::string buffId, int32_t days) {
  buffId = PlayerTextGate::CleanLine(buffId);
  auto scope = StaffAudit("apply_buff", target, fmt::format("{} {}d", buffId, days), true);
  // The days are not tested here: both paths raise zero or negative values to 1 and cap large ones
  // at MaxBuffDays.
  if (!StaffGuard("CmdAdminApplyBuff", true) || target < 1 || util::IsNullOrWhiteSpace(buffId)) return;
  if (FindOnlinePlayerByAccountId(target)) {
    ServerApplyBuffTo(target, buffId, days, [this](const std::string& t) { ReplyToAdmin(t); });
    return;
  }
  const std::string id = AdminStaffRules::NormalizeBuffId(buffId);
  // Checked before queueing so that an unknown buff is reported to staff now and not found out at
  // the player's login.
  if (!AdminStaffRules::IsOfflineBuff(id)) {
    Reply("Bilinmeyen buff: " + buffId);
    return;
  }
  // Clamped here as well, so the label and the stored amount show the same length.
  const int applied = std::clamp(days, 1, MaxBuffDays);
  ServerQueueOffline(target, "buff", id, applied, AdminStaffRules::BuffLabel(id) + " " + std::to_string(applied) + " gün");
}

// The id chooses the branch. Timed buffs report success through "done"; map and winter buffs
// answer their own failures on the spot, as those can be final. On success the reply shows the
// days after all limits.
GrantResult AdminSystem::ServerApplyBuffTo(int target, const std::string& buffId, int days, const ReplyFn& reply) {
  ValueTransaction tx;  // the grant and its ledger together
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerApplyBuffTo")) return GrantResult::RetryLater;
  const Say say{reply};
  if (target < 1 || util::IsNullOrWhiteSpace(buffId)) return GrantResult::Refused;
  PlayerShipProfileOnline* profile = FindOnlinePlayerByAccountId(target);
  if (!profile) {
    say(L(kNotOnlineKey, kNotOnline));
    return GrantResult::RetryLater;
  }
  auto* buffs = profile->GetComponent<PlayerTimedBuffOnline>();
  if (!buffs) {
    say("Hedefte PlayerTimedBuffOnline yok.");
    return GrantResult::Refused;
  }
  const std::string id = AdminStaffRules::NormalizeBuffId(buffId);
  // Has to come before the branches, which use the value for day stacking and for the conversion
  // to minutes.
  days = std::clamp(days, 1, MaxBuffDays);
  // The timed buffs refuse only while the account id is not known yet.
  auto timed = [&](bool ok) {
    // Passes the result through, so a failure both tells staff and leaves "done" false, which
    // becomes RetryLater at the end.
    if (!ok) say("Oyuncunun buff verisi henüz yüklenmedi, birkaç saniye sonra tekrar dene.");
    return ok;
  };
  bool done = false;
  // Several buffs accept two spellings of their id; both lead to the same call.
  if (id == "repairman" || id == "repairman_john") {
    done = timed(buffs->ServerAddRepairmanJohnDays(days));
  } else if (id == "fuse_boy" || id == "fuseboy") {
    done = timed(buffs->ServerAddFuseBoyDays(days));
  } else if (id == "gun_loader" || id == "gunloader") {
    done = timed(buffs->ServerAddGunLoaderDays(days));
  } else if (id == "crystal" || id == "crystal_blessing") {
    done = timed(buffs->ServerAddCrystalBlessingDays(days));
  } else if (id == "mojo_deck" || id == "mojodeck") {
    done = timed(buffs->ServerAddMojoDeckDays(days));
  } else if (id == "gunner_support" || id == "gunner") {
    // An unlock without a length, so the days are not passed on.
    done = timed(buffs->ServerUnlockGunnerSupport());
  } else if (id == "xp_boost" || id == "elite_boost") {
    // These two boosts are counted in minutes: 7 days become 10,080. The first argument picks the
    // elite boost over the XP boost.
    done = timed(buffs->ServerAddGainBoostMinutes(id == "elite_boost", days * 1440));
  } else if (id.starts_with("map_")) {
    auto* maps = profile->GetComponent<PlayerBonusMapOnline>();
    if (!maps || !GrantMapBuff(*maps, id, days)) {
      say(kMapBuffRefused);
      // Same text for both causes, but a different result: map data that has not loaded yet can be
      // tried again, whereas a missing component or a map without such a reward is final.
      return maps && !maps->loaded ? GrantResult::RetryLater : GrantResult::Refused;
    }
    done = true;
  } else {
    // The position in WinterBuffIds is cast to the enum below, so the list and the enum must keep
    // the same order. An id not found there has matched nothing at all and is unknown.
    int winter = -1;
    for (int i = 0; i < WinterBuffCount; ++i)
      if (id == WinterBuffIds[i]) winter = i;
    if (winter < 0) {
      say("Bilinmeyen buff: " + buffId);
      return GrantResult::Refused;
    }
    const auto buff = static_cast<WinterBuff>(winter);
    // The number of days that can still be added. With 4 left and 7 asked for, 4 are given; with
    // none left the add is not even tried.
    const int buyable = buffs->WinterBuffBuyableDays(buff);
    if (buyable < 1 || !buffs->ServerAddWinterBuffDays(buff, std::min(days, buyable))) {
      say(util::Format("Bu buff en fazla {0} gün olabilir; oyuncuda zaten dolu.", MaxStackDays));
      return GrantResult::Refused;
    }
    // Set to the days really added, so the reply does not promise more.
    days = std::min(days, buyable);
    done = true;
  }
  // Only a timed buff can arrive here without success, and its message has already been sent.
  if (!done) return GrantResult::RetryLater;
  say(util::Format(L("ADMIN_BUFF_APPLIED", "{0} oyuncusuna {1} {2} gün uygulandı."), profile->playerName.Value(),
                   buffId, days));
  return GrantResult::Applied;
}

void AdminSystem::CmdAdminClearBuffsBody(int32_t target) {
  auto scope = StaffAudit("clear_buffs", target, "", true);
  if (!StaffGuard("CmdAdminClearBuffs", true)) return;
  // An account number that matches nobody online, 0 included, ends in the "not found" reply, so no
  // separate range check is made.
  PlayerShipProfileOnline* profile = FindOnlinePlayerByAccountId(target);
  if (!profile) {
    Reply(L("ADMIN_PLAYER_NOT_FOUND", "Oyuncu bulunamadı."));
    return;
  }
  auto* buffs = profile->GetComponent<PlayerTimedBuffOnline>();
  if (!buffs) {
    Reply("Hedefte buff sistemi yok.");
    return;
  }
  buffs->ServerClearAllBuffs();
  if (auto* maps = profile->GetComponent<PlayerBonusMapOnline>()) maps->ServerAdminClearMapBuffs();
  // Must follow both clears: the timed and the map buffs live in separate components, and
  // recalculating earlier would still count those not yet removed.
  buffs->ServerRefreshAllBonuses();
  Reply(util::Format(L("ADMIN_BUFFS_CLEARED", "{0} buffları temizlendi."), profile->playerName.Value()));
}

}  // namespace tdw
