#pragma once
// The depot page of the ship panels: the cannons, sails and pirates the own ship has in its
// depot and mounted, with its slot use. It redraws when the local ship's inventories tell it
// (CannonDepotChanged, SailDepotChanged, PirateDepotChanged), also while it is hidden. The
// page's widgets come with the ship management panels; so far it keeps what it would show.
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class PlayerCannonInventoryOnline;
class PlayerShipInventoryOnline;
class PlayerPirateInventoryOnline;
class SyncItemCounts;

class ShipDepotUI : public engine::Component {
 public:
  // One stack of the page as (id, count) in the inventory's order.
  using Rows = std::vector<std::pair<std::string, int>>;
  struct Page {
    Rows depot, equipped;
    int mounted = 0;  // items mounted or aboard
    int limit = 0;    // slots or places
    int redraws = 0;
  };

  void Refresh(const PlayerCannonInventoryOnline& inventory);
  void RefreshShipInventory(const PlayerShipInventoryOnline& inventory);
  void RefreshPirateInventory(const PlayerPirateInventoryOnline& inventory);

  Page cannons, sails, pirates;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void Draw(Page& page, const SyncItemCounts& depot, const SyncItemCounts& equipped, int mounted, int limit);
  ViewSubscription cannons_, sails_, pirates_;
};

}  // namespace tdw
