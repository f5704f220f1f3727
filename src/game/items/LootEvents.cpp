/*
 * Passes a loot amount through the matching hook of the world's LootBonuses service and hands it
 * back unchanged when the service or that hook is absent.
 */
#include "game/items/LootEvents.h"

#include "engine/World.h"

namespace tdw {

int LootBonuses::ChestReward(engine::World& world, const engine::GameObject& collector, int amount) {
  const auto* b = world.FindService<LootBonuses>();
  // The hook is tested first because calling an empty std::function throws.
  return b && b->chestReward ? b->chestReward(collector, amount) : amount;
}

int LootBonuses::LootReward(engine::World& world, const engine::GameObject& collector, bool pearl, int amount) {
  const auto* b = world.FindService<LootBonuses>();
  return b && b->lootReward ? b->lootReward(collector, pearl, amount) : amount;
}

int LootBonuses::ShownXp(engine::World& world, int amount, const engine::Component* collector) {
  const auto* b = world.FindService<LootBonuses>();
  return b && b->shownXp ? b->shownXp(amount, collector) : amount;
}

}  // namespace tdw
