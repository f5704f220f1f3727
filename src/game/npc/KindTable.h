#pragma once
// What the tables of kinds (computer ships, sea monsters) share: a kind is found by its id,
// each kind becomes an object template of its own over one base template, registered under
// its id in every world that installs the table, and the shipped table is loaded once per
// world (EnsureShippedTable). A table type supplies `kinds`, `Find`, `kFile`, `Parse`, `Install` and `Apply`.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/InstalledTable.h"
#include "game/data/TableReader.h"
#include "game/npc/NpcColor.h"
#include "net/NetworkIdentity.h"

namespace tdw {

struct KindTable {
  template <class Kind>
  static const Kind* FindById(const std::vector<Kind>& kinds, std::string_view id) {
    for (const auto& k : kinds)
      if (k.id == id) return &k;
    return nullptr;
  }

  // Pictures of a kinds table must exist under the data folder.
  static bool PictureExists(std::string_view rel) {
    return std::filesystem::exists(engine::SourceDataDir() / std::filesystem::path(rel));
  }

  // A colour as [r, g, b, a]; the fallback when the member is missing or broken (reported).
  static NpcColor ColorOf(TableReader::Record& r, std::string_view member, NpcColor fallback) {
    auto v = r.Numbers(member, {fallback.r, fallback.g, fallback.b, fallback.a});
    if (v.size() != 4) return fallback;
    return {v[0], v[1], v[2], v[3]};
  }

  // Keeps the table in the world and registers one template per kind: a copy of `basePrefab`
  // named and identified by the kind's id, given the kind's settings.
  template <class Table>
  static void InstallWithPrefabs(engine::World& world, Table table, std::string_view basePrefab) {
    InstalledTable<Table>::Install(world, std::move(table));
    engine::World::Scope scope(world);
    for (const auto& k : InstalledTable<Table>::Current()->kinds) {
      const std::string id = k.id;
      world.RegisterPrefab(id, [id, base = std::string(basePrefab)](engine::World& w) -> engine::GameObject* {
        engine::GameObject* g = w.Instantiate(base);
        if (!g) return nullptr;
        g->SetName(id);
        if (auto* identity = g->GetComponent<net::NetworkIdentity>()) identity->SetPrefabId(id);
        engine::World::Scope s(w);
        if (const Table* kinds = InstalledTable<Table>::Current())
          if (const auto* kind = kinds->Find(id)) Table::Apply(*g, *kind);
        return g;
      });
    }
  }
};

}  // namespace tdw
