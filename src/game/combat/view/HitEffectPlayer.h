#pragma once
// The one-shot hit animation of a thrown item where it lands: the item's hit frames played
// once over the target (followed while this client has it, else at the landing point), then
// gone. Client only: it is reached from the flight's landing alone.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw {
namespace render {
class SpriteRenderer;
}
struct UsableItemDefinition;

class HitEffectPlayer : public engine::Component {
 public:
  static constexpr int kSortingOrder = 10;
  // Nothing (null) without an item or without its hit frames.
  static HitEffectPlayer* Spawn(const UsableItemDefinition* item, uint32_t targetNetId, engine::Vec3 fallback,
                                float yOffset);

  const SpriteFrameList* frames = nullptr;
  uint32_t targetNetId = 0;
  engine::Vec3 fallback{};
  float yOffset = 0;
  engine::Handle<render::SpriteRenderer> sr;
  int frameIndex = 0;
  float timer = 0;
  float frameDuration = 1;
  bool done = false;

  void Update() override;

 private:
  void Follow();
};

}  // namespace tdw
