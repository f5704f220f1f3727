#pragma once
// Components that load an account's values during the login implement LoginLoadedComponent:
// the login finds them on the player object at their step instead of naming them, so a new
// component that loads at login implements the interface and is found.
#include "engine/GameObject.h"

namespace tdw {

// When a component loads. Profile: with the profile's own load, in the login's frame. The
// numbered steps are the login's staggered loads, one a frame (1 the wallet, 2 the rankings).
enum class LoginLoadStep {
  Profile = 0,
  Rankings = 2,
  Decks = 3,
  Cannons = 4,
  Pirates = 5,
  Ships = 6,
};

class LoginLoadedComponent {
 public:
  virtual ~LoginLoadedComponent() = default;
  virtual LoginLoadStep LoginStep() const = 0;
  // Loads the account's values now (server only; each component guards itself).
  virtual void ServerLoadForLogin(int accountId) = 0;
};

// Loads each component of `player` whose step is `step`, in the object's component order.
inline void ServerLoadAtLoginStep(const engine::GameObject& player, LoginLoadStep step, int accountId) {
  for (LoginLoadedComponent* c : player.GetComponents<LoginLoadedComponent>())
    if (c->LoginStep() == step) c->ServerLoadForLogin(accountId);
}

}  // namespace tdw
