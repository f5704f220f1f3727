#pragma once
// What the skill tree brings to a world: its table on both sides; on the server its loading
// after the wallet and its bonuses on loot and the thrown items' stats.
namespace tdw::engine {
class World;
}

namespace tdw::SkillTreeModule {

// Loads "SkillTree/SkillTreeDatabase" into the world; false when the table is broken.
bool InstallShared(engine::World& world);
void InstallServer(engine::World& world);
// The skill tree loading after the wallet, and a player ship's damage intake: the shield with
// the skill tree's shield effect.
void ListenToPlayerDamage(engine::World& world);

// The skill tree's gold and experience percents on the rewards of computer ships and monsters.
void ListenToNpc(engine::World& world);

}  // namespace tdw::SkillTreeModule
