#pragma once
// A computer ship's hull on every client: four looping frame sets, one per diagonal facing,
// chosen from the ship's synchronised facing, and one damaged picture shown instead while the
// ship is in its damaged state. It runs after the frame's other work; on a dedicated server it
// keeps changing sprites nobody sees, at next to no cost.
#include <array>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/combat/view/SpriteFrames.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class NpcIdentityOnline;
class ShipNetworkSync;

// The facing index of a direction: 0 bottom-right, 1 top-right, 2 top-left, 3 bottom-left, the
// nearest of the centres 315, 45, 135 and 225 degrees (the lower index on a tie, so a zero
// vector gives 0).
int NpcFacingIndex(engine::Vec2 dir);

class NpcAnimatedSpriteController : public engine::Component {
 public:
  static constexpr std::array<float, 4> kQuadrantCenters{315, 45, 135, 225};

  SpriteFrameList topRightFrames, topLeftFrames, bottomRightFrames, bottomLeftFrames;
  float animFps = 12;
  engine::Handle<render::SpriteRenderer> targetRenderer;
  std::shared_ptr<render::Sprite> damagedSprite;

  // The frame set of a facing index (any other index reads the bottom-left set).
  const SpriteFrameList& GetQuadrantFrames(int index) const;
  int currentQuadrant() const { return currentQuadrant_; }
  int frameIndex() const { return frameIndex_; }
  render::SpriteRenderer* Renderer() const { return sr_.Get(); }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void UpdateFacing(bool force);
  void ApplyCurrentFrame();
  void AdvanceAnimation();

  engine::Handle<render::SpriteRenderer> sr_;
  engine::Handle<ShipNetworkSync> sync_;
  engine::Handle<NpcIdentityOnline> npc_;
  int currentQuadrant_ = -1;
  int frameIndex_ = 0;
  float frameTimer_ = 0;
};

}  // namespace tdw
