#pragma once
// The class name of a component as the run-time type knows it, without its namespaces
// ("Button", "MojoPanelUI"), for dumps of an object tree. Every component has it without
// overriding anything.
#include <string>

namespace tdw::engine {

class Component;

std::string TypeName(const Component& component);

}  // namespace tdw::engine
