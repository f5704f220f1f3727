#pragma once
// Combat visuals on the client. Only the registration exists so far; there is no handler yet.

namespace tdw {

class CombatVisualSpawner {
 public:
  static void RegisterClient();
};

}  // namespace tdw
