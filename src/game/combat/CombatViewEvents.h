#pragma once
// What cannon combat tells the client's views (ViewEvent), raised on the owner's client where
// the combat and ammunition components refresh a panel, with that call's arguments.
#include <cstdint>
#include <string>

#include "engine/Math.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class PlayerAmmoInventoryOnline;

// The attack button's reload fill (0..1) and the seconds left.
struct AttackCooldownShown {
  float value;
  float remainingSeconds;
};
// The bottom bar's selected-ammunition slot: the icon's resource path (empty: none) and the count.
struct SelectedAmmoShown {
  std::string icon;
  int amount;
};
// The ammunition bag redraws its rows from this inventory.
struct AmmoPanelRefresh {
  const PlayerAmmoInventoryOnline& inventory;
};
// The owner's target display: the ship attacks this network id (0: attacks nothing).
struct AttackTargetShown {
  uint32_t targetNetId;
};

// The owner's combat panel: a ship's hit points as the server last told them.
struct CombatHealthShown {
  uint32_t targetNetId;
  int hp;
  int maxHp;
};
// The victim's combat panel lists an attacker (a computer ship or a tower), not as its target.
struct CombatAttackerShown {
  uint32_t attackerNetId;
};
// The owner's combat panel redraws its visible slots.
struct CombatPanelRefresh {
  uint32_t targetNetId;
};

// A frost hit on a target in view: the snowflake visual plays over it.
struct FrostFxShown {
  uint32_t targetNetId;
  int damage;
  std::string snowflakeSprite;
};

// The killer's notices of a player kill: the victim's name and the battle points added (0 for
// a refused kill).
struct KillRewardShown {
  std::string victimName;
  int64_t awardedBp;
};
// The victim's death screen names the killer.
struct DeathReasonShown {
  std::string killerName;
};

// A damage number over a ship, on this client: the scene's first popup spawner shows it.
struct DamageNumberShown {
  engine::Vec3 position;
  int damage = 0;
  bool powder = false;
  bool shield = false;
  bool critical = false;
};

}  // namespace tdw
