/*
 * Connects a world's item view events to the components that draw them. ListenIn installs the
 * inventory view, then subscribes five handlers whose subscriptions are kept in a service of the
 * world. The ship-started handler attaches the looks to a ship; the invisibility and speed
 * handlers only look their component up and do nothing when the ship lacks it.
 */
#include "game/items/view/ItemViewLink.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/WinterLightBuffIcon.h"
#include "game/common/ViewEvent.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/SmokeBomb.h"
#include "game/items/view/BloodlustEffect.h"
#include "game/items/view/PlayerItemVisual.h"
#include "game/items/view/PlayerItemInventoryView.h"
#include "game/items/view/ScoutHpLabels.h"
#include "game/items/view/ScoutRangeRings.h"
#include "game/items/view/ShipInvisibilityVisual.h"
#include "game/items/view/SmokeBombEffect.h"
#include "game/items/view/SnowmanFollowerEffect.h"
#include "game/items/view/TeleportBookEffect.h"

namespace tdw {
namespace {
// Shared by the world's links, so no single ship owns the subscriptions.
struct ItemViewListeners {
  ViewSubscription started, local, invisible, speed, smoke;
};

template <class T>
void AttachWhenMissing(engine::GameObject& g) {
  if (!g.GetComponent<T>()) g.AddComponent<T>();
}
}  // namespace

void ItemViewLink::ListenIn(engine::World& world) {
  // The inventory's client calls and hooks are shown through the item view.
  PlayerItemInventoryView::Install(world);
  auto& l = world.Service<ItemViewListeners>();
  // The five are made together, so the first one stands for them all. Without this check each
  // further link that wakes would subscribe again.
  if (l.started.Active()) return;
  l.started = ViewEvent<ItemShipStartedOnClient>::Subscribe(world, [](const ItemShipStartedOnClient& e) {
    engine::GameObject& g = e.ship;
    AttachWhenMissing<BloodlustEffect>(g);
    AttachWhenMissing<SnowmanFollowerEffect>(g);
    AttachWhenMissing<WinterLightBuffIcon>(g);
    AttachWhenMissing<TeleportBookEffect>(g);
    // Must come before the refresh below, which uses the component without a null check.
    AttachWhenMissing<ShipInvisibilityVisual>(g);
    // A client that meets an invisible ship hides it at once.
    g.GetComponent<ShipInvisibilityVisual>()->RefreshInvisibleVisual(e.invisible);
  });
  l.local = ViewEvent<ItemShipIsLocalPlayer>::Subscribe(world, [](const ItemShipIsLocalPlayer& e) {
    AttachWhenMissing<ScoutRangeRings>(e.ship);
    AttachWhenMissing<ScoutHpLabels>(e.ship);
  });
  l.invisible = ViewEvent<ShipInvisibleShown>::Subscribe(world, [](const ShipInvisibleShown& e) {
    if (auto* visual = e.ship.GetComponent<ShipInvisibilityVisual>()) visual->RefreshInvisibleVisual(e.invisible);
  });
  l.speed = ViewEvent<ShipSpeedEffectShown>::Subscribe(world, [](const ShipSpeedEffectShown& e) {
    auto* visual = e.ship ? e.ship->GetComponent<PlayerItemVisual>() : nullptr;
    if (!visual) return;
    if (!e.on) {
      visual->StopSpeedEffect();
    } else if (const ItemDatabase* table = ItemDatabase::Instance()) {
      // PlaySpeedEffect returns on a null item before it stops anything, so an id that yields no
      // item leaves a running effect alone.
      visual->PlaySpeedEffect(table->GetItem(e.itemId));
    }
  });
  l.smoke = ViewEvent<SmokeCloudChanged>::Subscribe(
      world, [](const SmokeCloudChanged& e) { SmokeBombEffect::Ensure(e.object); });
}

void ItemViewLink::Awake() { ListenIn(world()); }

}  // namespace tdw
