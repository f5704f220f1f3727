/*
 * Fills the two bonus slots of the world's NpcBonuses service. The flag decides whether gold grows
 * by the monster or the computer ship percent, while experience has a single percent for both.
 */
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/npc/NpcEvents.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/skill_tree/SkillTreeModule.h"

namespace tdw::SkillTreeModule {

void ListenToNpc(engine::World& world) {
  auto& bonuses = world.Service<NpcBonuses>();
  bonuses.skillGold = [](const engine::GameObject& player, bool monster, int gold) {
    return PlayerSkillTreeOnline::Boost(player, monster ? SkillStat::MonsterGoldPercent : SkillStat::NpcGoldPercent, gold);
  };
  bonuses.skillXp = [](const engine::GameObject& player, int xp) {
    return PlayerSkillTreeOnline::Boost(player, SkillStat::ExperiencePercent, xp);
  };
}

}  // namespace tdw::SkillTreeModule
