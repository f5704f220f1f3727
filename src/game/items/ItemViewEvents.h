#pragma once
// What the item inventory's client side tells the panels and looks (ViewEvent): the ship
// looks come from the inventory's own start and flag hooks; the bags, buff slots, notices and
// flights from the item view (PlayerItemInventoryView) where the inventory's client calls hand
// it their arguments. Raised on the owner's client, or on every client that sees the ship.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "game/common/ViewEvent.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class Sprite;
}

namespace tdw {

class PlayerItemInventoryOnline;

// The buff bag redraws itself when it is open (one raise per frame at most).
struct BuffBagRefreshRequested {
  const PlayerItemInventoryOnline& inventory;
};

// The supply slots ("powder", "shield") of the active-buff display go through the display's
// fixed-slot events (SpecialSlotShown, SpecialSlotHidden).
// The active-buff display: a salvo item's count slot, shown or hidden.
struct ActiveBuffItemCountShown {
  std::string itemId;
  bool shown = false;
  std::string icon;
  int32_t count = 0;
  std::string title;
  std::string body;
};
// The active-buff display: the invisibility slot with its remaining seconds, or hidden.
struct ActiveBuffTortugaShown {
  bool shown = false;
  double remainingSeconds = 0;
};
// The active-buff display: the single timed item slot (a speed boost).
struct ActiveBuffItemBuffShown {
  std::string itemId;
  std::string icon;
  float durationSeconds = 0;
  std::string title;
  std::string body;
};

// The active-buff display: a timed item effect's slot ("scout", "bloodlust", "snowman",
// "smoke") with its icon and seconds left (and the snowman's experience percent), or hidden.
struct ItemEffectSlotShown {
  std::string slot;
  std::shared_ptr<render::Sprite> icon;
  double secondsLeft = 0;
  float xpPercent = 0;
};
struct ItemEffectSlotHidden {
  std::string slot;
};

// The active-buff display: the hunt-map slots go (the ship left the hunt map).
struct HuntBuffHidden {};
// The slow slot with the seconds of the slow; hidden when it ends.
struct SlowBuffShown {
  float durationSeconds = 0;
  std::string title;
};
struct SlowBuffHidden {};
// The candle slot with the zone's bonus; hidden when the ship is in no zone.
struct CandleBuffShown {
  std::string icon;
  float percent = 0;
};
struct CandleBuffHidden {};

// The owner used the teleport book: the world map opens for a pick, and the pick sends
// inventory.CmdTeleportBookToMap(itemId, map number, layer).
struct TeleportBookPickRequested {
  PlayerItemInventoryOnline& inventory;
  std::string itemId;
};

// A projectile item's flight, drawn by every client that sees the shooter: from the start to
// the target with that net id, or to the fallback point when the client does not have it. The
// shot's sound plays for the local player's own shots (others' only where the spawner says).
struct ProjectileItemFlightShown {
  engine::Vec3 from;
  uint32_t targetNetId = 0;
  engine::Vec3 fallback;
  std::string itemId;
  float duration = 0;
  bool shooterIsLocal = false;
};

// Every open item bag refreshes from the inventory and starts the id's cooldown display.
struct ItemBagCooldownStarted {
  const PlayerItemInventoryOnline& inventory;
  std::string itemId;
  float cooldownSeconds = 0;
};

// A heal number over a ship (every client that sees it).
struct HealNumberShown {
  engine::Vec3 position;
  int32_t amount = 0;
};

// A ship with an item inventory starts on a client (every client that sees it): its item looks
// go on it, the invisibility look at once with the flag's value.
struct ItemShipStartedOnClient {
  engine::GameObject& ship;
  bool invisible = false;
};
// The local player's own ship starts: the scout rings and hit-point labels go on it.
struct ItemShipIsLocalPlayer {
  engine::GameObject& ship;
};
// The ship's invisibility flag changed (every client that sees it).
struct ShipInvisibleShown {
  engine::GameObject& ship;
  bool invisible = false;
};

// A ship's speed-boost look starts (the item's look) or stops (every client that sees it).
struct ShipSpeedEffectShown {
  const engine::GameObject* ship = nullptr;
  bool on = false;
  std::string itemId;
};

}  // namespace tdw
