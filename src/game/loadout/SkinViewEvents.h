#pragma once
// What the ship skins tell the client's views (ViewEvent), raised on the owning client: the
// design panel, the favourites panel, the ship panel and the skin buttons listen.
#include <cstdint>
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

// The selected skin changed.
struct SelectedSkinChanged {};
// The favourite skins changed.
struct FavoriteSkinsChanged {};
// The design features or the stash changed.
struct DesignFeaturesChanged {};
// A design edit was answered: its result key and whether it went through.
struct DesignMoveResult {
  std::string key;
  bool success = false;
};
// A skin was won (its id): the ship panel rebuilds its design page when that page is open,
// once the synchronised list of won skins holds it.
struct DesignPageRefresh {
  int32_t skinId = 0;
};

}  // namespace tdw
