/*
 * Carries out an operator's actions on an account or on the server and answers each with a Result
 * holding a Turkish and an English text. An action checks its input, finds its target, makes the
 * change, writes an audit entry and returns Ok; a refusal returns through Fail before the audit,
 * so the audit holds only actions that went through. Opposite actions share one worker with a
 * flag, such as MoveCurrency, MoveItem, Punish and Lift. Most tools need the player online, while
 * battle points and items also reach a ship kept after a disconnect and, within limits, the save
 * file.
 */
#include "game/admin_console/AdminConsoleActions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/InventoryIdResolver.h"
#include "game/admin_console/AdminConsoleOps.h"
#include "game/admin_console/ModerationManager.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/PlayerTextGate.h"
#include "game/common/Saturating.h"
#include "game/common/ServerAuditLog.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "game/ranking/ServerRestartManager.h"
#include "net/NetworkConnection.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw::AdminConsoleOps {

namespace {

constexpr const char* kSource = "admin_console";

// The JSON texts below put no quotes of their own around this result, so it has to be a complete
// JSON string, quotes and escapes included. N is its counterpart for bare numbers.
std::string Q(std::string_view s) { return ServerAuditLog::JsonString(s); }
std::string N(int64_t v) { return util::ToText(v); }

Result InvalidAccount() { return Fail("Geçersiz hesap id.", "Invalid account id."); }
Result NotOnline() {
  return Fail("Oyuncu çevrimiçi değil. Bu işlem sadece çevrimiçi oyuncuya uygulanır.",
              "Player is not online. This action only applies to online players.");
}
Result NoStats() { return Fail("Oyuncuda stat bileşeni yok.", "Player has no stats component."); }
Result NoLevel() { return Fail("Oyuncuda seviye bileşeni yok.", "Player has no level component."); }
Result NoBuffs() { return Fail("Oyuncuda buff bileşeni yok.", "Player has no buff component."); }
Result NoRegister() { return Fail("Moderasyon sistemi hazır değil.", "Moderation system is not ready."); }
Result NoRestartManager() { return Fail("Sahnede ServerRestartManager yok.", "No ServerRestartManager in the scene."); }

// What an operator typed, as the texts and the audit echo it.
std::string Typed(std::string_view text) { return PlayerTextGate::CleanLine(text); }

// `data` is taken by value, so its text stays alive until the log call returns. Leave it out when
// the message already says everything.
void Audit(std::string_view kind, AuditSeverity severity, int accountId, std::string_view name,
           std::string_view message, std::string_view actor, std::optional<std::string> data = std::nullopt) {
  ServerAuditLog::Log(kind, severity, accountId, name, message, actor,
                      data ? ServerAuditLog::OptText(*data) : std::nullopt);
}

// Seconds on the world's UTC clock, or 0 when no world is current.
int64_t NowUnix() {
  engine::World* w = engine::World::Current();
  return w ? w->utc().UnixSeconds() : 0;
}

// Gives texts something to show for a nameless account: account 42 becomes "#42".
std::string NameOr(std::string name, int accountId) { return name.empty() ? "#" + std::to_string(accountId) : name; }

// The ship the account left in the world after a disconnect, with its profile's name.
engine::GameObject* KeptShip(int accountId, std::string& name) {
  // `name` is left untouched when no ship was kept or the ship has no profile, so callers still
  // pass it through NameOr. The returned object belongs to the world.
  auto* kept = PlayerOfflineKeeper::ServerFindOfflineShip(accountId);
  if (!kept) return nullptr;
  if (auto* p = kept->GetComponent<PlayerShipProfileOnline>()) name = p->playerName.Value();
  return &kept->gameObject();
}

// These labels go into the audit data as "kind", so renaming one changes what readers of the audit
// find. The switch has no default, which lets a compiler warn when a new kind is not handled.
const char* KindLabel(InventoryKind kind) {
  switch (kind) {
    case InventoryKind::Cannon: return "Cannon";
    case InventoryKind::Ammo: return "Ammo";
    case InventoryKind::Sail: return "Sail";
    case InventoryKind::Harpoon: return "Harpoon";
    case InventoryKind::Item: return "Item";
    case InventoryKind::None: break;
  }
  return "None";
}

// Shared by Ban and Mute, and works for offline accounts too, since only the final disconnect
// needs a connection. The punishment is recorded twice: as a duration in the moderation manager
// and as an end time in the account's save.
Result Punish(int accountId, int32_t minutes, std::string_view reason, std::string_view actor, bool ban) {
  if (accountId < 1) return InvalidAccount();
  if (minutes < 1 || minutes > MaxPunishMinutes)
    return Fail("Süre 1 ile " + std::to_string(MaxPunishMinutes) + " dakika arasında olmalı.",
                "Duration must be between 1 and " + std::to_string(MaxPunishMinutes) + " minutes.");
  ModerationManager* moderation = ModerationManager::Ensure();
  if (!moderation) return NoRegister();
  // The saved reason may be 200 characters long, while the audit line further down gets its own
  // cut of 120.
  const std::string why = Trim(reason, 200);
  // The minutes are widened before the multiplication, because a 32-bit product would overflow
  // above 35,791,394 minutes.
  const std::chrono::seconds duration(static_cast<int64_t>(minutes) * 60);
  if (ban)
    moderation->Ban(accountId, duration, why, actor);
  else
    moderation->Mute(accountId, duration, why, actor);
  // The saved keys are what the login and the chat enforce, also after a restart.
  const int64_t until = NowUnix() + duration.count();
  // Lift clears these same six keys. A key renamed or added here has to be changed there as well,
  // or a lifted punishment leaves part of itself behind.
  PlayerSaveUtility::SaveLong(accountId, ban ? "StaffBanUntil" : "StaffMuteUntil", until);
  PlayerSaveUtility::SaveString(accountId, ban ? "StaffBanReason" : "StaffMuteReason", why);
  PlayerSaveUtility::SaveString(accountId, ban ? "StaffBannedBy" : "StaffMutedBy", actor);
  PlayerSaveUtility::Flush(accountId);
  const std::string shown = Trim(reason, 120);
  if (ban) {
    Audit("admin.ban", AuditSeverity::Alert, accountId, "", std::to_string(minutes) + " dk yasaklandı: " + shown, actor);
    // Comes after the keys are set, so the ban is already recorded when the dropped player tries
    // to log in again. A muted player stays connected.
    if (net::NetworkConnection* conn = FindConn(accountId)) conn->Disconnect();
    return Ok("Hesap " + std::to_string(accountId) + ", " + std::to_string(minutes) + " dakika yasaklandı.",
              "Account " + std::to_string(accountId) + " banned for " + std::to_string(minutes) + " minutes.");
  }
  Audit("admin.mute", AuditSeverity::Notice, accountId, "", std::to_string(minutes) + " dk susturuldu: " + shown, actor);
  return Ok("Hesap " + std::to_string(accountId) + ", " + std::to_string(minutes) + " dakika susturuldu.",
            "Account " + std::to_string(accountId) + " muted for " + std::to_string(minutes) + " minutes.");
}

// Undoes Punish for either kind. It does not ask whether a punishment was in force, so lifting one
// that is absent also succeeds and is audited.
Result Lift(int accountId, std::string_view actor, bool ban) {
  if (accountId < 1) return InvalidAccount();
  ModerationManager* moderation = ModerationManager::Ensure();
  if (!moderation) return NoRegister();
  if (ban)
    moderation->UnBan(accountId);
  else
    moderation->UnMute(accountId);
  // An end time of 0 lies in the past for any real clock, which ends the punishment; the reason
  // and the staff name are emptied along with it.
  PlayerSaveUtility::SaveLong(accountId, ban ? "StaffBanUntil" : "StaffMuteUntil", 0);
  PlayerSaveUtility::SaveString(accountId, ban ? "StaffBanReason" : "StaffMuteReason", "");
  PlayerSaveUtility::SaveString(accountId, ban ? "StaffBannedBy" : "StaffMutedBy", "");
  PlayerSaveUtility::Flush(accountId);
  const std::string id = std::to_string(accountId);
  if (ban) {
    Audit("admin.unban", AuditSeverity::Notice, accountId, "", "Yasak kaldırıldı.", actor);
    return Ok("Hesap " + id + " yasağı kaldırıldı.", "Account " + id + " unbanned.");
  }
  Audit("admin.unmute", AuditSeverity::Notice, accountId, "", "Susturma kaldırıldı.", actor);
  return Ok("Hesap " + id + " susturması kaldırıldı.", "Account " + id + " unmuted.");
}

}  // namespace

// The Turkish text comes first and the English one second. Both are plain strings, so the compiler
// does not notice when they are swapped.
Result Ok(std::string message, std::string messageEn) { return {true, std::move(message), std::move(messageEn)}; }
Result Fail(std::string message, std::string messageEn) { return {false, std::move(message), std::move(messageEn)}; }

// Line breaks become spaces before the cleaning step, so "spam\nagain" keeps its two words apart.
// The cut comes last and counts UTF-16 units, so `max` applies to the cleaned text and not to what
// was typed.
std::string Trim(std::string_view text, size_t max) {
  if (text.empty()) return {};
  std::string s(text);
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return util::TruncateUtf16(util::Trim(PlayerTextGate::CleanLine(s)), max);
}

// Maps the accepted spellings to one unit name, ignoring case and outer blanks: " Altin " becomes
// "gold". An empty result means unknown. The code below compares against these exact names, so a
// new unit needs a branch in MoveCurrency as well.
std::string CleanCurrency(std::string_view code) {
  const std::string c = util::ToLowerInvariant(util::Trim(code));
  if (c == "gold" || c == "altin" || c == "altın") return "gold";
  if (c == "pearl" || c == "inci") return "pearl";
  if (c == "coin" || c == "coins") return "coin";
  if (c == "crystal" || c == "kristal") return "crystal";
  if (c == "xp" || c == "exp") return "xp";
  if (c == "questxp" || c == "quest_xp") return "questxp";
  if (c == "elite" || c == "elitepoint" || c == "ep") return "elite";
  if (c == "bp" || c == "battle_point" || c == "battlepoint") return "bp";
  return {};
}

// Expects a name already passed through CleanCurrency; an alias such as "inci" is not recognised
// here.
bool IsWalletCurrency(std::string_view unit) {
  return unit == "gold" || unit == "pearl" || unit == "coin" || unit == "crystal";
}

// --- currencies ---

Result GiveCurrency(int accountId, std::string_view currency, int64_t amount, std::string_view actor) {
  return MoveCurrency(accountId, currency, amount, actor, true);
}
Result TakeCurrency(int accountId, std::string_view currency, int64_t amount, std::string_view actor) {
  return MoveCurrency(accountId, currency, amount, actor, false);
}

// Checks the request once for both directions and then branches by unit. Wallet units are taken in
// full or not at all, whereas elite points and experience are taken as far as they go, so `moved`
// can end up below `amount`.
Result MoveCurrency(int accountId, std::string_view currency, int64_t amount, std::string_view actor, bool give) {
  if (accountId < 1) return InvalidAccount();
  if (amount < 1) return Fail("Miktar 0'dan büyük olmalı.", "Amount must be greater than 0.");
  // Applies to taking as well as giving. The casts to int further down have no range check of
  // their own, so this limit has to stay within what an int can hold.
  if (amount > MaxCurrencyPerAction) {
    const std::string cap = util::ToText(MaxCurrencyPerAction, "N0");
    return Fail("Tek işlemde en fazla " + cap + " verilebilir.", "At most " + cap + " per action.");
  }
  const std::string unit = CleanCurrency(currency);
  if (unit.empty()) {
    const std::string typed = Typed(currency);
    return Fail("Bilinmeyen para birimi: " + typed, "Unknown currency: " + typed);
  }
  // Battle points leave here, before the online check, because they can also be changed for an
  // offline account.
  if (unit == "bp") return MoveBattlePoint(accountId, amount, actor, give);
  PlayerShipProfileOnline* profile = FindOnline(accountId);
  if (!profile)
    return Fail("Oyuncu çevrimiçi değil. Para işlemleri sadece çevrimiçi oyuncuya uygulanır.",
                "Player is not online. Currency actions only apply to online players.");

  const std::string name = profile->playerName.Value();
  engine::GameObject& g = profile->gameObject();
  int64_t moved = amount;
  {
    // The scope needs its name: an unnamed temporary would end on this line, before the wallet and
    // stat calls it is meant to cover. The inner block ends it before the audit entry is written.
    auto scope = ActivityLog::Context(kSource, std::nullopt, actor);
    auto* wallet = g.GetComponent<PlayerWalletOnline>();
    auto* stats = g.GetComponent<PlayerStatsOnline>();
    auto* level = g.GetComponent<PlayerLevelOnline>();
    if (IsWalletCurrency(unit)) {
      if (!wallet) return Fail("Oyuncuda cüzdan bileşeni yok.", "Player has no wallet component.");
      if (give) {
        if (unit == "gold") wallet->ServerAddGold(amount, "MoveCurrency", __FILE__);
        if (unit == "pearl") wallet->ServerAddPearl(amount, "MoveCurrency", __FILE__);
        if (unit == "coin") wallet->ServerAddCoin(amount, "MoveCurrency", __FILE__);
        if (unit == "crystal") wallet->ServerAddCrystal(amount, "MoveCurrency", __FILE__);
      } else {
        // The last branch can assume crystal because IsWalletCurrency lets only four units in. A
        // fifth wallet unit added there would be spent as crystal until it gets a branch here.
        const bool spent = unit == "gold"    ? wallet->ServerSpendGold(amount, "MoveCurrency", __FILE__)
                           : unit == "pearl" ? wallet->ServerSpendPearl(amount, "MoveCurrency", __FILE__)
                           : unit == "coin"  ? wallet->ServerSpendCoin(amount, "MoveCurrency", __FILE__)
                                             : wallet->ServerSpendCrystal(amount, "MoveCurrency", __FILE__);
        if (!spent)
          return Fail("Oyuncunun bakiyesi yetersiz, hiçbir şey alınmadı.",
                      "Player has insufficient balance, nothing was taken.");
      }
    } else if (unit == "elite") {
      if (!stats) return NoStats();
      if (give) {
        stats->ServerAddElitePoint(static_cast<int>(amount), false);
      } else {
        // Takes what is there when less is held than asked: with 30 points held and 50 asked,
        // `moved` is 30 and the total becomes 0. Only a total below 1 is refused.
        const int held = stats->elitePoint.Value();
        if (held < 1) return Fail("Oyuncunun elit puanı yok.", "Player has no elite points.");
        moved = std::min<int64_t>(amount, held);
        stats->ServerSetElitePoint(static_cast<int>(held - moved));
      }
    } else if (give && unit == "xp") {
      if (!stats) return NoStats();
      stats->ServerAddXp(static_cast<int>(amount), false);
    } else if (give) {  // questxp
      if (!level) return NoLevel();
      level->ServerAddQuestXp(static_cast<int>(amount));
    } else {
      // Either experience comes off both totals alike.
      if (!stats || !level) return Fail("Oyuncuda stat/seviye bileşeni yok.", "Player has no stats or level component.");
      // The smallest of the three values keeps both totals from going below zero. Asking for 500
      // with 300 total and 120 quest experience moves 120 and leaves 180 and 0. The cast gives
      // std::min one common type.
      moved = std::min({amount, stats->totalXp.Value(), static_cast<int64_t>(level->questXp.Value())});
      if (moved < 1) return Fail("Oyuncunun alınacak XP'si yok.", "Player has no XP to take.");
      stats->ServerSetTotalXp(stats->totalXp.Value() - moved);
      level->ServerSetQuestXp(static_cast<int>(level->questXp.Value() - moved));
    }
  }
  const char* verb = give ? "verildi" : "alındı";
  // Reports `moved`, the amount that really changed hands, and not the amount asked for. The
  // direction is a field of its own, so the number stays positive.
  std::string data = R"({"currency":)" + Q(unit) + R"(,"amount":)" + N(moved) + R"(,"direction":)" +
                     Q(give ? "give" : "take") + "}";
  Audit("admin.currency", AuditSeverity::Notice, accountId, name, util::Format("{0} {1:N0} {2}", verb, moved, unit),
        actor, std::move(data));
  return Ok(util::Format("{0} oyuncusuna {1:N0} {2} {3}.", name, moved, unit, verb),
            util::Format("{0} {1:N0} {2} {3} {4}.", give ? "Gave" : "Took", moved, unit, give ? "to" : "from", name));
}

// Relies on MoveCurrency for the checks on account id and amount and does not repeat them. It
// looks for live counters on the online ship, then on a kept ship, and turns to the save file when
// it has found none.
Result MoveBattlePoint(int accountId, int64_t amount, std::string_view actor, bool give) {
  PlayerRankingStatsOnline* counters = nullptr;
  std::string name;
  bool online = false;
  if (auto* profile = FindOnline(accountId)) {
    counters = profile->GetComponent<PlayerRankingStatsOnline>();
    name = profile->playerName.Value();
    online = true;
  } else if (engine::GameObject* kept = KeptShip(accountId, name)) {
    counters = kept->GetComponent<PlayerRankingStatsOnline>();
  }
  int64_t change = 0, total = 0;
  {
    auto scope = ActivityLog::Context(kSource, std::nullopt, actor);
    if (counters) {
      // Before the ranking has loaded, the live counter does not yet stand for the account's BP,
      // so the request is refused instead of being applied to it.
      if (!counters->rankingLoaded)
        return Fail("Oyuncunun BP'si henüz yüklenmedi, birkaç saniye sonra tekrar dene.",
                    "The player's BP has not loaded yet, try again in a few seconds.");
      // The signed return value is used as the change really made. It may differ from the request,
      // so the zero check and the texts below go by it.
      change = counters->ServerAdminAdjustBattlePoint(give ? amount : -amount, "MoveBattlePoint", __FILE__);
      total = counters->battlePoint.Value();
    } else {
      if (!PlayerSaveUtility::SaveFileExists(accountId)) return Fail("Hesap bulunamadı.", "Account not found.");
      const int64_t old = PlayerSaveUtility::LoadLong(accountId, "RankBattle", 0);
      name = PlayerSaveUtility::LoadString(accountId, "PlayerName", "");
      // Giving stops at the top of the number range and taking stops at 0. With 40 BP saved,
      // taking 100 leaves 0 and makes the change -40.
      total = give ? AddSaturating(old, amount) : std::max<int64_t>(0, old - amount);
      if (total != old) {
        PlayerSaveUtility::SaveLong(accountId, "RankBattle", total);
        // Written out before the account is released from memory further down. The ranking is told
        // separately, because no live counters exist here that could pass on the new total.
        PlayerSaveUtility::FlushNow(accountId);
        if (auto* store = RankingManagerOnline::Instance()) store->ServerSetOfflineBattlePoint(accountId, total);
        ActivityLog::Money(nullptr, accountId, "bp", total - old, total, "MoveBattlePoint", __FILE__, name);
      }
      // Runs whether or not the total changed, because the loads above already touched the save.
      PlayerSaveUtility::ReleaseFromMemory(accountId);
      change = total - old;
    }
  }
  if (change == 0) return Fail("Oyuncunun silinecek BP'si yok.", "The player has no BP to remove.");
  name = NameOr(name, accountId);
  // The texts and the audit show a positive size; giving or removing is told by the wording and
  // the direction field.
  const int64_t size = change < 0 ? -change : change;
  std::string data = R"({"currency":"bp","amount":)" + N(size) + R"(,"direction":)" + Q(give ? "give" : "take") +
                     R"(,"after":)" + N(total) + R"(,"online":)" + (online ? "true" : "false") + "}";
  Audit("admin.currency", AuditSeverity::Notice, accountId, name,
        util::Format("{0} {1:N0} BP (kalan {2:N0})", give ? "verildi" : "silindi", size, total), actor, std::move(data));
  return Ok(util::Format("{0} oyuncusuna {1:N0} BP {2}. Yeni BP: {3:N0}{4}", name, size, give ? "verildi" : "silindi",
                         total, online ? "" : " (çevrimdışı)"),
            util::Format("{0} {1:N0} BP {2} {3}. New BP: {4:N0}{5}", give ? "Gave" : "Removed", size,
                         give ? "to" : "from", name, total, online ? "" : " (offline)"));
}

// --- items ---

Result GiveItem(int accountId, std::string_view itemId, int32_t amount, std::string_view actor) {
  return MoveItem(accountId, itemId, amount, actor, true);
}
Result TakeItem(int accountId, std::string_view itemId, int32_t amount, std::string_view actor) {
  return MoveItem(accountId, itemId, amount, actor, false);
}

// Compares the count before and after instead of trusting the request, so the answer tells what
// really happened: removing 10 from a stack of 3 is reported as 3. Live inventories are handled by
// kind, while the save file is used only to remove ammo.
Result MoveItem(int accountId, std::string_view itemId, int32_t amount, std::string_view actor, bool give) {
  if (accountId < 1) return InvalidAccount();
  if (amount < 1) return Fail("Adet 0'dan büyük olmalı.", "Quantity must be greater than 0.");
  if (give && amount > MaxItemsPerAction)
    return Fail("Tek işlemde en fazla " + std::to_string(MaxItemsPerAction) + " adet verilebilir.",
                "At most " + std::to_string(MaxItemsPerAction) + " units can be given per action.");
  // Too large a gift is refused, but too large a removal is only cut down, so an operator can type
  // a big number to empty a stack.
  if (!give) amount = std::min(amount, MaxTakePerAction);
  const std::string typed = util::Trim(Typed(itemId));
  if (typed.empty()) return Fail("Eşya id boş olamaz.", "Item id cannot be empty.");
  if (util::Utf16Length(typed) > 64) return Fail("Eşya id çok uzun.", "Item id is too long.");
  engine::World* w = engine::World::Current();
  // Without a current world nothing can be resolved, and the answer is the same as for an unknown
  // id. From here on the resolver's id is used and the typed text is no longer needed.
  const auto found = w ? InventoryIdResolver::For(*w).Resolve(*w, typed) : std::nullopt;
  if (!found)
    return Fail("Böyle bir eşya / top / gülle / yelken / zıpkın yok: " + typed,
                "No such item / cannon / ammo / sail / harpoon: " + typed);
  const std::string& id = found->id;
  const std::string label = (found->displayName.empty() ? id : found->displayName) + " (" + id + ")";

  std::string name;
  bool online = false;
  engine::GameObject* target = nullptr;
  // An online ship comes first, then one kept after a disconnect. `online` stays false for the
  // kept ship, which is why the texts mark that case as offline too.
  if (auto* profile = FindOnline(accountId)) {
    target = &profile->gameObject();
    name = profile->playerName.Value();
    online = true;
  } else {
    target = KeptShip(accountId, name);
  }

  int64_t before = 0, after = 0;
  {
    auto scope = ActivityLog::Context(kSource, std::nullopt, actor);
    if (target) {
      engine::GameObject& g = *target;
      switch (found->kind) {
        case InventoryKind::Cannon: {
          auto* c = g.GetComponent<PlayerCannonInventoryOnline>();
          if (!c) return Fail("Oyuncuda top envanteri yok.", "Player has no cannon inventory.");
          // Both counts come from the depot, so cannons held elsewhere do not show in the result.
          // The sail case further down works the same way.
          before = c->depotCannons.CountOf(id);
          if (give) c->ServerAddCannonToDepot(id, amount, "MoveItem", __FILE__);
          else if (before > 0) c->ServerRemoveCannonFromDepot(id, amount, "MoveItem", __FILE__);
          after = c->depotCannons.CountOf(id);
          break;
        }
        case InventoryKind::Ammo: {
          auto* a = g.GetComponent<PlayerAmmoInventoryOnline>();
          if (!a) return Fail("Oyuncuda gülle envanteri yok.", "Player has no ammo inventory.");
          before = a->GetAmmoAmount(id);
          if (give) a->ServerAddAmmo(id, amount, "MoveItem", __FILE__);
          else a->ServerRemoveAmmo(id, amount, "MoveItem", __FILE__);
          after = a->GetAmmoAmount(id);
          break;
        }
        case InventoryKind::Sail: {
          auto* s = g.GetComponent<PlayerShipInventoryOnline>();
          if (!s) return Fail("Oyuncuda yelken envanteri yok.", "Player has no sail inventory.");
          before = s->depotSails.CountOf(id);
          if (give) s->ServerAddSail(id, amount, "MoveItem", __FILE__);
          else if (before > 0) s->ServerRemoveSail(id, amount, "MoveItem", __FILE__);
          after = s->depotSails.CountOf(id);
          break;
        }
        case InventoryKind::Harpoon: {
          auto* h = g.GetComponent<PlayerHarpoonOnline>();
          if (!h) return Fail("Oyuncuda zıpkın envanteri yok.", "Player has no harpoon inventory.");
          before = h->GetCount(id);
          if (give) h->ServerAddHarpoon(id, amount, "MoveItem", __FILE__);
          else if (before > 0) h->ServerRemoveHarpoon(id, amount, "MoveItem", __FILE__);
          after = h->GetCount(id);
          break;
        }
        // An item without a kind of its own is handled as a plain item; the audit still names it
        // "None".
        case InventoryKind::Item:
        case InventoryKind::None: {
          auto* i = g.GetComponent<PlayerItemInventoryOnline>();
          if (!i) return Fail("Oyuncuda envanter bileşeni yok.", "Player has no inventory component.");
          // The consume call is asked for no more than is held: with 3 held and 10 asked, it gets
          // 3. With nothing held it is skipped, and the equal counts lead to the refusal below.
          before = i->GetItemAmount(id);
          if (give) i->ServerAddItem(id, amount, "MoveItem", __FILE__);
          else if (before > 0)
            i->ServerConsumeItem(id, static_cast<int32_t>(std::min<int64_t>(before, amount)), "MoveItem", __FILE__);
          after = i->GetItemAmount(id);
          break;
        }
      }
      // Saves the ship's session right after the inventory call. This comes before the counts are
      // compared, so it also happens when nothing changed.
      if (auto* session = g.GetComponent<PlayerSessionSaveOnline>()) session->ServerSaveNow();
    } else {
      if (give || found->kind != InventoryKind::Ammo)
        return Fail("Oyuncu çevrimdışı. Çevrimdışı oyuncudan sadece gülle silinebilir.",
                    "Player is offline. Only ammo can be removed from an offline player.");
      if (!PlayerSaveUtility::SaveFileExists(accountId)) return Fail("Hesap bulunamadı.", "Account not found.");
      // Ammo has one integer key per id in the save, so it can be lowered without a ship. The
      // prefix is shared with the session save and has to stay the same in both.
      const std::string key = std::string(PlayerSessionSaveOnline::AmmoPrefix) + id;
      before = PlayerSaveUtility::LoadInt(accountId, key, 0);
      name = PlayerSaveUtility::LoadString(accountId, "PlayerName", "");
      // Stops at 0: with 12 saved, removing 20 leaves 0 and is reported as 12.
      after = std::max<int64_t>(0, before - amount);
      if (after != before) {
        PlayerSaveUtility::SaveInt(accountId, key, static_cast<int>(after));
        // The new count is written before the release below, which also runs when nothing changed.
        PlayerSaveUtility::FlushNow(accountId);
        ActivityLog::Item(nullptr, accountId, "ammo", id, found->displayName, after - before, after, "MoveItem",
                          __FILE__);
      }
      PlayerSaveUtility::ReleaseFromMemory(accountId);
    }
  }
  // Equal counts mean nothing was moved, so the action ends as a refusal without an audit entry.
  if (before == after)
    return Fail("Oyuncuda " + label + " yok — hiçbir şey değişmedi.", "The player has no " + label + " — nothing changed.");
  name = NameOr(name, accountId);
  // Kept positive for the texts and the audit; the direction is given beside it.
  const int64_t change = after > before ? after - before : before - after;
  std::string data = R"({"itemId":)" + Q(id) + R"(,"kind":)" + Q(KindLabel(found->kind)) + R"(,"amount":)" +
                     N(change) + R"(,"after":)" + N(after) + R"(,"direction":)" + Q(give ? "give" : "take") + "}";
  Audit("admin.item", AuditSeverity::Notice, accountId, name,
        util::Format("{0} x{1:N0} {2} (kalan {3:N0})", id, change, give ? "verildi" : "alındı", after), actor,
        std::move(data));
  return Ok(util::Format("{0} oyuncusuna/oyuncusundan {1} x{2:N0} {3}. Kalan: {4:N0}{5}", name, label, change,
                         give ? "verildi" : "silindi", after, online ? "" : " (çevrimdışı)"),
            util::Format("{0} {1} x{2:N0} {3} {4}. Now: {5:N0}{6}", give ? "Gave" : "Removed", label, change,
                         give ? "to" : "from", name, after, online ? "" : " (offline)"));
}

// --- moderation ---

Result Kick(int accountId, std::string_view reason, std::string_view actor) {
  if (accountId < 1) return InvalidAccount();
  // The connection alone decides whether a kick is possible. A player who is connected but has no
  // ship yet can be kicked as well, and then the name stays empty.
  net::NetworkConnection* conn = FindConn(accountId);
  if (!conn) return Fail("Oyuncu çevrimiçi değil.", "Player is not online.");
  auto* profile = FindOnline(accountId);
  const std::string name = profile ? profile->playerName.Value() : std::string();
  // The name is read and the entry written while the player is still connected, so neither depends
  // on what the disconnect takes down.
  Audit("admin.kick", AuditSeverity::Notice, accountId, name, "Bağlantı kesildi: " + Trim(reason, 120), actor);
  conn->Disconnect();
  return Ok(name + " sunucudan atıldı.", name + " was kicked from the server.");
}

Result Ban(int accountId, int32_t minutes, std::string_view reason, std::string_view actor) {
  return Punish(accountId, minutes, reason, actor, true);
}
Result Mute(int accountId, int32_t minutes, std::string_view reason, std::string_view actor) {
  return Punish(accountId, minutes, reason, actor, false);
}
Result Unban(int accountId, std::string_view actor) { return Lift(accountId, actor, true); }
Result Unmute(int accountId, std::string_view actor) { return Lift(accountId, actor, false); }

// --- tools on a player ---

Result HealFull(int accountId, std::string_view actor) {
  auto* profile = FindOnline(accountId);
  if (!profile) return NotOnline();
  auto* stats = profile->GetComponent<PlayerStatsOnline>();
  if (!stats) return NoStats();
  const int max = stats->maxHp.Value();
  // Clears the dead flag too, so healing a dead player revives it on the spot without going
  // through Respawn.
  stats->isDead = false;
  stats->currentHp = max;
  const std::string name = profile->playerName.Value();
  Audit("admin.heal", AuditSeverity::Notice, accountId, name, "Can tam dolduruldu (" + std::to_string(max) + ").", actor);
  return Ok(name + " tam cana getirildi.", name + " healed to full.");
}

Result Respawn(int accountId, std::string_view actor) {
  auto* profile = FindOnline(accountId);
  if (!profile) return NotOnline();
  // Unlike HealFull, a ship without stats is not refused: this step is skipped and the rest still
  // runs. The lower limit of 1 keeps a revived ship from standing at 0 hit points when its maximum
  // is 0.
  if (auto* stats = profile->GetComponent<PlayerStatsOnline>()) {
    stats->isDead = false;
    stats->currentHp = std::max(1, stats->maxHp.Value());
  }
  // Stopped where it is: not moved to a spawn point.
  if (auto* mover = profile->GetComponent<ShipMovement>())
    mover->ServerClearTargetPosition(profile->transform().position());
  const std::string name = profile->playerName.Value();
  Audit("admin.respawn", AuditSeverity::Notice, accountId, name, "Yeniden doğduruldu.", actor);
  return Ok(name + " yeniden doğduruldu.", name + " respawned.");
}

Result MaxLevel(int accountId, std::string_view actor) {
  auto* profile = FindOnline(accountId);
  if (!profile) return NotOnline();
  auto* level = profile->GetComponent<PlayerLevelOnline>();
  if (!level) return NoLevel();
  level->ServerAdminSetMaxLevel();
  auto* quests = profile->GetComponent<PlayerQuestOnline>();
  // A player without a quest component still gets the level, with 0 quests reported.
  const int completed = quests ? quests->ServerAdminCompleteAllQuests() : 0;
  // Read after both the level and the quests are done, so the texts report the level the player
  // ends up with.
  const int reached = level->currentLevel.Value();
  const std::string name = profile->playerName.Value();
  Audit("admin.max_level", AuditSeverity::Alert, accountId, name,
        "Max Level uygulandı: Seviye " + std::to_string(reached) + ", " + std::to_string(completed) + " görev tamamlandı.",
        actor, R"({"level":)" + N(reached) + R"(,"questsCompleted":)" + N(completed) + "}");
  return Ok(util::Format("{0} Seviye {1} (maksimum) yapıldı, {2} görev ödülleriyle tamamlandı.", name, reached, completed),
            util::Format("{0} set to Level {1} (max), {2} quests completed with rewards.", name, reached, completed));
}

Result SetInvisible(int accountId, bool state, std::string_view actor) {
  auto* profile = FindOnline(accountId);
  if (!profile) return NotOnline();
  auto* items = profile->GetComponent<PlayerItemInventoryOnline>();
  if (!items) return Fail("Oyuncuda envanter bileşeni yok.", "Player has no inventory component.");
  // Sets the state and does not toggle it. Asking for the state the player is already in succeeds
  // and is audited again.
  items->ServerSetInvisible(state);
  const std::string name = profile->playerName.Value();
  Audit("admin.invisible", AuditSeverity::Notice, accountId, name, state ? "Görünmez yapıldı." : "Görünmezlik kapatıldı.",
        actor);
  return state ? Ok(name + " görünmez yapıldı.", name + " is now invisible.")
               : Ok(name + " görünmezliği kapatıldı.", name + " is no longer invisible.");
}

Result Teleport(int accountId, float x, float y, int32_t mapNumber, int32_t mapLayer, std::string_view actor) {
  auto* profile = FindOnline(accountId);
  if (!profile) return NotOnline();
  // Needed before the range checks, because comparisons with NaN are false: a NaN coordinate would
  // pass both the limit below and the map bounds.
  if (!std::isfinite(x) || !std::isfinite(y)) return Fail("Geçersiz koordinat.", "Invalid coordinates.");
  if (std::abs(x) > MaxTeleportCoord || std::abs(y) > MaxTeleportCoord) {
    const std::string cap = util::ToText(MaxTeleportCoord);
    return Fail("Koordinat sınır dışı (+-" + cap + ").", "Coordinate out of range (+-" + cap + ").");
  }
  // A negative layer counts as 0. The layer matters only together with a map number above 0;
  // otherwise the ship stays on its current map and layer.
  const int32_t layerGiven = std::max(0, mapLayer);
  engine::GameObject& g = profile->gameObject();
  auto* location = g.GetComponent<MapLocationOnline>();
  // The target map as the map location would store it, settled before anything moves.
  bool changeMap = false;
  int targetMap = location ? location->mapNumber.Value() : 0;
  int targetLayer = location ? location->mapLayer.Value() : 0;
  if (location && mapNumber > 0) {
    // Copies are handed over because LimitMapId may adjust them. The targets take the adjusted
    // values, while the refusal quotes the numbers the operator gave.
    int n = mapNumber, l = layerGiven;
    if (!MapLocationOnline::LimitMapId(n, l))
      return Fail("Böyle bir harita yok: " + std::to_string(mapNumber) + "/" + std::to_string(layerGiven) + ".",
                  "No such map: " + std::to_string(mapNumber) + "/" + std::to_string(layerGiven) + ".");
    changeMap = true;
    targetMap = n;
    targetLayer = l;
  }
  if (location) {
    // The grid layout is asked first, and the sea map only when there is no layout at all. With no
    // bounds from either, the general coordinate limit above is the only one that applies.
    std::optional<MapBox> box;
    if (auto* layout = MapGridLayout::Instance())
      box = layout->GetMapBounds(targetMap, targetLayer);
    else if (auto* sea = OnlineSeaMap::Instance())
      box = sea->MapBounds();
    // Extents are half sizes, so this asks for a width above 1 and treats anything smaller as
    // bounds not set up. A centre of 100 with an extent of 50 allows 50 to 150, both edges
    // included.
    if (box && box->extents.x * 2 > 1) {
      const float minX = box->center.x - box->extents.x, maxX = box->center.x + box->extents.x;
      const float minY = box->center.y - box->extents.y, maxY = box->center.y + box->extents.y;
      if (x < minX || x > maxX || y < minY || y > maxY) {
        const std::string code = std::to_string(targetMap) + "/" + std::to_string(targetLayer);
        const std::string range = util::Format("X {0:0.#}..{1:0.#}, Y {2:0.#}..{3:0.#}", minX, maxX, minY, maxY);
        return Fail("Koordinat " + code + " haritasının dışında. Geçerli aralık: " + range,
                    "Coordinate is outside map " + code + ". Valid range: " + range);
      }
    }
  }
  // Nothing has been changed up to this point, so each refusal above leaves the ship as it was.
  // The map goes first and the position last, so the coordinates checked against the target map
  // are what is set in the end.
  if (changeMap) location->ServerSetMap(targetMap, targetLayer);
  // Only x and y come from the operator; the ship keeps its own z.
  const engine::Vec3 at{x, y, g.transform().position().z};
  if (auto* mover = g.GetComponent<ShipMovement>())
    mover->ServerClearTargetPosition(at);
  else
    g.transform().SetPosition(at);
  const std::string name = profile->playerName.Value();
  // The data records the map and layer as asked for, not as adjusted: a map of 0 means the ship
  // stayed on the map it was on.
  Audit("admin.teleport", AuditSeverity::Notice, accountId, name, util::Format("Işınlandı: {0:0.#}, {1:0.#}", x, y), actor,
        R"({"x":)" + util::ToText(x, "0.###") + R"(,"y":)" + util::ToText(y, "0.###") + R"(,"map":)" +
            N(std::max(0, mapNumber)) + R"(,"layer":)" + N(layerGiven) + "}");
  return Ok(util::Format("{0} şuraya ışınlandı: {1:0.#}, {2:0.#}", name, x, y),
            util::Format("{0} teleported to {1:0.#}, {2:0.#}", name, x, y));
}

Result ApplyBuff(int accountId, std::string_view buffId, int32_t days, std::string_view actor) {
  auto* profile = FindOnline(accountId);
  if (!profile) return NotOnline();
  auto* buffs = profile->GetComponent<PlayerTimedBuffOnline>();
  if (!buffs) return NoBuffs();
  // `typed` keeps the operator's wording for the refusal text, while `id` is the lower-case form
  // used for matching and for the audit.
  const std::string typed = Typed(buffId);
  const std::string id = util::ToLowerInvariant(util::Trim(typed));
  // Out-of-range days are adjusted without a refusal: 0 or -3 becomes 1, and a number that is too
  // large becomes MaxBuffDays.
  days = std::clamp(days, 1, MaxBuffDays);
  // Has three states: empty when no id matched, false when the buff component refused, true when
  // the buff was applied. The two refusals below depend on telling the first two apart.
  std::optional<bool> done;
  if (id == "repairman" || id == "repairman_john") done = buffs->ServerAddRepairmanJohnDays(days);
  else if (id == "crystal" || id == "crystal_blessing") done = buffs->ServerAddCrystalBlessingDays(days);
  else if (id == "fuse_boy" || id == "fuseboy") done = buffs->ServerAddFuseBoyDays(days);
  else if (id == "gun_loader" || id == "gunloader") done = buffs->ServerAddGunLoaderDays(days);
  else if (id == "mojo_deck" || id == "mojodeck") done = buffs->ServerAddMojoDeckDays(days);
  else if (id == "gunner_support" || id == "gunner") {
    // This one is an unlock without a duration. Setting the days to 0 marks it for the audit and
    // the texts below; the clamp above yields at least 1, so a caller's value cannot be mistaken
    // for the mark.
    done = buffs->ServerUnlockGunnerSupport();
    days = 0;
  }
  if (!done) return Fail("Bilinmeyen buff: " + typed, "Unknown buff: " + typed);
  // The buffs refuse only before the login has handed them the account.
  if (!*done)
    return Fail("Oyuncunun buff verisi henüz yüklenmedi, birkaç saniye sonra tekrar dene.",
                "The player's buffs have not loaded yet, try again in a few seconds.");
  const std::string name = profile->playerName.Value();
  const std::string d = std::to_string(days);
  Audit("admin.buff", AuditSeverity::Notice, accountId, name,
        days == 0 ? id + " buff'ı açıldı." : id + " buff'ı " + d + " gün eklendi.", actor,
        R"({"buff":)" + Q(id) + R"(,"days":)" + d + "}");
  if (days == 0) return Ok(name + " oyuncusuna " + id + " açıldı.", "Unlocked " + id + " for " + name + ".");
  return Ok(name + " oyuncusuna " + id + " " + d + " gün uygulandı.",
            "Applied " + id + " to " + name + " for " + d + " days.");
}

Result ClearBuffs(int accountId, std::string_view actor) {
  auto* profile = FindOnline(accountId);
  if (!profile) return NotOnline();
  auto* buffs = profile->GetComponent<PlayerTimedBuffOnline>();
  if (!buffs) return NoBuffs();
  // Does not look at what was active, so clearing a player without buffs also succeeds and is
  // audited.
  buffs->ServerClearAllBuffs();
  const std::string name = profile->playerName.Value();
  Audit("admin.buff_clear", AuditSeverity::Notice, accountId, name, "Tüm buff'lar temizlendi.", actor);
  return Ok(name + " oyuncusunun tüm buff'ları temizlendi.", "Cleared all buffs for " + name + ".");
}

// --- staff and server ---

Result SetStaffRole(int accountId, int32_t role, std::string_view actor) {
  if (accountId < 1) return InvalidAccount();
  if (role < 0 || role > 2)
    return Fail("Rol 0 (oyuncu), 1 (moderatör) veya 2 (admin) olmalı.",
                "Role must be 0 (player), 1 (moderator) or 2 (admin).");
  // ServerCheckAdmin below is given only the account id, so the new role has to be in the save
  // before it runs.
  PlayerSaveUtility::SaveInt(accountId, "StaffRole", role);
  PlayerSaveUtility::Flush(accountId);
  // Stays false for an offline player and for a ship without an AdminSystem; the answer then says
  // the role applies at the next login.
  bool applied = false;
  if (auto* profile = FindOnline(accountId))
    if (auto* staff = profile->GetComponent<AdminSystem>()) {
      // The login's own check: the role, the staff list and the badge follow at once.
      staff->ServerCheckAdmin(accountId);
      applied = true;
    }
  // The range check above leaves only 0, 1 and 2, so the last branch stands for role 0.
  const char* tr = role == 2 ? "admin" : role == 1 ? "moderatör" : "oyuncu";
  const char* en = role == 2 ? "admin" : role == 1 ? "moderator" : "player";
  Audit("admin.staff_role", AuditSeverity::Alert, accountId, "", std::string("Personel rolü değiştirildi: ") + tr, actor,
        R"({"role":)" + N(role) + "}");
  const std::string id = std::to_string(accountId);
  return Ok("Hesap " + id + " rolü: " + tr + (applied ? "" : " (çevrimdışı, girişte uygulanacak)"),
            "Account " + id + " role set to " + en + (applied ? "" : " (offline, applies on next login)"));
}

Result RestartServer(int32_t seconds, std::string_view actor) {
  // Out-of-range times are adjusted and not refused: 0 becomes 5 and 7200 becomes 3600. The audit
  // and the answer name the adjusted number.
  seconds = std::clamp(seconds, 5, 3600);
  ServerRestartManager* restart = ServerRestartManager::Instance();
  if (!restart) return NoRestartManager();
  if (!restart->ServerStartManualRestart(seconds, std::string(actor)))
    return Fail("Başlatılamadı — zaten devam eden bir yeniden başlatma var ya da sunucu şu an kapanıyor.",
                "Not started: a restart countdown is already running or the server is shutting down.");
  const std::string s = std::to_string(seconds);
  // The account id is 0 and the name empty because this concerns the whole server. It is written
  // only after the manager has accepted the countdown.
  Audit("admin.restart", AuditSeverity::Alert, 0, "", s + " saniye sonra sunucu yeniden başlatılacak.", actor,
        R"({"seconds":)" + s + "}");
  return Ok("Sunucu " + s + " saniye içinde yeniden başlatılacak.", "Server will restart in " + s + " seconds.");
}

Result CancelRestart(std::string_view actor) {
  ServerRestartManager* restart = ServerRestartManager::Instance();
  if (!restart) return NoRestartManager();
  // A false return covers both having no countdown and a shutdown already under way. The two are
  // not told apart here, so the text names both.
  if (!restart->ServerCancelManualRestart())
    return Fail("İptal edilecek bir yeniden başlatma yok (ya da kapanış zaten başladı).",
                "Nothing to cancel (or the shutdown has already begun).");
  Audit("admin.restart_cancel", AuditSeverity::Alert, 0, "", "Yeniden başlatma iptal edildi.", actor);
  return Ok("Yeniden başlatma iptal edildi.", "Restart cancelled.");
}

}  // namespace tdw::AdminConsoleOps
