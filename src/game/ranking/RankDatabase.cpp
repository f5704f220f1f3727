/*
 * Builds the rank table from JSON text and serves the installed copy. Parse reads each record into
 * a RankDefinition, reports faults through the reader and gives back a table only when it added
 * none. Install moves an accepted table into the world's slot, where Instance finds it.
 */
#include "game/ranking/RankDatabase.h"

#include <set>

#include <fmt/format.h>

#include "game/data/InstalledTable.h"
#include "game/data/ShippedTable.h"
#include "game/ranking/RankingManagerOnline.h"

namespace tdw {

const RankDefinition* RankDatabase::GetRankById(int rankId) const {
  for (const auto& r : ranks)
    if (r.rankId == rankId) return &r;
  return nullptr;
}

const RankDatabase* RankDatabase::Instance() { return InstalledTable<RankDatabase>::Current(); }

void RankDatabase::Install(engine::World& world, RankDatabase table) {
  InstalledTable<RankDatabase>::Install(world, std::move(table));
}

std::optional<RankDatabase> RankDatabase::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors);
  // Taken first, because the reader reports into a list handed in by the caller: only faults added
  // from here on refuse this table.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  RankDatabase db;
  const util::Json* list = reader.Array(*root, "ranks");
  if (!list) return std::nullopt;
  std::set<int> seen;
  int previous = 0;
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record r(reader, (*list)[i], fmt::format("ranks[{}]", i));
    if (!r.IsObject()) continue;
    RankDefinition d;
    d.rankId = r.Int("rankId", 0, 0);
    d.rankName = r.Text("rankName", true);
    d.oldIcon = r.Picture("iconOld");
    d.newIcon = r.Picture("iconNew");
    r.OnlyMembers({"rankId", "rankName", "iconOld", "iconNew"});
    // GetMaxPositionForRank gives 0 for an id missing from RankThresholds. The checks are chained,
    // so a record gets one rankId fault at most: with ids 11, 13, 12 the third fails only the
    // order check.
    if (RankingManagerOnline::GetMaxPositionForRank(d.rankId) == 0)
      reader.Fail(r.label() + ".rankId", fmt::format("{} bir günlük rütbe değil (11..19)", d.rankId));
    else if (!seen.insert(d.rankId).second)
      reader.Fail(r.label() + ".rankId", "aynı rütbe ikinci kez");
    else if (d.rankId < previous)
      reader.Fail(r.label() + ".rankId", "rütbeler en düşükten en yükseğe sıralanmalı");
    if (d.oldIcon.empty()) reader.Fail(r.label() + ".iconOld", "eski simge gerekli");
    previous = d.rankId;
    db.ranks.push_back(std::move(d));
  }
  // The loop above sees just the ids present; this finds a tier that nobody defined.
  for (const auto& [maxPos, tier] : RankingManagerOnline::RankThresholds)
    if (!seen.contains(tier)) reader.Fail("ranks", fmt::format("{} rütbesinin tanımı yok", tier));
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

bool RankDatabase::EnsureLoaded(engine::World& world) {
  return EnsureShippedTable<RankDatabase>(world, "RankDatabase", "Rütbe tablosu bozuk; yüklenmedi.");
}

}  // namespace tdw
