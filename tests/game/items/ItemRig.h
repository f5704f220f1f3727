#pragma once
// What the item tests share: the shipped item table of data/tables (as the boot loads it) or
// one made in the test, installed before the ships are made; a server-side ship of the real
// "Player" template logged in for an account (its session loaded, so its commands run); and
// a look at the audit entries the stacks write.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/data/InstalledTable.h"
#include "game/data/ItemDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"

namespace tdw::test {

inline ItemDatabase ShippedItemTable() {
  TableErrors errors;
  auto exists = [](std::string_view rel) { return std::filesystem::exists(engine::SourceDataDir() / rel); };
  auto list = ItemDatabase::ParseList(ItemDatabase::kFile,
                                      engine::ReadFileText(engine::SourceDataDir() / ItemDatabase::kFile), errors, exists);
  if (!list) throw std::runtime_error("the shipped item table does not load: " + (errors.empty() ? "" : errors.front()));
  return ItemDatabase::Build(std::move(*list), {});
}

// The shipped bonus-map table, its items checked against the shipped item table.
inline BonusMapDatabase ShippedBonusMapTable() {
  TableErrors errors;
  const ItemDatabase items = ShippedItemTable();
  BonusMapDatabase::Checks checks;
  checks.itemExists = [&items](std::string_view id) { return items.GetItem(id) != nullptr; };
  checks.pictureExists = [](std::string_view rel) { return std::filesystem::exists(engine::SourceDataDir() / rel); };
  auto table = BonusMapDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / BonusMapDatabase::kFile), errors,
                                       checks);
  if (!table) throw std::runtime_error("the shipped bonus-map table does not load: " + (errors.empty() ? "" : errors.front()));
  return std::move(*table);
}

inline UsableItemDefinition MadeItem(std::string id) {
  UsableItemDefinition d;
  d.itemId = id;
  d.displayName = "Eşya " + id;
  return d;
}

// The audit entries of item changes, newest last.
inline std::vector<ServerAuditLog::Entry> ItemEntries() {
  std::vector<ServerAuditLog::Entry> out;
  for (auto& e : ServerAuditLog::Latest(1000))
    if (e.kind == "item.gain" || e.kind == "item.loss") out.push_back(e);
  std::reverse(out.begin(), out.end());
  return out;
}

class ItemRig {
 public:
  // The server starts with the shipped table. Shipped: with the made definitions after it;
  // Made: only the made ones; None: the table taken away again, for the lookups that have a
  // rule for a world without one.
  enum class Table { Shipped, None, Made };
  explicit ItemRig(Table table = Table::Shipped, std::vector<UsableItemDefinition> made = {}) {
    if (table == Table::Shipped && !made.empty())
      ItemDatabase::Install(w.world(), ItemDatabase::Build(ShippedItemTable().items, std::move(made)));
    if (table == Table::Made) ItemDatabase::Install(w.world(), ItemDatabase::Build(std::move(made), {}));
    if (table == Table::None) InstalledTable<ItemDatabase>::Uninstall(w.world());
  }
  // A ship logged in for `accountId` (0: spawned, not logged in).
  engine::GameObject* Ship(int accountId = 7001, const std::function<void(engine::GameObject*)>& before = {}) {
    auto* g = w.NewShip();
    if (before) before(g);
    w.Spawn(g);
    if (accountId > 0) {
      auto* id = Part<PlayerIdentityOnline>(g);
      id->ServerLoginDemoShip("Kaptan", accountId);
      w.StepUntil([&] {
        return id->serverLoginLoadRoutine == 0 && Part<PlayerSessionSaveOnline>(g)->IsSessionLoaded();
      });
    }
    return g;
  }
  static PlayerItemInventoryOnline* Items(engine::GameObject* g) { return Part<PlayerItemInventoryOnline>(g); }
  static void SetMap(engine::GameObject* g, int n, int l) { Part<MapLocationOnline>(g)->ServerSetMap(n, l); }

  PlayerWorld w;
};

}  // namespace tdw::test
