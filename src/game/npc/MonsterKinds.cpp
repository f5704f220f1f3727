/*
 * Reads the sea monster table and turns its kinds into object templates. Parse checks the rows,
 * collects the faults and hands back a table only when it found none; Install passes that table on
 * to be registered over the base template, whose objects MakeSeaMonster builds. Apply copies one
 * kind's values onto a monster's component and gives the same kind to the looks.
 * InstallBaseTemplate has to run for the kinds to have something to build on.
 */
#include "game/npc/MonsterKinds.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/InstalledTable.h"
#include "game/data/ShippedTable.h"
#include "game/data/ItemDatabase.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/TargetableEntity.h"
#include "game/npc/KindTable.h"
#include "game/npc/NpcLooks.h"
#include "net/NetworkIdentity.h"
#include "physics/CircleCollider2D.h"

namespace tdw {

namespace {
using Kind = MonsterExtraRewardKind;

// Matches exactly, capitals included: "item" gives nothing, which Parse reports as a fault of the
// row.
std::optional<Kind> KindOf(const std::string& text) {
  if (text == "Item") return Kind::Item;
  if (text == "Cannon") return Kind::Cannon;
  if (text == "Harpoon") return Kind::Harpoon;
  if (text == "Ammo") return Kind::Ammo;
  return std::nullopt;
}

// Whether the world's table of that kind knows the id; true when the world has no such table.
bool Known(Kind kind, const std::string& id) {
  switch (kind) {
    case Kind::Item: {
      // Load order matters: an id is checked only if its table is already there when the monsters
      // are parsed; otherwise it passes unchecked.
      const ItemDatabase* db = ItemDatabase::Instance();
      return !db || db->GetItem(id);
    }
    case Kind::Cannon: {
      const CannonDatabase* db = CannonDatabase::Instance();
      return !db || db->GetCannon(id);
    }
    case Kind::Harpoon: {
      const HarpoonDatabase* db = HarpoonDatabase::Instance();
      return !db || db->Get(id);
    }
    case Kind::Ammo: {
      const AmmoDatabase* db = AmmoDatabase::Instance();
      return !db || db->GetAmmo(id);
    }
  }
  return false;
}

// The sea monster: identity, map, body, bar, hit flash and the marker that makes it a target;
// the drawn parts are the world's looks'.
engine::GameObject* MakeSeaMonster(engine::World& world) {
  // May be null; the monster then gets its identity, map place, marker and hit points but no drawn
  // parts.
  NpcLooks* looks = NpcLooks::Of(world);
  auto* g = world.CreateObject(MonsterKinds::kBasePrefab);
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<MapLocationOnline>();
  if (looks) looks->DressMonsterBody(*g);
  auto* marker = g->AddComponent<TargetableEntity>();
  if (looks) looks->AddMonsterRing(*marker);
  // Only clients test clicks against targets.
  if (!world.isBatchMode()) {
    // The circle sits on a child object so that it can have the target layer without moving the
    // monster itself to that layer.
    auto* collider = world.CreateObject("TargetCollider", g);
    collider->layer = TargetableEntity::Layer;
    auto* circle = collider->AddComponent<physics::CircleCollider2D>();
    circle->isTrigger = true;
    circle->SetRadius(0.8f);
  }
  auto* monster = g->AddComponent<MonsterIdentityOnline>();
  if (looks) looks->LinkMonster(*monster);
  return g;
}
}  // namespace

void MonsterKinds::InstallBaseTemplate(engine::World& world) { world.RegisterPrefab(kBasePrefab, MakeSeaMonster); }

const MonsterKind* MonsterKinds::Find(std::string_view id) const { return KindTable::FindById(kinds, id); }

std::optional<MonsterKinds> MonsterKinds::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors, KindTable::PictureExists);
  // The table is refused only for faults added from here on, so entries already in the caller's
  // list do not count against it.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  MonsterKinds table;
  if (const util::Json* list = reader.Array(*root, "kinds")) {
    for (size_t i = 0; i < list->size(); ++i) {
      TableReader::Record r(reader, (*list)[i], fmt::format("kinds[{}]", i));
      if (!r.IsObject()) continue;
      MonsterKind k;
      k.id = r.Id("id");
      k.name = r.Text("name", true);
      k.maxHp = r.Int("maxHp", k.maxHp, 1);
      k.gold = r.Int("gold", static_cast<int>(k.gold), 0);
      k.pearl = r.Int("pearl", static_cast<int>(k.pearl), 0);
      k.xp = r.Int("xp", k.xp, 0);
      k.useDamageShareReward = r.Bool("useDamageShareReward", k.useDamageShareReward);
      k.damagedHpRatio = r.Float("damagedHpRatio", k.damagedHpRatio, 0);
      k.sprites = r.PictureList("sprites");
      k.damagedSprites = r.PictureList("damagedSprites");
      // Apply picks pictures by index 0 to 3, so a list of three would leave one facing without a
      // picture. Reading goes on after this fault, so one load can report several.
      if (k.sprites.size() != 4) reader.Fail(r.label() + ".sprites", "dört yön resmi olmalı");
      if (k.damagedSprites.size() != 4) reader.Fail(r.label() + ".damagedSprites", "dört hasarlı yön resmi olmalı");
      k.hitFrames = r.PictureList("hitFrames");
      k.hitFps = r.Float("hitFps", k.hitFps, 0);
      k.highHpColor = KindTable::ColorOf(r, "highHpColor", k.highHpColor);
      k.mediumHpColor = KindTable::ColorOf(r, "mediumHpColor", k.mediumHpColor);
      k.lowHpColor = KindTable::ColorOf(r, "lowHpColor", k.lowHpColor);
      k.itemRewardPickCount = r.Int("itemRewardPickCount", 0, 0);
      // itemRewards is allowed here although it is read below; a new field must be added to this
      // list as well as read.
      r.OnlyMembers({"id", "name", "maxHp", "gold", "pearl", "xp", "useDamageShareReward", "damagedHpRatio", "sprites",
                     "damagedSprites", "hitFrames", "hitFps", "highHpColor", "mediumHpColor", "lowHpColor",
                     "itemRewardPickCount", "itemRewards"});
      if (const util::Json* rows = reader.Array((*list)[i], "itemRewards")) {
        for (size_t j = 0; j < rows->size(); ++j) {
          TableReader::Record row(reader, (*rows)[j], fmt::format("{}.itemRewards[{}]", r.label(), j));
          if (!row.IsObject()) continue;
          MonsterIdentityOnline::MonsterItemReward reward;
          const std::string kind = row.Text("kind", true);
          reward.itemId = row.Text("itemId", true);
          reward.minAmount = row.Int("minAmount", reward.minAmount, 0);
          reward.maxAmount = row.Int("maxAmount", reward.maxAmount, 0);
          // Only a lower bound of 0 is given, because in pick mode the chance is a weight and may
          // be above 1: weights 3 and 1 favour the first row three to one.
          reward.chance = row.Float("chance", reward.chance, 0);
          row.OnlyMembers({"kind", "itemId", "minAmount", "maxAmount", "chance"});
          if (auto parsed = KindOf(kind)) {
            reward.kind = *parsed;
            if (!reward.itemId.empty() && !Known(reward.kind, reward.itemId))
              reader.Fail(row.label() + ".itemId", fmt::format("{} tablosunda olmayan bir kimlik: {}", kind, reward.itemId));
          } else {
            reader.Fail(row.label() + ".kind", "Item, Cannon, Harpoon veya Ammo olmalı");
          }
          // Equal amounts are fine. A row with minAmount 5 and no maxAmount fails, since the
          // maximum keeps its default of 1.
          if (reward.maxAmount < reward.minAmount) reader.Fail(row.label() + ".maxAmount", "minAmount değerinden küçük");
          k.itemRewards.push_back(std::move(reward));
        }
      }
      // Looked up before the kind is added, or each kind would find itself and count as a
      // duplicate.
      if (!k.id.empty() && table.Find(k.id)) reader.Fail(r.label() + ".id", "aynı kimlik iki kez");
      table.kinds.push_back(std::move(k));
    }
  }
  // Kinds with faults were added too, so the table must not leave here after any fault.
  if (reader.ErrorCount() != before) return std::nullopt;
  return table;
}

const MonsterKinds* MonsterKinds::Current() { return InstalledTable<MonsterKinds>::Current(); }

void MonsterKinds::Apply(engine::GameObject& monster, const MonsterKind& k) {
  auto* m = monster.GetComponent<MonsterIdentityOnline>();
  if (!m) return;
  m->monsterName = k.name;
  m->maxHp = k.maxHp;
  // Starts the monster at full hit points: a kind with maxHp 8000 begins at 8000 of 8000, not at
  // the component's default 5000.
  m->currentHp = k.maxHp;
  m->rewardGold = k.gold;
  m->rewardPearl = k.pearl;
  m->rewardXp = k.xp;
  m->useDamageShareReward = k.useDamageShareReward;
  m->damagedHpRatio = k.damagedHpRatio;
  // A list that is too short gives an empty path instead of reading past its end; Parse insists on
  // four, but Apply takes any kind it is handed.
  auto at = [](const std::vector<std::string>& v, size_t i) { return i < v.size() ? v[i] : std::string(); };
  m->spriteTopRight = at(k.sprites, 0);
  m->spriteTopLeft = at(k.sprites, 1);
  m->spriteBottomRight = at(k.sprites, 2);
  m->spriteBottomLeft = at(k.sprites, 3);
  m->damagedTopRight = at(k.damagedSprites, 0);
  m->damagedTopLeft = at(k.damagedSprites, 1);
  m->damagedBottomRight = at(k.damagedSprites, 2);
  m->damagedBottomLeft = at(k.damagedSprites, 3);
  m->highHpColor = k.highHpColor;
  m->mediumHpColor = k.mediumHpColor;
  m->lowHpColor = k.lowHpColor;
  m->itemRewardPickCount = k.itemRewardPickCount;
  m->itemRewards = k.itemRewards;
  // The looks get the kind itself, as hitFrames and hitFps have no field on the component to be
  // read from.
  if (auto* looks = NpcLooks::Of(monster.world())) looks->ApplyMonsterKind(monster, k);
}

void MonsterKinds::Install(engine::World& world, MonsterKinds table) {
  KindTable::InstallWithPrefabs(world, std::move(table), kBasePrefab);
}

bool MonsterKinds::Ensure(engine::World& world) {
  return EnsureShippedTable<MonsterKinds>(world, "MonsterKinds", "Deniz canavarı tablosu bozuk; yüklenmedi.");
}

}  // namespace tdw
