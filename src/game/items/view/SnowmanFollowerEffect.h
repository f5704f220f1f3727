#pragma once
// While a ship's snowman runs, a small snowman walks behind it: a fixed distance back along
// the ship's own recent path, wandering about once the ship has stood still for a second,
// facing the way it walks, bobbing gently. Hidden on special maps, while the ship is sunk
// and while its hull is hidden. On the local player the snowman slot of the active-buff
// display follows the time left (also while the ship is sunk).
//
// Without its item the snowman keeps 1.8 behind the ship both when it starts and while it
// follows, so its first step is no jump. On the dedicated server it does nothing.
#include <array>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class PlayerItemInventoryOnline;
class PlayerStatsOnline;
class MapLocationOnline;
struct UsableItemDefinition;

class SnowmanFollowerEffect : public engine::Component {
 public:
  static constexpr const char* BuffIconPath = "BuffIcons/25_icon";
  static constexpr float IdleBeforeWander = 1.0f;
  static constexpr float WanderSpeed = 0.45f;
  static constexpr float WanderStepMin = 0.3f;
  static constexpr float WanderStepMax = 0.8f;
  static constexpr float TrailPointSpacing = 0.05f;
  static constexpr float TeleportJump = 6.0f;
  static constexpr float DefaultFollowDistance = 1.8f;
  static constexpr double UiRefreshSeconds = 0.2;
  // Facing i looks at facingAngles[i] degrees: down-left, up-right, up-left, down-right.
  static constexpr std::array<float, 4> facingAngles{225, 45, 135, 315};
  static constexpr std::array<engine::Vec2, 8> wanderDirs{
      engine::Vec2{1, 0.5f}, {-1, 0.5f}, {1, -0.5f}, {-1, -0.5f}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // Where the snowman starts, per unit of follow distance: down and to the left.
  static constexpr engine::Vec2 StartDirection{-0.806405f, -0.59136367f};

  // The facing for a direction; `current` for a direction of (almost) no length. The
  // nearest of facingAngles wins, the lower index on a tie.
  static int PickFacing(engine::Vec2 dir, int current);
  // The point `dist` behind `ship` along `trail` (oldest first) and the leg's direction of
  // travel (zero when the trail runs out: its oldest point is the answer). Points older than
  // the one before the leg's far end are dropped from `trail`.
  static engine::Vec3 PointBehind(std::vector<engine::Vec3>& trail, engine::Vec3 ship, float dist, engine::Vec2& legDir);

  bool shown() const { return shown_; }
  bool wandered() const { return wandered_; }
  int facing() const { return facing_; }
  engine::Vec3 followerPos() const { return followerPos_; }
  const std::vector<engine::Vec3>& trail() const { return trail_; }
  engine::GameObject* follower() const { return follower_.Get(); }
  render::SpriteRenderer* followerRenderer() const { return followerRenderer_.Get(); }

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool FindItem();
  bool IsLocal() const;
  float FollowDistance() const;
  void HideIcon();
  void Begin();
  void Follow(float dt);
  void Wander(float dt);
  void ApplyVisual(float dt);

  engine::Handle<PlayerItemInventoryOnline> inventory_;
  engine::Handle<PlayerStatsOnline> stats_;
  engine::Handle<MapLocationOnline> mapLoc_;
  engine::Handle<render::SpriteRenderer> shipRenderer_;
  const UsableItemDefinition* item_ = nullptr;
  bool itemSearched_ = false;
  SpriteFrameList frames_;
  std::shared_ptr<render::Sprite> buffIcon_;
  bool buffIconLoaded_ = false;
  engine::Handle<engine::GameObject> follower_;
  engine::Handle<render::SpriteRenderer> followerRenderer_;
  bool shown_ = false;
  bool iconShown_ = false;
  double nextUiRefresh_ = 0;
  std::vector<engine::Vec3> trail_;
  engine::Vec3 followerPos_{};
  int facing_ = 3;
  float bobPhase_ = 0;
  engine::Vec3 lastShipPos_{};
  float shipIdleTime_ = 0;
  bool wandered_ = false;
  bool hasWanderTarget_ = false;
  engine::Vec3 wanderTarget_{};
  float wanderWait_ = 0;
};

}  // namespace tdw
