#pragma once
// The shown texts of shelves, trophies, their levels and requirements, on server and client.
// Each comes from the localisation table with the definition's own text as fallback.
#include <string>
#include <string_view>

#include "game/data/GameLanguage.h"
#include "game/trophy_room/TrophyDefinitions.h"

namespace tdw {

struct TrophyText {
  // The fallback that tells a key without a translation apart from any real text.
  static constexpr std::string_view Missing = "\x01";

  static std::string L(std::string_view key, std::string_view fallback);
  static std::string Name(const TrophyDefinition* def);
  static std::string ShelfName(const TrophyShelfDefinition* def);
  static std::string Description(const TrophyDefinition* def);
  // The effect of level index `levelIndex` (0: level 1): the stat key's "{0}" text with the
  // level's value, else the level's own description.
  static std::string Effect(const TrophyDefinition* def, int levelIndex);
  // One requirement: "hit:", "lasthit:" and "damage:" keys name their target in the format
  // text of the prefix; any other key has its own text.
  static std::string Requirement(const TrophyRequirement* req);
  // Below 1000 at most two decimals ("0.##"); from 1000 the whole part in groups of three,
  // "," in English, a no-break space in French, "." otherwise and without a manager.
  static std::string FormatValue(double value);
  static std::string FormatValue(double value, const GameLanguage* language);
};

}  // namespace tdw
