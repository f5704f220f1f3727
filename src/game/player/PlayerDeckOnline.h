#pragma once
// The decks of a player ship. Only the calls the session makes exist so far.
#include "engine/Component.h"
#include "game/common/SavedComponent.h"

namespace tdw {

class PlayerDeckOnline : public engine::Component, public SavedComponent {
 public:
  void ServerSave();
  static constexpr SaveSlots SaveOrders{.takeover = 70, .offlineRelease = 80, .restart = 40};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerSave(); }
  void ServerLoadNow(int accountId);
};

}  // namespace tdw
