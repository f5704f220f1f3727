#pragma once
// Per-player instanced bonus maps, a component of the player ship. Only the title lookup
// and the account it was loaded for exist so far; the bonus map table and the instance
// handling come with the bonus maps themselves.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The wave at which the run of maps 0..3 was paused (0: no paused run); the runs set it.
  int32_t pausedWave[4] = {0, 0, 0, 0};
  int32_t GetPausedWave(int i) const { return i >= 0 && i < 4 ? pausedWave[i] : 0; }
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
  // Entry into bonus map `index`: none when allowed, else the refusal code ("BONUSMAP_NO_MAP"
  // and the others of the runs). The runs come with the bonus maps; until then the map item
  // is all that is checked, and an entry is only recorded.
  std::optional<std::string> ServerCanEnter(int index) const;
  void ServerEnter(int index);
  std::vector<int> entriesRequested;
  // The player's text of a refusal code.
  static std::string Message(std::string_view code);

  // A running bonus-map run stops when its owner sinks; runs come with the bonus maps.
  void ServerOnOwnerDied() {}
  // The owner left: a running run stops and its spawns go. Runs come with the bonus maps;
  // until then the disconnect's call is counted.
  void ServerOnDisconnect() { ++disconnectsHandled; }
  int disconnectsHandled = 0;
};

}  // namespace tdw
