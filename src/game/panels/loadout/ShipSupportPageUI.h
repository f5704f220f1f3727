#pragma once
// The ship-support page of the ship panel. So far only the rule it shares with the bags:
// which items are chest keys (kept apart from the usable items).
#include <string_view>

namespace tdw {

struct ShipSupportPageUI {
  static bool IsChestKey(std::string_view itemId) { return itemId == "chest_key" || itemId.ends_with("_chest_key"); }
};

}  // namespace tdw
