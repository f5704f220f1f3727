#pragma once
// The server's standing gold auction in hourly cycles. Each cycle offers one slot per active
// definition; players bid gold on slots (a bid spends its gold for good, an outbid bid is not
// returned); the cycle ends at the next full UTC hour and is settled within 5 s after it: the
// top bidder of each slot gets its goods at once when online, else the win is queued in the
// account's "PendingAuctionRewards" and granted at the login's last step. The cycle's end and
// slots live in the server's preferences store under "Tidewatch_Auction_", saved to disk with
// every accepted bid. One object per world, with no map location, so every client observes
// its synchronised slots and end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "engine/World.h"
#include "game/auction/AuctionDefinition.h"
#include "game/common/GameMessages.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncList.h"
#include "net/SyncVar.h"

namespace tdw::engine {
class GameObject;
}

namespace tdw {

// A client heard a changed slot (the observers' call); the auction page refreshes its row.
struct AuctionSlotShown {
  AuctionSlot slot;
};

// What a grant of won goods came to: handed over; not now (a component missing, the grant
// refused: the win stays queued); never (it names nothing a grant can hand over).
enum class AuctionGrant { Granted, Failed, Invalid };

class AuctionManager : public net::NetworkBehaviour, public engine::WorldSingleton<AuctionManager> {
  TDW_NETWORK_BEHAVIOUR(AuctionManager);

 public:
  static constexpr const char* kObjectName = "AuctionManager";
  static constexpr const char* SavePrefix = "Tidewatch_Auction_";
  static constexpr const char* EndTimeKey = "Tidewatch_Auction_EndTime";
  static constexpr const char* PendingRewardKey = "PendingAuctionRewards";
  // The item ids of the running cycle's slots (";"-joined): a slot whose definition left the
  // table before a restart is still found, and settled, with its stored bid.
  static constexpr const char* SlotIdsKey = "Tidewatch_Auction_SlotIds";
  static constexpr double LoopSeconds = 5.0;
  // Longer than any definition's id: a longer one names no slot and is refused unread.
  static constexpr size_t MaxItemIdLength = 64;

  // The slot definitions, in the order slots are built (the auction table).
  std::vector<AuctionDefinition> items;
  // Synchronised, in this order.
  SyncList<AuctionSlot> slots{this};
  SyncVar<double> auctionEndUnix{this, 0.0};

  // Any logged-in client may bid; the sender's connection names the bidder.
  TDW_COMMAND_ANY_SENDER(CmdPlaceBid)(std::string itemId, int64_t bidAmount);
  // The bid's answer and a win's message, shown in the reward notice (and so the logbook).
  TDW_TARGET_RPC(TargetBidResult)(net::NetworkConnection* target, bool success, std::string message);
  TDW_TARGET_RPC(TargetAuctionWon)(net::NetworkConnection* target, std::string message);
  // A changed slot, for the auction page's row.
  TDW_CLIENT_RPC(RpcAuctionUpdated)(AuctionSlot slot);

  // --- server operations ---
  // The bid of a player object (the command's sender's); answers go to its connection.
  void ServerPlaceBid(engine::GameObject* player, const std::string& itemId, int64_t bidAmount);
  void ServerLoadOrInit();
  engine::Routine AuctionLoop();
  // One turn of the loop: settles and opens the next cycle once the end has come.
  void ServerCheckCycle();
  void ServerFinishAuction();
  void ServerStartNewAuction();
  void ServerQueuePendingReward(int accountId, const AuctionDefinition& definition, int64_t winningBid);
  AuctionGrant GiveReward(engine::GameObject* winner, const AuctionDefinition& definition, int64_t winningBid);
  static AuctionGrant ApplyReward(engine::GameObject* player, AuctionItemType type, const std::string& itemId,
                                  int32_t amount, int64_t winningBid);
  // The login's last step: grants the account's queued wins; what cannot be granted now stays.
  static void ServerDeliverPendingRewards(engine::GameObject* player, int accountId);

  // --- queries ---
  bool IsEliteDeckItem(std::string_view itemId) const;
  const AuctionDefinition* GetDefinition(std::string_view itemId) const;
  engine::GameObject* FindPlayerByAccountId(int accountId) const;
  double GetUnixNow() const;
  double GetNextHourUnix() const;

  // --- the preferences store under "Tidewatch_Auction_" + suffix ---
  void SaveLong(std::string_view suffix, int64_t value);
  void SaveString(std::string_view suffix, std::string_view value);
  int64_t LoadLong(std::string_view suffix, int64_t fallback) const;
  std::string LoadString(std::string_view suffix, std::string_view fallback) const;
  // Writes the store, synced to disk (the store's save does): an accepted bid has taken gold.
  bool SaveStore();

  static std::string L(std::string_view key, std::string_view fallback);

  // The world's object with the auction table (networked, found by its scene id on every
  // side), made when missing; spawned when the server already runs. Null when the table is
  // broken.
  static AuctionManager* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnStartServer() override;

 private:
  // Writes the slots' ids when they changed; true then.
  bool SaveSlotIds();
  // A slot's bid whose goods no longer exist goes back to the bidder.
  void ServerReturnBid(int accountId, int64_t bid);
  static AuctionGrant GrantEliteDecks(engine::GameObject* player, int32_t amount, int64_t winningBid);
  bool duplicate_ = false;
};

}  // namespace tdw
