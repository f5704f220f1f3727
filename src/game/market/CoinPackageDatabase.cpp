/*
 * Turns the coin package table into a world singleton that answers lookups by id.
 * EnsureSceneObject returns the registered database or loads the text, has Parse check it, and
 * creates the component only when the whole table is good.
 */
#include "game/market/CoinPackageDatabase.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "util/Text.h"

namespace tdw {

// The result points into `packages`, so it stays valid only while that vector is left unchanged.
const CoinPackageDefinition* CoinPackageDatabase::GetPackage(std::string_view packId) const {
  if (util::IsNullOrWhiteSpace(packId)) return nullptr;
  for (const auto& p : packages)
    if (p.packId == packId) return &p;
  return nullptr;
}

// All or nothing: one faulty record discards the list, yet the loop runs on so that a single load
// reports the faults of every record.
std::optional<std::vector<CoinPackageDefinition>> CoinPackageDatabase::Parse(const std::optional<std::string>& text,
                                                                             TableErrors& errors) {
  TableReader reader(File, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "packages");
  if (!list) return std::nullopt;
  std::vector<CoinPackageDefinition> out;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("packages[{}]", i));
    if (!r.IsObject()) continue;
    r.OnlyMembers({"packId", "displayName", "icon", "coinAmount", "displayPriceHint"});
    CoinPackageDefinition d;
    d.packId = r.Id("packId");
    d.displayName = r.Text("displayName", true);
    d.icon = r.Picture("icon");
    d.coinAmount = r.Long("coinAmount", 50);
    if (d.coinAmount < 1) reader.Fail(r.label() + ".coinAmount", "en az 1 olmalı");
    d.displayPriceHint = r.Text("displayPriceHint", false);
    out.push_back(std::move(d));
  }
  // Only faults added since `before` count against this table.
  if (reader.ErrorCount() != before) return std::nullopt;
  return out;
}

CoinPackageDatabase* CoinPackageDatabase::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.GetSingleton<CoinPackageDatabase>()) return existing;
  TableErrors errors;
  auto list = Parse(engine::Resources::LoadText(world, File), errors);
  for (const auto& e : errors) engine::Log::Error("[CoinPackageDatabase] {}", e);
  // Nothing is registered on failure, so a later call reads the file again.
  if (!list) return nullptr;
  auto* db = world.CreateObject("CoinPackageDatabase")->AddComponent<CoinPackageDatabase>();
  db->packages = std::move(*list);
  return db;
}

}  // namespace tdw
