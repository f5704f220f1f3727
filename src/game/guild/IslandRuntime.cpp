/*
 * Brings an island's id, map and collider shape into line with its parent's name and its own
 * sprite name, by the rules in IslandRules. Both fixes report whether they changed anything and
 * leave the island alone when its name does not match.
 */
#include "game/guild/IslandRuntime.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "physics/PolygonCollider2D.h"

namespace tdw {

IslandTowerSlot* IslandRuntime::GetSlot(int slotIndex) const {
  // Handles whose slot object is gone are passed over, and the first slot with the index wins.
  for (const auto& h : slots)
    if (IslandTowerSlot* s = h.Get(); s && s->slotIndex == slotIndex) return s;
  return nullptr;
}

bool IslandRuntime::FixIdFromMap() {
  const engine::GameObject* parent = gameObject().parent();
  if (!parent) return false;
  const auto place = IslandRules::PlaceFromParentName(parent->name());
  // A second call under the same parent finds all three values equal and returns false without
  // logging.
  if (!place || (place->islandId == islandId && place->mapNumber == mapNumber && place->mapLayer == mapLayer))
    return false;
  engine::Log::Info("[IslandRuntime] {0}: islandId {1}→{2}, harita {3}/{4}→{5}/{6}", parent->name(), islandId,
                    place->islandId, mapNumber, mapLayer, place->mapNumber, place->mapLayer);
  islandId = place->islandId;
  mapNumber = place->mapNumber;
  mapLayer = place->mapLayer;
  return true;
}

bool IslandRuntime::ApplyChannelFix() {
  if (!spriteName.starts_with(ChannelSpritePrefix)) return false;
  auto* col = GetComponent<physics::PolygonCollider2D>();
  if (!col || col->pathCount() < 1) return false;
  bool changed = false;
  for (int i = 0; i < col->pathCount(); ++i) {
    std::vector<engine::Vec2> path = col->GetPath(i);
    if (IslandRules::PushOutOfChannel(path, col->offset())) {
      // The path is a local copy, so moved points reach the collider only through SetPath;
      // untouched paths are not written back.
      col->SetPath(i, path);
      changed = true;
    }
  }
  return changed;
}

}  // namespace tdw
