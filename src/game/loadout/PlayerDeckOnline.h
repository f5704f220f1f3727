#pragma once
// The decks of a player ship: gold decks 1..8 and elite decks 1..8 bought one after another
// (at most 8 active together), the ivory deck owned for good and the ebony deck owned for 7
// days, or as long as the premium lasts when that is longer. The server applies what they
// add (maximum hit points to the stats, bonus cannon slots to the cannon inventory), stores
// the state per account, resets bought gold and elite decks once per account under
// "DeckPriceFixReset_v1" and takes an expired ebony deck away. Clients draw the deck marks
// over every ship and refresh the depot and market panels of their own ship.
//
// The purchase rules, the bonuses and the hit-point rule are in DeckRules.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "game/common/SavedComponent.h"
#include "game/data/DeckDatabase.h"
#include "game/loadout/DeckRules.h"
#include "game/player/LoginLoadedComponent.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerCannonInventoryOnline;
class PlayerDeckOnline;
class PlayerShipProfileOnline;
class PlayerStatsOnline;

// What draws the deck marks over a ship: a view on one of the ship's children (the
// deck-mark object of the player template), found by the deck and asked to redraw.
class DeckMarkView {
 public:
  virtual ~DeckMarkView() = default;
  virtual void Refresh(const PlayerDeckOnline& deck) = 0;
};

class PlayerDeckOnline : public net::NetworkBehaviour, public SavedComponent, public LoginLoadedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerDeckOnline);

 public:
  static constexpr int MaxDeckCount = DeckCounts::MaxDeckCount;
  static constexpr const char* IvoryDeckItemId = "ivory_deck";
  static constexpr const char* EbonyDeckItemId = "ebony_deck";
  static constexpr int EbonyNoVipDays = 7;
  static constexpr int64_t EbonyNoVipSeconds = int64_t{EbonyNoVipDays} * 86400;
  static constexpr const char* GoldSaveKey = "GoldDeckCount";
  static constexpr const char* EliteSaveKey = "EliteDeckCount";
  static constexpr const char* PurchasedGoldSaveKey = "GoldDeckPurchasedCount";
  static constexpr const char* IvorySaveKey = "IvoryDeckOwned";
  static constexpr const char* EbonySaveKey = "EbonyDeckOwned";
  static constexpr const char* EbonyEndSaveKey = "EbonyDeckEndUnix";
  static constexpr const char* DeckResetSaveKey = "DeckPriceFixReset_v1";
  static constexpr const char* PremiumExpireKey = "PremiumExpire";
  static constexpr double ExpiryFirstCheckSeconds = 15;
  static constexpr double ExpiryCheckSeconds = 10;
  static constexpr double DelayedRefreshSeconds = 0.35;

  // Gold decks 1, 2, ... and elite decks 1, 2, ... (the player object's data: the deck table's
  // lists, shared).
  SharedList<DeckDefinition> deckDefinitions;
  SharedList<DeckDefinition> eliteDeckDefinitions;

  // Synchronised to every client that sees the ship (each draws the marks), in this order.
  SyncVar<int32_t> ownedDeckCount{this, 0, &PlayerDeckOnline::OnDeckCountChanged};
  SyncVar<int32_t> eliteDeckCount{this, 0, &PlayerDeckOnline::OnDeckCountChanged};
  SyncVar<int32_t> purchasedGoldDeckCount{this, 0, &PlayerDeckOnline::OnDeckCountChanged};
  SyncVar<bool> ivoryDeck{this, false, &PlayerDeckOnline::OnSpecialDeckChanged};
  SyncVar<bool> ebonyDeck{this, false, &PlayerDeckOnline::OnSpecialDeckChanged};
  SyncVar<int64_t> ebonyOwnEndUnix{this, 0};

  // Siblings, found when the component wakes and again while missing.
  engine::Handle<PlayerCannonInventoryOnline> cannonInventory;
  engine::Handle<PlayerStatsOnline> stats;
  engine::Handle<PlayerShipProfileOnline> profile;
  // Server only: the deck hit points now added to the ship's maximum.
  int appliedHpBonus = 0;
  // Client only: a refresh of the marks and panels is queued for the next frame.
  bool refreshQueued = false;

  // --- queries (any side) ---
  DeckCounts Counts() const { return {ownedDeckCount, eliteDeckCount, purchasedGoldDeckCount}; }
  int GetTotalActiveDeckCount() const { return Counts().TotalActive(); }
  int GetNextDeckIndex() const { return Counts().NextGoldIndex(); }
  int GetNextEliteDeckIndex() const { return Counts().NextEliteIndex(); }
  bool CanBuyGoldDeck(int deckIndex) const { return Counts().CanBuyGold(deckIndex); }
  bool CanBuyEliteDeck(int eliteIndex) const { return Counts().CanBuyElite(eliteIndex); }
  bool EliteWouldReplaceGold() const { return Counts().EliteWouldReplaceGold(); }
  bool HasDeck(int index) const { return HasGoldDeckPurchased(index); }
  bool HasGoldDeckPurchased(int index) const { return index >= 1 && purchasedGoldDeckCount >= index; }
  bool HasEliteDeck(int index) const { return index >= 1 && eliteDeckCount >= index; }
  // Entry `index` (from 1) of the array; null outside it.
  const DeckDefinition* GetDeckDef(int index) const { return GetGoldDeckDef(index); }
  const DeckDefinition* GetGoldDeckDef(int index) const;
  const DeckDefinition* GetEliteDeckDef(int index) const;
  int GetTotalBonusCannons() const { return Bonus().cannons; }
  int GetTotalBonusHp() const { return Bonus().hp; }
  static bool IsSpecialDeckItem(std::string_view itemId);
  bool OwnsSpecialDeck(std::string_view itemId) const;
  bool CanBuySpecialDeck(std::string_view itemId) const { return IsSpecialDeckItem(itemId) && !OwnsSpecialDeck(itemId); }
  // The premium component exists and its premium runs.
  bool IsVip() const;
  int64_t EbonyEffectiveEndUnix() const;
  int64_t EbonyRemainingSeconds() const;
  // The profile's account id, else the identity's player id, else 0.
  int GetAccountId() const;
  // Server only: the account ServerLoadNow ran for (0 before); saves go nowhere else.
  int loadedAccountId() const { return loadedAccountId_; }

  // --- server operations ---
  void ServerLoadNow(int accountId);
  LoginLoadStep LoginStep() const override { return LoginLoadStep::Decks; }
  void ServerLoadForLogin(int accountId) override { ServerLoadNow(accountId); }
  // Stores the state and asks for the account file to be written; nothing before
  // ServerLoadNow ran for the account, so a save in the login's window keeps the stored decks.
  void ServerSave();
  bool ServerTryBuyDeck(int deckIndex);
  bool ServerTryBuyEliteDeck(int eliteIndex) {
    bool replacedGold = false;
    return ServerTryBuyEliteDeck(eliteIndex, replacedGold);
  }
  bool ServerTryBuyEliteDeck(int eliteIndex, bool& replacedGold);
  bool ServerGrantSpecialDeck(std::string_view itemId);
  // A special deck for an account that is not online: its keys are stored and the account
  // file is asked to be written. The next load picks them up.
  static void ServerGrantSpecialDeckOffline(int accountId, std::string_view itemId);
  void ServerCheckEbonyExpiry();
  static void ServerApplyOneTimeDeckReset(int accountId);
  void NormalizeDeckCounts();
  void ServerApplyAllDeckBonuses();
  void ServerRefreshBonusSlots() { ServerRecalculateBonusSlots(); }
  void ServerRecalculateBonusSlots();
  void ServerRecalculateHpBonus();

  // --- client ---
  // Asks the ship's deck-mark drawer (found among its children once, inactive ones
  // included) to redraw from this component.
  void RefreshDeckVisual();
  // Redraws the marks again 0.35 s from now (a pending one is moved, not doubled).
  void ScheduleDelayedRefresh();
  // On the own ship: the depot panel redraws its cannons, the market re-lists its decks.
  void RefreshLocalDeckUI();
  void FlushQueuedRefresh();

  // Saved when another login takes the account over, when the offline ship leaves and
  // before the restart (and when the component stops on the server).
  static constexpr SaveSlots SaveOrders{.takeover = 70, .offlineRelease = 80, .restart = 40};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerSave(); }

 protected:
  void Awake() override;
  void OnStopServer() override { ServerSave(); }
  void OnStartClient() override;
  void OnStartLocalPlayer() override { RefreshLocalDeckUI(); }

 private:
  void OnDeckCountChanged(const int32_t& before, const int32_t& now);
  void OnSpecialDeckChanged(const bool& before, const bool& now);
  void QueueRefresh();
  bool Server(std::string_view op) const;
  void FindSiblings();
  DeckBonus Bonus() const;
  void SetCounts(const DeckCounts& counts);
  int64_t NowUnix() const;

  int loadedAccountId_ = 0;
  uint64_t expiryTimer_ = 0;
  uint64_t delayedRefresh_ = 0;
  engine::Handle<engine::Component> cachedDeckVisual_;
};

}  // namespace tdw
