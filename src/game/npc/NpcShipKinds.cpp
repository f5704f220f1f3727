/*
 * Turns the text of the ship-kind table into checked records and copies such a record onto a ship
 * object. Parse reads entry after entry, goes on past a mistake and hands out a table only if it
 * found none. Ensure starts the loading of the shipped table, and Install stores a finished one
 * together with the name of the common ship template. Apply writes one kind's values into
 * whichever of the ship's components are present, while Find and ShownName look kinds up in the
 * finished table.
 */
#include "game/npc/NpcShipKinds.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/InstalledTable.h"
#include "game/data/LocalizationManager.h"
#include "game/data/ShippedTable.h"
#include "game/npc/AdmiralMinionSpawner.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/KindTable.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcLooks.h"
#include "game/npc/NpcPatrolController.h"
#include "game/npc/NpcShipPrefab.h"
#include "net/NetworkIdentity.h"
#include "util/Text.h"

namespace tdw {

const NpcShipKind* NpcShipKinds::Find(std::string_view id) const { return KindTable::FindById(kinds, id); }

// Builds the table in one pass over the entries and a second over the escort names. Mistakes are
// collected in errors instead of ending the read, so one run can report several of them.
std::optional<NpcShipKinds> NpcShipKinds::Parse(const std::optional<std::string>& text, TableErrors& errors) {
  TableReader reader(kFile, errors, KindTable::PictureExists);
  // The errors list may already hold entries when it comes in, so success is judged by growth: 2
  // before and 2 after is a good table, 2 before and 3 after is a refused one.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  NpcShipKinds table;
  if (const util::Json* list = reader.Array(*root, "kinds")) {
    for (size_t i = 0; i < list->size(); ++i) {
      TableReader::Record r(reader, (*list)[i], fmt::format("kinds[{}]", i));
      if (!r.IsObject()) continue;
      NpcShipKind k;
      k.id = r.Id("id");
      k.name = r.Text("name", true);
      // Most numbers hand in the value the struct starts with, so the defaults live in the header
      // and a change there also changes what an entry without that member gets.
      k.maxHp = r.Int("maxHp", k.maxHp, 1);
      k.gold = r.Int("gold", 0, 0);
      k.pearl = r.Int("pearl", 0, 0);
      k.xp = r.Int("xp", 0, 0);
      k.crystal = r.Int("crystal", 0, 0);
      k.elitePoints = r.Int("elitePoints", 0, 0);
      k.useDamageShareReward = r.Bool("useDamageShareReward", false);
      k.sailBrokenHpRatio = r.Float("sailBrokenHpRatio", k.sailBrokenHpRatio, 0);
      k.sailBrokenSpeedMultiplier = r.Float("sailBrokenSpeedMultiplier", k.sailBrokenSpeedMultiplier, 0);
      k.attackRange = r.Float("attackRange", k.attackRange, 0);
      k.detectionRange = r.Float("detectionRange", k.detectionRange, 0);
      k.minDamage = r.Int("minDamage", k.minDamage, 0);
      k.maxDamage = r.Int("maxDamage", k.maxDamage, 0);
      k.ammoId = r.Text("ammoId", false);
      k.attackCooldown = r.Float("attackCooldown", k.attackCooldown, 0.1f);
      k.projectileDuration = r.Float("projectileDuration", k.projectileDuration, 0.05f);
      k.patrolMinDistance = r.Float("patrolMinDistance", k.patrolMinDistance, 0);
      k.patrolMaxDistance = r.Float("patrolMaxDistance", k.patrolMaxDistance, 0);
      // The two distances are compared after both are read, defaults included. An entry that gives
      // only patrolMaxDistance 10 fails, because the minimum is then still 15.
      if (k.patrolMaxDistance < k.patrolMinDistance)
        reader.Fail(r.label() + ".patrolMaxDistance", "patrolMinDistance değerinden küçük olamaz");
      k.appliesKrakenPoison = r.Bool("appliesKrakenPoison", false);
      k.sprites = r.PictureList("sprites");
      k.damagedSprites = r.PictureList("damagedSprites");
      // The pictures are told apart by their place in the list, so the counts must be exact: four
      // facings and two damaged diagonals. A failure here does not stop the entry; the table is
      // refused at the end.
      if (k.sprites.size() != 4) reader.Fail(r.label() + ".sprites", "dört yön resmi olmalı");
      if (k.damagedSprites.size() != 2) reader.Fail(r.label() + ".damagedSprites", "iki hasarlı çapraz resim olmalı");
      k.highHpColor = KindTable::ColorOf(r, "highHpColor", k.highHpColor);
      k.mediumHpColor = KindTable::ColorOf(r, "mediumHpColor", k.mediumHpColor);
      k.lowHpColor = KindTable::ColorOf(r, "lowHpColor", k.lowHpColor);
      k.isHuntBossWithTieredSkins = r.Bool("isHuntBossWithTieredSkins", false);
      k.huntSkinTier1Id = r.Int("huntSkinTier1Id", 0, 0);
      k.huntSkinTier2Id = r.Int("huntSkinTier2Id", 0, 0);
      k.huntSkinTier3Id = r.Int("huntSkinTier3Id", 0, 0);
      // The tier ids start at 0, so a tiered boss that leaves one out is caught here. Kinds
      // without the flag may keep all three at 0.
      if (k.isHuntBossWithTieredSkins && (k.huntSkinTier1Id < 1 || k.huntSkinTier2Id < 1 || k.huntSkinTier3Id < 1))
        reader.Fail(r.label() + ".huntSkinTier1Id", "av patronunun üç kademe kostümü olmalı");
      k.isEventCounterNpc = r.Bool("isEventCounterNpc", false);
      k.framesTopRight = r.PictureList("framesTopRight");
      k.framesTopLeft = r.PictureList("framesTopLeft");
      k.framesBottomRight = r.PictureList("framesBottomRight");
      k.framesBottomLeft = r.PictureList("framesBottomLeft");
      k.damagedSprite = r.Picture("damagedSprite");
      k.animFps = r.Float("animFps", k.animFps, 0);
      k.appearSound = r.Text("appearSound", false);
      k.flameBreath = r.Bool("flameBreath", false);
      // Each pair joins a member name to the address of the field in k, so the loop body writes
      // straight into the kind being built.
      for (auto [member, point] : {std::pair{"mouthTopRight", &k.mouthTopRight}, std::pair{"mouthTopLeft", &k.mouthTopLeft},
                                   std::pair{"mouthBottomRight", &k.mouthBottomRight},
                                   std::pair{"mouthBottomLeft", &k.mouthBottomLeft}}) {
        // The field's present values serve as the fallback: without mouthTopRight the list is
        // {0.45, 0.6}, has two numbers and leaves the field unchanged. A list of one or three
        // numbers is reported and not copied.
        const std::vector<float> xy = r.Numbers(member, {(*point)[0], (*point)[1]});
        if (xy.size() == 2)
          *point = {xy[0], xy[1]};
        else
          reader.Fail(r.label() + "." + member, "iki sayı olmalı (x, y)");
      }
      // This name decides whether the kind has escorts at all. When it is empty the other escort
      // members are not read and k.escorts stays unset, which is what Apply tests.
      const std::string escortPrefab = r.Text("escortPrefab", false);
      if (!escortPrefab.empty()) {
        NpcEscortSettings e;
        e.minionPrefab = escortPrefab;
        e.hpStep = r.Int("escortHpStep", e.hpStep, 1);
        e.minPerWave = r.Int("escortMinPerWave", e.minPerWave, 0);
        e.maxPerWave = r.Int("escortMaxPerWave", e.maxPerWave, 0);
        e.spawnRadius = r.Float("escortSpawnRadius", e.spawnRadius, 0);
        e.maxAlivePerMap = r.Int("escortMaxAlivePerMap", e.maxAlivePerMap, 0);
        k.escorts = e;
      }
      // The list has to keep step with the members read above, including the mouth points, whose
      // names come from the loop, and the escort settings, which are read only for some kinds.
      r.OnlyMembers({"id", "name", "maxHp", "gold", "pearl", "xp", "crystal", "elitePoints", "useDamageShareReward",
                     "sailBrokenHpRatio", "sailBrokenSpeedMultiplier", "attackRange", "detectionRange", "minDamage",
                     "maxDamage", "ammoId", "attackCooldown", "projectileDuration", "patrolMinDistance",
                     "patrolMaxDistance", "appliesKrakenPoison", "sprites", "damagedSprites", "highHpColor", "mediumHpColor", "lowHpColor",
                     "isHuntBossWithTieredSkins", "huntSkinTier1Id", "huntSkinTier2Id", "huntSkinTier3Id",
                     "escortPrefab", "escortHpStep", "escortMinPerWave", "escortMaxPerWave", "escortSpawnRadius",
                     "escortMaxAlivePerMap", "framesTopRight", "framesTopLeft", "framesBottomRight",
                     "framesBottomLeft", "damagedSprite", "animFps", "appearSound", "flameBreath", "mouthTopRight",
                     "mouthTopLeft", "mouthBottomRight", "mouthBottomLeft", "isEventCounterNpc"});
      // The check has to run before the push, or Find would meet the entry itself. An empty id is
      // left out, so two entries without an id are not also reported as duplicates.
      if (!k.id.empty() && table.Find(k.id)) reader.Fail(r.label() + ".id", "aynı kimlik iki kez");
      table.kinds.push_back(std::move(k));
    }
  }
  // Escort names are checked after all kinds are in, since an entry may name one that stands later
  // in the list: kinds[0] may call for kinds[5].
  for (const auto& k : table.kinds)
    if (k.escorts && !table.Find(k.escorts->minionPrefab))
      reader.Fail(fmt::format("kinds ({}).escortPrefab", k.id), "tabloda olmayan bir gemi türü: " + k.escorts->minionPrefab);
  // All or nothing: one bad entry refuses the whole table, so callers don't get a part of it.
  if (reader.ErrorCount() != before) return std::nullopt;
  return table;
}

const NpcShipKinds* NpcShipKinds::Of(const engine::World&) { return InstalledTable<NpcShipKinds>::Current(); }

// Searches by name because that is all the caller has; the first kind with an equal name wins. A
// kind with id "shark" gives the key NPC_NAME_SHARK, and the name itself goes along as the
// fallback text.
std::string NpcShipKinds::ShownName(const engine::World& world, const std::string& name) {
  if (const NpcShipKinds* table = Of(world))
    for (const NpcShipKind& k : table->kinds)
      if (k.name == name) return LocalizationManager::Text("NPC_NAME_" + util::ToUpperInvariant(k.id), name);
  return name;
}

// Components that the ship lacks are skipped. Meant for one call per ship: a kind with escorts
// adds a component each time.
void NpcShipKinds::Apply(engine::GameObject& ship, const NpcShipKind& k) {
  if (auto* id = ship.GetComponent<NpcIdentityOnline>()) {
    id->npcName = k.name;
    id->maxHp = k.maxHp;
    // The ship starts with full hit points. A spawner that brings back a damaged ship lowers this
    // afterwards, so it must do so on an object that already has its kind.
    id->currentHp = k.maxHp;
    id->rewardGold = k.gold;
    id->rewardPearl = k.pearl;
    id->rewardXp = k.xp;
    id->rewardCrystal = k.crystal;
    id->rewardElitePoints = k.elitePoints;
    id->useDamageShareReward = k.useDamageShareReward;
    id->sailBrokenHpRatio = k.sailBrokenHpRatio;
    id->sailBrokenSpeedMultiplier = k.sailBrokenSpeedMultiplier;
    id->highHpColor = k.highHpColor;
    id->mediumHpColor = k.mediumHpColor;
    id->lowHpColor = k.lowHpColor;
    id->isHuntBossWithTieredSkins = k.isHuntBossWithTieredSkins;
    id->huntSkinTier1Id = k.huntSkinTier1Id;
    id->huntSkinTier2Id = k.huntSkinTier2Id;
    id->huntSkinTier3Id = k.huntSkinTier3Id;
    id->isEventCounterNpc = k.isEventCounterNpc;
  }
  if (auto* gun = ship.GetComponent<NpcCombatController>()) {
    gun->attackRange = k.attackRange;
    gun->detectionRange = k.detectionRange;
    gun->minDamage = k.minDamage;
    gun->maxDamage = k.maxDamage;
    gun->ammoId = k.ammoId;
    gun->attackCooldown = k.attackCooldown;
    gun->projectileDuration = k.projectileDuration;
    gun->appliesKrakenPoison = k.appliesKrakenPoison;
  }
  if (auto* patrol = ship.GetComponent<NpcPatrolController>()) {
    patrol->minDistance = k.patrolMinDistance;
    patrol->maxDistance = k.patrolMaxDistance;
  }
  // The fire-breathing mouths on both sides; the pictures and the sound for eyes and ears.
  if (auto* looks = NpcLooks::Of(ship.world())) looks->ApplyShipKind(ship, k);
  // Ships of kinds without escorts do not carry this component, so its presence marks those that
  // call minions.
  if (k.escorts) {
    auto* a = ship.AddComponent<AdmiralMinionSpawner>();
    a->minionPrefab = k.escorts->minionPrefab;
    a->hpStep = k.escorts->hpStep;
    a->minPerWave = k.escorts->minPerWave;
    a->maxPerWave = k.escorts->maxPerWave;
    a->spawnRadius = k.escorts->spawnRadius;
    a->maxAlivePerMap = k.escorts->maxAlivePerMap;
  }
}

void NpcShipKinds::Install(engine::World& world, NpcShipKinds table) {
  KindTable::InstallWithPrefabs(world, std::move(table), NpcShipPrefab::kName);
}

// The ship spawner calls this before it parses its own table, because its rows are checked against
// the kinds loaded here.
bool NpcShipKinds::Ensure(engine::World& world) {
  return EnsureShippedTable<NpcShipKinds>(world, "NpcShipKinds", "Bilgisayar gemisi tablosu bozuk; yüklenmedi.");
}

}  // namespace tdw
