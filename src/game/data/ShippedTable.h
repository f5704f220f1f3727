#pragma once
// Loading a world's shipped definition table once: a table type supplies `kFile`, a static
// `Parse(text, errors)` giving the table or nothing, and a static `Install(world, table)`.
#include <optional>
#include <string>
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

// A checked table kept as a scene object: the type supplies `kFile`, `Parse(text, errors)`,
// `Check(data, file, errors)` and `Build(world, data)`. Builds it from `text`; false, with every
// fault logged under `tag` and then "<broken>, N hata; yüklenmedi.", when it does not pass.
template <class Table>
bool BuildCheckedTable(engine::World& world, const std::optional<std::string>& text, std::string_view tag,
                       std::string_view broken) {
  TableErrors errors;
  auto data = Table::Parse(text, errors);
  if (data) Table::Check(*data, Table::kFile, errors);
  if (!data || !errors.empty()) {
    for (const auto& e : errors) engine::Log::Error("[{}] {}", tag, e);
    engine::Log::Error("[{}] {}, {} hata; yüklenmedi.", tag, broken, errors.size());
    return false;
  }
  Table::Build(world, std::move(*data));
  return true;
}

}  // namespace tdw
