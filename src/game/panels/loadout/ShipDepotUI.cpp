/*
 * Three view-event subscriptions feed one page each: the event hands over its inventory, the
 * matching refresh method picks out its lists, total and limit, and Draw copies them into the
 * page. No reference to the inventory is kept, so a page stays as it is until its next event.
 */
#include "game/panels/loadout/ShipDepotUI.h"

#include "game/loadout/LoadoutViewEvents.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"

namespace tdw {

// The handlers capture this, so the subscriptions must not outlive the component; OnDestroy resets
// them.
void ShipDepotUI::Awake() {
  cannons_ = ViewEvent<CannonDepotChanged>::Subscribe(world(), [this](const CannonDepotChanged& e) { Refresh(e.inventory); });
  sails_ = ViewEvent<SailDepotChanged>::Subscribe(world(),
                                                  [this](const SailDepotChanged& e) { RefreshShipInventory(e.inventory); });
  pirates_ = ViewEvent<PirateDepotChanged>::Subscribe(
      world(), [this](const PirateDepotChanged& e) { RefreshPirateInventory(e.inventory); });
}

void ShipDepotUI::OnDestroy() {
  cannons_.Reset();
  sails_.Reset();
  pirates_.Reset();
}

// Rebuilds both lists instead of merging, so a stack gone from the inventory also leaves the page.
// Empty lists still count as a redraw.
void ShipDepotUI::Draw(Page& page, const SyncItemCounts& depot, const SyncItemCounts& equipped, int mounted,
                       int limit) {
  page.depot.clear();
  for (const auto& e : depot) page.depot.emplace_back(e.id, e.count);
  page.equipped.clear();
  for (const auto& e : equipped) page.equipped.emplace_back(e.id, e.count);
  page.mounted = mounted;
  page.limit = limit;
  ++page.redraws;
}

void ShipDepotUI::Refresh(const PlayerCannonInventoryOnline& inv) {
  Draw(cannons, inv.depotCannons, inv.equippedCannons, inv.GetTotalEquipped(), inv.CurrentMaxEquippedCannons());
}

void ShipDepotUI::RefreshShipInventory(const PlayerShipInventoryOnline& inv) {
  Draw(sails, inv.depotSails, inv.equippedSails, inv.GetTotalEquippedSails(), inv.maxEquippedSails);
}

void ShipDepotUI::RefreshPirateInventory(const PlayerPirateInventoryOnline& inv) {
  Draw(pirates, inv.depotPirates, inv.equippedPirates, inv.GetTotalEquippedPirates(), inv.maxEquippedPirates);
}

}  // namespace tdw
