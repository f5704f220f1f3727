// The harpoon, sea-monster and monster-spawner tables: the shipped ones load with the start's
// tables and name only ids those tables hold; faulty records refuse the whole table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LoadoutTables.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/MonsterSpawner.h"
#include "game/items/ItemRig.h"

namespace tdw {
namespace {

// The data path points at the source tree's data, so these tests read the shipped tables
// themselves, with no graphics.
engine::WorldOptions Headless() {
  engine::WorldOptions o;
  o.batchMode = o.noGraphics = true;
  o.dataPath = engine::SourceDataDir();
  return o;
}

TEST(MonsterTables, TheShippedTablesLoadAndNameKnownIds) {
  engine::World world(Headless());
  // The order matters: reward rows of the monster kinds name ids from other tables, so those
  // tables are loaded before the kinds.
  ASSERT_TRUE(EnsureLoadoutTables(world));
  ItemDatabase::Install(world, test::ShippedItemTable());
  ASSERT_TRUE(MonsterKinds::Ensure(world));
  // Instance() and Current() take no world argument; the scope decides whose tables they return.
  engine::World::Scope scope(world);
  const HarpoonDatabase* harpoons = HarpoonDatabase::Instance();
  ASSERT_NE(harpoons, nullptr);
  // Lower bounds, here and below, let the shipped tables grow without a change to this test.
  ASSERT_GE(harpoons->harpoons.size(), 3u);
  EXPECT_EQ(harpoons->Default()->harpoonId, "harpoon_basic");
  for (const char* id : {"harpoon_basic", "harpoon_iron", "harpoon_steel"}) EXPECT_NE(harpoons->Get(id), nullptr) << id;
  EXPECT_EQ(harpoons->Get("Harpoon_Basic"), nullptr) << "ids are exact";
  const MonsterKinds* kinds = MonsterKinds::Current();
  ASSERT_NE(kinds, nullptr);
  EXPECT_GE(kinds->kinds.size(), 3u);
  // One slot for each reward kind, indexed by its numeric value, so the size must keep pace with
  // the enumeration. Rows of all monsters are pooled; no single monster has to offer all four.
  std::vector<bool> seen(4, false);
  for (const auto& k : kinds->kinds)
    for (const auto& r : k.itemRewards) seen[static_cast<size_t>(r.kind)] = true;
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true})) << "rows of all four kinds";
  EXPECT_TRUE(world.HasPrefab("MonsterSeaSerpent"));
  // A bare spawner outside the world is enough, since Parse only fills its fields.
  MonsterSpawner spawner;
  TableErrors errors;
  ASSERT_TRUE(MonsterSpawner::Parse(engine::Resources::LoadText(world, MonsterSpawner::kFile), spawner, errors))
      << (errors.empty() ? "" : errors.front());
  // MonsterSpawnerTest builds its waits and counts on these two numbers, so changing them in the
  // table means changing both tests.
  EXPECT_FLOAT_EQ(spawner.respawnDelay, 60);
  EXPECT_EQ(spawner.maxSpawnsPerSweep, 8);
  EXPECT_GE(spawner.mapEntries.size(), 3u);
}

TEST(MonsterTables, FaultyRecordsRefuseTheTable) {
  engine::World world(Headless());
  ASSERT_TRUE(EnsureLoadoutTables(world));
  engine::World::Scope scope(world);
  // `fault` is a piece of the message expected first, which proves the row was refused for its own
  // reason and not for another.
  struct Case { const char* text; const char* fault; };
  // Each row breaks one rule: no harpoon at all, an id used twice, a space in an id, zero damage,
  // an icon that is refused.
  for (const Case& k : std::vector<Case>{
           {R"({"harpoons":[]})", "en az bir"},
           {R"({"harpoons":[{"harpoonId":"a","displayName":"A"},{"harpoonId":"a","displayName":"B"}]})", "ikinci kez"},
           {R"({"harpoons":[{"harpoonId":"a b","displayName":"A"}]})", "boşluk"},
           {R"({"harpoons":[{"harpoonId":"a","displayName":"A","damage":0}]})", "damage"},
           {R"({"harpoons":[{"harpoonId":"a","displayName":"A","icon":"Combat/none.png"}]})", "icon"}}) {
    // A new list for each row keeps an earlier row's message from satisfying this one.
    TableErrors errors;
    EXPECT_FALSE(HarpoonDatabase::Parse(std::string(k.text), errors)) << k.text;
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(k.fault), std::string::npos) << errors.front();
  }
  // Complete art for both the whole and the damaged look, so that the reward row is the only thing
  // wrong with the kind.
  const std::string sprites =
      R"("sprites":["Monsters/serpent_topright.png","Monsters/serpent_topleft.png","Monsters/serpent_bottomright.png","Monsters/serpent_bottomleft.png"],
         "damagedSprites":["Monsters/serpent_topright_damaged.png","Monsters/serpent_topleft_damaged.png","Monsters/serpent_bottomright_damaged.png","Monsters/serpent_bottomleft_damaged.png"])";
  // An unknown kind, an unknown id, a known id in the wrong case, and a range turned round (3 to
  // 2).
  for (const Case& k : std::vector<Case>{
           {R"("itemRewards":[{"kind":"Gem","itemId":"ball"}])", "kind"},
           {R"("itemRewards":[{"kind":"Ammo","itemId":"no_such_ammo"}])", "no_such_ammo"},
           {R"("itemRewards":[{"kind":"Harpoon","itemId":"HARPOON_BASIC"}])", "HARPOON_BASIC"},
           {R"("itemRewards":[{"kind":"Ammo","itemId":"ball","minAmount":3,"maxAmount":2}])", "maxAmount"}}) {
    TableErrors errors;
    // The case text is only a member of the kind's object; the closing "}]}" ends the object, the
    // list and the table.
    const std::string text = std::string(R"({"kinds":[{"id":"m","name":"M",)") + sprites + "," + k.text + "}]}";
    EXPECT_FALSE(MonsterKinds::Parse(text, errors)) << k.text;
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find(k.fault), std::string::npos) << errors.front();
  }
}

}  // namespace
}  // namespace tdw
