#pragma once
// The server half of the showcase demonstration, added to "[LoadTest]" by "-showcaseserver".
// Its staging is not in this build yet: the component does nothing.
#include "engine/Component.h"

namespace tdw {

class ShowcaseServer : public engine::Component {};

}  // namespace tdw
