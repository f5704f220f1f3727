#pragma once
// A process-wide count of component changes, for caches of component pointers (or of what a
// lookup of them answered): a cache filled at one count is still sound while the count stands.
// Until a program names the changes it watches, every component attached to an object or
// destroyed, in any world, moves the count. Once named, only a component of a watched type
// that comes or goes on a holder (an object that holds a component of the holder type) moves
// it: a cache that keeps only the components of holders needs no more.
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace tdw::engine {

class Component;

uint64_t ComponentEpoch();
void NoteComponentChange();
// Names the holder type and the watched types (the holder type is watched too), each by its
// exact type: a type derived from one of them is not watched. Called once, before any world
// runs (a static initialiser).
void WatchComponentChanges(const std::type_info& holder, std::vector<std::type_index> types);
// For the engine: the component c comes or goes among these components of its object.
void NoteComponentChange(const Component& c, const std::vector<std::unique_ptr<Component>>& siblings);

}  // namespace tdw::engine
