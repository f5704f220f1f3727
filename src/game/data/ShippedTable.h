#pragma once
// Loading a world's shipped definition table once: a table type supplies `kFile`, a static
// `Parse(text, errors)` giving the table or nothing, and a static `Install(world, table)`.
#include <string_view>
#include <utility>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/InstalledTable.h"
#include "game/data/TableReader.h"

namespace tdw {

// True when the world holds the table (already, or loaded now); false, with every fault
// logged under `tag` and then `brokenMessage`, when the shipped file is broken.
template <class Table>
bool EnsureShippedTable(engine::World& world, std::string_view tag, std::string_view brokenMessage) {
  if (InstalledTable<Table>::IsInstalled(world)) return true;
  engine::World::Scope scope(world);
  TableErrors errors;
  auto table = Table::Parse(engine::Resources::LoadText(world, Table::kFile), errors);
  if (!table) {
    for (const auto& e : errors) engine::Log::Error("[{}] {}", tag, e);
    engine::Log::Error("[{}] {}", tag, brokenMessage);
    return false;
  }
  Table::Install(world, std::move(*table));
  return true;
}

}  // namespace tdw
