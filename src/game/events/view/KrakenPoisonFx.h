#pragma once
// The poison tick's frame animation over a poisoned ship, on the kraken manager's object of a
// client. Each tick plays on a renderer of its own from the pool, so ticks in quick succession
// run side by side; an animation whose ship is gone ends early. Renderers go back to the pool
// and the frame period is one shared value: once the pool is warm a tick allocates nothing.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"

namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class KrakenEventManager;

class KrakenPoisonFx : public engine::Component {
 public:
  // Idle renderers, last in first out.
  std::vector<engine::Handle<render::SpriteRenderer>> poisonFxPool;
  // The frame period, made on first use and shared by every animation.
  double poisonFrameWait = -1;

  // Starts an animation of the manager's poison frames over the ship.
  void Play(engine::GameObject& ship, const KrakenEventManager& manager);
  size_t Playing() const { return active_.size(); }
  // The renderers playing now, in start order (tests).
  std::vector<render::SpriteRenderer*> PlayingRenderers() const;

  // Makes the manager's client object play the manager's poison ticks.
  static KrakenPoisonFx* AttachTo(KrakenEventManager& manager);

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Anim {
    engine::Handle<engine::GameObject> ship;
    engine::Handle<render::SpriteRenderer> renderer;
    const KrakenEventManager* manager = nullptr;
    size_t frame = 0;
    double next = 0;
  };
  render::SpriteRenderer* TakeRenderer();
  // Places the renderer on the ship and shows the frame; false when the ship is gone.
  static bool Show(Anim& a);
  void End(Anim& a);
  std::vector<Anim> active_;
  ViewSubscription started_;
};

}  // namespace tdw
