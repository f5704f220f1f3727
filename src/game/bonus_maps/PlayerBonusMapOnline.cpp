#include "game/bonus_maps/PlayerBonusMapOnline.h"

#include "game/data/LocalizationManager.h"

namespace tdw {

std::string PlayerBonusMapOnline::MapTitle(int /*mapNumber*/) {
  // No bonus map table is loaded yet, so every number takes the generic title.
  constexpr const char* kFallback = "Bonus Harita";
  if (auto* loc = LocalizationManager::Instance()) return loc->Get("BONUSMAP_TITLE", kFallback);
  return kFallback;
}

}  // namespace tdw
