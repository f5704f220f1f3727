/*
 * Walks the definition tables installed in a world and returns one flat list of their icons, each
 * with a setter that writes a new path back into its table. Six tables go through one template
 * that is told which vector and which id field to use; the ship skins have their own loop because
 * they are held by shared pointers. The icon text in an entry is a copy taken at listing time, so
 * calling the setter does not update it. The setters keep a raw pointer to the table and must not
 * be called once that table is gone.
 */
#include "game/data/IconSlots.h"

#include <memory>
#include <string_view>

#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/InstalledTable.h"
#include "game/data/ItemDatabase.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/data/ShipSkinDatabase.h"

namespace tdw {

namespace {

// The rows of one table whose icon is a plain path field.
template <class Table, class Rows, class IdOf>
void ListRows(engine::World& world, std::string_view table, Rows Table::*rows, std::string IdOf::*id,
              std::vector<IconSlot>& out) {
  // A table that is not installed adds no entries, and the other tables are still listed.
  Table* t = InstalledTable<Table>::MutableIn(world);
  if (!t) return;
  auto& list = t->*rows;
  for (size_t i = 0; i < list.size(); ++i) {
    auto& def = list[i];
    // The fourth row of the items table gets the ref "items:3". The setter keeps the index rather
    // than a reference to the row, which would dangle if the vector reallocated, and checks it
    // again when called.
    out.push_back({std::string(table) + ":" + std::to_string(i), "", def.*id, def.icon,
                   [t, rows, i](const std::string& path) {
                     auto& l = t->*rows;
                     if (i < l.size()) l[i].icon = path;
                   }});
  }
}

}  // namespace

std::vector<IconSlot> ListIconSlots(engine::World& world) {
  std::vector<IconSlot> out;
  ListRows(world, "items", &ItemDatabase::items, &UsableItemDefinition::itemId, out);
  ListRows(world, "ammo", &AmmoDatabase::allAmmos, &AmmoDefinition::ammoId, out);
  ListRows(world, "cannons", &CannonDatabase::cannons, &CannonDefinition::cannonId, out);
  ListRows(world, "sails", &SailDatabase::sails, &SailDefinition::sailId, out);
  ListRows(world, "harpoons", &HarpoonDatabase::harpoons, &HarpoonDefinition::harpoonId, out);
  ListRows(world, "pirates", &PirateDatabase::pirates, &PirateDefinition::pirateId, out);
  // Skins are shared read-only: a new icon replaces the table's copy of the definition.
  if (ShipSkinDatabase* skins = InstalledTable<ShipSkinDatabase>::MutableIn(world)) {
    for (size_t i = 0; i < skins->skins.size(); ++i) {
      const auto& def = skins->skins[i];
      // An empty position is passed over but still counted: with skins at 0 and 2 and nothing at
      // 1, the refs are "skins:0" and "skins:2".
      if (!def) continue;
      out.push_back({"skins:" + std::to_string(i), def->skinName, std::to_string(def->skinId), def->buttonIcon.path,
                     [skins, i](const std::string& path) {
                       if (i >= skins->skins.size() || !skins->skins[i]) return;
                       // Code that still holds the old pointer goes on seeing the old icon; only a
                       // new lookup in the table finds this one.
                       auto copy = std::make_shared<ShipSkinDefinition>(*skins->skins[i]);
                       copy->buttonIcon.path = path;
                       skins->skins.Edit()[i] = std::move(copy);
                     }});
    }
  }
  return out;
}

}  // namespace tdw
