#pragma once
// Per-player instanced bonus maps, a component of the player ship. Only the title lookup
// and the account it was loaded for exist so far; the bonus map table and the instance
// handling come with the bonus maps themselves.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "game/bonus_maps/BonusMapDatabase.h"

namespace tdw {

class PlayerBonusMapOnline : public engine::Component {
 public:
  int loadedAccountId = 0;
  // The damage prizes of the running bonus-map boosts, in percent (the runs set it).
  float damageBonusPercent = 0;
  float DamageBonusPercent() const { return damageBonusPercent; }
  void ServerLoadWithAccountId(int accountId) { loadedAccountId = accountId; }

  // The Unix seconds at which the hull-HP and extra-damage prizes of maps 0..3 end (0: none);
  // the runs set them.
  int64_t hullEnd[4] = {0, 0, 0, 0};
  int64_t dmgEnd[4] = {0, 0, 0, 0};
  int64_t GetHullEnd(int i) const { return i >= 0 && i < 4 ? hullEnd[i] : 0; }
  int64_t GetDamageEnd(int i) const { return i >= 0 && i < 4 ? dmgEnd[i] : 0; }
  // The value of the definition's first prize of that kind; 0 without one.
  static float PrizeValue(const BonusMapDatabase::MapDef* def, BonusMapDatabase::PrizeType type) {
    if (!def) return 0;
    for (const auto& p : def->prizes)
      if (p.type == type) return p.value;
    return 0;
  }
  // The localised name of bonus map `index` ("BONUSMAP_NAME_" + its id in upper case, else its
  // display name); "?" when there is no such map.
  static std::string MapName(int index);
  // The current UTC time of the world's clock.
  static int64_t UnixNow();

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
