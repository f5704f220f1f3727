#pragma once
// What the trophy component tells the client's views: the local player's trophy room
// changed (a map entry, an unlock), so an open room redraws.
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

struct TrophyRoomRefreshAsked {};

}  // namespace tdw
