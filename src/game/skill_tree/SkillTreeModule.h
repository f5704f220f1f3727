#pragma once
// What the skill tree brings to a server world: its bonuses on loot and the thrown items' stats.
namespace tdw::engine {
class World;
}

namespace tdw::SkillTreeModule {

void InstallServer(engine::World& world);

// The skill tree's gold and experience percents on the rewards of computer ships and monsters.
void ListenToNpc(engine::World& world);

}  // namespace tdw::SkillTreeModule
