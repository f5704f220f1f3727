/*
 * Each question fetches the world's hook service through In at the moment of the call and uses a
 * hook only when both service and function are there, so callers need no test of their own.
 */
#include "game/items/ItemInventoryHooks.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace tdw {

const ItemInventoryHooks* ItemInventoryHooks::In(const engine::World& world) {
  return world.FindService<ItemInventoryHooks>();
}

bool ItemInventoryHooks::CanAccessMap(const engine::GameObject& ship, int mapNumber) {
  const auto* h = In(ship.world());
  // The two negated tests must come first: calling an empty std::function throws
  // std::bad_function_call.
  return !h || !h->canAccessMap || h->canAccessMap(ship, mapNumber);
}

bool ItemInventoryHooks::BlocksAttack(const engine::GameObject& shooter, const engine::GameObject& target) {
  const auto* h = In(shooter.world());
  return h && h->blocksAttack && h->blocksAttack(shooter, target);
}

void ItemInventoryHooks::AttackedPlayer(const engine::GameObject& shooter, const engine::GameObject& target) {
  const auto* h = In(shooter.world());
  if (h && h->attackedPlayer) h->attackedPlayer(shooter, target);
}

float ItemInventoryHooks::Stat(const engine::GameObject& ship, ProjectileItemStat stat) {
  const auto* h = In(ship.world());
  return h && h->stat ? h->stat(ship, stat) : 0.0f;
}

}  // namespace tdw
