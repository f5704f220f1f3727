#pragma once
// Per-player instanced bonus maps. Only the title lookup exists so far; the bonus map
// table and the instance handling come with the bonus maps themselves.
#include <string>

namespace tdw {

class PlayerBonusMapOnline {
 public:
  // The localised name of a bonus map; without a bonus map table, the localised
  // "BONUSMAP_TITLE".
  static std::string MapTitle(int mapNumber);
};

}  // namespace tdw
