#pragma once
// The player's item inventory; it comes with the items subsystem. No item effect runs yet,
// so the snowman and winter-light bonuses add nothing, and no teleport channel exists to
// start or cancel.
#include <cstdint>

#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerItemInventoryOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerItemInventoryOnline);

 public:
  // The ship's invisibility item runs.
  SyncVar<bool> invisibleActive{this, false};

  // The owner cancels the running teleport channel. No channel runs until the items
  // bring them, so nothing is cancelled; a pending safe-haven entry is never touched here.
  TDW_COMMAND(CmdCancelTalismanChannel)() { ++DebugCancelRequests; }
  // The owner asks to leave a hunt or bonus map through the leave channel. Refused off a
  // special map; the leave channel itself comes with the items.
  TDW_COMMAND(CmdRequestLeaveHuntMap)();
  // Requests that reached the server and passed its checks (for the logbook and tests).
  int DebugCancelRequests = 0;
  int DebugLeaveRequests = 0;

  // The shield supplement: while on, hits are reduced and each uses one charge; at no
  // charges left it switches off.
  bool shieldEnabled = false;
  int shieldCharges = 0;
  void ServerConsumeShield() {
    if (shieldCharges > 0) --shieldCharges;
    if (shieldCharges <= 0) shieldEnabled = false;
  }
  // The bloodlust effect runs (set by the item while it lasts).
  bool bloodlustActive = false;
  bool IsBloodlustActive() const { return bloodlustActive; }
  // Teleport channels come with the items; there is no channel to cancel yet.
  void ServerCancelTalismanChannelByAttacked() {}
  void ServerCancelTalismanChannelByNpcAttacked() {}
  static int ApplySnowmanXpBonus(const engine::Component* /*player*/, int xp) { return xp; }
  static int WinterLightEliteBonus(const engine::Component* /*player*/, int /*baseAmount*/) { return 0; }
};

}  // namespace tdw
