// Safe-haven spots: lookup by map in the order they were enabled, and their placement in
// the authored havens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapsFixture.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SafeHavenSpot.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"

using namespace tdw;
using nlohmann::json;

namespace {

// Follows one class's list through disabling, switching off and destroying. The order of the steps
// matters, because each expectation depends on which spot was enabled last: the Bokor list starts
// as first, second, loose and becomes second, loose, first once first has been disabled and
// enabled again.
TEST(SafeHavenSpot, ForMapAnswersTheSpotEnabledFirstAndOnlyWhileEnabled) {
  engine::World w;
  engine::World::Scope scope(w);
  auto* haven = w.CreateObject("Haven 31");
  haven->AddComponent<OnlineSeaMap>()->mapNumber = 31;
  auto* other = w.CreateObject("Haven 32");
  other->AddComponent<OnlineSeaMap>()->mapNumber = 32;
  // The sea map may sit further up, and inactive objects between count too.
  auto* group = w.CreateObject("Dock", haven);
  // MapNumber has to climb past the Dock object to reach the sea map on the haven, so this spot
  // still answers 31. It is created before second, which puts it at the head of the order.
  auto* first = w.CreateObject("First", group)->AddComponent<SafeHavenBokorSpot>();
  auto* second = w.CreateObject("Second", haven)->AddComponent<SafeHavenBokorSpot>();
  auto* design = w.CreateObject("Design", other)->AddComponent<SafeHavenDesignSpot>();
  auto* loose = w.CreateObject("Loose")->AddComponent<SafeHavenBokorSpot>();

  EXPECT_EQ(first->MapNumber(), 31);
  EXPECT_EQ(loose->MapNumber(), 0) << "a spot outside any sea map";
  EXPECT_EQ(SafeHavenBokorSpot::ForMap(31), first);
  EXPECT_EQ(SafeHavenBokorSpot::ForMap(32), nullptr) << "classes keep their own lists";
  EXPECT_EQ(SafeHavenDesignSpot::ForMap(32), design);
  EXPECT_EQ(SafeHavenInvadersSpot::ForMap(31), nullptr);
  // The loose spot is enabled and listed like the others, but its number is 0, so it must not be
  // handed out for a haven, not even for 33 and 34, which have no spots in this world.
  for (int n : {31, 32, 33, 34}) EXPECT_NE(SafeHavenBokorSpot::ForMap(n), loose);

  // Disabled: not findable; enabled again it goes to the back of the order.
  first->SetEnabled(false);
  EXPECT_EQ(SafeHavenBokorSpot::ForMap(31), second);
  first->SetEnabled(true);
  EXPECT_EQ(SafeHavenBokorSpot::ForMap(31), second);
  ASSERT_NE(SafeHavenBokorSpot::All(), nullptr);
  // Three and not two, because the list belongs to the class and not to a map: loose is counted
  // along with the two spots of map 31, while the design spot is not.
  EXPECT_EQ(SafeHavenBokorSpot::All()->size(), 3u);
  // Its object switched off or destroyed: gone as well.
  second->gameObject().SetActive(false);
  EXPECT_EQ(SafeHavenBokorSpot::ForMap(31), first);
  // Switching the object on again puts second behind first, so the answer below can be second only
  // if the destroyed spot has left the list.
  second->gameObject().SetActive(true);
  w.Destroy(first->Owner());
  w.Step(0.02);
  EXPECT_EQ(SafeHavenBokorSpot::ForMap(31), second);

  // Another world has its own lists.
  engine::World w2;
  // ForMap takes no world and answers for the one whose scope is innermost. The first world is
  // still alive and still holds second for map 31, so null here shows that the lists are separate.
  engine::World::Scope scope2(w2);
  EXPECT_EQ(SafeHavenBokorSpot::ForMap(31), nullptr);
}

TEST(SafeHavenSpot, EveryHavenHasItsThreeSpotsInOpenWaterAwayFromItsEdges) {
  auto w = test::MakeMapsWorld();
  engine::World::Scope scope(*w);
  auto* layout = MapGridLayout::Instance();
  ASSERT_NE(layout, nullptr);
  for (int n : {31, 32, 33, 34}) {
    SCOPED_TRACE(n);
    const MapBox box = layout->GetMapBounds(n, 1);
    std::vector<engine::Component*> spots = {SafeHavenBokorSpot::ForMap(n), SafeHavenDesignSpot::ForMap(n),
                                             SafeHavenInvadersSpot::ForMap(n)};
    for (engine::Component* spot : spots) {
      // A missing spot ends the whole test here, because the lines below dereference it.
      ASSERT_NE(spot, nullptr);
      const engine::Vec2 p = spot->transform().position().xy();
      // The smallest of the distances to the four sides. In a box from (0, 0) to (10, 10) a spot
      // at (3, 9) gives 1, and a spot outside the box gives a negative number, so the one
      // comparison also catches that.
      const float edge = std::min({p.x - box.min().x, box.max().x - p.x, p.y - box.min().y, box.max().y - p.y});
      EXPECT_GE(edge, WorldMapData::kSpotEdgeMargin) << spot->gameObject().name();
      // Asking for 0.1 less than the constant keeps a spot right at the required clearance from
      // failing through rounding.
      EXPECT_FALSE(WorldBlocker::IsBlocked(p, WorldMapData::kSpotLandClearance - 0.1f)) << spot->gameObject().name();
    }
  }
  EXPECT_EQ(SafeHavenBokorSpot::ForMap(3), nullptr) << "the parent map has no spot";
}

TEST(SafeHavenSpot, BrokenSpotsAreReportedWithFileAndKey) {
  engine::World w;
  const json maps = json::parse(engine::Resources::LoadText(w, WorldMapData::kMapsFile).value_or("{}"));
  const std::string islands = engine::Resources::LoadText(w, WorldMapData::kIslandsFile).value_or("{}");
  // Returns a reference into the document, so that an edit changes the copy being tested. An id
  // that matches no entry gives back the document root and the edit lands there, so the ids used
  // below must exist in the maps file.
  auto entry = [](json& m, const char* id) -> json& {
    for (auto& e : m["maps"])
      if (e["id"] == id) return e;
    return m;
  };
  struct Case {
    const char* what;
    std::function<void(json&)> edit;
    // Looked for as a part of the message, so it needs only the map id, the key and enough of the
    // text to tell the reason.
    const char* expected;
  };
  // Each case breaks one thing. The empty object on the open-sea map shows that the key alone is
  // refused there, even with no spot in it.
  const Case cases[] = {
      {"a haven without spots", [&](json& m) { entry(m, "32/1").erase("spots"); }, "(32/1).spots: eksik"},
      {"a haven missing one", [&](json& m) { entry(m, "32/1")["spots"].erase("SafeHavenDesignSpot"); },
       "(32/1).spots: SafeHavenDesignSpot eksik"},
      {"an unknown kind", [&](json& m) { entry(m, "31/1")["spots"]["SafeHavenShopSpot"] = {60, 60}; },
       "(31/1).spots.SafeHavenShopSpot: bilinen"},
      {"spots on an open-sea map", [&](json& m) { entry(m, "3/1")["spots"] = json::object(); },
       "(3/1).spots: yalnız güvenli limanlarda"},
      {"a spot by the edge ships arrive at", [&](json& m) { entry(m, "31/1")["spots"]["SafeHavenBokorSpot"] = {125, 60}; },
       "maps (31/1).spots.SafeHavenBokorSpot: harita kenarına"},
      {"a spot on an island", [&](json& m) { entry(m, "31/1")["spots"]["SafeHavenBokorSpot"] = {46, 44}; },
       "maps (31/1).spots.SafeHavenBokorSpot: Balina Adası"},
      {"a spot that is no point", [&](json& m) { entry(m, "34/1")["spots"]["SafeHavenInvadersSpot"] = "here"; },
       "(34/1).spots.SafeHavenInvadersSpot: iki sonlu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one case's damage cannot cause the next one's error.
    json m = maps;
    c.edit(m);
    std::vector<std::string> errors;
    EXPECT_FALSE(WorldMapData::Parse(m.dump(), islands, errors));
    bool found = false;
    // One edit may give several messages, so the expected one may stand anywhere in the list.
    for (const auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : errors.front());
  }
}

}  // namespace
