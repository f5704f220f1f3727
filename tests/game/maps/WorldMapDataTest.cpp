/*
 * Checks that the authored map and island files load into a full world, that damaged data is
 * refused with a message naming file and key, and that boot either builds the scene or stops. The
 * parse tests read the real files as JSON, change a copy in memory and pass its text to
 * WorldMapData::Parse, which yields no value and fills an error list. The boot test goes through
 * MapsModule::InstallShared instead, once with the normal data and once with a damaged copy in a
 * temporary folder. Messages are matched as Turkish text, so rewording one in the loader means
 * changing it here too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/maps/WorldBlocker.h"
#include "physics/LayerMask.h"
#include "physics/PolygonCollider2D.h"
#include "game/maps/MapDatabaseOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldMapData.h"
#include "support/TempDir.h"
#include "game/maps/MapsModule.h"

using namespace tdw;
using nlohmann::json;

namespace {

// The two authored files as raw JSON, the sound base that the tests damage.
struct Authored {
  json maps, islands;
  static Authored Read() {
    engine::World w;
    auto m = engine::Resources::LoadText(w, WorldMapData::kMapsFile);
    auto i = engine::Resources::LoadText(w, WorldMapData::kIslandsFile);
    // Read returns a value, so a fatal ASSERT cannot be used here. The check only records a
    // missing file, and the "{}" fallback below keeps json::parse from throwing on it.
    EXPECT_TRUE(m && i);
    return {json::parse(m.value_or("{}")), json::parse(i.value_or("{}"))};
  }
};

TEST(WorldMapData, AuthoredWorldIsComplete) {
  engine::World w;
  std::vector<std::string> errors;
  auto data = WorldMapData::Load(w, errors);
  ASSERT_TRUE(data) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(data->maps.size(), 40u);
  for (const auto& m : data->maps) {
    SCOPED_TRACE(m.displayName);
    EXPECT_GE(m.islands.size(), 2u);
    EXPECT_LE(m.islands.size(), 5u);
  }
  const auto* haven = data->Find(33, 1);
  ASSERT_NE(haven, nullptr);
  // Maps are 132 units apart: row 5 gives y = 5 * 132 = 660, and one column left of column 0 gives
  // x = -132.
  EXPECT_EQ(haven->origin, engine::Vec2(-132, 660));  // left of 11/1 (row 5, column 0)
}

// Each row makes one change to sound data and expects a message that points at it. The list index
// in a key counts from 0, so a copy appended to the 40 maps is reported as maps[40].
TEST(WorldMapData, BrokenEntriesAreReportedWithFileAndKey) {
  const Authored base = Authored::Read();
  struct Case {
    const char* what;
    std::function<void(json& maps, json& islands)> edit;
    const char* expected;
  };
  const Case cases[] = {
      {"a missing map",
       [](json& m, json&) {
         auto& arr = m["maps"];
         // Erasing shifts the later entries, so the loop has to stop there; ids are unique in
         // sound data, so one hit is enough.
         for (size_t i = 0; i < arr.size(); ++i)
           if (arr[i]["id"] == "7/2") { arr.erase(i); break; }
       },
       "world/maps.json: maps: 7/2 haritası eksik"},
      {"a duplicate map", [](json& m, json&) { m["maps"].push_back(m["maps"][0]); },
       "world/maps.json: maps[40] (1/1).id: aynı harita"},
      {"an id that is no map", [](json& m, json&) { m["maps"][3]["id"] = "7/0"; },
       "world/maps.json: maps[3] (7/0).id: dünyanın harita kimliklerinden biri değil"},
      {"a malformed id", [](json& m, json&) { m["maps"][3]["id"] = "7-1"; },
       "world/maps.json: maps[3] (7-1).id"},
      {"a haven with the wrong parent", [](json& m, json&) {
         for (auto& e : m["maps"]) if (e["id"] == "32/1") e["parent"] = "8/1";
       },
       "world/maps.json: maps[36] (32/1).parent: 8/2 olmalı, 8/1 yazılmış"},
      {"a special map without a place", [](json& m, json&) {
         for (auto& e : m["maps"]) if (e["id"] == "41/1") e.erase("origin");
       },
       "(41/1).origin: eksik"},
      {"a special map over the grid", [](json& m, json&) {
         // The point 100, 100 lies inside the square of 1/1, the map the message has to name.
         for (auto& e : m["maps"]) if (e["id"] == "0/0") e["origin"] = {100, 100};
       },
       "world/maps.json: maps (0/0).origin: 1/1 haritasının üstüne düşüyor"},
      {"a bad cell size", [](json& m, json&) { m["maps"][0]["cellWidth"] = -2; },
       "world/maps.json: maps[0] (1/1).cellWidth: sıfırdan büyük olmalı"},
      {"a bad row", [](json& m, json&) { m["maps"][0]["maxRow"] = "c1"; },
       "world/maps.json: maps[0] (1/1).maxRow"},
      {"a layout too small for the grid", [](json& m, json&) { m["layout"]["gridRows"] = 7; },
       "world/maps.json: layout.gridRows"},
      {"a concave part", [](json&, json& i) {
         // Five corners are within the allowed 3 to 8, so only the shape can fail. At (30,25) the
         // outline turns right, with a cross product of -10 * 15 - 5 * 10 = -200, while it turns
         // left at the other corners.
         i["islands"]["5/1"][0]["parts"][0] = json::parse("[[20,20],[40,20],[30,25],[40,40],[20,40]]");
       },
       "world/islands.json: islands[\"5/1\"][0].parts[0]: dışbükey değil"},
      {"too many corners", [](json&, json& i) {
         i["islands"]["5/1"][0]["parts"][0] =
             json::parse("[[30,20],[35,21],[39,24],[40,30],[39,36],[35,39],[30,40],[25,39],[21,36]]");
       },
       "world/islands.json: islands[\"5/1\"][0].parts[0]: 3 ile 8"},
      {"land on an edge", [](json&, json& i) {
         // Only the second corner, at x = 131, comes too near the edge at 132, so the key must end
         // in [1].
         i["islands"]["5/1"][0]["parts"][0] = json::parse("[[120,20],[131,20],[125,30]]");
       },
       "world/islands.json: islands[\"5/1\"][0].parts[0][1]: harita kenarına"},
      {"land in the strip shared with the next row", [](json&, json& i) {
         // The next row begins at y = 132, so the third corner, at 133, already reaches into it,
         // and the key ends in [2].
         i["islands"]["5/1"][0]["parts"][0] = json::parse("[[50,125],[60,125],[55,133]]");
       },
       "world/islands.json: islands[\"5/1\"][0].parts[0][2]"},
      {"a point that is no point", [](json&, json& i) { i["islands"]["5/1"][0]["parts"][0][1] = "x"; },
       "world/islands.json: islands[\"5/1\"][0].parts[0][1]: iki sonlu sayıdan"},
      {"islands of an unknown map", [](json&, json& i) { i["islands"]["16/1"] = json::array(); },
       "world/islands.json: islands[\"16/1\"]: tanımlı bir harita değil"},
      {"a map without its island list", [](json&, json& i) { i["islands"].erase("9/2"); },
       "world/islands.json: islands: 9/2 haritasının ada listesi eksik"},
      {"an island without a name", [](json&, json& i) { i["islands"]["9/2"][0].erase("name"); },
       "world/islands.json: islands[\"9/2\"][0].name: eksik"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh copies for each row, so one row's damage never reaches the next.
    json m = base.maps, i = base.islands;
    c.edit(m, i);
    std::vector<std::string> errors;
    EXPECT_FALSE(WorldMapData::Parse(m.dump(), i.dump(), errors));
    bool found = false;
    // One change may raise more than one error, so the expected text may be in any of them; their
    // order is not tested.
    for (const auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : errors.front());
  }
}

// Three ways a file can fail before its entries matter: no text at all, JSON cut off in the
// middle, and valid JSON whose root is a list. All three must end in the error list and not in an
// exception.
TEST(WorldMapData, UnreadableFilesAreRefused) {
  const Authored base = Authored::Read();
  std::vector<std::string> errors;
  EXPECT_FALSE(WorldMapData::Parse(std::nullopt, base.islands.dump(), errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "world/maps.json: dosya yok veya okunamadı");
  // The same list is passed to each call, so it is emptied first; otherwise errors[0] could still
  // be the message of the call before.
  errors.clear();
  EXPECT_FALSE(WorldMapData::Parse(base.maps.dump(), "{\"islands\": [", errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("world/islands.json: JSON okunamadı"), std::string::npos);
  errors.clear();
  EXPECT_FALSE(WorldMapData::Parse("[]", base.islands.dump(), errors));
  EXPECT_NE(errors.at(0).find("kök bir JSON nesnesi"), std::string::npos);
}

// Boot is all or nothing: sound data gives one layout with 40 maps and a filled database, and a
// single missing map leaves no layout behind.
TEST(WorldMapData, BootBuildsTheWorldOrRefusesIt) {
  {
    engine::World w;
    EXPECT_TRUE(MapsModule::InstallShared(w));
    engine::World::Scope s(w);
    auto* layout = MapGridLayout::Instance();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->maps.size(), 40u);
    auto* db = MapDatabaseOnline::Instance();
    ASSERT_NE(db, nullptr);
    const MapDefinition* def = db->GetMap(24, 300);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->displayName, "Bonus 24");
    EXPECT_FALSE(def->isPvp);
    EXPECT_TRUE(db->GetMap(9, 2)->isPvp);
    // 16/1 is not a map of this world, and the lookup answers with null instead of failing.
    EXPECT_EQ(db->GetMap(16, 1), nullptr);
    // Islands hang under their map, placed at its lower-left corner.
    auto* sea = layout->GetMap(3, 1);
    auto islands = sea->gameObject().GetComponentsInChildren<physics::PolygonCollider2D>(true);
    EXPECT_FALSE(islands.empty());
    // Map 3/1 is one row up, so its corner is at y = 132. The collider's object stands at that
    // corner, which lets the island's points stay in map coordinates.
    EXPECT_EQ(islands[0]->transform().position(), engine::Vec3(0, 132, 0));
    EXPECT_EQ(physics::LayerMask::LayerToName(islands[0]->gameObject().layer), "Island");
    // An equality and not a bit test: the land mask must hold this one layer and no other.
    EXPECT_EQ(1 << islands[0]->gameObject().layer, WorldBlocker::LandMask());
    EXPECT_TRUE(EnsureWorldMaps(w));  // a second call leaves the built world alone
    EXPECT_EQ(w.FindObjectsOfType<MapGridLayout>().size(), 1u);
  }
  {
    test::TempDir dir;
    const Authored base = Authored::Read();
    json m = base.maps;
    // The first entry is 1/1, the map named in the expected log line. The islands file is written
    // unchanged, so the maps file is the only damaged one.
    m["maps"].erase(0);
    test::WriteText(dir / "world/maps.json", m.dump());
    test::WriteText(dir / "world/islands.json", base.islands.dump());
    engine::WorldOptions o;
    o.dataPath = dir.path();
    engine::World w(o);
    // Must be on before the install, since the refusal is logged during it.
    w.EnableLogCapture(true);
    EXPECT_FALSE(MapsModule::InstallShared(w));
    EXPECT_TRUE(w.LogContains("[WorldMapData] world/maps.json: maps: 1/1 haritası eksik"));
    engine::World::Scope s(w);
    EXPECT_EQ(MapGridLayout::Instance(), nullptr);
  }
}

}  // namespace
