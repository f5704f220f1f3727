/*
 * Runs the server's recurring auction: it takes bids, settles them when the cycle ends and opens
 * the next cycle. A bid spends the bidder's gold, then goes into the synchronized slots and, under
 * keys built from the item id, into the world's preferences, from which a restart rebuilds the
 * slots. Settlement grants the prize to a winner who is online, queues it in the account's save
 * otherwise, or returns the gold when the definition is gone. ServerDeliverPendingRewards later
 * works off that queue through the same ApplyReward. Settlement must come before the new cycle,
 * which clears the slots.
 */
#include "game/auction/AuctionManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/auction/AuctionRules.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ValueTransaction.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "AuctionManager";
constexpr const char* kFile = __FILE__;

std::string Amount(int64_t v) { return LocalizationManager::Amount(v); }

// Gives nullptr when the player or its network identity is missing, so callers test the connection
// before they send a message.
net::NetworkConnection* ConnectionOf(const engine::GameObject* player) {
  const auto* id = player ? player->GetComponent<net::NetworkIdentity>() : nullptr;
  return id ? id->connectionToClient() : nullptr;
}

// A bid needs the sender's login finished, its staggered loads included (the deck count the
// elite-deck check reads comes with them), and an account to settle the win on.
bool LoginFinished(const engine::GameObject* player) {
  const auto* identity = player ? player->GetComponent<PlayerIdentityOnline>() : nullptr;
  const auto* profile = player ? player->GetComponent<PlayerShipProfileOnline>() : nullptr;
  return identity && profile && identity->playerId.Value() >= 1 && identity->serverLoginLoadRoutine == 0 &&
         !identity->serverLoginLoadsPending && profile->accountId.Value() >= 1;
}

// For the functions that run without a manager instance: they ask the current world's server
// instead of passing *this to RequireServer.
bool ServerRunning() {
  auto* w = engine::World::Current();
  return w && net::NetworkServer::For(*w).active();
}

}  // namespace

std::string AuctionManager::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// ---- the object ----

AuctionManager* AuctionManager::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.GetSingleton<AuctionManager>()) return existing;
  TableErrors errors;
  auto defs = AuctionTable::Load(world, errors);
  for (const auto& e : errors) engine::Log::Error("[AuctionManager] {}", e);
  // A faulty table means no manager at all, and so no auction; the reasons have been logged just
  // above.
  if (!defs) return nullptr;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* m = g->AddComponent<AuctionManager>();
  // The definitions must be in place before the object is spawned, because ServerLoadOrInit builds
  // the slots from them when the server side starts.
  m->items = std::move(*defs);
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return m;
}

void AuctionManager::Awake() {
  if (world().GetSingleton<AuctionManager>()) {
    // The world holds one manager: a second one takes itself away.
    duplicate_ = true;
    world().Destroy(&gameObject());
    return;
  }
  world().SetSingleton<AuctionManager>(this);
}

void AuctionManager::OnDestroy() {
  // A duplicate was never registered, so its end must not touch the registration of the manager
  // that stays.
  if (!duplicate_) world().ClearSingleton<AuctionManager>(this);
}

void AuctionManager::OnStartServer() {
  // Loading comes first: the loop checks the cycle at once, before its first wait, and needs the
  // end time and the slots for that.
  ServerLoadOrInit();
  StartRoutine(AuctionLoop());
}

// ---- the store ----

void AuctionManager::SaveLong(std::string_view suffix, int64_t value) { SaveString(suffix, std::to_string(value)); }

// Sets the value in the preferences under the auction's prefix; writing them to disk is the job of
// SaveStore, so several values can go out with one write.
void AuctionManager::SaveString(std::string_view suffix, std::string_view value) {
  world().prefs().SetString(std::string(SavePrefix) + std::string(suffix), value);
}

// Numbers are kept as text, and a text that does not parse counts as missing and yields the
// fallback.
int64_t AuctionManager::LoadLong(std::string_view suffix, int64_t fallback) const {
  return util::ParseLong(LoadString(suffix, "")).value_or(fallback);
}

std::string AuctionManager::LoadString(std::string_view suffix, std::string_view fallback) const {
  return world().prefs().GetString(std::string(SavePrefix) + std::string(suffix), fallback);
}

// A failed write is logged and reported as false; the values set before stay in the preferences,
// so a later successful save can still carry them.
bool AuctionManager::SaveStore() {
  if (world().prefs().Save()) return true;
  engine::Log::Error("[Auction] Açık artırma durumu diske yazılamadı.");
  return false;
}

double AuctionManager::GetUnixNow() const { return static_cast<double>(world().utc().UnixSeconds()); }

double AuctionManager::GetNextHourUnix() const {
  return static_cast<double>(AuctionRules::NextHourUnix(world().utc().UnixSeconds()));
}

// ---- the cycle ----

void AuctionManager::ServerLoadOrInit() {
  if (!RequireServer(*this, kClass, "ServerLoadOrInit")) return;
  slots.Clear();
  const double stored = util::ParseDouble(world().prefs().GetString(EndTimeKey, "")).value_or(0);
  // An end that lies ahead is resumed. One that passed while the server was down, or that is
  // missing or unreadable, is moved to the next hour instead; the stored bids are loaded below all
  // the same, so they stay open until that new end.
  if (stored > GetUnixNow()) {
    auctionEndUnix = stored;
  } else {
    auctionEndUnix = GetNextHourUnix();
    world().prefs().SetString(EndTimeKey, util::ToRoundTrip(auctionEndUnix.Value()));
    SaveStore();
  }
  for (const auto& d : items) {
    if (d.itemId.empty()) continue;
    const std::string name = LoadString(d.itemId + "_name", "");
    // A definition that was switched off gets no slot, unless a bidder is stored for it: that bid
    // still has to be settled.
    if (!d.activeInAuction && name.empty()) continue;
    // Each field has its own key, the item id plus a suffix. Without a stored bid the slot opens
    // at the definition's starting bid, with account 0 and no name, which settlement reads as no
    // bidder.
    slots.Add(AuctionSlot{d.itemId, LoadLong(d.itemId + "_bid", d.startingBid), name,
                          static_cast<int32_t>(LoadLong(d.itemId + "_acc", 0)), LoadString(d.itemId + "_lastwin", "")});
  }
  // The cycle's slots whose definition is gone but which hold a bid: settlement returns it.
  for (const auto& id : util::Split(world().prefs().GetString(SlotIdsKey, ""), ';')) {
    if (id.empty() || GetDefinition(id)) continue;
    const std::string name = LoadString(id + "_name", "");
    const auto account = static_cast<int32_t>(LoadLong(id + "_acc", 0));
    // Both a name and an account are needed, the same test that settlement uses; without them
    // there is nobody to return gold to.
    if (name.empty() || account < 1) continue;
    slots.Add(AuctionSlot{id, LoadLong(id + "_bid", 0), name, account, LoadString(id + "_lastwin", "")});
  }
  if (SaveSlotIds()) SaveStore();
}

// Records which slots the cycle has, so that a slot can be found again after its definition has
// left the table. Returns whether the list changed, which lets ServerLoadOrInit skip a disk write
// when it did not.
bool AuctionManager::SaveSlotIds() {
  std::string ids;
  for (const auto& s : slots) ids = AuctionRules::JoinPending(ids, s.itemId);
  if (world().prefs().GetString(SlotIdsKey, "") == ids) return false;
  world().prefs().SetString(SlotIdsKey, ids);
  return true;
}

engine::Routine AuctionManager::AuctionLoop() {
  for (;;) {
    // Checks before it waits, so a cycle is settled up to LoopSeconds after its end, plus the time
    // of a frame; ServerPlaceBid refuses bids in that gap by looking at the clock itself.
    ServerCheckCycle();
    co_await engine::WaitSeconds(LoopSeconds);
  }
}

void AuctionManager::ServerCheckCycle() {
  if (!RequireServer(*this, kClass, "ServerCheckCycle")) return;
  if (auctionEndUnix.Value() - GetUnixNow() > 0) return;
  // The order matters: settling reads the bidders from the slots, and starting anew clears them
  // and reads the winner names that settling has just stored.
  ServerFinishAuction();
  ServerStartNewAuction();
}

void AuctionManager::ServerFinishAuction() {
  if (!RequireServer(*this, kClass, "ServerFinishAuction")) return;
  // The settled bids leave the store as the prizes, refunds and queued rewards reach the
  // accounts: one transaction.
  ValueTransaction tx;
  if (items.empty()) return;
  for (const AuctionSlot& slot : slots) {
    // The bidder is taken from the slot, before the stored copy is reset below. A slot nobody bid
    // on also clears the last winner, so that name always belongs to the cycle just ended.
    const bool hasBidder = slot.bidderAccountId >= 1 && !slot.bidderName.empty();
    SaveString(slot.itemId + "_lastwin", hasBidder ? slot.bidderName : "");
    const AuctionDefinition* def = GetDefinition(slot.itemId);
    // Settled: the stored bidder is gone, so no later start brings the slot back with it,
    // whether or not the definition still opens new cycles.
    SaveLong(slot.itemId + "_bid", def ? def->startingBid : 0);
    SaveString(slot.itemId + "_name", "");
    SaveLong(slot.itemId + "_acc", 0);
    if (!hasBidder) continue;
    if (!def) {
      engine::Log::Warning("[Auction] {} tanımı kalmadı; {} altınlık teklif hesap {} için iade edildi.", slot.itemId,
                           slot.currentBid, slot.bidderAccountId);
      // Without a definition there is no type or amount to grant, so the bidder gets the bid back
      // as gold.
      ServerReturnBid(slot.bidderAccountId, slot.currentBid);
      continue;
    }
    if (engine::GameObject* winner = FindPlayerByAccountId(slot.bidderAccountId)) {
      // Granted ends the matter, Invalid drops the win because a repeat would give the same
      // answer, and Failed falls through to the queue below.
      const AuctionGrant result = GiveReward(winner, *def, slot.currentBid);
      if (result == AuctionGrant::Granted) {
        if (auto* conn = ConnectionOf(winner))
          TargetAuctionWon(conn, util::Format(L("AUCTION_WON", "Açık artırma kazandın! {0} x{1} envanterine eklendi."),
                                              def->displayName, def->amount));
        continue;
      }
      if (result == AuctionGrant::Invalid) {
        engine::Log::Warning("[Auction] {} ödülü verilemiyor; hesap {} kazancı düştü.", slot.itemId, slot.bidderAccountId);
        continue;
      }
      // Not grantable now: it waits for the next login like an offline win.
    }
    // Reached when the winner is offline or the grant failed. The winning bid travels with the
    // entry, because a later elite deck delivery may have to refund part of it.
    ServerQueuePendingReward(slot.bidderAccountId, *def, slot.currentBid);
  }
}

void AuctionManager::ServerStartNewAuction() {
  if (!RequireServer(*this, kClass, "ServerStartNewAuction")) return;
  auctionEndUnix = GetNextHourUnix();
  world().prefs().SetString(EndTimeKey, util::ToRoundTrip(auctionEndUnix.Value()));
  if (items.empty()) return;
  slots.Clear();
  for (const auto& d : items) {
    if (d.itemId.empty() || !d.activeInAuction) continue;
    // Opens with no bidder and at the starting bid, whatever the last cycle reached. Switched-off
    // definitions are left out here, so a slot that ServerLoadOrInit kept for its bid disappears
    // after settlement.
    slots.Add(AuctionSlot{d.itemId, d.startingBid, "", 0, LoadString(d.itemId + "_lastwin", "")});
    SaveLong(d.itemId + "_bid", d.startingBid);
    SaveString(d.itemId + "_name", "");
    SaveLong(d.itemId + "_acc", 0);
  }
  SaveSlotIds();
  // Saves whether or not the slot list changed, since the new end time and the reset bids have to
  // be written too.
  SaveStore();
}

// Pays a bid back to whoever holds the account. A player in the world is paid through the wallet
// component; if there is none, the gold is added to the account's saved value and flushed at once.
// The saved sum saturates instead of overflowing. A bid or account below 1 does nothing.
void AuctionManager::ServerReturnBid(int accountId, int64_t bid) {
  if (bid < 1 || accountId < 1) return;
  if (engine::GameObject* player = FindPlayerByAccountId(accountId))
    if (auto* wallet = player->GetComponent<PlayerWalletOnline>()) {
      wallet->ServerAddGold(bid, "ServerFinishAuction", kFile);
      return;
    }
  PlayerSaveUtility::SaveLong(accountId, "Wallet_Gold",
                              AddSaturating(PlayerSaveUtility::LoadLong(accountId, "Wallet_Gold", 0), bid));
  PlayerSaveUtility::Flush(accountId);
}

// ---- bids ----

void AuctionManager::CmdPlaceBidBody(std::string itemId, int64_t bidAmount) {
  net::NetworkConnection* sender = commandSender();
  if (!sender || itemId.empty()) return;
  // The id comes from a client, so its length in bytes is bounded before it is compared or logged;
  // the warning prints the length and not the text.
  if (itemId.size() > MaxItemIdLength) {
    engine::Log::Warning("[Auction] CmdPlaceBid: ürün kimliği çok uzun ({} bayt), reddedildi.", itemId.size());
    return;
  }
  // The bidder is the object of the sending connection and not something the client names, so a
  // client can bid for nobody but itself.
  ServerPlaceBid(sender->identity() ? &sender->identity()->gameObject() : nullptr, itemId, bidAmount);
}

// Runs all checks before the gold moves, then spends, updates the slot and stores the bid, in that
// order. Refusals a player can do something about, such as too little gold or full elite decks,
// are answered with a message; the others return silently or with a log line.
void AuctionManager::ServerPlaceBid(engine::GameObject* player, const std::string& itemId, int64_t bidAmount) {
  if (!RequireServer(*this, kClass, "ServerPlaceBid")) return;
  // The bidder's wallet and the store's bid reach the disk together.
  ValueTransaction tx;
  if (!player || itemId.empty()) return;
  // The slots stay filled until the loop's next check, so the clock decides here: a bid in the
  // very second of the end is already too late.
  if (GetUnixNow() >= auctionEndUnix.Value()) return;
  size_t index = slots.size();
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].itemId == itemId) {
      index = i;
      break;
    }
  if (index == slots.size()) return;
  // A slot whose definition was removed is only kept so settlement can return its bid; with
  // nothing left to deliver it takes no new one.
  if (!GetDefinition(itemId)) {
    engine::Log::Warning("[Auction] CmdPlaceBid: {} tanımı kalmadı, teklif reddedildi.", itemId);
    return;
  }
  // A copy, because the entry is replaced further down and the last winner's name has to be
  // carried over into the new one.
  const AuctionSlot current = slots[index];
  // Compared with the bid that stands now, so of two players who offer the same sum the second is
  // refused once the first is in.
  if (bidAmount < AuctionRules::MinimumBid(current.currentBid)) return;
  auto* wallet = player->GetComponent<PlayerWalletOnline>();
  if (!wallet) return;
  // Checked before any gold moves: a bid without an account could never be settled.
  if (!LoginFinished(player)) {
    engine::Log::Warning("[Auction] CmdPlaceBid: giriş tamamlanmadı ya da hesap yok, teklif reddedildi.");
    return;
  }
  net::NetworkConnection* conn = ConnectionOf(player);
  const auto answer = [&](bool success, std::string message) {
    if (conn) TargetBidResult(conn, success, std::move(message));
  };
  if (IsEliteDeckItem(itemId)) {
    auto* deck = player->GetComponent<PlayerDeckOnline>();
    // Asked before the gold is spent, so that a player who has no room for the deck does not pay
    // for it. Room can still vanish before the cycle ends, which is why GrantEliteDecks has its
    // own refund.
    if (!deck || !deck->CanBuyEliteDeck(deck->GetNextEliteDeckIndex())) {
      answer(false, L("AUCTION_ELITE_DECK_MAX", "Zaten 8 elit güverten var, bu ihaleye teklif veremezsin."));
      return;
    }
  }
  if (wallet->gold.Value() < bidAmount) {
    answer(false, L("AUCTION_INSUFFICIENT_GOLD", "Yetersiz altın!"));
    return;
  }
  // The check above exists to give an answer; the spending itself may still refuse, and then
  // neither slot nor store has been touched.
  if (!wallet->ServerSpendGoldCounted(bidAmount, "CmdPlaceBid", kFile)) return;
  const auto* profile = player->GetComponent<PlayerShipProfileOnline>();
  std::string name = profile ? profile->playerName.Value() : std::string();
  // Settlement takes an empty bidder name for no bid at all, so a blank profile name is replaced
  // by the object's name.
  if (util::IsNullOrWhiteSpace(name)) name = player->name();
  const AuctionSlot placed{itemId, bidAmount, name, profile ? profile->accountId.Value() : 0, current.lastWinnerName};
  // Replaces the whole entry instead of changing a field in place, so bid, name and account change
  // together.
  slots.Set(index, placed);
  SaveLong(itemId + "_bid", placed.currentBid);
  SaveString(itemId + "_name", placed.bidderName);
  SaveLong(itemId + "_acc", placed.bidderAccountId);
  SaveStore();
  // The bidder hears of it once it is on disk.
  tx.OnDurable([self = engine::Handle<AuctionManager>(this), who = engine::Handle<engine::GameObject>(player),
                message = util::Format(L("AUCTION_BID_PLACED", "{0} altın ile teklif verildi!"), Amount(bidAmount))] {
    // The callback can run after this call has returned, when the manager or the player may be
    // gone; hence handles instead of pointers, and the connection is looked up afresh.
    if (!self || !who) return;
    if (net::NetworkConnection* c = ConnectionOf(who.Get())) self->TargetBidResult(c, true, message);
  });
  RpcAuctionUpdated(placed);
}

// ---- grants ----

void AuctionManager::ServerQueuePendingReward(int accountId, const AuctionDefinition& definition, int64_t winningBid) {
  if (!RequireServer(*this, kClass, "ServerQueuePendingReward")) return;
  if (accountId < 1) return;
  // The entry holds the type as its number, so renumbering AuctionItemType would change what
  // rewards already queued turn into. Amount and bid are copied too, which makes the entry
  // independent of later changes to the table.
  const std::string entry = AuctionRules::FormatPending(
      {static_cast<int32_t>(definition.itemType), definition.itemId, definition.amount, winningBid});
  const std::string queue = PlayerSaveUtility::LoadString(accountId, PendingRewardKey, "");
  // Appended to what is already waiting, so several wins while offline add up.
  PlayerSaveUtility::SaveString(accountId, PendingRewardKey, AuctionRules::JoinPending(queue, entry));
  PlayerSaveUtility::Flush(accountId);
}

AuctionGrant AuctionManager::GiveReward(engine::GameObject* winner, const AuctionDefinition& definition, int64_t winningBid) {
  if (!RequireServer(*this, kClass, "GiveReward")) return AuctionGrant::Failed;
  return ApplyReward(winner, definition.itemType, definition.itemId, definition.amount, winningBid);
}

// The one place where a prize turns into goods, for fresh wins and queued ones alike. Failed means
// it may work later and the caller should keep the win; Invalid means the reward itself can't be
// granted, so keeping it is pointless. That is why amount and id are checked before the player.
AuctionGrant AuctionManager::ApplyReward(engine::GameObject* player, AuctionItemType type, const std::string& itemId,
                                         int32_t amount, int64_t winningBid) {
  if (!RequireServer(ServerRunning(), kClass, "ApplyReward")) return AuctionGrant::Failed;
  if (amount < 1 || itemId.empty()) return AuctionGrant::Invalid;
  if (!player) return AuctionGrant::Failed;
  // A missing component counts as Failed and not as Invalid, so the win is kept for another try.
  const auto done = [](bool granted) { return granted ? AuctionGrant::Granted : AuctionGrant::Failed; };
  switch (type) {
    case AuctionItemType::Ammo: {
      auto* c = player->GetComponent<PlayerAmmoInventoryOnline>();
      return done(c && c->ServerAddAmmo(itemId, amount, "ApplyReward", kFile));
    }
    case AuctionItemType::Harpoon: {
      auto* c = player->GetComponent<PlayerHarpoonOnline>();
      return done(c && c->ServerAddHarpoon(itemId, amount, "ApplyReward", kFile));
    }
    case AuctionItemType::Sail: {
      auto* c = player->GetComponent<PlayerShipInventoryOnline>();
      return done(c && c->ServerAddSail(itemId, amount, "ApplyReward", kFile));
    }
    case AuctionItemType::Item: {
      auto* c = player->GetComponent<PlayerItemInventoryOnline>();
      return done(c && c->ServerAddItem(itemId, amount, "ApplyReward", kFile));
    }
    case AuctionItemType::Cannon: {
      auto* c = player->GetComponent<PlayerCannonInventoryOnline>();
      return done(c && c->ServerAddCannonToDepot(itemId, amount, "ApplyReward", kFile));
    }
    case AuctionItemType::Buff: {
      if (!IsAuctionBuffId(itemId)) {
        engine::Log::Warning("[Auction] Bilinmeyen buff ödülü: {}", itemId);
        return AuctionGrant::Invalid;
      }
      auto* c = player->GetComponent<PlayerTimedBuffOnline>();
      if (!c) return AuctionGrant::Failed;
      // The amount counts packages whose length depends on the buff: an amount of 2 gives 28 days
      // of gun_loader or fuse_boy, 14 of repairman_john and 2 of crystal_blessing. The product
      // saturates, so a huge amount can't wrap round to a negative number of days.
      const int days = MulSaturating<int32_t>(amount, itemId == "gun_loader" || itemId == "fuse_boy" ? 14
                                                      : itemId == "repairman_john"                 ? 7
                                                                                                   : 1);
      if (itemId == "gun_loader") return done(c->ServerAddGunLoaderDays(days));
      if (itemId == "fuse_boy") return done(c->ServerAddFuseBoyDays(days));
      if (itemId == "repairman_john") return done(c->ServerAddRepairmanJohnDays(days));
      // What is left is crystal_blessing, because IsAuctionBuffId let just four ids through. A
      // fifth id added there would end up here unless it gets a branch of its own.
      return done(c->ServerAddCrystalBlessingDays(days));
    }
    case AuctionItemType::Crystal: {
      auto* c = player->GetComponent<PlayerWalletOnline>();
      if (!c) return AuctionGrant::Failed;
      c->ServerAddCrystal(amount, "ApplyReward", kFile);
      return AuctionGrant::Granted;
    }
    case AuctionItemType::EliteDeck:
      return GrantEliteDecks(player, amount, winningBid);
  }
  // Reached for a number outside the enum, which a queued entry can hold because its type is cast
  // unchecked.
  return AuctionGrant::Invalid;
}

// Grants the decks one at a time and stops at the first that can't be given, a missing deck
// component included. The rest is then settled in gold and the result is Granted, so that the win
// is not queued and delivered a second time.
AuctionGrant AuctionManager::GrantEliteDecks(engine::GameObject* player, int32_t amount, int64_t winningBid) {
  auto* deck = player->GetComponent<PlayerDeckOnline>();
  net::NetworkConnection* conn = ConnectionOf(player);
  AuctionManager* self = Instance();
  bool anyReplacedGold = false;
  for (int32_t i = 0; i < amount; ++i) {
    bool replacedGold = false;
    if (deck && deck->ServerTryBuyEliteDeck(deck->GetNextEliteDeckIndex(), replacedGold)) {
      anyReplacedGold = anyReplacedGold || replacedGold;
      continue;
    }
    // No room for the rest: the undelivered share of the bid goes back.
    const int64_t refund = AuctionRules::UndeliveredShare(winningBid, amount, i);
    auto* wallet = player->GetComponent<PlayerWalletOnline>();
    if (refund >= 1) {
      // With nothing delivered yet the whole win can be kept for later. After the first deck it
      // can't: a Failed entry is repeated in full and would grant that deck again.
      if (!wallet) return i == 0 ? AuctionGrant::Failed : AuctionGrant::Granted;
      wallet->ServerAddGold(refund, "ApplyReward", kFile);
    }
    if (conn && self)
      self->TargetAuctionWon(conn, util::Format(L("AUCTION_ELITE_DECK_REFUNDED",
                                                  "Elit güverte verilemedi (8 elit güverte dolu). Teklifin olan {0} altın "
                                                  "iade edildi."),
                                                Amount(refund)));
    return AuctionGrant::Granted;
  }
  // The flag is gathered over all decks, so the player gets one message however many gold decks
  // were replaced.
  if (anyReplacedGold && conn && self)
    self->TargetAuctionWon(conn, L("AUCTION_ELITE_DECK_REPLACED_GOLD",
                                   "8 güverte slotun dolu olduğu için 1 altın güverte elit güverteye dönüştü."));
  return AuctionGrant::Granted;
}

// Works through the account's queue and writes back the entries that failed. Granted ones drop
// out, so a second call does not grant them again; unreadable and invalid ones drop out with a
// warning.
void AuctionManager::ServerDeliverPendingRewards(engine::GameObject* player, int accountId) {
  if (!RequireServer(ServerRunning(), kClass, "ServerDeliverPendingRewards")) return;
  if (accountId < 1 || !player) return;
  // The queue shrinks as the rewards land: in one transaction.
  ValueTransaction tx;
  const std::string queue = PlayerSaveUtility::LoadString(accountId, PendingRewardKey, "");
  if (queue.empty()) return;
  std::string kept;
  for (const auto& part : AuctionRules::SplitPending(queue)) {
    if (!part.parsed) {
      engine::Log::Warning("[Auction] Okunamayan bekleyen ödül atıldı (hesap {}): \"{}\"", accountId, part.raw);
      continue;
    }
    const auto& r = part.reward;
    switch (ApplyReward(player, static_cast<AuctionItemType>(r.type), r.itemId, r.amount, r.bid)) {
      case AuctionGrant::Granted:
        break;
      case AuctionGrant::Failed:
        // Keeps the raw text and not a newly formatted entry, so a waiting reward stays exactly as
        // it was queued.
        kept = AuctionRules::JoinPending(kept, part.raw);
        break;
      case AuctionGrant::Invalid:
        engine::Log::Warning("[Auction] Verilemeyecek bekleyen ödül atıldı (hesap {}): \"{}\"", accountId, part.raw);
        break;
    }
  }
  // Written even when nothing is left: the empty text replaces the old queue and makes the next
  // call return early.
  PlayerSaveUtility::SaveString(accountId, PendingRewardKey, kept);
  PlayerSaveUtility::Flush(accountId);
  if (auto* conn = ConnectionOf(player); conn && Instance())
    Instance()->TargetAuctionWon(
        conn, L("AUCTION_OFFLINE_REWARDS_ADDED", "Çevrimdışıyken kazandığın açık artırma ödülleri hesabına eklendi!"));
}

// ---- queries ----

const AuctionDefinition* AuctionManager::GetDefinition(std::string_view itemId) const {
  // Returns a pointer into items, valid as long as that list is not changed. AuctionTable::Parse
  // refuses repeated ids, so the first match is the sole one for a loaded table.
  for (const auto& d : items)
    if (d.itemId == itemId) return &d;
  return nullptr;
}

bool AuctionManager::IsEliteDeckItem(std::string_view itemId) const {
  const auto* d = GetDefinition(itemId);
  return d && d->itemType == AuctionItemType::EliteDeck;
}

engine::GameObject* AuctionManager::FindPlayerByAccountId(int accountId) const {
  // An account id below 1 stands for no account; without this test, 0 would match a spawned player
  // whose profile has no account yet.
  if (accountId < 1) return nullptr;
  for (const auto& [netId, identity] : net::NetworkServer::For(world()).spawned()) {
    auto* g = identity ? &identity->gameObject() : nullptr;
    const auto* profile = g ? g->GetComponent<PlayerShipProfileOnline>() : nullptr;
    if (profile && profile->accountId.Value() == accountId) return g;
  }
  return nullptr;
}

// ---- client ----

void AuctionManager::TargetBidResultBody(net::NetworkConnection*, bool, std::string message) {
  // The success flag is not used for display: acceptance and refusal both appear as the same kind
  // of short notice, and the text tells them apart.
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}

void AuctionManager::TargetAuctionWonBody(net::NetworkConnection*, std::string message) {
  // The notice area copies every notice into the logbook.
  ViewEvent<ShortNotice>::Raise(world(), {std::move(message)});
}

// Hands the one changed slot to the views as an event, so the manager needs no knowledge of the
// windows that show it.
void AuctionManager::RpcAuctionUpdatedBody(AuctionSlot slot) { ViewEvent<AuctionSlotShown>::Raise(world(), {std::move(slot)}); }

}  // namespace tdw
