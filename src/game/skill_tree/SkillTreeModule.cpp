/*
 * Connects the skill tree to a world in two steps. The shared step makes sure the table is there;
 * the server step fills callback slots on per-world services, through which loot amounts and
 * thrown-item stats pick up the collector's or the ship's skill bonuses.
 */
#include "game/skill_tree/SkillTreeModule.h"

#include "engine/World.h"
#include "game/items/ItemInventoryHooks.h"
#include "game/items/LootEvents.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/skill_tree/SkillTreeDatabase.h"

namespace tdw::SkillTreeModule {

bool InstallShared(engine::World& world) { return SkillTreeDatabase::Ensure(world); }

void InstallServer(engine::World& world) {
  ListenToPlayerDamage(world);
  ListenToNpc(world);
  // Pearls and other booty have stats of their own, so the flag picks the percent before the
  // amount is boosted.
  world.Service<LootBonuses>().lootReward = [](const engine::GameObject& collector, bool pearl, int amount) {
    return PlayerSkillTreeOnline::Boost(
        collector, pearl ? SkillStat::GlitterChestPearlPercent : SkillStat::GlitterChestBootyPercent, amount);
  };
  world.Service<ItemInventoryHooks>().stat = [](const engine::GameObject& ship, ProjectileItemStat stat) {
    switch (stat) {
      case ProjectileItemStat::RocketReloadSeconds: return PlayerSkillTreeOnline::Get(ship, SkillStat::RocketReloadSeconds);
      case ProjectileItemStat::RidersFireReloadSeconds:
        return PlayerSkillTreeOnline::Get(ship, SkillStat::RidersFireReloadSeconds);
      case ProjectileItemStat::RocketDamagePercent: return PlayerSkillTreeOnline::Get(ship, SkillStat::RocketDamagePercent);
      case ProjectileItemStat::RocketDamageTakenReductionPercent:
        return PlayerSkillTreeOnline::Get(ship, SkillStat::RocketDamageTakenReductionPercent);
    }
    // Reached by a stat without a case above, which then adds nothing.
    return 0.0f;
  };
}

}  // namespace tdw::SkillTreeModule
