/*
 * Pays out starter packs on two paths: through the components of a loaded player, or by adding to
 * the save keys of an account that has none. Both paths ask ServerHasRedeemed first and write the
 * same redeemed key after the goods, so a one-time pack granted on one path is refused on the
 * other. Designs granted offline wait in PendingSkinsKey. At login a routine waits for the account
 * id, fills the synced list from the save and unlocks the waiting designs. The save decides
 * whether a pack may be granted; the list only mirrors it.
 */
#include "game/market/PlayerStarterPackOnline.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/market/PearlEventManager.h"
#include "game/market/StarterPackDatabase.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/player/PremiumTime.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "PlayerStarterPackOnline";

std::string N0(int64_t v) { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); }

// Both grant paths skip extras that fail this test. The kind is compared as a number because an
// enum variable can hold a value outside its named constants, which the switches below would not
// handle.
bool ValidExtra(const StarterPackExtraReward& r) {
  const auto kind = static_cast<int32_t>(r.kind);
  return !util::IsNullOrWhiteSpace(r.itemId) && r.amount >= 1 && kind >= 0 && kind <= 3;
}

// Whether the offline grant may store this extra: its table knows the id and the item is not
// switched off. A table that is not loaded knows nothing.
bool KnownForOffline(const StarterPackExtraReward& r) {
  switch (r.kind) {
    case StarterPackRewardKind::Item: {
      const auto* db = ItemDatabase::Instance();
      return db && db->GetItem(r.itemId) && !ItemDatabase::IsDisabled(r.itemId);
    }
    case StarterPackRewardKind::Cannon: {
      const auto* db = CannonDatabase::Instance();
      return db && db->GetCannon(r.itemId);
    }
    case StarterPackRewardKind::Harpoon: {
      const auto* db = HarpoonDatabase::Instance();
      return db && db->Get(r.itemId);
    }
    case StarterPackRewardKind::Ammo: {
      const auto* db = AmmoDatabase::Instance();
      return db && db->GetAmmo(r.itemId);
    }
  }
  return false;
}

// The line break comes first because the summary already starts with its title, so the finished
// text has no empty last line.
std::string ExtraLine(const StarterPackExtraReward& r, std::string_view name) {
  return "\n" + util::Format(PlayerStarterPackOnline::L("STARTERPACK_EXTRA_REWARD", "+{0}x {1}"),
                             std::to_string(r.amount), std::string(name));
}

// A key that is not stored yet counts as 0. The sum stops at the type's limit instead of wrapping:
// 2147483640 plus 100 is saved as 2147483647. Nothing is flushed here; the caller does that once
// after all its changes.
void AddIntKey(int accountId, const std::string& key, int amount) {
  PlayerSaveUtility::SaveInt(accountId, key, AddSaturating(PlayerSaveUtility::LoadInt(accountId, key, 0), amount));
}
void AddLongKey(int accountId, const std::string& key, int64_t amount) {
  PlayerSaveUtility::SaveLong(accountId, key, AddSaturating(PlayerSaveUtility::LoadLong(accountId, key, 0), amount));
}

}  // namespace

std::string PlayerStarterPackOnline::L(std::string_view key, std::string_view turkishFallback) {
  return LocalizationManager::Text(key, turkishFallback);
}

// The id goes into the key unchanged, so a pack whose id is altered looks unredeemed to every
// account.
std::string PlayerStarterPackOnline::RedeemedKey(std::string_view packId) {
  return "StarterPack_" + std::string(packId) + "_Redeemed";
}

// Without an account or a pack the answer is true, because callers take true as a refusal and so
// grant nothing on bad input. A repeatable pack gives false whatever the save holds.
bool PlayerStarterPackOnline::ServerHasRedeemed(int accountId, const StarterPackDefinition* pack) {
  if (accountId < 1 || !pack) return true;
  if (!pack->oneTimeOnly) return false;
  return PlayerSaveUtility::LoadInt(accountId, RedeemedKey(pack->packId), 0) == 1;
}

// With only an id there is no way to tell whether the pack is repeatable, so this overload goes by
// the stored mark alone.
bool PlayerStarterPackOnline::ServerHasRedeemed(int accountId, std::string_view packId) {
  if (accountId < 1 || util::IsNullOrWhiteSpace(packId)) return true;
  return PlayerSaveUtility::LoadInt(accountId, RedeemedKey(packId), 0) == 1;
}

// Prefers a positive profile id, then the identity's id with negatives raised to 0. The login
// routine polls this until it gives at least 1.
int PlayerStarterPackOnline::GetAccountId() const {
  if (auto* profile = GetComponent<PlayerShipProfileOnline>(); profile && profile->accountId > 0) return profile->accountId;
  if (auto* identity = GetComponent<PlayerIdentityOnline>()) return std::max(0, identity->playerId.Value());
  return 0;
}

bool PlayerStarterPackOnline::IsRedeemedListed(std::string_view packId) const {
  for (size_t i = 0; i < redeemedPackIds.size(); ++i)
    if (redeemedPackIds[i] == packId) return true;
  return false;
}

// ---- loading at login ----

void PlayerStarterPackOnline::OnStartServer() { StartRoutine(ServerLoadRedeemedWithRetry()); }

// Tries at once and then every 0.5 s for up to 300 s. The deadline and the wait both use real
// time, so a change of the game's time scale does not stretch them.
engine::Routine PlayerStarterPackOnline::ServerLoadRedeemedWithRetry() {
  const double giveUp = world().time().unscaledTime + LoadGiveUpSeconds;
  for (;;) {
    if (GetAccountId() >= 1) {
      ServerLoadRedeemedPackIds();
      ServerApplyPendingSkins();
      co_return;
    }
    // Giving up leaves the list unfilled and the waiting designs in the save for another login.
    // Grants remain guarded, since ServerHasRedeemed reads the save and not the list.
    if (world().time().unscaledTime >= giveUp) co_return;
    co_await engine::WaitSecondsRealtime(LoadRetrySeconds);
  }
}

void PlayerStarterPackOnline::ServerLoadRedeemedPackIds() {
  if (!RequireServer(*this, kClass, "ServerLoadRedeemedPackIds")) return;
  const auto* db = StarterPackDatabase::Instance();
  const int accountId = GetAccountId();
  if (!db || accountId < 1) return;
  // Packs already listed are passed over, so calling this again adds no duplicates. Repeatable
  // packs never enter the list.
  for (const auto& pack : db->packs)
    if (pack.oneTimeOnly && ServerHasRedeemed(accountId, &pack) && !IsRedeemedListed(pack.packId))
      redeemedPackIds.Add(pack.packId);
}

void PlayerStarterPackOnline::ServerApplyPendingSkins() {
  if (!RequireServer(*this, kClass, "ServerApplyPendingSkins")) return;
  const int accountId = GetAccountId();
  if (accountId < 1) return;
  const std::string pending = PlayerSaveUtility::LoadString(accountId, PendingSkinsKey, "");
  if (pending.empty()) return;
  auto* skins = GetComponent<PlayerShipSkinOnline>();
  if (!skins) return;  // kept for a login that has the design service
  // Parts that are not numbers or are out of range are skipped: "12,x,7" unlocks 12 and 7. The
  // value is parsed as 64 bits, so the range must be tested before it is narrowed.
  for (const std::string& part : util::Split(pending, ',')) {
    int64_t id = 0;
    if (PlayerSaveUtility::TryParseInt(util::Trim(part), id) && id >= 1 && id <= INT32_MAX)
      skins->ServerUnlockSpecialSkin(static_cast<int32_t>(id));
  }
  // Cleared only after the unlocks, so an interrupted run keeps the ids for the next login. Parts
  // skipped above are dropped along with the rest.
  PlayerSaveUtility::SaveString(accountId, PendingSkinsKey, "");
  PlayerSaveUtility::Flush(accountId);
}

// ---- online grant ----

bool PlayerStarterPackOnline::ServerRedeemPack(const StarterPackDefinition* pack) {
  if (!RequireServer(*this, kClass, "ServerRedeemPack")) return false;
  if (!pack || util::IsNullOrWhiteSpace(pack->packId)) return false;
  const int accountId = GetAccountId();
  if (accountId <= 0 || ServerHasRedeemed(accountId, pack)) return false;
  std::string summary = GrantAllRewardsAndBuildSummary(gameObject(), *pack);
  if (pack->oneTimeOnly) {
    // Written after the goods: a grant cut short is never marked as paid.
    PlayerSaveUtility::SaveInt(accountId, RedeemedKey(pack->packId), 1);
    PlayerSaveUtility::Flush(accountId);
    // Keeps the synced list in step with the key just saved, which lets the owner's market window
    // refresh without a new login.
    if (!IsRedeemedListed(pack->packId)) redeemedPackIds.Add(pack->packId);
  }
  // The notice is optional: without a connection the goods stay granted and the result is still
  // true.
  if (auto* conn = connectionToClient()) TargetShowPackReceived(conn, std::move(summary));
  return true;
}

// Does not test whether the pack was redeemed and writes no mark, so the caller must do both. A
// reward whose component is missing from the player is left out of the summary as well.
std::string PlayerStarterPackOnline::GrantAllRewardsAndBuildSummary(engine::GameObject& player,
                                                                    const StarterPackDefinition& pack) {
  std::string text = util::Format(L("STARTERPACK_RECEIVED_TITLE", "🎁 {0} paketi hesabına eklendi!"), pack.displayName);
  if (auto* wallet = player.GetComponent<PlayerWalletOnline>()) {
    if (pack.goldReward >= 1) {
      wallet->ServerAddGold(pack.goldReward, TDW_CALLER);
      text += "\n" + util::Format(L("CHEST_GOLD_REWARD", "+{0} Altın"), N0(pack.goldReward));
    }
    if (pack.pearlReward >= 1) {
      const int m = PearlEventManager::GetPearlMultiplierFor(&pack);
      // The multiplied amount is both paid and shown: 500 pearls at a multiplier of 2 give 1000
      // and the "(x2 ...)" note. The product stops at the 64-bit limit instead of overflowing.
      const int64_t pearls = MulSaturating(pack.pearlReward, static_cast<int64_t>(m));
      wallet->ServerAddPearl(pearls, TDW_CALLER);
      text += "\n" + util::Format(L("CHEST_PEARL_REWARD", "+{0} İnci"), N0(pearls));
      if (m > 1) text += " (x" + std::to_string(m) + " Etkinlik Bonusu! 🎉)";
    }
    if (pack.mojoReward >= 1) {
      wallet->ServerAddMojo(pack.mojoReward, TDW_CALLER);
      text += "\n" + util::Format(L("STARTERPACK_MOJO_REWARD", "+{0} Mojo"), std::to_string(pack.mojoReward));
    }
    if (pack.crystalReward >= 1) {
      wallet->ServerAddCrystal(pack.crystalReward, TDW_CALLER);
      text += "\n" + util::Format(L("STARTERPACK_CRYSTAL_REWARD", "+{0} Kristal"), N0(pack.crystalReward));
    }
  }
  if (pack.premiumDays >= 1) {
    if (auto* premium = player.GetComponent<PlayerPremiumOnline>()) {
      premium->AddPremiumDays(pack.premiumDays);
      text += "\n" + util::Format(L("STARTERPACK_PREMIUM_REWARD", "+{0} Gün Premium"), std::to_string(pack.premiumDays));
    }
  }
  if (pack.specialSkinId >= 1) {
    if (auto* skins = player.GetComponent<PlayerShipSkinOnline>()) {
      skins->ServerUnlockSpecialSkin(pack.specialSkinId);
      text += "\n" + L("STARTERPACK_SKIN_REWARD", "🚢 Özel Gemi Tasarımı");
    }
  }
  for (const auto& r : pack.extraRewards) {
    // Leaves only extras with an id, an amount of at least 1 and a kind from 0 to 3.
    if (!ValidExtra(r)) continue;
    switch (r.kind) {
      case StarterPackRewardKind::Item:
        // Special decks go to the deck component instead of the item inventory. The reward's
        // amount plays no part, and the summary gets a line only if the deck component reports
        // success.
        if (PlayerDeckOnline::IsSpecialDeckItem(r.itemId)) {
          auto* decks = player.GetComponent<PlayerDeckOnline>();
          if (decks && decks->ServerGrantSpecialDeck(r.itemId))
            text += "\n" + (r.itemId == "ebony_deck" ? L("SUPPORT_BUFF_EBONY_DECK", "Abanoz Güverte")
                                                    : L("SUPPORT_BUFF_IVORY_DECK", "Fildişi Güverte"));
        } else if (auto* items = player.GetComponent<PlayerItemInventoryOnline>()) {
          items->ServerAddItem(r.itemId, r.amount, __func__, __FILE__);
          text += ExtraLine(r, ExtraRewardName(r));
        }
        break;
      case StarterPackRewardKind::Cannon:
        if (auto* cannons = player.GetComponent<PlayerCannonInventoryOnline>()) {
          cannons->ServerAddCannonToDepot(r.itemId, r.amount, __func__, __FILE__);
          text += ExtraLine(r, ExtraRewardName(r));
        }
        break;
      case StarterPackRewardKind::Harpoon:
        if (auto* harpoons = player.GetComponent<PlayerHarpoonOnline>()) {
          harpoons->ServerAddHarpoon(r.itemId, r.amount, __func__, __FILE__);
          text += ExtraLine(r, ExtraRewardName(r));
        }
        break;
      case StarterPackRewardKind::Ammo:
        if (auto* ammo = player.GetComponent<PlayerAmmoInventoryOnline>()) {
          ammo->ServerAddAmmo(r.itemId, r.amount, __func__, __FILE__);
          text += ExtraLine(r, ExtraRewardName(r));
        }
        break;
    }
  }
  return text;
}

// ---- offline grant ----

void PlayerStarterPackOnline::ServerGrantOffline(int accountId, const StarterPackDefinition* pack) {
  // Works on the save alone and touches no component, so it is meant for an account without a
  // loaded player. The redeemed test is the same as for the online grant.
  if (accountId < 1 || !pack || ServerHasRedeemed(accountId, pack)) return;
  if (pack->goldReward >= 1) AddLongKey(accountId, "Wallet_Gold", pack->goldReward);
  if (pack->pearlReward >= 1) {
    const int m = PearlEventManager::GetPearlMultiplierFor(pack);
    // Uses the same multiplier and limit as the online grant, so a pack is worth equally many
    // pearls on both paths.
    AddLongKey(accountId, "Wallet_Pearl", MulSaturating(pack->pearlReward, static_cast<int64_t>(m)));
  }
  if (pack->mojoReward >= 1) AddIntKey(accountId, "Wallet_Mojo", pack->mojoReward);
  if (pack->crystalReward >= 1) AddLongKey(accountId, "Wallet_Crystal", pack->crystalReward);
  if (pack->premiumDays >= 1) {
    auto* w = engine::World::Current();
    const int64_t now = w ? w->utc().UnixSeconds() : 0;
    // The save holds the moment premium ends, in Unix seconds, and not a number of days. The new
    // end is therefore worked out from both the stored end and the present time.
    const int64_t stored = PlayerSaveUtility::LoadLong(accountId, "PremiumExpire", 0);
    PlayerSaveUtility::SaveLong(accountId, "PremiumExpire", PremiumTime::ExtendBy(stored, now, pack->premiumDays));
  }
  // True means "leave this one out". Each skipped reward is logged, and the rest of the pack is
  // still granted.
  auto skipUnknown = [&](const StarterPackExtraReward& r) {
    if (KnownForOffline(r)) return false;
    engine::Log::Warning("[{}] ServerGrantOffline: '{}' bilinmiyor ya da kapalı, accountId={} için atlandı.", kClass,
                         r.itemId, accountId);
    return true;
  };
  // Cannons are left for a second pass, because they share one saved dictionary while the other
  // kinds each have a key of their own.
  for (const auto& r : pack->extraRewards) {
    if (!ValidExtra(r) || r.kind == StarterPackRewardKind::Cannon) continue;
    // Must come before the table test: a special deck has its own offline grant and is not looked
    // up in the item table here.
    if (r.kind == StarterPackRewardKind::Item && PlayerDeckOnline::IsSpecialDeckItem(r.itemId)) {
      PlayerDeckOnline::ServerGrantSpecialDeckOffline(accountId, r.itemId);
      continue;
    }
    if (skipUnknown(r)) continue;
    // Cannons and invalid kinds were skipped above, so the last branch can only mean a harpoon.
    // Two ammo rewards with the same id add up under one "Ammo_" key.
    const char* prefix = r.kind == StarterPackRewardKind::Item ? "Item_"
                         : r.kind == StarterPackRewardKind::Ammo ? "Ammo_"
                                                                 : "Harpoon_";
    AddIntKey(accountId, prefix + r.itemId, r.amount);
  }
  auto depot = PlayerSaveUtility::LoadIntDictionary(accountId, "CannonDepot");
  bool added = false;
  for (const auto& r : pack->extraRewards) {
    if (!ValidExtra(r) || r.kind != StarterPackRewardKind::Cannon || skipUnknown(r)) continue;
    // A cannon the depot does not hold yet starts at 0, and repeated ids in one pack add up in the
    // same entry.
    int& count = depot[r.itemId];
    // The sum has to saturate before it is capped. A sum that wrapped to a negative number would
    // pass the cap unnoticed.
    count = std::min(AddSaturating(count, r.amount), PlayerSaveUtility::MaxDictionaryAmount);
    added = true;
  }
  // Written once for all cannons, and not at all if the pack added none.
  if (added) PlayerSaveUtility::SaveIntDictionary(accountId, "CannonDepot", {depot.begin(), depot.end()});
  if (pack->specialSkinId >= 1) {
    std::string pending = PlayerSaveUtility::LoadString(accountId, PendingSkinsKey, "");
    // Builds the comma-separated list that ServerApplyPendingSkins splits: 7 added to "12" gives
    // "12,7", and added to an empty text gives "7" with no leading comma.
    pending += (pending.empty() ? "" : ",") + std::to_string(pack->specialSkinId);
    PlayerSaveUtility::SaveString(accountId, PendingSkinsKey, pending);
  }
  // Marked after all the goods are in the save, then flushed together with them. A repeatable pack
  // gets no mark.
  if (pack->oneTimeOnly) PlayerSaveUtility::SaveInt(accountId, RedeemedKey(pack->packId), 1);
  PlayerSaveUtility::Flush(accountId);
}

// ---- client ----

void PlayerStarterPackOnline::TargetShowPackReceivedBody(net::NetworkConnection*, std::string summary) {
  ViewEvent<StarterPackReceived>::Raise(world(), {std::move(summary)});
}

// Runs when the synced list changes. The local player test keeps changes on other players' objects
// from refreshing this client's market page.
void PlayerStarterPackOnline::OnRedeemedPackIdsChanged(net::SyncListOp, size_t, const std::string&, const std::string&) {
  // The market window marks owned packs and stops selling them.
  if (isLocalPlayer()) ViewEvent<MarketOpenPageRefresh>::Raise(world(), {});
}

// Looks only in the table that belongs to the reward's kind. If that table is not loaded or lacks
// the id, the id itself serves as the name.
std::string ExtraRewardName(const StarterPackExtraReward& r) {
  switch (r.kind) {
    case StarterPackRewardKind::Item:
      if (const auto* db = ItemDatabase::Instance())
        if (const auto* d = db->GetItem(r.itemId)) return d->displayName;
      break;
    case StarterPackRewardKind::Cannon:
      if (const auto* db = CannonDatabase::Instance())
        if (const auto* d = db->GetCannon(r.itemId)) return d->displayName;
      break;
    case StarterPackRewardKind::Harpoon:
      if (const auto* db = HarpoonDatabase::Instance())
        if (const auto* d = db->Get(r.itemId)) return d->displayName;
      break;
    case StarterPackRewardKind::Ammo:
      if (const auto* db = AmmoDatabase::Instance())
        if (const auto* d = db->GetAmmo(r.itemId)) return d->displayName;
      break;
  }
  return r.itemId;
}

}  // namespace tdw
