/*
 * Keeps a ship's deck counts and special-deck flags on the server, turns them into hit points and
 * cannon slots, and stores them per account. A change follows one path: test it, write the
 * synchronised fields, reapply the bonuses, save. ServerLoadNow has to run first, because
 * ServerSave writes nothing until an account is loaded. On clients the change hooks queue one
 * refresh for the next frame, however many fields changed.
 */
#include "game/loadout/PlayerDeckOnline.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/loadout/BonusCannonSlots.h"
#include "game/loadout/LoadoutViewEvents.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerDeckOnline";
using PSU = PlayerSaveUtility;

// Indexes count from 1, so 0 has to be refused on its own: it passes the size test and would read
// far outside the list.
const DeckDefinition* Entry(const std::vector<DeckDefinition>& defs, int index) {
  if (index <= 0 || static_cast<size_t>(index) > defs.size()) return nullptr;
  return &defs[static_cast<size_t>(index) - 1];
}

engine::Routine NextFrameThen(PlayerDeckOnline* deck) {
  co_await engine::NextFrame();
  deck->FlushQueuedRefresh();
}
}  // namespace

bool PlayerDeckOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

void PlayerDeckOnline::Awake() { FindSiblings(); }

void PlayerDeckOnline::FindSiblings() {
  if (!cannonInventory) cannonInventory = GetComponent<PlayerCannonInventoryOnline>();
  if (!stats) stats = GetComponent<PlayerStatsOnline>();
  if (!profile) profile = GetComponent<PlayerShipProfileOnline>();
}

int64_t PlayerDeckOnline::NowUnix() const { return world().utc().UnixSeconds(); }

// --- queries ---

const DeckDefinition* PlayerDeckOnline::GetGoldDeckDef(int index) const { return Entry(deckDefinitions, index); }
const DeckDefinition* PlayerDeckOnline::GetEliteDeckDef(int index) const { return Entry(eliteDeckDefinitions, index); }

DeckBonus PlayerDeckOnline::Bonus() const {
  return DeckBonus::Of(Counts(), deckDefinitions, eliteDeckDefinitions, ivoryDeck, ebonyDeck);
}

bool PlayerDeckOnline::IsSpecialDeckItem(std::string_view itemId) {
  return itemId == IvoryDeckItemId || itemId == EbonyDeckItemId;
}

bool PlayerDeckOnline::OwnsSpecialDeck(std::string_view itemId) const {
  if (itemId == IvoryDeckItemId) return ivoryDeck;
  if (itemId == EbonyDeckItemId) return ebonyDeck;
  return false;
}

bool PlayerDeckOnline::IsVip() const {
  auto* premium = GetComponent<PlayerPremiumOnline>();
  return premium && premium->IsPremium();
}

int64_t PlayerDeckOnline::EbonyEffectiveEndUnix() const {
  auto* premium = GetComponent<PlayerPremiumOnline>();
  return EbonyEffectiveEnd(ebonyDeck, ebonyOwnEndUnix, premium ? premium->premiumExpireUnix.Value() : 0);
}

int64_t PlayerDeckOnline::EbonyRemainingSeconds() const {
  auto* premium = GetComponent<PlayerPremiumOnline>();
  return EbonyRemaining(ebonyDeck, ebonyOwnEndUnix, premium ? premium->premiumExpireUnix.Value() : 0, NowUnix());
}

int PlayerDeckOnline::GetAccountId() const {
  if (auto* p = GetComponent<PlayerShipProfileOnline>(); p && p->accountId > 0) return p->accountId;
  if (auto* i = GetComponent<PlayerIdentityOnline>()) return std::max(0, i->playerId.Value());
  return 0;
}

// --- load and save ---

void PlayerDeckOnline::SetCounts(const DeckCounts& counts) {
  ownedDeckCount = counts.owned;
  eliteDeckCount = counts.elite;
  purchasedGoldDeckCount = counts.purchased;
}

void PlayerDeckOnline::NormalizeDeckCounts() { SetCounts(Counts().Normalized()); }

// Zeroes the gold, elite and purchased counts and leaves the ivory and ebony keys alone. It has to
// run before ServerLoadNow reads the counts, or the old ones would be loaded and saved again.
void PlayerDeckOnline::ServerApplyOneTimeDeckReset(int accountId) {
  if (accountId <= 0 || PSU::HasKey(accountId, DeckResetSaveKey)) return;
  const int gold = PSU::LoadInt(accountId, GoldSaveKey, 0);
  const int elite = PSU::LoadInt(accountId, EliteSaveKey, 0);
  PSU::SaveInt(accountId, GoldSaveKey, 0);
  PSU::SaveInt(accountId, EliteSaveKey, 0);
  PSU::SaveInt(accountId, PurchasedGoldSaveKey, 0);
  // Marks the account as done even when it owned nothing; without the mark each login would wipe
  // newly bought decks.
  PSU::SaveInt(accountId, DeckResetSaveKey, 1);
  PSU::Flush(accountId);
  if (gold >= 1 || elite >= 1)
    engine::Log::Info("[Deck] Tek seferlik güverte sıfırlaması: accountId={} gold={} elite={} -> 0", accountId, gold,
                      elite);
}

void PlayerDeckOnline::ServerLoadNow(int accountId) {
  if (!Server("ServerLoadNow")) return;
  if (accountId <= 0) return;
  FindSiblings();
  ServerApplyOneTimeDeckReset(accountId);
  const int gold = PSU::LoadInt(accountId, GoldSaveKey, 0);
  const int elite = PSU::LoadInt(accountId, EliteSaveKey, 0);
  // Without a stored purchased count, gold plus elite stands in: 3 gold and 2 elite give 5. An
  // elite deck can take a gold one's place, so the gold count alone could be too low.
  const int purchased =
      PSU::HasKey(accountId, PurchasedGoldSaveKey) ? PSU::LoadInt(accountId, PurchasedGoldSaveKey, gold + elite) : gold + elite;
  SetCounts({std::clamp(gold, 0, MaxDeckCount), std::clamp(elite, 0, MaxDeckCount), std::clamp(purchased, 0, MaxDeckCount)});
  ivoryDeck = PSU::LoadInt(accountId, IvorySaveKey, 0) == 1;
  ebonyDeck = PSU::LoadInt(accountId, EbonySaveKey, 0) == 1;
  ebonyOwnEndUnix = ebonyDeck ? PSU::LoadLong(accountId, EbonyEndSaveKey, 0) : 0;
  NormalizeDeckCounts();
  // Opens the account for ServerSave, and only after the fields hold the stored state, so defaults
  // cannot overwrite it.
  loadedAccountId_ = accountId;
  // The hit points this component added before stay accounted for: a second load takes
  // them off again instead of adding the decks twice.
  ServerApplyAllDeckBonuses();
  // A second load would otherwise leave two timers running. A deck that ran out while the player
  // was away still counts until a check finds it.
  if (expiryTimer_) CancelInvoke(expiryTimer_);
  expiryTimer_ = InvokeRepeating([this] { ServerCheckEbonyExpiry(); }, ExpiryFirstCheckSeconds, ExpiryCheckSeconds);
}

void PlayerDeckOnline::ServerSave() {
  if (!Server("ServerSave")) return;
  const int account = GetAccountId();
  // The fields belong to the loaded account. If the profile now names another one, saving would
  // store these decks under the wrong id.
  if (account <= 0 || account != loadedAccountId_) return;
  NormalizeDeckCounts();
  PSU::SaveInt(account, GoldSaveKey, ownedDeckCount);
  PSU::SaveInt(account, EliteSaveKey, eliteDeckCount);
  PSU::SaveInt(account, PurchasedGoldSaveKey, purchasedGoldDeckCount);
  PSU::SaveInt(account, IvorySaveKey, ivoryDeck ? 1 : 0);
  PSU::SaveInt(account, EbonySaveKey, ebonyDeck ? 1 : 0);
  PSU::SaveLong(account, EbonyEndSaveKey, ebonyDeck ? ebonyOwnEndUnix.Value() : 0);
  PSU::Flush(account);
}

// --- purchases and grants ---

bool PlayerDeckOnline::ServerTryBuyDeck(int deckIndex) {
  if (!Server("ServerTryBuyDeck")) return false;
  // Works on a copy, so a refused purchase leaves the synchronised fields untouched. This method
  // takes no payment; a caller that charges has to look at the result.
  DeckCounts counts = Counts();
  if (!counts.TryBuyGold(deckIndex)) return false;
  SetCounts(counts);
  ServerApplyAllDeckBonuses();
  ServerSave();
  return true;
}

bool PlayerDeckOnline::ServerTryBuyEliteDeck(int eliteIndex, bool& replacedGold) {
  replacedGold = false;
  if (!Server("ServerTryBuyEliteDeck")) return false;
  DeckCounts counts = Counts();
  if (!counts.TryBuyElite(eliteIndex, replacedGold)) return false;
  SetCounts(counts);
  ServerApplyAllDeckBonuses();
  ServerSave();
  return true;
}

bool PlayerDeckOnline::ServerGrantSpecialDeck(std::string_view itemId) {
  if (!Server("ServerGrantSpecialDeck")) return false;
  // Refuses unknown ids and decks already owned, so the else branch below can only mean ebony, and
  // a second purchase does not extend a running one.
  if (!CanBuySpecialDeck(itemId)) return false;
  if (itemId == IvoryDeckItemId) {
    ivoryDeck = true;
  } else {
    // Bought during premium it lasts as long as the premium; otherwise 7 days, or longer
    // when a later premium ends later.
    ebonyOwnEndUnix = IsVip() ? 0 : NowUnix() + EbonyNoVipSeconds;
    ebonyDeck = true;
  }
  ServerApplyAllDeckBonuses();
  ServerSave();
  return true;
}

// Writes the save keys directly, so the account must not have a loaded component: that one would
// not see the grant, and its next ServerSave would write its own flags over it.
void PlayerDeckOnline::ServerGrantSpecialDeckOffline(int accountId, std::string_view itemId) {
  if (accountId <= 0 || !IsSpecialDeckItem(itemId)) return;
  if (itemId == IvoryDeckItemId) {
    PSU::SaveInt(accountId, IvorySaveKey, 1);
  } else {
    if (PSU::LoadInt(accountId, EbonySaveKey, 0) == 1) return;
    auto* w = engine::World::Current();
    const int64_t now = w ? w->utc().UnixSeconds() : 0;
    const int64_t premiumEnd = PSU::LoadLong(accountId, PremiumExpireKey, 0);
    PSU::SaveInt(accountId, EbonySaveKey, 1);
    // At now = 1,000,000, a premium end of 900,000 stores 1,604,800 (7 days are 604,800 s); a
    // premium end of 2,000,000 stores 0, which ties the deck to the premium.
    PSU::SaveLong(accountId, EbonyEndSaveKey, now < premiumEnd ? 0 : now + EbonyNoVipSeconds);
  }
  // A paid grant must survive a crash before the player's next login.
  PSU::Flush(accountId);
}

void PlayerDeckOnline::ServerCheckEbonyExpiry() {
  if (!Server("ServerCheckEbonyExpiry")) return;
  if (!ebonyDeck || EbonyRemainingSeconds() >= 1) return;
  ebonyDeck = false;
  ebonyOwnEndUnix = 0;
  // Has to follow the clearing of ebonyDeck: the totals are computed from the flags, so only now
  // do they shrink and the deck's bonuses come off.
  ServerApplyAllDeckBonuses();
  ServerSave();
  engine::Log::Info("[Deck] Süre bitti, Abanoz güverte kaldırıldı: accountId={}", GetAccountId());
}

// --- bonuses ---

void PlayerDeckOnline::ServerApplyAllDeckBonuses() {
  if (!Server("ServerApplyAllDeckBonuses")) return;
  ServerRecalculateBonusSlots();
  ServerRecalculateHpBonus();
}

void PlayerDeckOnline::ServerRecalculateBonusSlots() {
  if (!Server("ServerRecalculateBonusSlots")) return;
  // Takes the ship object, not a deck number, because the inventory's bonus field also covers
  // timed buffs and the castle.
  ServerApplyBonusCannonSlots(gameObject());
}

void PlayerDeckOnline::ServerRecalculateHpBonus() {
  if (!Server("ServerRecalculateHpBonus")) return;
  FindSiblings();
  if (!stats) return;
  const int bonus = GetTotalBonusHp();
  // Swaps the old bonus for the new one: with 500 applied and 800 now due, the maximum rises by
  // 300, and a repeated call leaves it there.
  const ShipHitPoints hp =
      WithDeckHpBonus({stats->currentHp.Value(), stats->maxHp.Value()}, appliedHpBonus, bonus, stats->isDead);
  appliedHpBonus = bonus;
  stats->maxHp = hp.max;
  stats->currentHp = hp.current;
  stats->ServerUpdateSpeedFromHp();
}

// --- client ---

void PlayerDeckOnline::OnStartClient() {
  RefreshDeckVisual();
  ScheduleDelayedRefresh();
}

void PlayerDeckOnline::RefreshDeckVisual() {
  // DeckMarkView is not an engine component, so the handle stores the component side and
  // dynamic_cast crosses over both ways. An empty handle gives null and starts a new search.
  auto* view = dynamic_cast<DeckMarkView*>(cachedDeckVisual_.Get());
  if (!view) {
    view = gameObject().GetComponentInChildren<DeckMarkView>(true);
    cachedDeckVisual_ = dynamic_cast<engine::Component*>(view);
  }
  if (view) view->Refresh(*this);
}

void PlayerDeckOnline::ScheduleDelayedRefresh() {
  if (delayedRefresh_) CancelInvoke(delayedRefresh_);
  delayedRefresh_ = Invoke(
      [this] {
        delayedRefresh_ = 0;
        RefreshDeckVisual();
      },
      DelayedRefreshSeconds);
}

void PlayerDeckOnline::RefreshLocalDeckUI() {
  if (!isLocalPlayer()) return;
  FindSiblings();
  if (cannonInventory) ViewEvent<CannonDepotChanged>::Raise(world(), {*cannonInventory});
  ViewEvent<DeckMarketChanged>::Raise(world(), {});
}

void PlayerDeckOnline::QueueRefresh() {
  if (refreshQueued) return;
  refreshQueued = true;
  StartRoutine(NextFrameThen(this));
}

void PlayerDeckOnline::FlushQueuedRefresh() {
  // Cleared before the redraw, so a change that arrives during it queues another refresh instead
  // of being lost.
  refreshQueued = false;
  RefreshDeckVisual();
  ScheduleDelayedRefresh();
  if (isLocalPlayer()) RefreshLocalDeckUI();
}

void PlayerDeckOnline::OnDeckCountChanged(const int32_t&, const int32_t&) { QueueRefresh(); }
void PlayerDeckOnline::OnSpecialDeckChanged(const bool&, const bool&) { QueueRefresh(); }

}  // namespace tdw
