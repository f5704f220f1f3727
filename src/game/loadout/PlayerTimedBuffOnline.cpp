/*
 * Keeps a ship's timed buffs, gain boosts, winter buffs and bought supports, and turns them into
 * ship values and client displays. Each timed buff is a Unix end second compared with the present,
 * so a buff runs out without anyone resetting it, and 0 means it is not running. Server grants
 * change the end, store it under the account and refresh the effect. Speed, hit points and cannon
 * slots are pushed onto other components by a refresh that Update repeats, while reload, dodge and
 * gain factors are worked out when asked. Clients compare the same ends with their clock to drive
 * visuals and countdown slots, redrawing when the shown value changes.
 */
#include "game/loadout/PlayerTimedBuffOnline.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/BonusCannonSlots.h"
#include "game/loadout/BuffIconSource.h"
#include "game/loadout/LoadoutBonusSource.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/Saturating.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/NumberFormat.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerTimedBuffOnline";

// The enum value doubles as the index into the save keys, ids and remembered slots, so the three
// buffs must stay numbered 0 to 2 in that order. Callers must rule out None first.
int WinterIndex(WinterBuff buff) { return static_cast<int>(buff); }

const PlayerTimedBuffOnline* BuffsOf(const engine::GameObject* player) {
  return player ? player->GetComponent<PlayerTimedBuffOnline>() : nullptr;
}
}  // namespace

// --- helpers ---

int64_t PlayerTimedBuffOnline::NowUnix() const { return world().utc().UnixSeconds(); }

bool PlayerTimedBuffOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

// Returns 0 while the account is not known, and the savers and grants here treat 0 as "do not
// store". The wallet handle is looked up again for as long as it is empty.
int PlayerTimedBuffOnline::SaveAccountId() const {
  if (!wallet_) wallet_ = GetComponent<PlayerWalletOnline>();
  auto* wallet = wallet_.Get();
  return wallet ? std::max(0, static_cast<int>(wallet->accountId)) : 0;
}

// Refuses grants before the account id is known. Such a grant would be lost: SaveLong writes
// nothing without an account, and ServerLoadWithAccountId later replaces the fields with the
// stored values.
bool PlayerTimedBuffOnline::Grant(std::string_view op) const {
  if (!Server(op)) return false;
  if (SaveAccountId() > 0) return true;
  engine::Log::Warning("[{}] {}: hesap kimliği henüz yok, takviye verilmedi.", kClass, op);
  return false;
}

// Does nothing without an account, so callers may change their field first and call this
// regardless. Each write is flushed at once instead of waiting for a later save.
void PlayerTimedBuffOnline::SaveLong(std::string_view key, int64_t value) const {
  const int acc = SaveAccountId();
  if (acc <= 0) return;
  PlayerSaveUtility::SaveLong(acc, key, value);
  PlayerSaveUtility::Flush(acc);
}

void PlayerTimedBuffOnline::SaveInt(std::string_view key, int value) const {
  const int acc = SaveAccountId();
  if (acc <= 0) return;
  PlayerSaveUtility::SaveInt(acc, key, value);
  PlayerSaveUtility::Flush(acc);
}

ShipMovement* PlayerTimedBuffOnline::Mover() {
  if (!mover_) mover_ = GetComponent<ShipMovement>();
  return mover_.Get();
}

PlayerStatsOnline* PlayerTimedBuffOnline::Stats() {
  if (!stats_) stats_ = GetComponent<PlayerStatsOnline>();
  return stats_.Get();
}

PlayerPremiumOnline* PlayerTimedBuffOnline::Premium() const {
  if (!premium_) premium_ = GetComponent<PlayerPremiumOnline>();
  return premium_.Get();
}

// A ship without a connected owner has no page to refresh, so the call is skipped.
void PlayerTimedBuffOnline::RefreshSupportPage() {
  if (auto* conn = connectionToClient()) RefreshSupportUIRpc(conn);
}

std::string PlayerTimedBuffOnline::L(std::string_view key, std::string_view turkishFallback) {
  if (auto* loc = LocalizationManager::Instance()) return loc->Get(key, turkishFallback);
  return std::string(turkishFallback);
}

// --- loading ---

void PlayerTimedBuffOnline::ServerLoadWithAccountId(int accountId) {
  // Replaces the fields with what is stored under the account, then applies the effects. A key
  // that was never written reads as 0, which is a buff that has ended.
  if (!Server("ServerLoadWithAccountId")) return;
  accountId = std::max(0, accountId);
  auto load = [accountId](std::string_view key) { return PlayerSaveUtility::LoadLong(accountId, key, 0); };
  crystalBlessingEndUnix = load("Buff_Crystal");
  repairmanJohnEndUnix = load("Buff_RepairmanJohn");
  fuseBoyEndUnix = load("Buff_FuseBoy");
  gunLoaderEndUnix = load("Buff_GunLoader");
  mojoDeckEndUnix = load("Buff_MojoDeck");
  xpBoostEndUnix = load("Buff_XpBoost");
  eliteBoostEndUnix = load("Buff_EliteBoost");
  // The winter ends have to be in place before ServerRefreshCrystalBuff below, because that
  // refresh also applies the barricaded deck's hit points.
  for (int i = 0; i < WinterBuffCount; ++i) {
    const std::string key = WinterBuffSaveKeys[static_cast<size_t>(i)];
    SetWinterEnd(i, load(key));
    SetWinterLock(i, load(key + "_Lock"));
  }
  hasGunnerSupport = PlayerSaveUtility::LoadInt(accountId, "Support_Gunner", 0) == 1;
  // A stored tier outside 0 to 2 is pulled back into that range, so the cell lookup never sees an
  // unknown tier from the save.
  lookoutTier = std::clamp(PlayerSaveUtility::LoadInt(accountId, "Support_Lookout", 0), 0, 2);
  ServerRefreshCrystalBuff();
  ServerRefreshMojoDeck();
  // Observers that appeared since get a running mojo deck's state once more.
  Invoke([this] {
    if (NowUnix() < mojoDeckEndUnix) RpcSetMojoDeckVisual(true);
  }, 0.5);
}

// --- grants ---

int64_t PlayerTimedBuffOnline::AddTimedBuffDays(int64_t endUnix, int days, std::string_view key) {
  if (days < 1) return endUnix;
  const int64_t end = ExtendTimedEnd(endUnix, NowUnix(), days);
  SaveLong(key, end);
  return end;
}

// The refresh applies speed, hit points and cannon slots at once, so the buyer does not wait for
// the next periodic one.
bool PlayerTimedBuffOnline::ServerAddCrystalBlessingDays(int days) {
  if (!Grant("ServerAddCrystalBlessingDays") || days < 1) return false;
  crystalBlessingEndUnix = AddTimedBuffDays(crystalBlessingEndUnix, days, "Buff_Crystal");
  ServerRefreshCrystalBuff();
  RefreshSupportPage();
  return true;
}

// Clearing needs no account: the field and the effects change either way, and the save is skipped
// without one. The refresh takes the speed and hit points back immediately.
void PlayerTimedBuffOnline::ServerClearCrystalBlessing() {
  if (!Server("ServerClearCrystalBlessing")) return;
  crystalBlessingEndUnix = 0;
  SaveLong("Buff_Crystal", 0);
  ServerRefreshCrystalBuff();
  RefreshSupportPage();
}

bool PlayerTimedBuffOnline::ServerAddRepairmanJohnDays(int days) {
  if (!Grant("ServerAddRepairmanJohnDays") || days < 1) return false;
  auto* premium = Premium();
  const bool premiumActive = premium && premium->IsPremium();
  // Does not go through AddTimedBuffDays, since the new end also depends on premium: its expiry, 0
  // without the component, and whether it is running now.
  const int64_t end = RepairmanJohnEndAfterPurchase(repairmanJohnEndUnix, premium ? premium->premiumExpireUnix.Value() : 0,
                                                    premiumActive, NowUnix(), days);
  repairmanJohnEndUnix = end;
  SaveLong("Buff_RepairmanJohn", end);
  RefreshSupportPage();
  return true;
}

void PlayerTimedBuffOnline::ServerSyncRepairmanJohnToPremium() {
  if (!Server("ServerSyncRepairmanJohnToPremium")) return;
  auto* premium = Premium();
  // Premium stretches a John that is still running and does not start one. HasRepairmanJohn
  // already counts premium as having him, so nothing is lost by leaving an ended one alone.
  if (!premium || !premium->IsPremium() || repairmanJohnEndUnix <= NowUnix()) return;
  // John runs at least as long as premium, and never shorter than his own time.
  const int64_t end = std::max<int64_t>(repairmanJohnEndUnix, premium->premiumExpireUnix);
  if (end == repairmanJohnEndUnix) return;
  repairmanJohnEndUnix = end;
  SaveLong("Buff_RepairmanJohn", end);
  RefreshSupportPage();
}

bool PlayerTimedBuffOnline::ServerAddFuseBoyDays(int days) {
  if (!Grant("ServerAddFuseBoyDays") || days < 1) return false;
  // Fuse boy and gun loader exclude each other: buying one ends the other and drops its remaining
  // time. Both changes are stored, or the ended one would return with the next load.
  gunLoaderEndUnix = 0;
  SaveLong("Buff_GunLoader", 0);
  fuseBoyEndUnix = AddTimedBuffDays(fuseBoyEndUnix, days, "Buff_FuseBoy");
  RefreshSupportPage();
  return true;
}

bool PlayerTimedBuffOnline::ServerAddGunLoaderDays(int days) {
  if (!Grant("ServerAddGunLoaderDays") || days < 1) return false;
  // The mirror of ServerAddFuseBoyDays; the fuse boy's remaining time is given up here.
  fuseBoyEndUnix = 0;
  SaveLong("Buff_FuseBoy", 0);
  gunLoaderEndUnix = AddTimedBuffDays(gunLoaderEndUnix, days, "Buff_GunLoader");
  RefreshSupportPage();
  return true;
}

bool PlayerTimedBuffOnline::ServerAddMojoDeckDays(int days) {
  if (!Grant("ServerAddMojoDeckDays") || days < 1) return false;
  mojoDeckEndUnix = AddTimedBuffDays(mojoDeckEndUnix, days, "Buff_MojoDeck");
  ServerRefreshMojoDeck();
  RefreshSupportPage();
  return true;
}

bool PlayerTimedBuffOnline::ServerAddGainBoostMinutes(bool elite, int minutes) {
  if (!Grant("ServerAddGainBoostMinutes") || minutes <= 0) return false;
  // A reference, so that the assignment below reaches the chosen boost's own field. No page
  // refresh is sent, because RefreshGainBoostUI reads the end on every frame of the owner's
  // client.
  auto& end = elite ? eliteBoostEndUnix : xpBoostEndUnix;
  end = ExtendTimedEndMinutes(end, NowUnix(), minutes);
  SaveLong(elite ? "Buff_EliteBoost" : "Buff_XpBoost", end);
  return true;
}

bool PlayerTimedBuffOnline::ServerUnlockGunnerSupport() {
  if (!Grant("ServerUnlockGunnerSupport")) return false;
  hasGunnerSupport = true;
  SaveInt("Support_Gunner", 1);
  RefreshSupportPage();
  return true;
}

// Refuses silently, without the log line of Grant, when the tier cannot be bought or the account
// is unknown. The owner's view and market page follow through OnLookoutTierChanged.
bool PlayerTimedBuffOnline::ServerGrantLookout(int tier) {
  if (!Server("ServerGrantLookout")) return false;
  if (!CanBuyLookout(tier) || SaveAccountId() <= 0) return false;
  lookoutTier = tier;
  SaveInt("Support_Lookout", tier);
  return true;
}

// Zeroes the fields first, then the saves, then refreshes. The order matters for the effects:
// ServerRefreshCrystalBuff sees the crystal and barricaded deck ends at 0 and so withdraws both
// hit-point bonuses, the speed and the slots.
void PlayerTimedBuffOnline::ServerClearAllBuffs() {
  if (!Server("ServerClearAllBuffs")) return;
  for (auto* f : {&crystalBlessingEndUnix, &repairmanJohnEndUnix, &mojoDeckEndUnix, &fuseBoyEndUnix,
                  &gunLoaderEndUnix, &xpBoostEndUnix, &eliteBoostEndUnix})
    *f = 0;
  for (int i = 0; i < WinterBuffCount; ++i) {
    SetWinterEnd(i, 0);
    // The lock goes together with the end, since WinterBuffBuyableDays weighs both when it decides
    // how many days may be bought.
    SetWinterLock(i, 0);
    const std::string key = WinterBuffSaveKeys[static_cast<size_t>(i)];
    SaveLong(key, 0);
    SaveLong(key + "_Lock", 0);
  }
  hasGunnerSupport = false;
  for (const char* key : {"Buff_Crystal", "Buff_RepairmanJohn", "Buff_FuseBoy", "Buff_GunLoader", "Buff_MojoDeck",
                          "Buff_XpBoost", "Buff_EliteBoost"})
    SaveLong(key, 0);
  SaveInt("Support_Gunner", 0);
  ServerRefreshCrystalBuff();
  ServerRefreshMojoDeck();
  RefreshSupportPage();
}

// --- the effects ---

void PlayerTimedBuffOnline::ServerRefreshCrystalBuff() {
  if (!Server("ServerRefreshCrystalBuff")) return;
  const int64_t now = NowUnix();
  const bool crystal = now < crystalBlessingEndUnix;
  if (auto* mover = Mover()) mover->timedBuffSpeedMultiplier = crystal ? crystalSpeedMultiplier : 1.0f;
  ServerApplyCrystalHp(crystal ? crystalBonusHp : 0);
  ServerApplyBarricadeHp(now < barricadedDeckEndUnix ? barricadedDeckBonusHp : 0);
  ServerApplyCannonSlots();
}

void PlayerTimedBuffOnline::ServerApplyCannonSlots() {
  // The same total as ServerApplyBonusCannonSlots, from cached components: this runs twice a
  // second for every player.
  if (!cannons_) cannons_ = GetComponent<PlayerCannonInventoryOnline>();
  auto* cannons = cannons_.Get();
  if (!cannons) return;
  if (!decks_) decks_ = GetComponent<PlayerDeckOnline>();
  // The ends are handed over together with the current time, so the total can judge for itself
  // what is still running. Without a deck component the deck's share keeps its default.
  BonusCannonSlotInputs in;
  if (auto* decks = decks_.Get()) in.deckCannons = decks->GetTotalBonusCannons();
  in.crystalBonusCannonSlots = crystalBonusCannonSlots;
  in.crystalEndUnix = crystalBlessingEndUnix;
  in.mojoDeckBonusCannonSlots = mojoDeckBonusCannonSlots;
  in.mojoDeckEndUnix = mojoDeckEndUnix;
  in.castleWeaponSlotsFlat = LoadoutBonusSource::Sum(gameObject(), LoadoutStat::WeaponSlotsFlat);
  in.nowUnix = NowUnix();
  cannons->ServerSetBonusCannonSlots(BonusCannonSlotTotal(in));
  // Must follow the new bonus, since the limit being enforced depends on it; a buff that has just
  // ended may leave more cannons mounted than there are slots.
  cannons->ServerEnforceCannonLimit();
}

void PlayerTimedBuffOnline::ServerApplyCrystalHp(int newBonus) {
  if (!Server("ServerApplyCrystalHp")) return;
  ServerApplyHpBonus(appliedCrystalHp, newBonus);
}

void PlayerTimedBuffOnline::ServerApplyBarricadeHp(int newBonus) {
  if (!Server("ServerApplyBarricadeHp")) return;
  ServerApplyHpBonus(appliedBarricadeHp, newBonus);
}

// `applied` remembers the bonus already contained in the ship's hit points, one counter each for
// the crystal and the barricade. Equal values return early, which keeps the periodic refresh from
// adding the bonus again and again.
void PlayerTimedBuffOnline::ServerApplyHpBonus(int& applied, int newBonus) {
  if (newBonus == applied) return;
  auto* stats = Stats();
  // Leaves `applied` untouched when there are no stats, so the next refresh tries again.
  if (!stats) return;
  // Gets both the old and the new bonus, because the change has to be worked out from what the
  // maximum already contains. The dead flag goes along since current hit points are recalculated
  // too.
  const HitPointBonusResult r = ApplyHitPointBonus(stats->maxHp, stats->currentHp, stats->isDead, applied, newBonus);
  applied = newBonus;
  stats->maxHp = r.maxHp;
  stats->currentHp = r.currentHp;
  // The ship's speed depends on its hit points, so it is updated after both have their new values.
  stats->ServerUpdateSpeedFromHp();
}

// Run by a load, a purchase or a clear, not by the periodic refresh. A deck that simply runs out
// loses its slots through ServerApplyCannonSlots in that refresh, and clients notice the end
// themselves in Update.
void PlayerTimedBuffOnline::ServerRefreshMojoDeck() {
  if (!Server("ServerRefreshMojoDeck")) return;
  ServerApplyCannonSlots();
  // Observers that appear later read the synchronised end; the call goes out only when the
  // state changes, so a crowd logging in does not send every observer a call per login.
  const int active = NowUnix() < mojoDeckEndUnix ? 1 : 0;
  if (active == lastSentMojoDeckVisual_) return;
  lastSentMojoDeckVisual_ = active;
  RpcSetMojoDeckVisual(active == 1);
}

// --- queries ---

bool PlayerTimedBuffOnline::HasPremium() const {
  auto* premium = Premium();
  return premium && premium->IsPremium();
}

// Premium includes John, so either is enough.
bool PlayerTimedBuffOnline::HasRepairmanJohn() const { return NowUnix() < repairmanJohnEndUnix || HasPremium(); }

float PlayerTimedBuffOnline::GetReloadMultiplier() const {
  const int64_t now = NowUnix();
  // The stronger helper is checked first. A factor of 0.6 turns a 10 second reload into 6 seconds,
  // 0.8 into 8, and neither helper leaves it at 10.
  if (now < gunLoaderEndUnix) return 0.6f;
  if (now < fuseBoyEndUnix) return 0.8f;
  return 1.0f;
}

int64_t PlayerTimedBuffOnline::GetRepairmanJohnRemainingSeconds() const {
  const int64_t now = NowUnix();
  auto* premium = Premium();
  const int64_t premiumLeft = premium ? SubSaturating<int64_t>(premium->premiumExpireUnix, now) : 0;
  // The longest of the two sources counts, matching HasRepairmanJohn: 3600 seconds of his own and
  // 7200 of premium give 7200. The 0 in the list hides ends that lie in the past.
  return std::max<int64_t>({0, SubSaturating<int64_t>(repairmanJohnEndUnix, now), premiumLeft});
}

// Falls back to the network id while no account is known. That id belongs to the spawned object,
// so it does not identify the player across sessions.
std::string PlayerTimedBuffOnline::GetPlayerSaveId() const {
  if (const int acc = SaveAccountId(); acc > 0) return std::to_string(acc);
  return std::to_string(netId());
}

// Takes a null player or one without this component as not boosted, so callers can multiply by the
// result without checking.
float PlayerTimedBuffOnline::GainBoostXpMultiplier(const engine::GameObject* player) {
  auto* b = BuffsOf(player);
  return b && b->IsXpBoostActive() ? b->gainBoostXpMultiplier : 1.0f;
}

float PlayerTimedBuffOnline::GainBoostEliteMultiplier(const engine::GameObject* player) {
  auto* b = BuffsOf(player);
  return b && b->IsEliteBoostActive() ? b->gainBoostEliteMultiplier : 1.0f;
}

// --- winter buffs ---

int64_t PlayerTimedBuffOnline::WinterEnd(int index) const {
  if (index == 0) return polishedMuzzlesEndUnix;
  if (index == 1) return barricadedDeckEndUnix;
  return fogWallEndUnix;
}

int64_t PlayerTimedBuffOnline::WinterLock(int index) const {
  if (index == 0) return polishedMuzzlesLockUntil;
  if (index == 1) return barricadedDeckLockUntil;
  return fogWallLockUntil;
}

void PlayerTimedBuffOnline::SetWinterEnd(int index, int64_t value) {
  if (index == 0) polishedMuzzlesEndUnix = value;
  else if (index == 1) barricadedDeckEndUnix = value;
  else fogWallEndUnix = value;
}

// Uses the same index order as WinterEnd and WinterLock; a new buff needs a branch in all four
// accessors.
void PlayerTimedBuffOnline::SetWinterLock(int index, int64_t value) {
  if (index == 0) polishedMuzzlesLockUntil = value;
  else if (index == 1) barricadedDeckLockUntil = value;
  else fogWallLockUntil = value;
}

bool PlayerTimedBuffOnline::IsWinterBuffActive(WinterBuff buff) const {
  return buff != WinterBuff::None && NowUnix() < WinterEnd(WinterIndex(buff));
}

int64_t PlayerTimedBuffOnline::WinterBuffRemainingSeconds(WinterBuff buff) const {
  if (buff == WinterBuff::None) return 0;
  // An ended buff gives 0, never a negative count, so RefreshWinterBuffUI sees one steady value
  // after the end.
  return std::max<int64_t>(0, SubSaturating<int64_t>(WinterEnd(WinterIndex(buff)), NowUnix()));
}

int PlayerTimedBuffOnline::WinterBuffBuyableDays(WinterBuff buff) const {
  if (buff == WinterBuff::None) return 0;
  const int i = WinterIndex(buff);
  // The qualifier is needed: inside the class the plain name finds this one-argument member and
  // hides the free function that does the calculation.
  return tdw::WinterBuffBuyableDays(WinterEnd(i), WinterLock(i), NowUnix());
}

bool PlayerTimedBuffOnline::ServerAddWinterBuffDays(WinterBuff buff, int days) {
  if (!Server("ServerAddWinterBuffDays")) return false;
  // The buyable days are asked again on the server, so a client's idea of what is on offer does
  // not matter. The account check comes before any change, since an unsaved purchase would vanish
  // at the next load.
  if (buff == WinterBuff::None || days < 1 || days > WinterBuffBuyableDays(buff) || SaveAccountId() <= 0) return false;
  const int i = WinterIndex(buff);
  const std::string key = WinterBuffSaveKeys[static_cast<size_t>(i)];
  const int64_t end = ExtendTimedEnd(WinterEnd(i), NowUnix(), days);
  SaveLong(key, end);
  SetWinterEnd(i, end);
  // Asked a second time, now with the extended end already set. When less than one whole day
  // remains to buy, the lock is put at the end of the running buff and stored beside it.
  if (WinterBuffBuyableDays(buff) < 1) {
    SetWinterLock(i, end);
    SaveLong(key + "_Lock", end);
  }
  // The barricade changes the ship's hit points, so it is applied at once. Polished muzzles and
  // the fog wall are read when a hit is worked out and need no push.
  if (buff == WinterBuff::BarricadedDeck) ServerApplyBarricadeHp(barricadedDeckBonusHp);
  return true;
}

float PlayerTimedBuffOnline::WinterHitBonusPercent(const engine::GameObject* player) {
  auto* b = BuffsOf(player);
  return b && b->IsWinterBuffActive(WinterBuff::PolishedMuzzles) ? b->polishedMuzzlesHitBonusPercent : 0.0f;
}

float PlayerTimedBuffOnline::WinterDodgeChance(const engine::GameObject* player) {
  auto* b = BuffsOf(player);
  if (!b || !b->IsWinterBuffActive(WinterBuff::FogWall)) return 0.0f;
  const float chance = b->fogWallDodgePercent / 100.0f;
  // Turns the percentage into a chance from 0 to 1: 15 gives 0.15 and 250 is held at 1. The finite
  // check is needed because std::clamp would pass a NaN through.
  return std::isfinite(chance) ? std::clamp(chance, 0.0f, 1.0f) : 0.0f;
}

std::string PlayerTimedBuffOnline::WinterBuffName(WinterBuff buff) {
  switch (buff) {
    case WinterBuff::PolishedMuzzles: return L("WINTER_BUFF_MUZZLES_NAME", "Cilalı Tüfek Ağızları");
    case WinterBuff::BarricadedDeck: return L("WINTER_BUFF_DECK_NAME", "Barikatlı Üst Güverte");
    case WinterBuff::FogWall: return L("WINTER_BUFF_FOG_NAME", "Sis Duvarı");
    case WinterBuff::None: break;
  }
  return {};
}

std::string PlayerTimedBuffOnline::WinterBuffEffectText(WinterBuff buff) const {
  auto fill = [](const std::string& text, const std::string& value) {
    // The pattern comes from the translations and is unknown at compile time, hence fmt::runtime.
    // It gets a single argument, so a translated text may refer to {0} and no other placeholder;
    // fmt throws on one that has no argument.
    return fmt::format(fmt::runtime(text), value);
  };
  switch (buff) {
    case WinterBuff::PolishedMuzzles:
      return fill(L("WINTER_BUFF_MUZZLES_DESC", "İsabet olasılığınızı %{0} arttırır."),
                  util::ToText(polishedMuzzlesHitBonusPercent));
    case WinterBuff::BarricadedDeck:
      return fill(L("WINTER_BUFF_DECK_DESC", "Geminizin darbe puanını {0} arttırır."),
                  FormatGroupedAmount(barricadedDeckBonusHp));
    case WinterBuff::FogWall:
      return fill(L("WINTER_BUFF_FOG_DESC", "Kaçınma şansınızı %{0} arttırır."), util::ToText(fogWallDodgePercent));
    case WinterBuff::None: break;
  }
  return {};
}

std::shared_ptr<render::Sprite> PlayerTimedBuffOnline::WinterBuffIcon(WinterBuff buff) const {
  if (buff == WinterBuff::None) return nullptr;
  const int i = WinterIndex(buff);
  const std::shared_ptr<render::Sprite>& setting =
      i == 0 ? polishedMuzzlesIcon : (i == 1 ? barricadedDeckIcon : fogWallIcon);
  // An icon set on the component wins; the shared icon source is asked only without one. The
  // result may be null when neither exists.
  if (setting) return setting;
  auto* icons = BuffIconSource::Of(world());
  return icons ? icons->WinterBuffIcon(WinterBuffIds[static_cast<size_t>(i)]) : nullptr;
}

// --- network calls ---

void PlayerTimedBuffOnline::RpcSetMojoDeckVisualBody(bool active) { SetMojoDeckVisual(active); }

// The state is remembered even when the ship has no view for it, because Update compares against
// it to decide whether anything changed.
void PlayerTimedBuffOnline::SetMojoDeckVisual(bool active) {
  clientMojoDeckVisual = active;
  if (auto* look = GetComponent<MojoDeckView>()) look->ShowMojoDeck(active);
}

// Hooks run on every client that sees the ship, but the support page belongs to the owner, so
// other ships are ignored here.
void PlayerTimedBuffOnline::ClientRefreshSupportUI() {
  if (!isLocalPlayer()) return;
  ViewEvent<SupportPageRefresh>::Raise(world(), {});
}

// --- client ---

void PlayerTimedBuffOnline::Update() {
  // Unscaled time keeps the refreshes on their real interval whatever the game's time scale is.
  const double now = world().time().unscaledTime;
  if (isServer() && now >= nextServerRefresh) {
    nextServerRefresh = now + ServerRefreshInterval;
    ServerRefreshCrystalBuff();
  }
  // A host is server and client at once and runs both halves; a dedicated server stops here.
  if (!isClient()) return;
  if (now >= nextClientVisualCheck_) {
    nextClientVisualCheck_ = now + ClientVisualCheckInterval;
    ApplyCrystalVisual();
    // A mojo deck that ran out while nobody changed its end goes dark here as well.
    if (const bool mojo = NowUnix() < mojoDeckEndUnix; mojo != clientMojoDeckVisual) SetMojoDeckVisual(mojo);
  }
  // The three refreshes run each frame for the owner alone. Each compares whole seconds with what
  // it last showed, so most frames raise no countdown event.
  if (!isLocalPlayer()) return;
  RefreshLocalBuffUI();
  RefreshGainBoostUI();
  RefreshWinterBuffUI();
}

// Net id 45 leaves 15 after the division by 30, so that ship's first refresh comes half an
// interval from now; the following ones keep that offset.
void PlayerTimedBuffOnline::OnStartServer() {
  // Ships spread their refreshes over the half second, so a full server does not run all of
  // them in one frame.
  nextServerRefresh = world().time().unscaledTime + ServerRefreshInterval * static_cast<double>(netId() % 30) / 30.0;
}

void PlayerTimedBuffOnline::OnStartClient() {
  // A value that is neither 0 nor 1 makes ApplyCrystalVisual set the effect whatever the state is,
  // including switching it off.
  lastAppliedCrystalVisual = -1;
  ApplyCrystalVisual();
  if (NowUnix() < mojoDeckEndUnix) SetMojoDeckVisual(true);
}

// Announces the bonus as soon as the ship becomes the player's own; OnStopClient withdraws it with
// 0, so the extra sight does not outlive the ship.
void PlayerTimedBuffOnline::OnStartLocalPlayer() { ViewEvent<LookoutBonusChanged>::Raise(world(), {LookoutBonusCells()}); }

void PlayerTimedBuffOnline::OnStopClient() {
  if (isLocalPlayer()) ViewEvent<LookoutBonusChanged>::Raise(world(), {0});
}

// Called by the hook and by the timed check in Update. The hook alone would not do, since a
// blessing that expires changes no field.
void PlayerTimedBuffOnline::ApplyCrystalVisual() {
  const int crystal = NowUnix() < crystalBlessingEndUnix ? 1 : 0;
  if (crystal == lastAppliedCrystalVisual) return;
  lastAppliedCrystalVisual = crystal;
  if (auto* fx = gameObject().GetComponentInChildren<CrystalBlessingView>(true)) fx->ShowCrystalBlessing(crystal == 1);
}

void PlayerTimedBuffOnline::RefreshLocalBuffUI() {
  const int64_t left = SubSaturating<int64_t>(crystalBlessingEndUnix, NowUnix());
  if (left == lastShownCrystalRemaining) return;
  // The value is remembered only when Raise returns true. Otherwise the next frame tries again, so
  // a display that appears later still gets the current time.
  if (ViewEvent<CrystalRemainingShown>::Raise(world(), {left})) lastShownCrystalRemaining = left;
}

void PlayerTimedBuffOnline::RefreshGainBoostUI() {
  if (!ViewEvent<BuffSlotShown>::HasSubscribers(world())) {
    // With nobody listening the remembered values are forgotten, so a buff bar that opens later is
    // filled on its first frame instead of at the next change of the seconds.
    lastShownXpBoostRemaining = lastShownEliteBoostRemaining = NeverDrawn;
    return;
  }
  RefreshGainBoostSlot("chestboost_xp", xpBoostEndUnix, lastShownXpBoostRemaining,
                       gainBoostXpIcon ? gainBoostXpIcon : GainBoostIcon(true), "CHEST_BOOST_XP_TITLE",
                       "XP Takviyesi", "CHEST_BOOST_XP_BODY", "{0} fazla XP kazanımı.\nKalan süre: {1}",
                       gainBoostXpMultiplier);
  RefreshGainBoostSlot("chestboost_elite", eliteBoostEndUnix, lastShownEliteBoostRemaining,
                       gainBoostEliteIcon ? gainBoostEliteIcon : GainBoostIcon(false),
                       "CHEST_BOOST_ELITE_TITLE", "Elit Puan Takviyesi", "CHEST_BOOST_ELITE_BODY",
                       "{0} fazla elit puan kazanımı.\nKalan süre: {1}", gainBoostEliteMultiplier);
}

std::shared_ptr<render::Sprite> PlayerTimedBuffOnline::GainBoostIcon(bool experience) {
  auto* icons = BuffIconSource::Of(world());
  return icons ? icons->GainBoostIcon(experience) : nullptr;
}

void PlayerTimedBuffOnline::RefreshGainBoostSlot(std::string_view key, int64_t end, int64_t& remembered,
                                                 const std::shared_ptr<render::Sprite>& icon,
                                                 std::string_view titleKey, std::string_view titleFallback,
                                                 std::string_view bodyKey, std::string_view bodyFallback,
                                                 float factor) {
  const int64_t seconds = std::max<int64_t>(0, SubSaturating<int64_t>(end, NowUnix()));
  // The seconds stop at 0, so an ended boost raises one hide event and then stays quiet. After
  // NeverDrawn a boost that is not running is hidden once as well.
  if (seconds == remembered) return;
  remembered = seconds;
  if (seconds < 1) {
    ViewEvent<BuffSlotHidden>::Raise(world(), {std::string(key)});
    return;
  }
  const std::string clock = FormatBoostClock(seconds);
  ViewEvent<BuffSlotShown>::Raise(
      world(), {std::string(key), icon, clock, L(titleKey, titleFallback),
                fmt::format(fmt::runtime(L(bodyKey, bodyFallback)), FormatMultiplier(factor), clock)});
}

void PlayerTimedBuffOnline::RefreshWinterBuffUI() {
  // Forgets what was drawn when there is no listener, for the same reason as in
  // RefreshGainBoostUI.
  if (!ViewEvent<BuffSlotShown>::HasSubscribers(world())) {
    lastShownWinterRemaining.fill(NeverDrawn);
    return;
  }
  for (int i = 0; i < WinterBuffCount; ++i) {
    const auto buff = static_cast<WinterBuff>(i);
    const int64_t seconds = WinterBuffRemainingSeconds(buff);
    auto& remembered = lastShownWinterRemaining[static_cast<size_t>(i)];
    // Texts, icon and translations are put together only after this check, so the work is done at
    // most once a second for each running buff.
    if (seconds == remembered) continue;
    remembered = seconds;
    std::string key = std::string("winterbuff_") + WinterBuffIds[static_cast<size_t>(i)];
    if (seconds < 1) {
      ViewEvent<BuffSlotHidden>::Raise(world(), {std::move(key)});
      continue;
    }
    const WinterTimeWords words{L("MARKET_DAYS_UNIT", "gün"), L("TIME_DAY_SHORT", "g"), L("TIME_HOUR_SHORT", "sa")};
    const WinterSlotTexts texts = WinterSlotTextsFor(seconds, words);
    std::string body = WinterBuffEffectText(buff) + "\n" +
                       fmt::format(fmt::runtime(L("WINTER_BUFF_REMAINING", "Kalan süre: {0}")), texts.time);
    ViewEvent<BuffSlotShown>::Raise(world(),
                                   {std::move(key), WinterBuffIcon(buff), texts.shortText, WinterBuffName(buff),
                                    std::move(body)});
  }
}

// --- hooks ---

void PlayerTimedBuffOnline::OnCrystalBlessingChanged(const int64_t&, const int64_t&) {
  ApplyCrystalVisual();
  if (!isLocalPlayer()) return;
  lastShownCrystalRemaining = NeverDrawn;
  RefreshLocalBuffUI();
  ClientRefreshSupportUI();
}

void PlayerTimedBuffOnline::OnGunnerSupportChanged(const bool&, const bool&) {
  if (!isLocalPlayer()) return;
  lastShownCrystalRemaining = NeverDrawn;
  RefreshLocalBuffUI();
  ClientRefreshSupportUI();
}

void PlayerTimedBuffOnline::OnLookoutTierChanged(const int32_t&, const int32_t& now) {
  if (!isLocalPlayer()) return;
  // Uses the new tier handed to the hook. The market page is refreshed as well, because what can
  // be bought depends on the tier.
  ViewEvent<LookoutBonusChanged>::Raise(world(), {LookoutCellsForTier(now)});
  ViewEvent<MarketOpenPageRefresh>::Raise(world(), {});
}

// Covers a purchase, a load and a clear on every client. It compares the handed-over end with the
// clock, so a synchronised end that already lies in the past does not light the deck.
void PlayerTimedBuffOnline::OnMojoDeckChanged(const int64_t&, const int64_t& now) {
  SetMojoDeckVisual(NowUnix() < now);
  ClientRefreshSupportUI();
}

// Needs nothing but the owner's market page: the slots pick up the new end in the next frame's
// RefreshWinterBuffUI, and the hit points are the server's work.
void PlayerTimedBuffOnline::OnWinterBuffChanged(const int64_t&, const int64_t&) {
  if (isLocalPlayer()) ViewEvent<MarketOpenPageRefresh>::Raise(world(), {});
}

}  // namespace tdw
