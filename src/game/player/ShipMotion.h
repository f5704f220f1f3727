#pragma once
// What the session asks of a ship's movement: whether it sails, and stopping it (a ship left
// at sea by its player, a logout). The mover implements it; a ship without one never moves.
namespace tdw {

class ShipMotion {
 public:
  virtual ~ShipMotion() = default;
  virtual bool ShipIsMoving() const = 0;
  // `cause` says why, for the movement's stop log.
  virtual void ServerStopShip(const char* cause) = 0;
};

}  // namespace tdw
