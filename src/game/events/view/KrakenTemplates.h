#pragma once
// The kraken event's looks on both sides: the loot pick-up template with its sparkle, the
// rise component on the kraken's template (from the "creature" and "sparkle" parts of the
// event's tuning file), and on a client's game scene the HUD icons, the poison frames and the
// poison animation of the kraken manager.
namespace tdw::engine {
class World;
}

namespace tdw::KrakenTemplates {

// After the computer-ship kinds: registers the loot template and dresses the kraken's.
void Install(engine::World& world);
// After the events' scene objects: the manager's pictures and its poison animation.
void ApplyClientScene(engine::World& world);

}  // namespace tdw::KrakenTemplates
