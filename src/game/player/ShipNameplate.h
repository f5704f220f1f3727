#pragma once
// The world label over a player's ship: its name and its id. The identity and the profile
// say what it shows when their synchronised values change; the nameplate view on the ship
// implements it (a ship without one shows nothing).
#include <string_view>

namespace tdw {

class ShipNameplate {
 public:
  virtual ~ShipNameplate() = default;
  // The id label alone, showing `shownId`.
  virtual void ShowNameplateId(int shownId) = 0;
  // Both labels; `known` false (no account yet) leaves them empty.
  virtual void ShowNameplate(bool known, std::string_view name, int shownId) = 0;
};

}  // namespace tdw
