/*
 * Builds the world's list of starter packs from one scene table and a folder of single-pack files.
 * Load sends both sources through Parse, where ReadPack takes the plain members and ReadExtras the
 * nested rewards, and then Assemble merges them. Faults are collected in one shared error list,
 * and a single new entry there makes Load return nothing. EnsureSceneObject logs that list and
 * creates the database object only from a complete result.
 */
#include "game/market/StarterPackDatabase.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/market/CatalogueFiles.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Names match exactly, so "item" is unknown. The enum has int32_t as its fixed underlying type, so
// -1 is a valid value to hold and serves as the mark for an unknown name.
StarterPackRewardKind KindOf(const std::string& text) {
  if (text == "Item") return StarterPackRewardKind::Item;
  if (text == "Cannon") return StarterPackRewardKind::Cannon;
  if (text == "Harpoon") return StarterPackRewardKind::Harpoon;
  if (text == "Ammo") return StarterPackRewardKind::Ammo;
  return static_cast<StarterPackRewardKind>(-1);
}

// A new pack member has to be added both to the list of allowed names and to the reads below.
// "extraRewards" is allowed here but read by ReadExtras.
StarterPackDefinition ReadPack(TableReader::Record& r) {
  r.OnlyMembers({"packId", "displayName", "nameKey", "icon", "description", "oneTimeOnly", "goldReward",
                 "pearlReward", "mojoReward", "crystalReward", "premiumDays", "extraRewards", "specialSkinId"});
  StarterPackDefinition p;
  p.packId = r.Id("packId");
  p.displayName = r.Text("displayName", true);
  p.nameKey = r.Text("nameKey", false);
  p.icon = r.Picture("icon");
  p.description = r.Text("description", false);
  p.oneTimeOnly = r.Bool("oneTimeOnly", true);
  p.goldReward = r.Long("goldReward", 0);
  p.pearlReward = r.Long("pearlReward", 0);
  p.mojoReward = r.Int("mojoReward", 0, 0);
  p.crystalReward = r.Long("crystalReward", 0);
  p.premiumDays = r.Int("premiumDays", 0, 0);
  p.specialSkinId = r.Int("specialSkinId", 0, 0);
  return p;
}

// A pack without the member simply has no extras. With the label "packs[2]", a fault in the first
// entry is reported under "packs[2].extraRewards[0]", so the label must already name the pack.
void ReadExtras(TableReader& reader, const util::Json& obj, const std::string& label, StarterPackDefinition& p) {
  const util::Json* list = util::FindMember(obj, "extraRewards");
  if (!list) return;
  if (!list->is_array()) {
    reader.Fail(label + ".extraRewards", "bir dizi değil");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    TableReader::Record e(reader, (*list)[i], fmt::format("{}.extraRewards[{}]", label, i));
    if (!e.IsObject()) {
      reader.Fail(fmt::format("{}.extraRewards[{}]", label, i), "bir nesne değil");
      continue;
    }
    e.OnlyMembers({"kind", "itemId", "amount"});
    StarterPackExtraReward x;
    const std::string kind = e.Text("kind", true);
    x.kind = KindOf(kind);
    // The fault is recorded but the entry is still read and added, so faults in its other members
    // can be reported too. The -1 kind does not get into a loaded database, because Load gives up
    // on any new error.
    if (static_cast<int32_t>(x.kind) < 0)
      reader.Fail(fmt::format("{}.extraRewards[{}].kind", label, i), "Item, Cannon, Harpoon ya da Ammo olmalı");
    x.itemId = e.Text("itemId", true);
    x.amount = e.Int("amount", 1, 1);
    p.extraRewards.push_back(std::move(x));
  }
}

}  // namespace

// The id is compared as it stands, case included. The result points into packs, so it must not be
// kept across a change of that vector.
const StarterPackDefinition* StarterPackDatabase::GetPack(std::string_view packId) const {
  if (util::IsNullOrWhiteSpace(packId) || packs.empty()) return nullptr;
  for (const auto& p : packs)
    if (p.packId == packId) return &p;
  return nullptr;
}

std::vector<StarterPackDefinition> StarterPackDatabase::Assemble(std::vector<StarterPackDefinition> scene,
                                                                 const std::vector<StarterPackDefinition>& extras) {
  // A blank id, even one made only of spaces, is handed over as an empty key so it does not count
  // as a real id. The key is a view of the pack's own string and must not outlive the pack.
  return CatalogueFiles::WithUnlisted(std::move(scene), extras, [](const StarterPackDefinition& p) -> std::string_view {
    return util::IsNullOrWhiteSpace(p.packId) ? std::string_view{} : std::string_view(p.packId);
  });
}

std::optional<std::vector<StarterPackDefinition>> StarterPackDatabase::Parse(std::string_view file,
                                                                             const std::optional<std::string>& text,
                                                                             TableErrors& errors, bool single) {
  TableReader reader(file, errors);
  std::vector<StarterPackDefinition> packs;
  // Called by ReadRecords for a record of the table or for the lone pack of an asset file. A
  // record that is not an object adds no pack.
  auto readOne = [&](const util::Json& obj, std::string label) {
    TableReader::Record r(reader, obj, label);
    if (!r.IsObject()) return;
    StarterPackDefinition p = ReadPack(r);
    ReadExtras(reader, obj, r.label(), p);
    packs.push_back(std::move(p));
  };
  if (!CatalogueFiles::ReadRecords(reader, text, single, "pack", "packs", readOne)) return std::nullopt;
  return packs;
}

std::optional<std::vector<StarterPackDefinition>> StarterPackDatabase::Load(const engine::World& world,
                                                                            TableErrors& errors) {
  // The caller's list may already hold entries, so the size is compared with this starting value
  // instead of zero.
  const size_t before = errors.size();
  auto scene = Parse(SceneFile, engine::Resources::LoadText(world, SceneFile), errors, false);
  // The folder is read even if the scene table failed, so one run reports the faults of both. Its
  // result carries no failure of its own here; the error count below is what reveals a faulty
  // asset.
  const auto extras = CatalogueFiles::LoadFolder<StarterPackDefinition>(
      world, ExtraResourcesPath, errors,
      [](std::string_view rel, const std::optional<std::string>& text, TableErrors& e) { return Parse(rel, text, e, true); });
  if (!scene || errors.size() != before) return std::nullopt;
  return Assemble(std::move(*scene), extras);
}

// Nothing is created after a fault, so the world has no pack table and the next call tries the
// files again.
StarterPackDatabase* StarterPackDatabase::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.GetSingleton<StarterPackDatabase>()) return existing;
  TableErrors errors;
  auto packs = Load(world, errors);
  for (const auto& e : errors) engine::Log::Error("[StarterPackDatabase] {}", e);
  if (!packs) return nullptr;
  auto* db = world.CreateObject(kObjectName)->AddComponent<StarterPackDatabase>();
  db->packs = std::move(*packs);
  return db;
}

}  // namespace tdw
