#pragma once
// The HUD's minimap. The map itself (dots, coordinate jump) comes with the HUD; so far the
// component is what measurement tools switch on and off.
#include "engine/Component.h"

namespace tdw {

class MinimapController : public engine::Component {};

}  // namespace tdw
