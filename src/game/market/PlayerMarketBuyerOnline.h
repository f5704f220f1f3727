#pragma once
// A player's purchases at the normal, black and VIP markets. The owning client asks for an
// amount of an offer; the server finds the offer (the preferred market first), checks and
// prices the request, takes the currency, delivers the goods or gives the money back, saves
// the player and answers with one localised line that the client shows as a notice.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/market/MarketItemDefinition.h"
#include "game/market/MarketCurrencyType.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class ValueTransaction;

class PlayerWalletOnline;

// The owner's client received a purchase answer (already translated on the server, translated
// again here when it is a key of this client's table).
struct MarketResultShown {
  std::string message;
};

class PlayerMarketBuyerOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerMarketBuyerOnline);

 public:
  static constexpr int32_t MarketNormal = 0;
  static constexpr int32_t MarketBlack = 1;
  static constexpr int32_t MarketVip = 2;
  static constexpr int32_t MaxAmount = 9999;
  static constexpr double MinRequestSeconds = 0.2;
  static constexpr size_t MaxItemIdLength = 64;

  double lastBuyTime = 0;  // server, seconds

  TDW_COMMAND(CmdBuyMarketItem)(std::string itemId, int32_t amount) { ServerCommand(itemId, amount, -1); }
  TDW_COMMAND(CmdBuyMarketItemFrom)(std::string itemId, int32_t amount, int32_t market) {
    ServerCommand(itemId, amount, market >= MarketNormal && market <= MarketVip ? market : -1);
  }
  TDW_TARGET_RPC(TargetMarketResult)(net::NetworkConnection* target, std::string message);

  void ServerBuyMarketItem(const std::string& itemId, int32_t amount, int32_t preferredMarket);
  // The offer of that id, searched in the preferred market first; `vip` tells whether it is
  // the VIP market's.
  const MarketItemDefinition* FindMarketItem(std::string_view itemId, int32_t preferredMarket, bool& vip) const;
  void ServerFlushAfterPurchase();

  static std::string L(std::string_view key, std::string_view turkishFallback);
  // A line break and the spent amount in the currency's text (thousands separated by ".").
  static std::string FormatSpentSuffix(int64_t amount, MarketCurrencyType currency);
  // For "<ammunition id>_cookie" with a known ammunition type, that ammunition id; else "".
  static std::string CookieAmmoIdForItem(std::string_view itemId);

 private:
  void ServerCommand(const std::string& itemId, int32_t amount, int32_t market);
  // During a purchase the answer waits until the purchase is on disk.
  void Answer(const std::string& message);
  ValueTransaction* purchase_ = nullptr;
  // The kinds of goods, each delivering and answering an offer of its kind, in their order;
  // what none of them takes goes to DeliverOther.
  struct Purchase;
  struct Deliveries;
  void Deliver(const MarketItemDefinition& offer, int32_t amount, int64_t total, bool vip, PlayerWalletOnline& wallet);
  void DeliverOther(const MarketItemDefinition& offer, int32_t amount, int64_t cost, PlayerWalletOnline& wallet);
};

}  // namespace tdw
