#pragma once
// A sea monster's hit flash: a frame strip played once over the monster per harpoon hit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class MonsterHitEffect : public engine::Component {
 public:
  engine::Handle<render::SpriteRenderer> hitRenderer;
  std::vector<std::string> hitFrames;
  float hitFps = 24;
  engine::Vec2 hitOffset{0, 0};

  void PlayHit();
  bool Playing() const { return activeRoutine_ != 0; }

 protected:
  void Start() override;

 private:
  engine::Routine Play();
  uint64_t activeRoutine_ = 0;
};

}  // namespace tdw
