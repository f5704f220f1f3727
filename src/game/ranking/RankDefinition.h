#pragma once
// One daily rank tier of the rank table: its id, name and two icons, and the client's choice
// between the old and the new icon set. The choice is the preference "RankIconSet_New"
// (integer, default 1; the new set only when it equals 1), read once per world and then
// cached; writing a changed value stores and saves it and raises RankIconSetChanged, which
// every live rank icon redraws on.
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

namespace engine {
class World;
}

// The icon-set choice changed: every rank icon redraws.
struct RankIconSetChanged {};

struct RankDefinition {
  static constexpr const char* UseNewIconsPrefKey = "RankIconSet_New";

  int rankId = 0;
  std::string oldIcon;  // picture paths
  std::string newIcon;  // may be empty
  std::string rankName;

  // The picture shown: the new icon when the icon set of `world` is the new one and the rank
  // has one, else the old one.
  const std::string& Icon(engine::World& world) const;

  // The icon-set choice of the current world (true without a world).
  static bool UseNewIcons();
  static bool UseNewIcons(engine::World& world);
  // Does nothing when the choice already is `useNew`.
  static void SetUseNewIcons(bool useNew);
  static void SetUseNewIcons(engine::World& world, bool useNew);
};

}  // namespace tdw
