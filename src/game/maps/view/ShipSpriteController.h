#pragma once
// Which of the four hull sprites a ship shows, chosen from the direction it is seen to sail
// (the owner's prediction, else the remote follower, else the synchronised facing), and an
// animated costume that can replace the hull (frames that bob and roll). Client only: it
// switches itself off on the dedicated server.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/ShipRemoteFollower.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class ShipNetworkSync;
class ShipLocalPrediction;

class ShipSpriteController : public engine::Component, public RemoteFollowerSprite {
 public:
  using SpritePtr = std::shared_ptr<render::Sprite>;

  SpritePtr topright, topleft, bottomright, bottomleft;
  // The hull's renderer; when unset, the first sprite renderer of the ship (itself first).
  engine::Handle<render::SpriteRenderer> shipSpriteRenderer;

  // Centre angle in degrees of quadrants 0 (bottom-right) to 3 (bottom-left).
  static constexpr float quadrantCenters[4] = {315, 45, 135, 225};

  float overrideBobHeight = 0.035f;
  float overrideBobSpeed = 1.7f;
  float overrideTiltDegrees = 3.5f;
  float overrideTiltSpeed = 1.1f;

  // Recomputes the facing now (the synchronised state, the prediction and the follower call it).
  void Refresh() { UpdateFacing(); }
  // Finds the renderer again when it is gone, recomputes the facing and, when the hull still
  // shows nothing, shows the fallback (after skin changes and damage sprites).
  void ForceRefresh(const SpritePtr& fallback);
  // The facing of the hull sprite shown: top-right (1, 1), top-left (-1, 1), bottom-left
  // (-1, -1), bottom-right (1, -1); false and zero while no known hull sprite shows.
  bool TryGetFacing(engine::Vec2& facing) const;

  bool HasOverride() const { return !overrideFrames_.empty(); }
  void SetOverride(const std::vector<SpritePtr>& frames, float framesPerSecond);
  void ClearOverride();

  // 0 bottom-right, 1 top-right, 2 top-left, anything else bottom-left.
  const SpritePtr& GetQuadrantSprite(int index) const;
  // The quadrant whose centre lies nearest the angle; the lower index on ties.
  static int QuadrantForAngle(float degrees);
  // The override frame shown t seconds after its start: 0, 1, ..., n-1, n-2, ..., 1, 0, ...
  static int OverrideFrameIndex(double t, int frameCount, float framesPerSecond);

  render::SpriteRenderer* sr() const { return sr_.Get(); }
  render::SpriteRenderer* OverrideRenderer() const { return overrideRenderer_.Get(); }
  int SpriteIndex() const { return spriteIndex_; }
  const SpritePtr& LastValidSprite() const { return lastValidSprite_; }

  // The remote follower announces itself when it wakes (and leaves when destroyed).
  void RegisterRemoteFollower(ShipRemoteFollower* follower) override;

 protected:
  void Awake() override;
  void Start() override { UpdateFacing(); }
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ResolveRenderer();
  // Refresh() for as long as this controller lives.
  std::function<void()> RefreshHook();
  void UpdateFacing();
  void AnimateOverride();
  bool DirectionForSprite(engine::Vec2& dir) const;
  void DestroyOverrideObject();

  engine::Handle<render::SpriteRenderer> sr_;
  SpritePtr lastValidSprite_;
  engine::Handle<ShipNetworkSync> sync_;
  engine::Handle<ShipLocalPrediction> prediction_;
  engine::Handle<ShipRemoteFollower> remoteFollower_;
  int spriteIndex_ = -1;
  std::vector<SpritePtr> overrideFrames_;
  float overrideFps_ = 5;
  double overrideStart_ = 0;
  engine::Handle<render::SpriteRenderer> overrideRenderer_;
};

}  // namespace tdw
