#pragma once
// What the ship's status effects and buffs show on a client: the ice overlay of a freeze, the
// stars circling a dizzy ship and the mojo deck's effect. The state components call them
// through the small interfaces they declare, at the moment their client hooks run; the
// player template's effect objects carry them on clients only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

// The ice overlay, drawn with the freeze component's settings.
class PlayerFreezeVisual : public engine::Component, public FreezeView {
 public:
  void ShowFreeze(bool frozen) override;
  void HideFreezeNow() override;
  // Scales and places the overlay over the ship sprite; false when it gave up.
  bool FitToShip();
  // What the overlay shows now (-1 before the first frame); the visual's runs are counted.
  int clientFrame = -1;
  int clientFreezeVisualStarts = 0;

 protected:
  void Awake() override;

 private:
  engine::Routine AnimRoutine();
  PlayerFreezeEffectOnline* Settings() const;
  uint64_t animRoutine_ = 0;
};

class PlayerDizzyVisual : public engine::Component, public DizzyView {
 public:
  engine::Handle<engine::GameObject> dizzyEffectRoot;
  std::vector<engine::Handle<render::SpriteRenderer>> dizzyRenderers;
  std::vector<std::shared_ptr<render::Sprite>> dizzyFrames;
  float frameSpeed = 0.08f;
  float rotateSpeed = 120.0f;
  float radius = 0.45f;
  float yOffset = 0.35f;
  float clientAngle = 0;
  int clientFrame = 0;

  void ShowDizzy(bool dizzy) override;

 protected:
  void Awake() override;

 private:
  engine::Routine AnimRoutine();
  uint64_t animRoutine_ = 0;
};

// Switches the mojo deck's effect object under the ship.
class MojoDeckLook : public engine::Component, public MojoDeckView {
 public:
  void ShowMojoDeck(bool active) override;
};

}  // namespace tdw
