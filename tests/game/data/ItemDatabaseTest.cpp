// The item table: the shipped one loads and holds the ids the game names; the merge of the
// scene list with the definitions of "Items/Extra"; blank, repeated and case-different ids;
// the disabled id; the main icon and the buff-bag items; faults named by file and key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Settings for a world without graphics that reads its tables from the given directory, shipped or
// temporary.
engine::WorldOptions Options(const std::filesystem::path& dataPath) {
  engine::WorldOptions o;
  o.batchMode = true;
  o.noGraphics = true;
  o.dataPath = dataPath;
  return o;
}

// Sets the id and the name only; the other members keep their defaults.
UsableItemDefinition Def(std::string id, std::string name = "") {
  UsableItemDefinition d;
  d.itemId = std::move(id);
  d.displayName = std::move(name);
  return d;
}

// Creates the missing folders first, since an ofstream does not. The stream is a temporary, so the
// file is closed at the end of the statement, before a loader reads it.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

TEST(ItemDatabase, TheShippedTableLoadsWithEveryKindAndTheNamedIds) {
  engine::World world(Options(engine::SourceDataDir()));
  world.EnableLogCapture(true);
  ASSERT_TRUE(EnsureItemTable(world));
  engine::World::Scope scope(world);
  const ItemDatabase* db = ItemDatabase::Instance();
  ASSERT_NE(db, nullptr);
  // Catches an id that was renamed or dropped in the data while the code still asks for it.
  for (const char* id : {"powder", "shield", "shrapnel_rain", "eagle_eye", "speed_stone", "strong_speed_stone",
                         "hell_fire", "riders_fire", "chest_key", "tortuga_light", "scouts_knowledge", "triton_blessing",
                         "bonus_piece_red", "bonus_map_red", "bonus_piece_green", "bonus_map_green", "bonus_piece_blue",
                         "bonus_map_blue", "bonus_piece_gold", "bonus_map_gold"})
    EXPECT_NE(db->GetItem(id), nullptr) << id;
  std::set<std::string> ids;
  int heal = 0, scout = 0, blood = 0, snow = 0, winter = 0, candle = 0, book = 0, smoke = 0, slow = 0, damage = 0,
      puzzle = 0, plain = 0, hunt = 0;
  for (const auto& d : db->items) {
    // insert reports false for an id already in the set. The list is walked because lookups would
    // hide a repeat: the later entry simply takes the place of the earlier.
    EXPECT_TRUE(ids.insert(d.itemId).second) << "repeated " << d.itemId;
    EXPECT_FALSE(d.displayName.empty()) << d.itemId;
    EXPECT_FALSE(d.nameKey.empty()) << d.itemId;
    EXPECT_TRUE(std::filesystem::exists(engine::SourceDataDir() / d.GetMainIcon())) << d.itemId;
    // A bool adds 0 or 1, so each counter ends as the number of items of its kind.
    heal += d.isHealItem;
    scout += d.isRangeScoutItem;
    blood += d.isBloodlustItem;
    snow += d.isSnowmanItem;
    winter += d.isWinterLightItem;
    candle += d.isCandleItem;
    book += d.isTeleportBook;
    // Counts only talismans with both target fields at 0; one bound to a certain map is left out.
    hunt += d.isTeleportTalisman && d.talismanTargetMapNumber == 0 && d.talismanTargetMapLayer == 0;
    smoke += d.isProjectileItem && d.isSmokeBomb;
    // slow and damage cannot count the same item, as one needs a damage of 0 and the other more. A
    // smoke bomb that also does damage would count under both smoke and damage.
    slow += d.isProjectileItem && !d.isSmokeBomb && d.slowMultiplier < 1 && d.damage == 0;
    damage += d.isProjectileItem && d.damage > 0;
    puzzle += d.isEventPuzzlePiece;
    // Plain is what fits none of the kinds. The disabled tortuga_light is left out by its id, so
    // that it does not help to reach the minimum below.
    plain += !(d.isHealItem || d.isTeleportTalisman || d.isRangeScoutItem || d.isTeleportBook || d.isBloodlustItem ||
               d.isSnowmanItem || d.isWinterLightItem || d.isCandleItem || d.isEventPuzzlePiece ||
               d.isToggleBuffItem || d.isProjectileItem || d.itemId == "tortuga_light");
  }
  // A minimum and not an exact number, so items can be added to the table without a change here.
  for (int n : {heal, scout, blood, snow, winter, candle, book, hunt, smoke, slow, damage, puzzle}) EXPECT_GE(n, 1);
  EXPECT_GE(plain, 3);  // the two speed stones and a plain speed item
  for (const char* id : {"powder", "shield", "shrapnel_rain", "eagle_eye"}) EXPECT_TRUE(db->GetItem(id)->isToggleBuffItem);
  EXPECT_TRUE(db->GetItem("powder")->isPowderBuff);
  EXPECT_TRUE(db->GetItem("shield")->isShieldBuff);
}

TEST(ItemDatabase, LookupsAndTheDisabledId) {
  ItemDatabase db = ItemDatabase::Build({Def("Pearl"), Def("tortuga_light")}, {});
  // A blank id finds nothing, even though blank entries may stand in the list.
  EXPECT_EQ(db.GetItem(""), nullptr);
  EXPECT_EQ(db.GetItem("   "), nullptr);
  EXPECT_EQ(db.GetItem("pearl"), nullptr);  // case-sensitive
  EXPECT_EQ(db.GetItem("PEARL"), nullptr);
  ASSERT_NE(db.GetItem("Pearl"), nullptr);
  EXPECT_FALSE(ItemDatabase::IsDisabled(""));
  EXPECT_FALSE(ItemDatabase::IsDisabled("Pearl"));
  // The disabled id is compared exactly, like the lookups, so another letter case is not disabled.
  EXPECT_FALSE(ItemDatabase::IsDisabled("Tortuga_light"));
  EXPECT_TRUE(ItemDatabase::IsDisabled("tortuga_light"));
  EXPECT_NE(db.GetItem("tortuga_light"), nullptr);  // held by the table, still disabled
}

TEST(ItemDatabase, BlankAndRepeatedIdsAndTheExtraMerge) {
  struct Case {
    const char* what;
    std::vector<UsableItemDefinition> scene, extras;
    std::vector<std::string> itemsOrder;  // ids of `items` in order
    // Ids that can be looked up; fewer than the entries of the list where ids are blank or
    // repeated.
    size_t mapped;
    std::string nameOfA;  // the definition "a" resolves to
  };
  // The two sources treat blanks and repeats differently. In the scene list both stay in `items`,
  // and a lookup finds the last entry of a repeated id. An extra is dropped from the list as well
  // if its id is blank, comes from the scene or was already added, so d, blank, c, d adds just d
  // and c.
  const std::vector<Case> cases = {
      {"blank ids stay in the list, out of the map", {Def("a", "1"), Def(""), Def("  ")}, {}, {"a", "", "  "}, 1, "1"},
      {"a later scene entry replaces the earlier", {Def("a", "1"), Def("a", "2")}, {}, {"a", "a"}, 1, "2"},
      {"no extras keeps the scene list", {Def("b"), Def("a", "1")}, {}, {"b", "a"}, 2, "1"},
      {"an extra of a scene id is ignored", {Def("a", "1")}, {Def("a", "x"), Def("c")}, {"a", "c"}, 2, "1"},
      {"extras appended in load order", {Def("a", "1")}, {Def("d"), Def(""), Def("c"), Def("d", "again")},
       {"a", "d", "c"}, 3, "1"},
      {"an extra fills a missing id", {}, {Def("a", "x")}, {"a"}, 1, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ItemDatabase db = ItemDatabase::Build(c.scene, c.extras);
    std::vector<std::string> order;
    for (const auto& d : db.items) order.push_back(d.itemId);
    EXPECT_EQ(order, c.itemsOrder);
    EXPECT_EQ(db.MapSize(), c.mapped);
    // Each case has to contain "a", and the ASSERT stops before the name is read through a null
    // pointer.
    ASSERT_NE(db.GetItem("a"), nullptr);
    EXPECT_EQ(db.GetItem("a")->displayName, c.nameOfA);
  }
}

TEST(ItemDatabase, MainIconAndBuffBagItems) {
  UsableItemDefinition d;
  EXPECT_EQ(d.GetMainIcon(), "");
  d.iconFrames = {"f1.png", "f2.png", "f3.png"};
  EXPECT_EQ(d.GetMainIcon(), "f1.png");
  // Set while the frames are still there, to show that the icon goes before them; the first frame
  // only stands in for a missing icon.
  d.icon = "icon.png";
  EXPECT_EQ(d.GetMainIcon(), "icon.png");
  EXPECT_FALSE(d.IsBuffPanelItem());
  d.showInBuffPanel = true;
  EXPECT_TRUE(d.IsBuffPanelItem());
  // Switched off again, so that the toggle flag is tested alone: either of the two is enough.
  d.showInBuffPanel = false;
  d.isToggleBuffItem = true;
  EXPECT_TRUE(d.IsBuffPanelItem());
  // A fresh definition has the documented defaults.
  UsableItemDefinition fresh;
  EXPECT_FLOAT_EQ(fresh.speedMultiplier, 1.25f);
  EXPECT_FLOAT_EQ(fresh.cooldownSeconds, 20);
  EXPECT_EQ(fresh.healAmount, 25000);
  EXPECT_FLOAT_EQ(fresh.smokeTrailColor.a, 0.6f);
}

TEST(ItemDatabase, LoadsTheExtraFolderAndNamesFaultsByFileAndKey) {
  test::TempDir dir;
  const auto res = dir.path();
  // The null in the list is skipped without a fault, so a and b follow each other in the result.
  Write(res / "tables/items.json",
        R"({"items":[{"itemId":"a","displayName":"A","durationSeconds":30},null,{"itemId":"b","isHealItem":true}]})");
  // Written before the file whose name sorts first, yet its c comes after d in the result: the
  // order follows the file names. Its second "a" is ignored, as the main table already has one.
  Write(res / "Items/Extra/2_more.json", R"({"items":[{"itemId":"c"},{"itemId":"a","displayName":"not me"}]})");
  // An extra file may also hold a single definition directly, without an "items" list.
  Write(res / "Items/Extra/1_single.json", R"({"itemId":"d","snowmanOffset":[1,2],"tipGlowColor":[0,0,0,1]})");
  {
    engine::World world(Options(res));
    world.EnableLogCapture(true);
    ASSERT_TRUE(EnsureItemTable(world));
    engine::World::Scope scope(world);
    const ItemDatabase* db = ItemDatabase::Instance();
    ASSERT_NE(db, nullptr);
    std::vector<std::string> order;
    for (const auto& d : db->items) order.push_back(d.itemId);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "d", "c"}));
    EXPECT_EQ(db->GetItem("a")->displayName, "A");
    EXPECT_FLOAT_EQ(db->GetItem("a")->durationSeconds, 30);
    EXPECT_TRUE(db->GetItem("b")->isHealItem);
    EXPECT_EQ(db->GetItem("d")->snowmanOffset, (engine::Vec2{1, 2}));
    EXPECT_EQ(db->GetItem("d")->tipGlowColor, (ItemColor{0, 0, 0, 1}));
  }
  struct Broken {
    const char* what;
    // The expected text need only be contained in the log, so some rows give just the name of the
    // key.
    std::string file, text, expect;
  };
  // Each row has one fault. A message names the file, the place in the list, the id in brackets
  // and the key, as in "items[0] (a).icon"; a file with a single definition has "item (z)" in
  // place of the index.
  const std::vector<Broken> broken = {
      {"not JSON", "tables/items.json", "{items:", "tables/items.json: JSON okunamadı"},
      {"no list", "tables/items.json", R"({"things":[]})", "tables/items.json: items: eksik"},
      {"wrong type", "tables/items.json", R"({"items":[{"itemId":"a","healAmount":"many"}]})",
       "tables/items.json: items[0] (a)"},
      {"flag not a bool", "tables/items.json", R"({"items":[{"itemId":"a","isHealItem":1}]})", "isHealItem"},
      {"unknown member", "tables/items.json", R"({"items":[{"itemId":"a","healAmmount":5}]})",
       "items[0] (a).healAmmount: bilinmeyen alan"},
      {"missing icon", "tables/items.json", R"({"items":[{"itemId":"a","icon":"Items/none.png"}]})",
       "items[0] (a).icon: resim dosyası yok"},
      {"bad vector", "tables/items.json", R"({"items":[{"itemId":"a","snowmanOffset":[1]}]})", "snowmanOffset"},
      {"broken extra", "Items/Extra/x.json", R"({"itemId":"z","damage":-5})", "Items/Extra/x.json: item (z).damage"},
  };
  for (const auto& b : broken) {
    SCOPED_TRACE(b.what);
    test::TempDir bad;
    // A valid main table goes in first, so the row with the broken extra fails because of the
    // extra alone. The rows that name tables/items.json overwrite it, as opening an ofstream
    // empties the file.
    Write(bad.path() / "tables/items.json", R"({"items":[{"itemId":"ok"}]})");
    Write(bad.path() / b.file, b.text);
    engine::World world(Options(bad.path()));
    world.EnableLogCapture(true);
    EXPECT_FALSE(EnsureItemTable(world));
    EXPECT_TRUE(world.LogContains(b.expect));
    engine::World::Scope scope(world);
    // One fault refuses the whole table: with a broken extra, even the valid entry "ok" of the
    // main table cannot be looked up.
    EXPECT_EQ(ItemDatabase::Instance(), nullptr);
  }
}

}  // namespace
}  // namespace tdw
