#pragma once
// A definition table installed in a world: the boot loads the shipped tables into every
// world it starts, tests install their own. Tables are per world (several worlds run in one
// process) and never change once installed (but for icon paths, below); lookups of a world without one find nothing.
#include <optional>
#include <utility>

#include "engine/World.h"

namespace tdw {

template <class Table>
class InstalledTable {
 public:
  // The current world's table, or null.
  static const Table* Current() {
    auto* w = engine::World::Current();
    auto* slot = w ? w->FindService<Slot>() : nullptr;
    return slot && slot->table ? &*slot->table : nullptr;
  }
  // The world's table for the one change made after install: the icon overrides rewrite their
  // definitions' icon paths (data/IconSlots). Null without a table.
  static Table* MutableIn(engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot && slot->table ? &*slot->table : nullptr;
  }
  static void Install(engine::World& world, Table table) { world.Service<Slot>().table = std::move(table); }
  // Takes the world's table away again (the lookups' behaviour without one is tested).
  static void Uninstall(engine::World& world) {
    if (auto* slot = world.FindService<Slot>()) slot->table.reset();
  }
  static bool IsInstalled(const engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot && slot->table.has_value();
  }

 private:
  struct Slot {
    std::optional<Table> table;
  };
};

}  // namespace tdw
