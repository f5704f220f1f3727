/*
 * Links buff and castle view events to the shell's vision and sound. ListenIn installs the
 * visible-distance source and three subscriptions in a per-world service, and Awake calls it
 * outside batch mode for whichever ship wakes.
 */
#include "game/shell/ShipBuffViewLink.h"

#include "engine/World.h"
#include "game/castles/CastleViewEvents.h"
#include "game/common/ViewEvent.h"
#include "game/maps/PlayerTargeting.h"
#include "game/loadout/BuffViewEvents.h"
#include "game/shell/AudioManager.h"
#include "game/shell/LookoutVision.h"

namespace tdw {
namespace {
struct BuffViewListeners {
  ViewSubscription lookout, castleVision, sound;
};
}  // namespace

void ShipBuffViewLink::ListenIn(engine::World& world) {
  auto& l = world.Service<BuffViewListeners>();
  // The lookout subscription stands for all three, since they are made together below.
  if (l.lookout.Active()) return;
  engine::World* w = &world;
  // Targeting reads the local visible distance through the world's source.
  world.Service<LocalVisibleDistanceSource>().get = [](engine::World& in) {
    return LookoutVision::LocalVisibleDistanceIn(in);
  };
  l.lookout = ViewEvent<LookoutBonusChanged>::Subscribe(
      world, [w](const LookoutBonusChanged& e) { LookoutVision::ApplyIn(*w, e.cells); });
  l.castleVision = ViewEvent<CastleVisionChanged>::Subscribe(
      world, [w](const CastleVisionChanged& e) { LookoutVision::ApplyCastlePercentIn(*w, e.percent); });
  l.sound = ViewEvent<EffectSoundRequested>::Subscribe(world, [](const EffectSoundRequested& e) {
    auto* sounds = AudioManager::Instance();
    // Without a sound manager or a clip the event goes back with played untouched; it is set only
    // once the clip was handed over.
    if (!sounds || !e.clip) return;
    sounds->PlayEffect(e.clip);
    e.played = true;
  });
}

void ShipBuffViewLink::Awake() {
  if (!world().isBatchMode()) ListenIn(world());
}

}  // namespace tdw
