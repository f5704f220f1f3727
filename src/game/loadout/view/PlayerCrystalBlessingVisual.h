#pragma once
// The crystal blessing's effect object on a ship, shown on every client while the blessing
// runs (the timed buffs switch it).
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "game/loadout/PlayerTimedBuffOnline.h"

namespace tdw {

class PlayerCrystalBlessingVisual : public engine::Component, public CrystalBlessingView {
 public:
  engine::Handle<engine::GameObject> crystalEffectObject;
  // The effect's animator; switching the object is all this component does with it.
  engine::Handle<engine::Component> animator;

  void SetActive(bool active) {
    if (auto* fx = crystalEffectObject.Get()) fx->SetActive(active);
  }
  void ShowCrystalBlessing(bool active) override { SetActive(active); }
};

}  // namespace tdw
