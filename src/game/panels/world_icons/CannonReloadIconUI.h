#pragma once
// The weapon icon with its spinning reload arrow over the local player's own ship while it
// auto-fires at a living target; the arrow hides for a moment after every shot (a change of
// the weapon's synchronised next-fire time). Other players' ships never show it.
// CannonReloadIconUI follows the cannons, HarpoonReloadIconUI the harpoon; the logic they
// share is ReloadIconLogic.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/maps/view/SelfShownRenderers.h"

namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class PlayerCombatOnline;
class PlayerHarpoonOnline;
class PlayerTargeting;

class ReloadIconLogic : public engine::Component, public SelfShownRenderers {
 public:
  engine::Handle<render::SpriteRenderer> reloadArrowRenderer;
  float rotationSpeed = 180;
  float hideOnShotDuration = 0.5f;
  engine::Handle<PlayerTargeting> targeting;
  float hideTimer = 0;
  double lastKnownFireTime = -1;
  bool initialized = false;
  bool remoteHidden = false;

  // Icon and arrow show by this component's rules alone (never on another player's ship).
  void CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const override;

 protected:
  void Start() override;
  void Update() override;

  virtual render::SpriteRenderer* IconRenderer() const = 0;
  virtual void FindWeapon() = 0;
  virtual bool HasWeapon() const = 0;
  virtual bool AutoFiring() const = 0;
  virtual double NextFireTime() const = 0;
  virtual bool TargetDead() const = 0;
  virtual bool SwitchesOffOnServer() const = 0;

 private:
  void HideBoth();
  bool IsLocalShip() const;
};

class CannonReloadIconUI : public ReloadIconLogic {
 public:
  engine::Handle<render::SpriteRenderer> cannonIconRenderer;
  engine::Handle<PlayerCombatOnline> combat;
  bool IsTargetDead() const;

 protected:
  render::SpriteRenderer* IconRenderer() const override { return cannonIconRenderer.Get(); }
  void FindWeapon() override;
  bool HasWeapon() const override { return combat.Get() != nullptr; }
  bool AutoFiring() const override;
  double NextFireTime() const override;
  bool TargetDead() const override { return IsTargetDead(); }
  bool SwitchesOffOnServer() const override { return true; }
};

class HarpoonReloadIconUI : public ReloadIconLogic {
 public:
  engine::Handle<render::SpriteRenderer> harpoonIconRenderer;
  engine::Handle<PlayerHarpoonOnline> harpoon;
  bool IsTargetDead() const;

 protected:
  render::SpriteRenderer* IconRenderer() const override { return harpoonIconRenderer.Get(); }
  void FindWeapon() override;
  bool HasWeapon() const override { return harpoon.Get() != nullptr; }
  bool AutoFiring() const override;
  double NextFireTime() const override;
  bool TargetDead() const override { return IsTargetDead(); }
  bool SwitchesOffOnServer() const override { return false; }
};

}  // namespace tdw
