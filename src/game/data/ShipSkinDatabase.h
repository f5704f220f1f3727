#pragma once
// The skin catalogue (data/tables/skins.json): every skin a ship can wear, shared by all
// player objects of a world. Skin 1 is the default selection and must be an elite skin
// usable from elite level 1.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ShipSkinDefinition.h"
#include "game/common/SharedList.h"
#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class ShipSkinDatabase {
 public:
  static constexpr const char* kFile = "tables/skins.json";
  static constexpr int DefaultSkinId = 1;

  // Shared with every player object of the world (its skin component reads them).
  SharedList<std::shared_ptr<const ShipSkinDefinition>> skins;

  // {"skins":[{"skinId":..,"skinName":..,"skinCategory":"Elite"|"Special",
  // "requiredEliteLevel":.., "bonusHp":.., "bonus...Percent":.., picture paths such as
  // "topRight", "damagedTopRight", "ghostGlowTopRight", "hasSparkleEffect", "sparkleColor":[r,g,b,a],
  // "hasGhostEffect", "ghostTint", ...}]}. Ids are unique and above 0; nothing when any record
  // is faulty.
  static std::optional<ShipSkinDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors,
                                               std::function<bool(std::string_view)> pictureExists = {});
  static std::optional<ShipSkinDatabase> Load(const engine::World& world, TableErrors& errors);

  static const ShipSkinDatabase* Instance();
  static void Install(engine::World& world, ShipSkinDatabase table);
  // A design's name in the language shown: the texts table's SKIN_NAME_<id>, else the table's
  // own (Turkish) name.
  static std::string ShownName(const ShipSkinDefinition& def);
};

}  // namespace tdw
