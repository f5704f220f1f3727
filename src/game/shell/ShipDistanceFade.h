#pragma once
// On a client, ships at the edge of the local player's sight fade out instead of popping in
// and out: every sprite of the ship takes a fade value from its distance to the local ship,
// and renderers and nameplates switch off entirely once it is gone. The own ship is always
// fully shown. Renderers that a part of the ship switches itself (effects, icons: see
// SelfShownRenderers) go off with the ship, but only their part switches them on again. The distances are the mover's sight settings (`enableDistanceFade`,
// `fadeFullVisibleDistance`, `fadeInvisibleDistance`, `fadeSpeed`), which the lookout
// vision, the fog and targeting read too. Does nothing where no client runs, nor on a ship
// without a mover.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/loadout/view/ShipSkinEffects.h"

namespace tdw {

class PlayerStatsOnline;
class ShipMovement;
class WorldNameplateLock;
namespace net {
class NetworkIdentity;
}
namespace render {
class SpriteRenderer;
}

class ShipDistanceFade : public engine::Component, public ShipFadeSource {
 public:
  // Within this distance of the fade-out distance the fade steps every frame.
  static constexpr float FadeEdgeBand = 3;

  // One fade step.
  void ApplyDistanceFade();
  // Applies an alpha to the ship's visuals (renderers and nameplates off when it is ~0).
  void SetDistanceFadeAlpha(float alpha);
  void CacheDistanceFadeRenderers();
  float CurrentDistanceFadeAlpha() const override { return currentDistanceFadeAlpha; }
  // The alpha a ship d away aims for, fully seen up to full and gone from gone.
  static float DistanceFadeTarget(float d, float full, float gone);

  // --- state ---
  float currentDistanceFadeAlpha = 1;
  float lastWrittenFadeAlpha = -1;
  bool fadeVisualsOff = false;
  double nextFadeTick = 0;
  double lastFadeTickTime = -1;
  bool fadeNearEdge = false;
  float fadeStagger = 0;
  struct FadeRenderer {
    engine::Handle<render::SpriteRenderer> renderer;
    float baseAlpha = 1;
    bool ownEffect = false;  // its own part switches it on and off; the fade only scales it
  };
  std::vector<FadeRenderer> fadeRenderers;
  // The parts that switch their own renderers (SelfShownRenderers), told when the ship shows again.
  std::vector<engine::Handle<engine::Component>> selfShownParts;
  std::vector<engine::Handle<WorldNameplateLock>> fadeNameplates;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Siblings, looked up again while missing (a template may add them in any order).
  ShipMovement* Mover();
  PlayerStatsOnline* Stats();
  engine::Handle<ShipMovement> mover_;
  engine::Handle<PlayerStatsOnline> stats_;
  engine::Handle<engine::GameObject> localShip_;
};

}  // namespace tdw
