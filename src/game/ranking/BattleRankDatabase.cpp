/*
 * Turns the ladder's JSON text into rank definitions and makes the installed table available.
 * Parse gathers faults in the reader and carries on to later ranks, so one run can report several.
 * It hands out a table only when the fault count has not risen, so callers never get half a
 * ladder.
 */
#include "game/ranking/BattleRankDatabase.h"

#include <fmt/format.h>

#include "game/data/InstalledTable.h"
#include "game/data/ShippedTable.h"
#include "util/Json.h"

namespace tdw {

namespace {

// The match is exact and case-sensitive: "item" gives nothing, which ReadExtras reports as a
// fault.
std::optional<StarterPackRewardKind> KindOf(const std::string& text) {
  if (text == "Item") return StarterPackRewardKind::Item;
  if (text == "Cannon") return StarterPackRewardKind::Cannon;
  if (text == "Harpoon") return StarterPackRewardKind::Harpoon;
  if (text == "Ammo") return StarterPackRewardKind::Ammo;
  return std::nullopt;
}

void ReadExtras(TableReader& reader, const util::Json& obj, const std::string& label, BattleRankDefinition& d) {
  const util::Json* list = util::FindMember(obj, "extraRewards");
  // A rank without the member is valid and simply has no extras.
  if (!list) return;
  if (!list->is_array()) {
    reader.Fail(label + ".extraRewards", "bir dizi değil");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string where = fmt::format("{}.extraRewards[{}]", label, i);
    TableReader::Record e(reader, (*list)[i], where);
    if (!e.IsObject()) {
      reader.Fail(where, "bir nesne değil");
      continue;
    }
    e.OnlyMembers({"kind", "itemId", "amount"});
    StarterPackExtraReward x;
    const auto kind = KindOf(e.Text("kind", true));
    if (!kind) reader.Fail(where + ".kind", "Item, Cannon, Harpoon ya da Ammo olmalı");
    // Item only fills the gap so that the other fields are still checked; the fault just recorded
    // makes Parse drop the table.
    x.kind = kind.value_or(StarterPackRewardKind::Item);
    x.itemId = e.Text("itemId", true);
    x.amount = e.Int("amount", 1, 1);
    d.extraRewards.push_back(std::move(x));
  }
}

}  // namespace

const BattleRankDatabase* BattleRankDatabase::Instance() { return InstalledTable<BattleRankDatabase>::Current(); }

void BattleRankDatabase::Install(engine::World& world, BattleRankDatabase table) {
  InstalledTable<BattleRankDatabase>::Install(world, std::move(table));
}

std::optional<BattleRankDatabase> BattleRankDatabase::Parse(const std::optional<std::string>& text,
                                                            TableErrors& errors) {
  TableReader reader(kFile, errors);
  // Only faults added from here on count against this table.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "ranks");
  if (!list) return std::nullopt;
  BattleRankDatabase db;
  // Starting at 0 forces the first rank to need at least 1 point, which keeps every accepted rank
  // reachable by GetRankByPoint.
  int64_t previousRequirement = 0;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string label = fmt::format("ranks[{}]", i);
    TableReader::Record r(reader, (*list)[i], label);
    if (!r.IsObject()) continue;
    r.OnlyMembers({"rankId", "rankName", "nameKey", "requiredBattlePoint", "icon", "rewardGold", "rewardPearl",
                   "rewardMojo", "rewardSpecialSkinId", "extraRewards"});
    BattleRankDefinition d;
    d.rankId = r.Int("rankId", 0, 1);
    d.rankName = r.Text("rankName", true);
    d.nameKey = r.Text("nameKey", false);
    d.requiredBattlePoint = r.Long("requiredBattlePoint", 0);
    d.icon = r.Picture("icon");
    d.rewardGold = r.Long("rewardGold", 0);
    d.rewardPearl = r.Long("rewardPearl", 0);
    d.rewardMojo = r.Int("rewardMojo", 0, 0);
    d.rewardSpecialSkinId = r.Int("rewardSpecialSkinId", 0, 0);
    ReadExtras(reader, (*list)[i], label, d);
    // The reward catch-up walks ids one by one.
    if (d.rankId != static_cast<int32_t>(i) + 1)
      reader.Fail(label + ".rankId", fmt::format("{} olmalı (ardışık kimlikler)", i + 1));
    // Equal requirements fail too: with 100, 250, 250 the third rank is reported.
    if (d.requiredBattlePoint <= previousRequirement)
      reader.Fail(label + ".requiredBattlePoint", "bir öncekinden büyük olmalı");
    if (d.rewardGold < 0 || d.rewardPearl < 0) reader.Fail(label, "ödül eksi olamaz");
    // Moves on even after a fault, so each rank is measured against its direct predecessor: 100,
    // 50, 70 reports only the 50.
    previousRequirement = d.requiredBattlePoint;
    db.ranks.push_back(std::move(d));
  }
  if (reader.ErrorCount() != before) return std::nullopt;
  return db;
}

bool BattleRankDatabase::EnsureLoaded(engine::World& world) {
  return EnsureShippedTable<BattleRankDatabase>(world, "BattleRankDatabase", "Savaş rütbesi tablosu bozuk; yüklenmedi.");
}

}  // namespace tdw
