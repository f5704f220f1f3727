#pragma once
// The mojo cauldron: one per scene, with the number of uses allowed at once and the pearl
// price of a use paid without mojo. Its reward table comes with the items subsystem.
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/player/GrantCaller.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw {

class MojoDataOnline : public engine::Component, public engine::WorldSingleton<MojoDataOnline> {
 public:
  int maxQtyPerUse = 100;
  int pearlCostPerUse = 100;

  // Rolls of the reward table; there is no table yet, so a use wins nothing.
  void ServerGiveRewardsForPlayer(engine::GameObject* /*player*/, int /*qty*/) {}
  // Mojo for a collector with a wallet, journalled under the caller's source; nothing
  // otherwise (the wallet ignores amounts below 1).
  void ServerAddMojo(engine::GameObject* collector, int amount, std::string_view callerFile = CallerFile()) {
    if (!collector) return;
    if (auto* wallet = collector->GetComponent<PlayerWalletOnline>()) wallet->ServerAddMojo(amount, "ServerAddMojo", callerFile);
  }
  // A notice for the player's client; sent once the networking layer carries it.
  void TargetShowMessage(engine::GameObject* /*player*/, std::string_view /*msg*/) {}

 protected:
  void Awake() override {
    if (!world().GetSingleton<MojoDataOnline>()) world().SetSingleton<MojoDataOnline>(this);
  }
  void OnDestroy() override { world().ClearSingleton<MojoDataOnline>(this); }
};

}  // namespace tdw
