/*
 * Brings the seven loadout tables into a world, loading only those it does not hold yet. The
 * tables are independent here: one that fails adds its faults to the shared list and stays
 * uninstalled, while the others are still loaded and installed. A later call therefore tries only
 * the missing ones again.
 */
#include "game/data/LoadoutTables.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/DeckDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/InstalledTable.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/data/ShipSkinDatabase.h"

namespace tdw {

namespace {

template <class Table>
void EnsureOne(engine::World& world, TableErrors& errors) {
  if (InstalledTable<Table>::IsInstalled(world)) return;
  auto table = Table::Load(world, errors);
  if (!table) return;
  // Decided at compile time: only table types with a `warnings` member get this loop. Warnings are
  // logged without making the load fail, and before the move below empties the table.
  if constexpr (requires { table->warnings; })
    for (const auto& w : table->warnings) engine::Log::Warning("[LoadoutTables] {}", w);
  Table::Install(world, std::move(*table));
}

}  // namespace

bool EnsureLoadoutTables(engine::World& world) {
  engine::World::Scope scope(world);
  TableErrors errors;
  EnsureOne<AmmoDatabase>(world, errors);
  EnsureOne<HarpoonDatabase>(world, errors);
  EnsureOne<CannonDatabase>(world, errors);
  EnsureOne<SailDatabase>(world, errors);
  EnsureOne<PirateDatabase>(world, errors);
  EnsureOne<DeckDatabase>(world, errors);
  EnsureOne<ShipSkinDatabase>(world, errors);
  for (const auto& e : errors) engine::Log::Error("[LoadoutTables] {}", e);
  if (!errors.empty())
    engine::Log::Error("[LoadoutTables] Donanım tabloları bozuk, {} hata; bozuk tablolar yüklenmedi.", errors.size());
  return errors.empty();
}


}  // namespace tdw
