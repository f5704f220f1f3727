#pragma once
// The parts of the session save that later subsystems keep: the ship's map and place (maps),
// its cannons (loadout), items, ammunition (combat) and harpoons (npc). Each subsystem fills
// its section of this world service in its install; the session save
// (PlayerSessionSaveOnline) runs the sections at fixed places among its own values, so the
// file keeps its key order and a section loads after the ones it may depend on. An unset step
// does nothing.
#include <functional>

namespace tdw {

class PlayerSessionSaveOnline;

struct SessionSaveSection {
  using Step = std::function<void(PlayerSessionSaveOnline& session, int accountId)>;
  // Every account, before the load tells a new account from a saved one.
  Step restoreAnyAccount;
  // A new account, once its ship has been healed.
  Step restoreNewAccount;
  // An account with a save.
  Step restoreSaved;
  Step save;
};

// Loaded in this order: items (any account); then place (a new account's too), hit points,
// ammunition, harpoons, premium. Saved: "HasSave", place, hit points, cannons, items,
// ammunition, harpoons, premium.
struct SessionSaveSections {
  // The load waits, trying again shortly, while this says no (the map layout is missing).
  std::function<bool()> ready;
  SessionSaveSection place;
  SessionSaveSection cannons;
  SessionSaveSection items;
  SessionSaveSection ammo;
  SessionSaveSection harpoons;

  static void Run(const SessionSaveSection::Step& step, PlayerSessionSaveOnline& session, int accountId) {
    if (step) step(session, accountId);
  }
};

}  // namespace tdw
