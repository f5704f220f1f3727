#pragma once
// What the loadout tests share: the shipped tables of data/tables (as the boot loads them)
// or small tables made in the test, installed into a world before its ships are made, and
// server-side ships of the real "Player" template with their inventories bound and loaded
// for an account.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/CannonDatabase.h"
#include "game/data/DeckDatabase.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/maps/ShipMovement.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"

namespace tdw::test {

inline std::filesystem::path ShippedDataDir() { return tdw::engine::SourceDataDir(); }

// The four tables of data/tables; a fault in one fails the test that asked for it.
inline void InstallShippedLoadoutTables(engine::World& w) {
  TableErrors errors;
  auto text = [](const char* rel) { return engine::ReadFileText(ShippedDataDir() / rel); };
  auto exists = [](std::string_view rel) { return std::filesystem::exists(ShippedDataDir() / rel); };
  auto cannons = CannonDatabase::Parse(text(CannonDatabase::kFile), errors);
  auto sails = SailDatabase::Parse(text(SailDatabase::kFile), errors, exists);
  auto pirates = PirateDatabase::Parse(text(PirateDatabase::kFile), errors, exists);
  auto decks = DeckDatabase::Parse(text(DeckDatabase::kFile), errors, exists);
  if (!cannons || !sails || !pirates || !decks)
    throw std::runtime_error("the shipped loadout tables do not load: " + (errors.empty() ? "" : errors.front()));
  CannonDatabase::Install(w, std::move(*cannons));
  SailDatabase::Install(w, std::move(*sails));
  PirateDatabase::Install(w, std::move(*pirates));
  DeckDatabase::Install(w, std::move(*decks));
}

inline CannonDefinition Cannon(std::string id, int nonHollow, int hollow) {
  return {id, "Top " + id, nonHollow, hollow};
}
inline SailDefinition Sail(std::string id, float bonus) {
  SailDefinition d;
  d.sailId = id;
  d.displayName = "Yelken " + id;
  d.flatSpeedBonus = bonus;
  return d;
}
inline PirateDefinition Pirate(std::string id, int power) {
  PirateDefinition d;
  d.pirateId = id;
  d.displayName = "Korsan " + id;
  d.boardingPower = power;
  return d;
}

// The server-side ship's loadout components.
struct LoadoutShip {
  engine::GameObject* go = nullptr;
  PlayerCannonInventoryOnline* cannons = nullptr;
  PlayerShipInventoryOnline* sails = nullptr;
  PlayerPirateInventoryOnline* pirates = nullptr;
  PlayerDeckOnline* decks = nullptr;
  PlayerStatsOnline* stats = nullptr;
  ShipMovement* mover = nullptr;
};

inline LoadoutShip LoadoutOf(engine::GameObject* g) {
  return {g,
          Part<PlayerCannonInventoryOnline>(g),
          Part<PlayerShipInventoryOnline>(g),
          Part<PlayerPirateInventoryOnline>(g),
          Part<PlayerDeckOnline>(g),
          Part<PlayerStatsOnline>(g),
          Part<ShipMovement>(g)};
}

// A ship of the template spawned for `accountId`; with `load` its decks and inventories load
// in the login's order (decks, cannons, pirates, sails).
inline LoadoutShip MakeLoadoutShip(PlayerWorld& w, int accountId, bool load = true) {
  engine::GameObject* g = w.NewShip();
  w.Spawn(g, accountId);
  LoadoutShip s = LoadoutOf(g);
  if (load) {
    engine::World::Scope scope(w.world());
    s.decks->ServerLoadNow(accountId);
    s.cannons->ServerSetAccountIdAndLoad(accountId);
    s.pirates->ServerSetAccountIdAndLoad(accountId);
    s.sails->ServerSetAccountIdAndLoad(accountId);
  }
  return s;
}

}  // namespace tdw::test
