#pragma once
// What the session subsystem tells later subsystems (GameEvent): they subscribe in their
// install function, so player/ never names them.
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "game/common/GameEvent.h"

namespace tdw {

// The server extended a player's premium time (a grant, or days held while the login loaded).
struct PremiumExtended {
  engine::GameObject* ship = nullptr;
};
// The owning client received a new premium expiry.
struct PremiumExpiryShown {
  engine::GameObject* ship = nullptr;
};

// A player ship took damage (it may have sunk from it): a repair under way is cancelled before
// the items' channels.
struct PlayerShipDamaged {
  engine::GameObject* ship = nullptr;
  engine::GameObject* attacker = nullptr;
};
// A player ship sank another player ship: the kill is credited to the killer's account,
// after the kill's audit events and before the victim sinks.
struct PlayerShipKilledPlayer {
  int killerAccountId = 0;
  std::string killerName;
};
// A ship is sinking: sent after it is marked dead, before its movement, effects and combat
// stop. The level's novice protection hears it before a running bonus-map run stops.
struct PlayerShipSinking {
  engine::GameObject* ship = nullptr;
};

// A sinking ship's attack stopped, before its movement stops: what else it holds lets go.
struct PlayerShipSinkStopped {
  engine::GameObject* ship = nullptr;
};

// A login was accepted: its account is registered as online on this connection, before the
// profile and the session load.
struct PlayerLoginAccepted {
  engine::GameObject* ship = nullptr;
  int accountId = 0;
};
// A verified login is about to be registered online: the staff rules answer whether the
// account is banned. A refused login stops here, before anything of it is loaded or audited,
// and its player object never counts as logged in.
struct PlayerLoginBanCheck {
  engine::GameObject* ship = nullptr;
  int accountId = 0;
  bool* refused = nullptr;
};
// The login's session load has started and a duplicate ship of the account is handled: the
// staff rights are checked now, before the staggered loads begin.
struct PlayerLoginSessionStarted {
  engine::GameObject* ship = nullptr;
  int accountId = 0;
};
// The login's last load step: every inventory of the account has loaded, so what waited for
// the account is delivered now, before the restored hit points stand. `login` is the
// player's login component.
struct PlayerLoginDeliveries {
  engine::GameObject* ship = nullptr;
  const engine::Component* login = nullptr;
  int accountId = 0;
};
// A login token that may be a load-test bot's: the load-test harness answers with the bot's
// account and the delay its logins are given. Unanswered, the token is checked with the website.
struct BotLoginTokenCheck {
  std::string_view token;
  bool* isBot = nullptr;
  int* accountId = nullptr;
  float* latencySeconds = nullptr;
};
// The number of accounts online changed (a login registered, a session ended).
struct OnlineAccountCountChanged {
  int count = 0;
};
// A player took a new name: the records that keep the name follow.
struct PlayerRenamed {
  engine::GameObject* ship = nullptr;
  int accountId = 0;
  std::string name;
};

// An account's new ship takes over the ship that waited offline for it. The maps place the new
// ship where the old one was (off a hunt or event map: somewhere on the map before it) and
// answer the map they chose; the hit points carry over afterwards.
struct OfflineShipTakenOver {
  engine::GameObject* oldShip = nullptr;
  engine::GameObject* newShip = nullptr;
  int accountId = 0;
  int* map = nullptr;
  int* layer = nullptr;
};

}  // namespace tdw
