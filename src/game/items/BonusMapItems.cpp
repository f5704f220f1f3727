/*
 * Forwards questions about bonus maps to callables held by a world service, giving a neutral
 * answer when the service or the callable is absent.
 */
#include "game/items/BonusMapItems.h"

#include "engine/World.h"

namespace tdw {

const BonusMapItems* BonusMapItems::In(const engine::World& world) { return world.FindService<BonusMapItems>(); }

int BonusMapItems::IndexOfMapItem(const engine::World& world, std::string_view itemId) {
  const auto* b = In(world);
  // Both are tested because a service may be present with this callable unset; -1 then means the
  // item is no map.
  return b && b->indexOfMapItem ? b->indexOfMapItem(itemId) : -1;
}

int BonusMapItems::IndexOfPieceItem(const engine::World& world, std::string_view itemId) {
  const auto* b = In(world);
  return b && b->indexOfPieceItem ? b->indexOfPieceItem(itemId) : -1;
}

std::optional<BonusMapItems::Map> BonusMapItems::MapAt(const engine::World& world, int index) {
  const auto* b = In(world);
  return b && b->map ? b->map(index) : std::nullopt;
}

std::string BonusMapItems::MapName(const engine::World& world, int index) {
  const auto* b = In(world);
  return b && b->mapName ? b->mapName(index) : std::string();
}

std::string BonusMapItems::Message(const engine::World& world, std::string_view code) {
  const auto* b = In(world);
  // Falls back to the code itself, so the caller still has something to show.
  return b && b->message ? b->message(code) : std::string(code);
}

}  // namespace tdw
