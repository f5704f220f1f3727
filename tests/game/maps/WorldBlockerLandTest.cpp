#include <gtest/gtest.h>

#include <cmath>

#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "game/maps/MapsFixture.h"

using namespace tdw;
using engine::Vec2;

namespace {

struct Land : testing::Test {
  void SetUp() override {
    world = test::MakeMapsWorld();
    scope = std::make_unique<engine::World::Scope>(*world);
    std::vector<std::string> errors;
    data = WorldMapData::Load(*world, errors);
    ASSERT_TRUE(data);
    world->Step(0.016);
  }
  Vec2 Corner(int n, int l) {
    auto* sea = MapGridLayout::Instance()->GetMap(n, l);
    return sea->MapBounds().min().xy();
  }
  // The first point of the ring search, found the slow way.
  static std::optional<Vec2> FirstFree(Vec2 s, float c) {
    if (!WorldBlocker::IsBlocked(s, c)) return s;
    for (int ring = 1; ring <= 50; ++ring)
      for (int k = 0; k < 36; ++k) {
        float a = static_cast<float>(k * 10) * engine::mathf::kDeg2Rad;
        Vec2 p{s.x + 0.5f * ring * std::cos(a), s.y + 0.5f * ring * std::sin(a)};
        if (!WorldBlocker::IsBlocked(p, c)) return p;
      }
    return std::nullopt;
  }
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  std::optional<WorldMapData> data;
};

TEST_F(Land, AuthoredIslandsAreLandAndTheMapEdgesWater) {
  int parts = 0;
  for (const auto& m : data->maps) {
    Vec2 corner = Corner(m.mapNumber, m.mapLayer);
    SCOPED_TRACE(m.displayName);
    for (const auto& isl : m.islands)
      for (const auto& part : isl.parts) {
        Vec2 c;
        for (auto p : part) c += p;
        c = c / static_cast<float>(part.size());
        EXPECT_TRUE(WorldBlocker::IsBlocked(corner + c)) << isl.name;
        EXPECT_FALSE(WorldBlocker::IsWater(corner + c));
        ++parts;
      }
    // Islands keep clear of every edge: the water along the edges is free.
    for (float t = 0; t <= 1.0f; t += 0.125f) {
      EXPECT_FALSE(WorldBlocker::IsBlocked(corner + Vec2{1.0f, 1 + 130 * t}, 0.7f));
      EXPECT_FALSE(WorldBlocker::IsBlocked(corner + Vec2{131.0f, 1 + 130 * t}, 0.7f));
      EXPECT_FALSE(WorldBlocker::IsBlocked(corner + Vec2{1 + 130 * t, 1.0f}, 0.7f));
      EXPECT_FALSE(WorldBlocker::IsBlocked(corner + Vec2{1 + 130 * t, 131.0f}, 0.7f));
    }
  }
  EXPECT_GT(parts, 100);
}

TEST_F(Land, NearestWaterFromTheShoreAndFromInland) {
  // A one-part island, so the shore beside an edge is open water.
  const IslandRecord* found = nullptr;
  for (const auto& i : data->Find(9, 1)->islands)
    if (i.parts.size() == 1 && !found) found = &i;
  ASSERT_NE(found, nullptr);
  const auto& island = *found;
  Vec2 corner = Corner(9, 1);
  const auto& part = island.parts.at(0);
  // Just off the middle of an edge: water, but the ship's circle touches land.
  Vec2 a = part[0], b = part[1], mid = (a + b) * 0.5f;
  Vec2 outward = Vec2{b.y - a.y, a.x - b.x}.Normalized();  // parts run counter-clockwise
  Vec2 shore = corner + mid + outward * 0.3f;
  ASSERT_TRUE(WorldBlocker::IsWater(shore));
  EXPECT_FALSE(WorldBlocker::IsBlocked(shore, 0));
  EXPECT_FALSE(WorldBlocker::IsBlocked(shore, -1));
  EXPECT_TRUE(WorldBlocker::IsSpawnBlocked(shore));
  Vec2 out;
  ASSERT_TRUE(WorldBlocker::TryGetNearestWater(shore, out));
  EXPECT_EQ(out, *FirstFree(shore, 0.7f));
  EXPECT_FALSE(WorldBlocker::IsSpawnBlocked(out));
  EXPECT_LE((out - shore).Magnitude(), 1.5f);

  // From inside the island: the first ring point with a free circle.
  Vec2 inland;
  for (auto p : part) inland += p;
  inland = corner + inland / static_cast<float>(part.size());
  ASSERT_TRUE(WorldBlocker::IsBlocked(inland));
  ASSERT_TRUE(WorldBlocker::TryGetNearestWater(inland, out));
  EXPECT_EQ(out, *FirstFree(inland, 0.7f));
  EXPECT_EQ(WorldBlocker::GetNearestWater(inland), out);

  // Open water: unchanged.
  Vec2 open = corner + Vec2{1.5f, 1.5f};
  ASSERT_TRUE(WorldBlocker::TryGetNearestWater(open, out));
  EXPECT_EQ(out, open);
}

TEST_F(Land, NoWaterWithinTwentyFiveUnits) {
  // The castle island of 6/2 is an octagon 59 units across around the map's middle.
  Vec2 centre = Corner(6, 2) + Vec2{66, 66};
  Vec2 out{1, 1};
  EXPECT_FALSE(WorldBlocker::TryGetNearestWater(centre, 0.7f, out));
  EXPECT_EQ(out, centre);
  EXPECT_FALSE(WorldBlocker::TryGetNearestWater(centre, out));
  EXPECT_EQ(out, centre);
  EXPECT_EQ(WorldBlocker::GetNearestWater(centre), centre);
  // Off-centre, where the farthest ring point lies 0.2 beyond the flat east side: no point
  // has a free circle of 0.7, so the second search (point test) gives water at the shore.
  Vec2 nearEdge = centre + Vec2{32.0f * std::cos(22.5f * engine::mathf::kDeg2Rad) - 24.8f, 0};
  ASSERT_TRUE(WorldBlocker::IsBlocked(nearEdge));
  EXPECT_FALSE(WorldBlocker::TryGetNearestWater(nearEdge, 0.7f, out));
  ASSERT_TRUE(WorldBlocker::TryGetNearestWater(nearEdge, out));
  EXPECT_EQ(out, *FirstFree(nearEdge, 0.0f));
  EXPECT_TRUE(WorldBlocker::IsWater(out));
  EXPECT_TRUE(WorldBlocker::IsSpawnBlocked(out));
}

TEST(LandEmptyScene, EveryPointIsWater) {
  engine::World w;
  engine::World::Scope s(w);
  EXPECT_FALSE(WorldBlocker::IsBlocked({5, 5}));
  EXPECT_FALSE(WorldBlocker::IsBlocked({5, 5}, 3));
  Vec2 out;
  EXPECT_TRUE(WorldBlocker::TryGetNearestWater({5, 5}, out));
  EXPECT_EQ(out, Vec2(5, 5));
}

}  // namespace
