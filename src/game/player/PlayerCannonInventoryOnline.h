#pragma once
// The cannon depot of a player. Only the calls the session makes exist so far.
#include "engine/Component.h"
#include "game/common/SavedComponent.h"

namespace tdw {

class PlayerCannonInventoryOnline : public engine::Component, public SavedComponent {
 public:
  void ServerSaveInventory();
  // An offline ship's release leaves the cannons to the session save, which stores them too.
  static constexpr SaveSlots SaveOrders{.takeover = 50, .restart = 20};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerSaveInventory(); }
  void ServerSetAccountIdAndLoad(int accountId);
};

}  // namespace tdw
