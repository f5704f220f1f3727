#pragma once
// The named trophy progress keys: a prefix and the trimmed name of what was hit, sunk,
// killed or finished off.
#include <string>
#include <string_view>

#include "util/Text.h"

namespace tdw {

struct TrophyProgressKeys {
  static std::string Hit(std::string_view name) { return "hit:" + std::string(util::Trim(name)); }
  static std::string Sink(std::string_view name) { return "sink:" + std::string(util::Trim(name)); }
  static std::string Kill(std::string_view name) { return "kill:" + std::string(util::Trim(name)); }
  static std::string LastHit(std::string_view name) { return "lasthit:" + std::string(util::Trim(name)); }
};

}  // namespace tdw
