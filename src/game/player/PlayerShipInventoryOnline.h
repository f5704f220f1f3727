#pragma once
// The sail depot of a player. Only the calls the session makes exist so far.
#include "engine/Component.h"
#include "game/common/SavedComponent.h"

namespace tdw {

class PlayerShipInventoryOnline : public engine::Component, public SavedComponent {
 public:
  void ServerSaveInventory();
  static constexpr SaveSlots SaveOrders{.takeover = 60, .offlineRelease = 70, .restart = 30};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerSaveInventory(); }
  void ServerSetAccountIdAndLoad(int accountId);
};

}  // namespace tdw
