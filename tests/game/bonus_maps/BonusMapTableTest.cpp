// The bonus-map table as the boot loads it: the shipped file against the shipped item and ship
// tables, the faults a broken file is refused for (a table of cases), and the boot's answer
// to a missing or a broken file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/BonusMapsModule.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/InstalledTable.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemRig.h"
#include "game/items/MojoRewardDefinition.h"
#include "game/items/RewardTableOdds.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldBlocker.h"
#include "support/PlayerWorld.h"
#include "game/maps/MapRulesOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// The table is put into w first and read back through Load and the other accessors, which take no
// world and so need the open Scope. Load's pointer is checked before anything goes through it.
TEST(BonusMapTable, TheShippedFileLoadsAndNamesItemsShipsAndPicturesThatExist) {
  engine::World w({.dataPath = engine::SourceDataDir()});
  ASSERT_TRUE(EnsureBonusMapTable(w));
  engine::World::Scope s(w);
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  ASSERT_NE(db, nullptr);
  const ItemDatabase* items = ItemDatabase::Instance();
  const NpcShipKinds* ships = InstalledTable<NpcShipKinds>::Current();
  ASSERT_NE(items, nullptr);
  ASSERT_NE(ships, nullptr);
  ASSERT_EQ(db->Count(), 4);
  std::set<int> numbers;
  for (int i = 0; i < db->Count(); ++i) {
    const BonusMapDatabase::MapDef& m = *db->Get(i);
    SCOPED_TRACE(m.id);
    EXPECT_NE(items->GetItem(m.mapItemId), nullptr) << m.mapItemId;
    EXPECT_NE(items->GetItem(m.pieceItemId), nullptr) << m.pieceItemId;
    // Each lookup gives one index. If two maps shared an item or a number, at least one of them
    // would get the other's index here and fail.
    EXPECT_EQ(db->IndexOfMapItem(m.mapItemId), i);
    EXPECT_EQ(db->IndexOfPieceItem(m.pieceItemId), i);
    EXPECT_EQ(db->IndexOfMapNumber(m.mapNumber), i);
    numbers.insert(m.mapNumber);
    EXPECT_GE(m.piecesRequired, 1);
    EXPECT_FALSE(m.waves.empty()) << "a map without waves cannot be entered";
    // A wave with an empty ship list passes this loop. Such a wave relies on defaultNpcs, so those
    // ids are checked as well.
    for (const auto& wave : m.waves)
      for (const auto& npc : wave.npcs) EXPECT_NE(ships->Find(npc.prefab), nullptr) << npc.prefab;
    for (const auto& id : m.defaultNpcs) EXPECT_NE(ships->Find(id), nullptr) << id;
    for (const std::string* pic : {&m.mapIcon, &m.pieceIcon, &m.hullIcon})
      EXPECT_TRUE(engine::Resources::Exists(w, *pic)) << *pic;
    EXPECT_GT(PlayerBonusMapOnline::PrizeValue(&m, BonusMapDatabase::PrizeType::HullHp), 0);
    EXPECT_GT(PlayerBonusMapOnline::PrizeValue(&m, BonusMapDatabase::PrizeType::Damage), 0);
  }
  // The set swallows duplicates, so four different numbers from four maps prove that each number
  // is used once.
  EXPECT_EQ(numbers, (std::set<int>{21, 22, 23, 24}));
  EXPECT_TRUE(engine::Resources::Exists(w, db->damageIcon));
  // These two values are pinned to the shipped file: a deliberate change to the daily limit or to
  // the first map's piece count has to be made here too.
  EXPECT_EQ(db->dailyRunLimit, 3);
  EXPECT_EQ(db->Get(0)->piecesRequired, 15);
}

// A run's ships appear 7 to 13 units around an entry point, and the entry points fill the
// circle of half the map's extent around its middle: the islands of the bonus maps lie
// beyond both, so no wave ring touches land.
TEST(BonusMapTable, TheShippedBonusMapsLeaveOpenWaterAroundTheEntryCircle) {
  test::PlayerWorld w;
  engine::World::Scope s(w.world());
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  ASSERT_NE(db, nullptr);
  const MapGridLayout* grid = MapGridLayout::Instance();
  ASSERT_NE(grid, nullptr);
  for (int i = 0; i < db->Count(); ++i) {
    const int number = db->Get(i)->mapNumber;
    SCOPED_TRACE(number);
    ASSERT_NE(grid->GetMap(number, 1), nullptr);
    const MapBox box = grid->GetMapBounds(number, 1);
    // The farthest a ship can appear from the middle: the entry circle's radius plus the largest
    // spawn distance. Extents of 100 by 80 with a spawn radius of 13 give 80 * 0.5 + 13 = 53.
    const float reach = std::min(box.extents.x, box.extents.y) * 0.5f + db->spawnRadiusMax;
    int probed = 0, land = 0;
    for (float x = -reach; x <= reach; x += 0.5f)
      for (float y = -reach; y <= reach; y += 0.5f) {
        // The two loops walk a square in half-unit steps. This drops its corners, which lie
        // farther out than a ship can appear and may hold land.
        if (x * x + y * y > reach * reach) continue;
        ++probed;
        land += WorldBlocker::IsSpawnBlocked({box.center.x + x, box.center.y + y});
      }
    // Guards against a pass on nothing. Half-unit steps give about 12.6 * reach * reach points, so
    // 10000 needs a reach of about 28. Bounds of zero size would leave a reach of 13 and only some
    // 2100 points.
    EXPECT_GT(probed, 10000);
    EXPECT_EQ(land, 0) << "land within " << reach << " of the middle";
    // The islands are there, only farther out.
    int outer = 0;
    // Rays every two degrees, from just past the probed circle outward. The factor 1.4 is a little
    // under the square root of two, so on a square map the diagonal rays end close to the corners.
    for (float a = 0; a < 360; a += 2)
      for (float r = reach + 1; r < box.extents.x * 1.4f; r += 1) {
        // 0.0174533 is pi / 180, which turns the degrees of a into the radians that cos and sin
        // take.
        const engine::Vec2 p{box.center.x + r * std::cos(a * 0.0174533f), box.center.y + r * std::sin(a * 0.0174533f)};
        outer += WorldBlocker::IsBlocked(p);
      }
    // Without this, the zero land count above would also hold in a world where no land was loaded
    // at all.
    EXPECT_GT(outer, 0) << "the map has islands";
  }
}

// A whole run pays well below the pearls its map costs through the cauldron: pieces needed
// times the uses one piece takes on average times the price of a use.
TEST(BonusMapTable, AWholeRunPaysWellBelowThePearlsItsMapCostsInTheCauldron) {
  engine::World w({.dataPath = engine::SourceDataDir()});
  ASSERT_TRUE(EnsureBonusMapTable(w));
  const MojoCauldronTable* cauldron = MojoCauldronTable::Ensure(w);
  ASSERT_NE(cauldron, nullptr);
  ASSERT_NE(cauldron->rewardTable, nullptr);
  engine::World::Scope s(w);
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  ASSERT_NE(db, nullptr);
  for (int i = 0; i < db->Count(); ++i) {
    const BonusMapDatabase::MapDef& m = *db->Get(i);
    SCOPED_TRACE(m.id);
    const double piecesPerUse = ExpectedMojoCountPerUse(*cauldron->rewardTable, MojoRewardType::Item, m.pieceItemId);
    // Stops the test before the division below. With zero pieces per use the cost would become
    // infinite, and every payout would look small beside it.
    ASSERT_GT(piecesPerUse, 0) << "the cauldron brews the map's pieces";
    // With 15 pieces needed, 0.25 pieces per use and 100 pearls a use, one piece takes 4 uses and
    // the map costs 15 * 4 * 100 = 6000 pearls.
    const double mapCost = m.piecesRequired * (1.0 / piecesPerUse) * cauldron->pearlCostPerUse;
    int64_t runPearls = 0;
    // Only pearls are summed, since the cost is in pearls too. Gold and extra rewards stay out of
    // the comparison.
    for (const auto& wave : m.waves) runPearls += wave.reward.pearls;
    EXPECT_GT(runPearls, 0);
    EXPECT_TRUE(PaysBackWellBelowPrice(static_cast<double>(runPearls), mapCost)) << runPearls << " of " << mapCost;
    // The rewards grow wave by wave.
    for (size_t k = 1; k < m.waves.size(); ++k) EXPECT_GT(m.waves[k].reward.pearls, m.waves[k - 1].reward.pearls);
  }
}

TEST(BonusMapTable, LookupsOutsideTheTableAndTheNames) {
  BonusMapDatabase db = test::ShippedBonusMapTable();
  // Puts an empty piece id into the table, so that a lookup comparing plain strings would match
  // it. The search for "" further down must still answer -1.
  db.maps[1].pieceItemId.clear();
  engine::World w({.dataPath = engine::SourceDataDir()});
  engine::World::Scope s(w);
  EXPECT_EQ(PlayerBonusMapOnline::MapName(0), "?") << "no table installed";
  EXPECT_EQ(PlayerBonusMapOnline::MapNameServer(0), "?");
  // MapTitle takes a map number, while MapName and MapNameServer take an index into the table.
  // Their fallbacks differ too: a generic title here, "?" there.
  EXPECT_EQ(PlayerBonusMapOnline::MapTitle(21), "Bonus Harita");
  BonusMapDatabase::Install(w, db);
  const BonusMapDatabase* t = BonusMapDatabase::Load();
  ASSERT_NE(t, nullptr);
  // Four maps make 0 to 3 the valid indices. Since a failed lookup returns -1, its result can go
  // straight into Get and comes out as null.
  EXPECT_EQ(t->Get(4), nullptr);
  EXPECT_EQ(t->Get(-1), nullptr);
  EXPECT_EQ(t->IndexOfPieceItem(""), -1) << "even with a map whose piece is empty";
  EXPECT_EQ(t->IndexOfMapItem(""), -1);
  EXPECT_EQ(t->IndexOfMapNumber(25), -1);
  struct Name {
    int index;
    const char* name;
    const char* server;
  };
  for (const Name& n : std::vector<Name>{{0, "Yeşil Harita", "Yeşil Harita"}, {4, "?", "?"}, {-1, "?", "?"}}) {
    EXPECT_EQ(PlayerBonusMapOnline::MapName(n.index), n.name) << n.index;
    EXPECT_EQ(PlayerBonusMapOnline::MapNameServer(n.index), n.server) << n.index;
  }
  db.maps[0].id = "nokey";
  db.maps[0].displayName = "Sınanan";
  // Installing again replaces the table in the same world. The pointer t belongs to the first
  // install and is not used from here on.
  BonusMapDatabase::Install(w, db);
  EXPECT_EQ(PlayerBonusMapOnline::MapName(0), "Sınanan") << "without a translation, the display name";
  EXPECT_EQ(PlayerBonusMapOnline::MapTitle(21), "Sınanan");
  EXPECT_EQ(PlayerBonusMapOnline::MapTitle(7), "Bonus Harita") << "a number no map uses";
}

// One map that loads; each case breaks one thing of it.
// The map rules come before the bonus maps: the module's install names the bonus maps for
// the map title, the clash-sword notices and the audit.
TEST(BonusMapTable, TheInstallNamesEachBonusMapForTheMapRules) {
  engine::World w({.dataPath = engine::SourceDataDir()});
  engine::World::Scope s(w);
  // Shows the generic title as the starting point, so the names found below must come from the
  // install.
  EXPECT_EQ(MapRulesOnline::DisplayCode(21, 1), "Bonus Harita");  // before the install
  // Nothing else in this test loads the table, so InstallShared has to do that as well as hand
  // over the names.
  ASSERT_TRUE(BonusMapsModule::InstallShared(w));
  const BonusMapDatabase* db = BonusMapDatabase::Load();
  ASSERT_NE(db, nullptr);
  for (int i = 0; i < db->Count(); ++i) {
    const BonusMapDatabase::MapDef& m = *db->Get(i);
    EXPECT_EQ(MapRulesOnline::DisplayCode(m.mapNumber, 1), PlayerBonusMapOnline::MapName(i)) << m.id;
    // The comparison above would also hold if both sides fell back to the same generic title. This
    // rules that out.
    EXPECT_NE(MapRulesOnline::DisplayCode(m.mapNumber, 1), "Bonus Harita") << m.id;
  }
}

// The cases edit this text by exact substring, so its spacing and quotes matter. Its wave names no
// ships and lives on defaultNpcs, which is why emptying that list makes a fault.
constexpr const char* kGoodMap = R"({"id": "green", "displayName": "Yeşil", "mapNumber": 21,
  "pieceItemId": "piece", "mapItemId": "map", "piecesRequired": 15, "mapIcon": "pic.png",
  "defaultNpcs": ["Skiff"], "waves": [{"reward": {"gold": 10, "extras": [{"id": "shot", "amount": 2}]}}],
  "prizes": [{"type": "Damage", "value": 5}]})";

// root is pasted in front of "maps", so a non-empty one must bring its own trailing comma.
std::string WithMaps(const std::string& maps, const std::string& root = "") {
  return "{" + root + R"("maps": [)" + maps + "]}";
}
// Changes the first match only, in its own copy of the text. A missing match is reported as a
// failure, because the case would otherwise go on with an unbroken file.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(BonusMapTable, ABrokenFileIsRefusedWithTheFaultAndItsKey) {
  BonusMapDatabase::Checks checks;
  const std::set<std::string> items{"map", "piece", "map2", "piece2"};
  // Captures items by reference, so the set must outlive checks. The id is copied into a
  // std::string because this set cannot be searched by string_view.
  checks.itemExists = [&](std::string_view id) { return items.count(std::string(id)) > 0; };
  checks.shipExists = [](std::string_view id) { return id == "Skiff"; };
  checks.rewardExists = [](std::string_view id) { return id == "shot"; };
  checks.pictureExists = [](std::string_view path) { return path == "pic.png"; };
  const std::string good = kGoodMap;
  {
    TableErrors errors;
    // The unbroken text has to load first. Otherwise one unrelated fault could refuse every case
    // below.
    auto db = BonusMapDatabase::Parse(WithMaps(good), errors, checks);
    ASSERT_TRUE(db) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(db->Get(0)->waves.at(0).reward.extras.at(0).amount, 2);
    EXPECT_EQ(db->Get(0)->prizes.at(0).type, BonusMapDatabase::PrizeType::Damage);
  }
  // Gets its own id, map item and number but keeps "piece", so next to the first map only the
  // piece clashes. The duplicate-number case turns 22 back into 21 and so holds both clashes.
  const std::string second = Replace(Replace(Replace(good, R"("green")", R"("blue")"), R"("map")", R"("map2")"),
                                     R"("mapNumber": 21)", R"("mapNumber": 22)");
  struct Case {
    const char* what;
    std::string text;
    const char* fault;  // a part of the one reported line
  };
  // The expected parts are key paths, counted from zero, or pieces of the parser's Turkish
  // messages. Rewording a message there means changing it here.
  const std::vector<Case> cases = {
      {"not JSON", "{maps: [", "JSON"},
      {"no maps", "{}", "maps: eksik"},
      {"a map item missing from the item table", WithMaps(Replace(good, R"("map")", R"("nomap")")),
       "mapItemId: eşya tablosunda yok: nomap"},
      {"a piece item missing from the item table", WithMaps(Replace(good, R"("piece")", R"("x")")),
       "(green).pieceItemId"},
      {"a map number outside the bonus maps", WithMaps(Replace(good, "21", "25")), "mapNumber: 21 ile 24"},
      {"an unknown prize type", WithMaps(Replace(good, R"("Damage")", R"("Gold")")), "prizes[0].type"},
      {"an unknown ship", WithMaps(Replace(good, R"(["Skiff"])", R"(["Galleon"])")), "defaultNpcs[0]"},
      {"a wave without ships and no defaults", WithMaps(Replace(good, R"(["Skiff"])", "[]")), "waves[0].npcs"},
      {"an unknown extra reward", WithMaps(Replace(good, R"("shot")", R"("rum")")), "extras[0].id"},
      {"a misspelt member", WithMaps(Replace(good, "piecesRequired", "piecesNeeded")), "piecesNeeded: bilinmeyen"},
      {"a missing picture", WithMaps(Replace(good, "pic.png", "nope.png")), "resim dosyası yok: nope.png"},
      {"a negative requirement", WithMaps(Replace(good, "15", "-2")), "piecesRequired"},
      {"a piece shared by two maps", WithMaps(good + "," + second), "eşya başka bir haritada da"},
      {"a map number used twice", WithMaps(good + "," + Replace(second, "22", "21")), "başka bir haritada da var"},
      {"five maps", WithMaps(good + "," + good + "," + good + "," + good + "," + good), "en fazla 4"},
      {"a broken tuning value", WithMaps(good, R"("dailyRunLimit": -1, )"), "kök.dailyRunLimit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableErrors errors;
    EXPECT_FALSE(BonusMapDatabase::Parse(c.text, errors, checks));
    bool found = false;
    for (const auto& e : errors) {
      // rfind from position 0 can only match at the start, so every reported line must begin with
      // the file's name.
      EXPECT_EQ(e.rfind(BonusMapDatabase::kFile, 0), 0u) << e;
      // One broken value may bring several lines, and it is enough that one of them holds the
      // expected part.
      found = found || e.find(c.fault) != std::string::npos;
    }
    EXPECT_TRUE(found) << (errors.empty() ? "no fault reported" : errors.front());
  }
}

TEST(BonusMapTable, AMissingFileLeavesBonusMapsOffAndABrokenOneIsRefused) {
  test::TempDir dir;
  {
    engine::World w({.dataPath = dir.path()});
    // True does not mean that a table exists: with no file the call succeeds and Load still
    // returns null, so callers have to check the pointer.
    EXPECT_TRUE(EnsureBonusMapTable(w)) << "no file is no fault";
    engine::World::Scope s(w);
    EXPECT_EQ(BonusMapDatabase::Load(), nullptr);
  }
  // Valid JSON whose map lacks nearly all its members, so the refusal comes from the table's rules
  // and not from the JSON syntax.
  test::WriteText(dir / BonusMapDatabase::kFile, R"({"maps": [{"id": "green"}]})");
  engine::World w({.dataPath = dir.path()});
  EXPECT_FALSE(EnsureBonusMapTable(w));
  engine::World::Scope s(w);
  EXPECT_EQ(BonusMapDatabase::Load(), nullptr) << "a broken table is not installed";
}

}  // namespace
}  // namespace tdw
