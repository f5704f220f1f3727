#pragma once
// Per-player instanced bonus maps, a component of the player ship. Only the title lookup
// and the account it was loaded for exist so far; the bonus map table and the instance
// handling come with the bonus maps themselves.
#include <string>

#include "engine/Component.h"

namespace tdw {

class PlayerBonusMapOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  // The damage prizes of the running bonus-map boosts, in percent (the runs set it).
  float damageBonusPercent = 0;
  float DamageBonusPercent() const { return damageBonusPercent; }
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }

  // The localised name of a bonus map; without a bonus map table, the localised
  // "BONUSMAP_TITLE".
  static std::string MapTitle(int mapNumber);
  // A running bonus-map run stops when its owner sinks; runs come with the bonus maps.
  void ServerOnOwnerDied() {}
  // The owner left: a running run stops and its spawns go. Runs come with the bonus maps;
  // until then the disconnect's call is counted.
  void ServerOnDisconnect() { ++disconnectsHandled; }
  int disconnectsHandled = 0;
};

}  // namespace tdw
