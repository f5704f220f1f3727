#pragma once
// What other subsystems ask of a ship's cannon attack: whether it runs, and stopping it (a
// logout, a dizzy spell, a repair). The combat component implements it; a ship without one
// never attacks.
namespace tdw {

class ShipAttack {
 public:
  virtual ~ShipAttack() = default;
  virtual bool IsAttacking() const = 0;
  virtual void ServerForceStopAttack() = 0;
};

}  // namespace tdw
