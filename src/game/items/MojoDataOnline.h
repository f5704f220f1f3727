#pragma once
// The mojo cauldron: one networked object of the game scene, on the server and on every
// client. The wallet's mojo command pays for the uses and hands over to the cauldron, which
// draws each use's rewards from its table, grants them to the player's stores and tells the
// owner's client what was won, one targeted call per use. Glitter pick-ups add their mojo
// through it.
//
// A reward whose grant did not take place (store or asset missing, store refused) is logged
// and left out of the lines sent: the client's tiles show only what was won.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "game/items/MojoRewardDefinition.h"
#include "game/player/GrantCaller.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

// The client's cauldron heard the reward lines of one use, in draw order.
struct MojoRewardsShown {
  std::vector<std::string> lines;
};

class MojoDataOnline : public net::NetworkBehaviour, public engine::WorldSingleton<MojoDataOnline> {
  TDW_NETWORK_BEHAVIOUR(MojoDataOnline);

 public:
  static constexpr const char* kObjectName = "MojoData";
  static constexpr int MojoDeckDays = 7;

  std::shared_ptr<const MojoRewardDefinition> rewardTable;
  int pearlCostPerUse = 100;
  int maxQtyPerUse = 100;

  // The scene's cauldron object (networked, found by its scene id on every side), made from
  // the installed cauldron table when the scene has none; spawned when the server already
  // runs. Null when the table does not load.
  static MojoDataOnline* EnsureSceneObject(engine::World& world);

  // --- server ---
  // `quantity` uses in a row for the player of the connection (none below 1).
  void ServerGiveRewardsForPlayer(net::NetworkConnection* conn, int quantity);
  // One use: draw, grant, and send the lines of what was granted.
  void ServerGiveRewards(net::NetworkConnection* conn);
  // One use for a player object; the lines go to `conn` when there is one.
  void ServerGiveRewardsTo(engine::GameObject* player, net::NetworkConnection* conn);
  // Mojo for a collector with a wallet, journalled under the caller's source; nothing
  // otherwise (the wallet ignores amounts below 1).
  void ServerAddMojo(engine::GameObject* collector, int amount, std::string_view callerFile = CallerFile());

  // --- targeted calls ---
  TDW_TARGET_RPC(TargetShowRewards)(net::NetworkConnection* target, std::vector<std::string> lines);
  TDW_TARGET_RPC(TargetShowMessage)(net::NetworkConnection* target, std::string message);

  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void OnStartServer() override;
  void OnDestroy() override;

 private:
  bool ServerGuard(std::string_view op) const;
  // Grants one drawn reward; false when it did not take place.
  bool Grant(engine::GameObject& player, const MojoRewardEntry& entry, int64_t amount, int32_t count);
};

}  // namespace tdw
