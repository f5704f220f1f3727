#pragma once
// What the player ship's components tell the client's views (ViewEvent): each is raised
// where the component's client hook refreshes a panel, with that call's arguments. Notices
// go through ShortNotice.
#include <cstdint>
#include <string>

#include "game/common/ViewEvent.h"

namespace tdw {

// --- wallet (PlayerWalletOnline) ---

// The currency bar and the market's VIP coin read-out show these figures.
struct WalletShown {
  int64_t gold = 0, pearl = 0, coin = 0;
};
// The skill tree shows the crystals.
struct CrystalsShown {
  int64_t crystals = 0;
};
// The mojo cauldron shows the mojo count.
struct MojoShown {
  int32_t mojo = 0;
};
// The voodoo crates or the prizes won changed: the crate panel redraws from the wallet.
struct VoodooCratesChanged {};
// The answer to opening voodoo crates: a localisation key and the prizes of this opening.
struct VoodooUseResult {
  std::string key, gotThisTime;
};
// A sunk computer ship or monster paid out: the notice area names it and lists the amounts.
struct NpcRewardShown {
  std::string npcName;
  int64_t gold = 0, pearl = 0;
  int32_t xp = 0;
  int64_t crystal = 0;
};
// The local player's wallet started: the skill tree's top-bar button is made once (by the
// skill tree's own panels; nothing listens before they exist).
struct LocalWalletStarted {};

// --- premium (PlayerPremiumOnline) ---

// The active-buff display shows the premium entry with its remaining time, or hides it.
struct PremiumShown {
  bool premium = false;
  int64_t remainingSeconds = 0;
};

// --- ship record (PlayerShipProfileOnline, PlayerStatsOnline) ---

// The action bar shows the local ship's hit points and elite points.
struct LocalHpShown {
  float current = 0, max = 0;
};
struct LocalElitePointShown {
  int32_t points = 0;
};
// Something the ship panel shows of the local ship changed (profile, cooldown, elite level).
struct LocalShipDetailsChanged {};
// A player ship hit the local ship: the combat information panel lists it as an attacker.
struct AttackerRegistered {
  uint32_t attackerNetId = 0;
};
// A poison tick of the kraken event hit this ship on this client (the damage actually taken):
// the kraken's client side shows it.
struct KrakenPoisonTicked {
  uint32_t shipNetId = 0;
  int32_t damage = 0;
};
// A ship's hit points, pending damage, maximum or sunk state changed on this client: the
// combat information panel redraws its slots.
struct ShipHpRedraw {};
// The local ship sank (the death screen shows with its default text) or was respawned (it
// hides).
struct DeathPanelShown {};
struct DeathPanelHidden {};
// The local ship came back after sinking: the camera follows it again at once.
struct LocalShipRespawned {};
// The own ship's account became known on this client: the ship is ready to be shown (the
// loading screen ends).
struct LocalShipReady {};

// --- identity (PlayerIdentityOnline) ---

// The local player's login is about to be sent; server texts follow right after it.
struct LocalLoginStarting {};

}  // namespace tdw
