/*
 * Chooses a ship's fixed picture by its kind number and sets it when the client starts.
 */
#include "game/npc/view/NpcVisual.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "game/npc/NpcBrain.h"

namespace tdw {

std::shared_ptr<render::Sprite> NpcVisual::SpriteFor(const std::vector<std::shared_ptr<render::Sprite>>& sprites,
                                                     int32_t npcType) {
  if (sprites.empty()) return nullptr;
  const auto last = static_cast<int32_t>(sprites.size()) - 1;
  // With three sprites the last index is 2, so kind -1 shows entry 0 and kind 7 shows entry 2.
  return sprites[static_cast<size_t>(std::clamp(npcType, int32_t{0}, last))];
}

void NpcVisual::OnStartClient() {
  sr_ = GetComponent<render::SpriteRenderer>();
  auto* brain = GetComponent<NpcBrain>();
  auto* sr = sr_.Get();
  if (!sr || !brain) return;
  if (auto sprite = SpriteFor(sprites, brain->npcType.Value())) sr->sprite = std::move(sprite);
}

}  // namespace tdw
