#pragma once
// The chest, glitter and candle templates, which server and clients build alike.
namespace tdw::engine {
class World;
}

namespace tdw {
// Registers them in a world; the module list calls it.
void InstallLootTemplates(engine::World& world);
}  // namespace tdw
