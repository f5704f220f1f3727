#pragma once
// A process-wide count of component changes: it moves whenever a component is attached to an
// object or destroyed, in any world. A cache of component pointers (or of what a lookup of
// them answered) that was filled at one count is still sound while the count stands.
#include <cstdint>

namespace tdw::engine {

uint64_t ComponentEpoch();
void NoteComponentChange();

}  // namespace tdw::engine
