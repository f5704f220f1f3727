#pragma once
// The staff-controlled state of the black and VIP markets: whether the black market is open,
// the ids each market lists and the staff price overrides. The server loads it from the
// folders "blackmarket" and "vipmarket" of the data folder at start and writes every change at
// once; clients follow through the synchronised fields and refresh the market window and the
// staff panel through the view events below. It has no map location, so every player
// observes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "game/market/MarketPriceOverride.h"
#include "net/NetworkBehaviour.h"
#include "net/SyncList.h"
#include "net/SyncVar.h"

namespace tdw {

// The client's black market opened or closed.
struct BlackMarketOpenShown {
  bool open = false;
};
// The client's black-market list or its overrides changed.
struct BlackMarketItemsShown {};
// The client's VIP list or its overrides changed.
struct VipMarketItemsShown {};

class BlackMarketSwitch : public net::NetworkBehaviour, public engine::WorldSingleton<BlackMarketSwitch> {
  TDW_NETWORK_BEHAVIOUR(BlackMarketSwitch);

 public:
  static constexpr const char* kObjectName = "BlackMarketSwitch";
  static constexpr const char* BlackFolder = "blackmarket";
  static constexpr const char* VipFolder = "vipmarket";

  SyncVar<bool> open{this, false, &BlackMarketSwitch::OnOpenChanged};
  SyncList<std::string> itemIds{this};
  SyncVar<bool> listReady{this, false, &BlackMarketSwitch::OnListReadyChanged};
  SyncList<std::string> priceOverrides{this};
  SyncList<std::string> vipItemIds{this};
  SyncList<std::string> vipPriceOverrides{this};
  SyncVar<bool> vipListReady{this, false, &BlackMarketSwitch::OnVipListReadyChanged};

  static bool IsOpen();

  // Staff changes; each writes its file at once. False for input that changes nothing and
  // when the file cannot be written (the change is then undone).
  bool ServerSetOpen(bool on);
  bool ServerSetItem(const std::string& itemId, bool inMarket);
  bool ServerSetPrice(const std::string& itemId, int32_t currency, int64_t price, int32_t amount);
  bool ServerSetVipItem(const std::string& itemId, bool inMarket);
  bool ServerSetVipPrice(const std::string& itemId, int32_t currency, int64_t price, int32_t amount);

  void ServerLoadPrices();
  void ServerLoadItems();
  void ServerLoadVip();
  void ServerLoadVipPrices();
  // Write the matching file from the current list; false with a warning when it fails.
  bool ServerSaveItems();
  bool ServerSavePrices();
  bool ServerSaveVipItems();
  bool ServerSaveVipPrices();

  bool Contains(std::string_view itemId) const;
  bool VipContains(std::string_view itemId) const;
  // The first override of the id, when it parses and its price is above 0.
  std::optional<MarketPriceOverride> TryGetPrice(std::string_view itemId) const;
  std::optional<MarketPriceOverride> TryGetVipPrice(std::string_view itemId) const;

  // The client's refreshes, raised as view events of the current world.
  static void Apply(bool on);
  static void ApplyItems();
  static void ApplyVip();

  // The world's object (networked, found by its scene id on every side), made when missing;
  // spawned when the server already runs.
  static BlackMarketSwitch* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnStartServer() override;
  void OnStartClient() override;
  void OnStopClient() override;

 private:
  // The position of each id's first entry in one of the lists (for override lines, the text
  // before the first '|'), kept with the list revision it was built at: a purchase looks its
  // offer up without walking lists of thousands of lines, and finds what a walk would.
  struct FirstEntryIndex {
    struct Hash {
      using is_transparent = void;
      size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    uint64_t revision = UINT64_MAX;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> first;
    // The first entry's position, or -1; `lines`: override lines rather than ids.
    int Find(const SyncList<std::string>& list, std::string_view id, bool lines);
  };
  mutable FirstEntryIndex itemIndex_, priceIndex_, vipItemIndex_, vipPriceIndex_;

  void OnOpenChanged(const bool& before, const bool& now);
  void OnListReadyChanged(const bool& before, const bool& now);
  void OnVipListReadyChanged(const bool& before, const bool& now);
  std::string FolderFile(const char* folder, const char* file) const;
  bool SetListed(SyncList<std::string>& list, SyncVar<bool>& ready, bool vip, const std::string& itemId, bool inMarket);
  bool SetOverride(SyncList<std::string>& list, bool vip, const std::string& itemId, int32_t currency, int64_t price,
                   int32_t amount);
};

}  // namespace tdw
