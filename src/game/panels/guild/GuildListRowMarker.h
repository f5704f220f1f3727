#pragma once
// Marks a list row the guild window made, so that the next redraw deletes exactly those rows
// and leaves headers placed in the layout alone.
#include "engine/Component.h"

namespace tdw {

class GuildListRowMarker : public engine::Component {};

}  // namespace tdw
