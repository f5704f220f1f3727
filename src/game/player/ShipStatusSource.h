#pragma once
namespace tdw {

// The statuses the mover refuses and stops on. The subsystems that own them (hit points,
// freeze and dizziness, smoke bombs, computer-ship damage) implement this on their
// component of the ship; the mover asks every such sibling. A ship with none is free.
class ShipStatusSource {
 public:
  virtual ~ShipStatusSource() = default;
  virtual bool ShipIsDead() const { return false; }
  virtual bool ShipIsFrozen() const { return false; }
  virtual bool ShipIsDizzy() const { return false; }
  virtual bool ShipIsSmoked() const { return false; }
  // Not yet dead but its hit points are spent or already on their way out.
  virtual bool ShipIsDoomed() const { return false; }
  // Auto-attacking or damaged less than 10 s ago (map changes into PvE maps).
  virtual bool ShipInActiveCombat() const { return false; }
  // Network-clock seconds since the last damage taken; very large when none.
  virtual double ShipSecondsSinceLastDamage() const { return 1e9; }
  virtual bool ShipIsAutoAttacking() const { return false; }
};

}  // namespace tdw
