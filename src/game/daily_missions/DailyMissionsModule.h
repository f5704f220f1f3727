#pragma once
// What the daily missions bring to a world: their catalogue, loaded and checked on both sides.
namespace tdw::engine {
class World;
}

namespace tdw::DailyMissionsModule {

// False for a broken catalogue.
bool InstallShared(engine::World& world);

}  // namespace tdw::DailyMissionsModule
