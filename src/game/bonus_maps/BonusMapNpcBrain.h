#pragma once
// The server-side steering of a bonus-map wave ship: it attacks the one player whose run made
// it, at any distance, and keeps the wave spread on a ring around that player, each ship on its
// own place a little inside its cannon range. The ship's own combat controller fires and its
// own identity handles damage and death; the brain only picks the target and where to sail.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/maps/MapBox.h"

namespace tdw {

class NpcIdentityOnline;
class NpcCombatController;
class ShipMovement;
namespace net {
class NetworkIdentity;
}

namespace bonus_ring {
// Seconds between two decisions, and the least time between two path orders of a moving ship.
inline constexpr float ThinkSeconds = 0.3f;
inline constexpr float RepathSeconds = 1.2f;
inline constexpr float RepathDistance = 3.0f;
inline constexpr float EdgeMargin = 2.5f;

// The ring angle in degrees of place `slot` of `count` (15 degrees off the owner's east side).
float AngleDegrees(int slot, int count);
// The ring radius of a ship with this attack range: three quarters of it, at least 3.5.
float Radius(float attackRange);
// A ship close to its goal and not too close to the owner stops and fires from there.
bool Holds(float distanceToGoal, float distanceToOwner, float standoff);
// The goal pulled 2.5 units inside the map's edges; a box 1 unit wide or less leaves it.
engine::Vec2 ClampGoal(engine::Vec2 goal, const MapBox& box);
// Whether a moving ship gets a new path order now.
bool Repaths(bool moving, engine::Vec2 goal, engine::Vec2 lastGoal, double now, double nextRepath);
}  // namespace bonus_ring

class BonusMapNpcBrain : public engine::Component {
 public:
  // The owner's run, the ship's place on the ring and the number of places.
  void Init(net::NetworkIdentity* ownerPlayer, int slotIndex, int slotTotal);

  net::NetworkIdentity* Owner() const { return owner_.Get(); }
  float Standoff() const { return standoff_; }
  int Slot() const { return slot_; }
  int SlotCount() const { return slotCount_; }

  // What one frame's look at the owner did: nothing (not yet time, or nobody to fight), a
  // decision, or a decision that sent the ship on a new path.
  enum class Thought { None, Decided, Repathed };
  // The frame's work at game time `now` (the update calls it with the world's clock).
  Thought Think(double now);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Handle<net::NetworkIdentity> owner_;
  int slot_ = 0;
  int slotCount_ = 1;
  NpcIdentityOnline* self_ = nullptr;
  NpcCombatController* combat_ = nullptr;
  ShipMovement* movement_ = nullptr;
  float standoff_ = 6;
  double nextThink_ = 0;
  double nextRepath_ = 0;
  engine::Vec2 lastGoal_{0, 0};
};

}  // namespace tdw
