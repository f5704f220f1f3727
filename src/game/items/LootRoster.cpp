/*
 * Compares event keys ignoring the case of ASCII letters only.
 */
#include "game/items/LootRoster.h"

#include "util/Text.h"

namespace tdw {

bool SameEventKey(std::string_view a, std::string_view b) { return util::EqualsAsciiIgnoreCase(a, b); }

}  // namespace tdw
