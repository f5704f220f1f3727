#include "game/maps/IsoSeaGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapsFixture.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "util/Rounding.h"

using namespace tdw;
using engine::Vec2;

namespace {

using Field = IsoSeaGrid::Field;

MapBox Box(float x0, float y0, float x1, float y1) { return MapBox::FromMinMax({x0, y0, 0}, {x1, y1, 0}); }

std::unique_ptr<Field> OpenSea(float half = 20) { return IsoSeaGrid::MakeField(Box(-half, -half, half, half), {}); }

// A round island of radius r around c.
std::unique_ptr<Field> WithIsland(Vec2 c, float r, float half = 20) {
  return IsoSeaGrid::MakeField(Box(-half, -half, half, half),
                               [c, r](Vec2 p) { return (p - c).SqrMagnitude() <= r * r; });
}

// Every leg of a route runs along a lattice diagonal between nodes and every lattice leg
// it is made of may be sailed.
void ExpectSailable(Field& f, Vec2 ship, const std::vector<Vec2>& route) {
  ASSERT_FALSE(route.empty());
  for (size_t k = 0; k < route.size(); ++k) {
    EXPECT_TRUE(IsoSeaGrid::IsOnNode(route[k])) << k;
    if (k == 0) continue;
    IsoNode a = IsoSeaGrid::WorldToNode(route[k - 1]);
    IsoNode b = IsoSeaGrid::WorldToNode(route[k]);
    ASSERT_TRUE(a.u == b.u || a.v == b.v) << "corner " << k << " is no straight lattice run";
    IsoNode step{(b.u > a.u) - (b.u < a.u), (b.v > a.v) - (b.v < a.v)};
    for (IsoNode n = a; !(n == b);) {
      IsoNode m{n.u + step.u, n.v + step.v};
      EXPECT_TRUE(f.StepClear(n, m)) << "leg into " << m.u << "," << m.v;
      n = m;
    }
  }
  (void)ship;
}


// The field's cells in two bits each read back exactly what a byte a cell holds, whatever the
// order of the writes, at every place in a word and across the words' edges.
TEST(IsoCells, EveryCellReadsBackWhatWasLastWrittenThere) {
  for (size_t count : {size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{64}, size_t{1000}}) {
    for (uint8_t start : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
      IsoSeaGrid::Cells cells;
      cells.assign(count, start);
      std::vector<uint8_t> bytes(count, start);
      ASSERT_EQ(cells.size(), count);
      uint32_t r = 12345u + static_cast<uint32_t>(count);
      for (size_t n = 0; n < 3 * count; ++n) {
        r = r * 1664525u + 1013904223u;
        const size_t i = (r >> 8) % count;
        const auto v = static_cast<uint8_t>((r >> 4) % 3);
        cells.Set(i, v);
        bytes[i] = v;
        if (n % 7 == 0 || n + 1 == 3 * count) {
          for (size_t k = 0; k < count; ++k) ASSERT_EQ(cells[k], bytes[k]) << count << " cells, cell " << k;
        }
      }
      // Equal cells compare equal, however they were made.
      IsoSeaGrid::Cells again;
      again.assign(count, 0);
      for (size_t k = 0; k < count; ++k) again.Set(k, bytes[k]);
      EXPECT_EQ(again, cells) << count;
      again.Set(count - 1, static_cast<uint8_t>((bytes[count - 1] + 1) % 3));
      EXPECT_FALSE(again == cells) << count;
    }
  }
}

TEST(IsoSeaGridLattice, ConversionsAndDirections) {
  EXPECT_EQ(IsoSeaGrid::NodeToWorld({1, 0}), Vec2(0.25f, 0.25f));
  EXPECT_EQ(IsoSeaGrid::NodeToWorld({0, 1}), Vec2(0.25f, -0.25f));
  EXPECT_EQ(IsoSeaGrid::NodeToWorld({3, -1}), Vec2(0.5f, 1.0f));
  EXPECT_NEAR(IsoSeaGrid::LegLength(), 0.35355f, 1e-5f);
  struct Case {
    Vec2 p;
    IsoNode n;
  };
  for (const Case& c : std::vector<Case>{
           {{0, 0}, {0, 0}},
           {{0.26f, 0.24f}, {1, 0}},
           {{1.0f, 0.5f}, {3, 1}},
           {{-0.25f, -0.25f}, {-1, 0}},
           // Halfway between nodes (0,0) and (1,0): the first candidate wins.
           {{0.125f, 0.125f}, {0, 0}},
           // Centre of a diamond, four nodes at equal distance.
           {{0.25f, 0.0f}, {0, 0}},
       }) {
    IsoNode n = IsoSeaGrid::WorldToNode(c.p);
    EXPECT_EQ(n, c.n) << c.p.x << "," << c.p.y << " -> " << n.u << "," << n.v;
  }
  EXPECT_TRUE(IsoSeaGrid::IsOnNode({0.5f, 1.0f}));
  EXPECT_FALSE(IsoSeaGrid::IsOnNode({0.5f, 1.01f}));
  EXPECT_EQ(IsoSeaGrid::NearestLegDir({0, 0}), IsoSeaGrid::DirE2);
  EXPECT_EQ(IsoSeaGrid::NearestLegDir({1, 0}), IsoSeaGrid::DirE1);
  EXPECT_EQ(IsoSeaGrid::NearestLegDir({-1, -0.2f}), IsoSeaGrid::LegDirs[2]);
  EXPECT_EQ(IsoSeaGrid::NearestLegDir({-0.1f, 1}), IsoSeaGrid::LegDirs[3]);
}

// A position off every map (a broken or hostile state update: huge or not a number) lands on
// a node far outside any field, which counts as blocked, instead of overflowing.
TEST(IsoSeaGridLattice, PositionsOffEveryMapLandFarOutsideAnyField) {
  const float nan = std::nanf("");
  const float huge = 3.0e38f;
  for (Vec2 p : {Vec2(nan, 0), Vec2(0, nan), Vec2(huge, huge), Vec2(-huge, huge), Vec2(huge, -huge)}) {
    const IsoNode n = IsoSeaGrid::WorldToNode(p);
    EXPECT_LE(std::abs(static_cast<int64_t>(n.u)), int64_t{1} << 29) << p.x << "," << p.y;
    EXPECT_LE(std::abs(static_cast<int64_t>(n.v)), int64_t{1} << 29) << p.x << "," << p.y;
  }
}

TEST(IsoSeaGridLattice, StaircaseOrder) {
  std::vector<IsoNode> s;
  IsoSeaGrid::Staircase({0, 0}, {3, 1}, s);
  EXPECT_EQ(s, (std::vector<IsoNode>{{1, 0}, {2, 0}, {2, 1}, {3, 1}}));
  s.clear();
  IsoSeaGrid::Staircase({0, 0}, {-1, 2}, s);
  EXPECT_EQ(s, (std::vector<IsoNode>{{0, 1}, {-1, 1}, {-1, 2}}));
  s.clear();
  IsoSeaGrid::Staircase({0, 0}, {5, -5}, s, 3);
  EXPECT_EQ(s.size(), 3u);
}

TEST(IsoSeaGridField, CellsProbeOnceAndOutsideIsBlocked) {
  int calls = 0;
  auto f = IsoSeaGrid::MakeField(Box(-1, -1, 1, 1), [&](Vec2 p) {
    ++calls;
    return p.x > 0.4f;
  });
  EXPECT_FALSE(f->NodeBlocked({0, 0}));
  EXPECT_FALSE(f->NodeBlocked({0, 0}));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(f->NodeBlocked({1, 1}));     // (0.5, 0)
  EXPECT_TRUE(f->NodeBlocked({10, 0}));    // (2.5, 2.5): outside the bounds
  EXPECT_TRUE(f->NodeBlocked({100, 0}));   // outside the array
  EXPECT_FALSE(f->StepClear({0, 0}, {1, 1}));
  EXPECT_FALSE(f->Prewarmed());
  while (!f->PrewarmStep(7)) {
  }
  const int64_t probed = f->probes;
  EXPECT_GT(probed, 0);
  EXPECT_FALSE(f->NodeBlocked({-1, 0}));
  EXPECT_EQ(f->probes, probed) << "a prewarmed field answers from its cells";

  // Mask 0: only points outside the bounds block.
  engine::World w;
  engine::World::Scope scope(w);
  Field& open = IsoSeaGrid::GetField(w, Box(-5, -5, 5, 5), 0.55f, 0);
  EXPECT_FALSE(open.NodeBlocked({3, 3}));
  EXPECT_TRUE(open.NodeBlocked({30, 0}));
  // Requests that round alike share one field.
  EXPECT_EQ(&IsoSeaGrid::GetField(w, Box(-5.001f, -5, 5, 5), 0.5504f, 0), &open);
  EXPECT_NE(&IsoSeaGrid::GetField(w, Box(-5.01f, -5, 5, 5), 0.55f, 0), &open);
  EXPECT_NE(&IsoSeaGrid::GetField(w, Box(-5, -5, 5, 5), 0.551f, 0), &open);
  EXPECT_EQ(IsoSeaGrid::FieldKey(Box(-5, -5, 5, 5), 0.55f, 256), "-5.00|-5.00|5.00|5.00|0.550|256");
}

// Several worlds run in one process: each has its own lattice switch and field cache, and
// a search counts its expansions on the field it ran on.
TEST(IsoSeaGridField, SwitchFieldsAndSearchCountsBelongToTheirWorldAndField) {
  engine::World a, b;
  IsoSeaGrid::SetEnabled(a, false);
  EXPECT_FALSE(IsoSeaGrid::Enabled(a));
  EXPECT_TRUE(IsoSeaGrid::Enabled(b));
  {
    engine::World::Scope s(a);
    EXPECT_FALSE(IsoSeaGrid::Enabled());
  }
  {
    engine::World::Scope s(b);
    EXPECT_TRUE(IsoSeaGrid::Enabled());
  }
  EXPECT_TRUE(IsoSeaGrid::Enabled()) << "without a world being stepped the lattice is on";
  IsoSeaGrid::SetEnabled(a, true);
  EXPECT_TRUE(IsoSeaGrid::Enabled(a));

  Field& inA = IsoSeaGrid::GetField(a, Box(-5, -5, 5, 5), 0.55f, 0);
  EXPECT_EQ(&IsoSeaGrid::GetField(a, Box(-5, -5, 5, 5), 0.55f, 0), &inA);
  EXPECT_NE(&IsoSeaGrid::GetField(b, Box(-5, -5, 5, 5), 0.55f, 0), &inA);

  auto island = WithIsland({0, 0}, 3);
  auto open = OpenSea();
  std::vector<Vec2> r;
  bool reached = false;
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*island, {-6, 0}, nullptr, {6, 0}, IsoSeaGrid::ServerBudget, r, reached));
  const int64_t once = island->expansions;
  EXPECT_GT(once, 0) << "around the island the search ran";
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*island, {-6, 0}, nullptr, {6, 0}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_EQ(island->expansions, 2 * once) << "the same search again counts the same again";
  EXPECT_EQ(open->expansions, 0);
  EXPECT_EQ(inA.expansions, 0);
}

TEST(IsoSeaGridRoute, OpenWaterIsOneStaircase) {
  auto f = OpenSea();
  std::vector<Vec2> r;
  bool reached = false;
  // Along one lattice axis: a single corner.
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {0, 0}, nullptr, {2, 2}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_TRUE(reached);
  EXPECT_EQ(r, (std::vector<Vec2>{{2, 2}}));
  // Off-node ship: the snap point comes first.
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {0.05f, 0}, nullptr, {2, 2}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_EQ(r, (std::vector<Vec2>{{0, 0}, {2, 2}}));
  // du 3, dv 1 (to (1, 0.5)): two steps on u, then v-u pairs.
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {0, 0}, nullptr, {1, 0.5f}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_EQ(r, (std::vector<Vec2>{{0.5f, 0.5f}, {0.75f, 0.25f}, {1, 0.5f}}));
  ExpectSailable(*f, {0, 0}, r);
}

TEST(IsoSeaGridRoute, ShipOnItsGoalNode) {
  auto f = OpenSea();
  std::vector<Vec2> r{{9, 9}};
  bool reached = false;
  EXPECT_TRUE(IsoSeaGrid::BuildRoute(*f, {1, 1}, nullptr, {1.01f, 1}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_TRUE(reached);
  EXPECT_TRUE(r.empty());
  EXPECT_TRUE(IsoSeaGrid::BuildRoute(*f, {1.05f, 1}, nullptr, {1.01f, 1}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_EQ(r, (std::vector<Vec2>{{1, 1}}));
}

TEST(IsoSeaGridRoute, AroundAnIslandAndIntoLand) {
  auto f = WithIsland({0, 0}, 3);
  std::vector<Vec2> r;
  bool reached = false;
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {-6, 0}, nullptr, {6, 0}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_TRUE(reached);
  EXPECT_EQ(r.back(), Vec2(6, 0));
  ExpectSailable(*f, {-6, 0}, r);

  // A click inside the island ends on the free node nearest to it, on the near shore.
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {-6, 0}, nullptr, {-2.5f, 0}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_TRUE(reached);
  EXPECT_FALSE(f->NodeBlocked(IsoSeaGrid::WorldToNode(r.back())));
  EXPECT_NEAR(r.back().Magnitude(), 3.0f, 0.4f);
  EXPECT_LT(r.back().x, 0);

  // A click beyond the map is clamped to its edge first.
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {-6, 0}, nullptr, {-100, 0}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_TRUE(reached);
  EXPECT_NEAR(r.back().x, -20, 0.3f);
  ExpectSailable(*f, {-6, 0}, r);
}

TEST(IsoSeaGridRoute, EnclosedGoalEndsClosestWithTheFlagDown) {
  // A ring of land from radius 3 to 4 around open water at the centre.
  auto f = IsoSeaGrid::MakeField(Box(-20, -20, 20, 20), [](Vec2 p) {
    float d = p.Magnitude();
    return d >= 3 && d <= 4;
  });
  std::vector<Vec2> r;
  bool reached = true;
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {-10, 0}, nullptr, {0, 0}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_FALSE(reached);
  EXPECT_NEAR(r.back().Magnitude(), 4.0f, 0.6f);
  ExpectSailable(*f, {-10, 0}, r);

  // Only the start node is water: a goal near it is the start itself (reached, nothing to
  // sail); a goal with no free node within reach gives nothing.
  auto tiny = IsoSeaGrid::MakeField(Box(-20, -20, 20, 20), [](Vec2 p) { return p.SqrMagnitude() > 0.01f; });
  EXPECT_TRUE(IsoSeaGrid::BuildRoute(*tiny, {0, 0}, nullptr, {5, 0}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_TRUE(reached);
  EXPECT_TRUE(r.empty());
  EXPECT_FALSE(IsoSeaGrid::BuildRoute(*tiny, {0, 0}, nullptr, {15, 0}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_FALSE(reached);
  EXPECT_TRUE(r.empty());
}

TEST(IsoSeaGridRoute, LegTargetStartsTheRoute) {
  auto f = OpenSea();
  std::vector<Vec2> r;
  Vec2 t{0.25f, 0.25f};
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {0.1f, 0.1f}, &t, {0.25f, 2.25f}, IsoSeaGrid::ServerBudget, r));
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r.front(), t);
  EXPECT_EQ(r.back(), Vec2(0.25f, 2.25f));
}

TEST(IsoSeaGridRoute, LongStaircasesAreNeverCutShort) {
  // Corner to corner of a 132-unit map: far more than 512 lattice steps.
  auto f = OpenSea(66);
  std::vector<Vec2> r;
  bool reached = false;
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f, {-65, -65}, nullptr, {65, 65}, IsoSeaGrid::ServerBudget, r, reached));
  EXPECT_TRUE(reached);
  EXPECT_EQ(r, (std::vector<Vec2>{{65, 65}}));
}

// The routes of the owning client (smaller budget) and of the server must agree wherever
// both reach the goal, and every run must give the same corners.
struct GoldenCase {
  const char* name;
  Vec2 from, to;
};

TEST(IsoSeaGridRoute, SyntheticGoldenRoutesAgreeAcrossBudgetsAndRuns) {
  auto makeField = [] {
    return IsoSeaGrid::MakeField(Box(-30, -30, 30, 30), [](Vec2 p) {
      auto in = [&](Vec2 c, float r) { return (p - c).SqrMagnitude() <= r * r; };
      bool wall = p.x > 4 && p.x < 5 && p.y > -12 && p.y < 12;
      return in({0, 0}, 3) || in({-10, 8}, 4) || in({12, -6}, 2.5f) || wall;
    });
  };
  const std::vector<GoldenCase> cases{
      {"open water", {-25, -25}, {-15, -20}},
      {"around an island", {-6, 0}, {6, 0.5f}},
      {"behind a wall", {0, 6}, {9, 6}},
      {"goal inside land", {-20, 0}, {-10, 8}},
      {"longest crossing", {-29, -29}, {29, 29}},
  };
  auto f1 = makeField();
  auto f2 = makeField();
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vec2> server, client, again;
    bool rs = false, rc = false, ra = false;
    ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f1, c.from, nullptr, c.to, IsoSeaGrid::ServerBudget, server, rs));
    ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f2, c.from, nullptr, c.to, IsoSeaGrid::ClientBudget, client, rc));
    ASSERT_TRUE(IsoSeaGrid::BuildRoute(*f1, c.from, nullptr, c.to, IsoSeaGrid::ServerBudget, again, ra));
    EXPECT_TRUE(rs);
    EXPECT_EQ(rs, rc);
    EXPECT_EQ(server, client);
    EXPECT_EQ(server, again);
    ExpectSailable(*f1, c.from, server);
  }
}

TEST(IsoSeaGridRoute, AuthoredMapsGoldenRoutes) {
  auto world = test::MakeMapsWorld();
  engine::World::Scope scope(*world);
  std::vector<std::string> errors;
  auto data = WorldMapData::Load(*world, errors);
  ASSERT_TRUE(data);
  world->Step(0.016);
  const int mask = WorldBlocker::LandMask();
  ASSERT_NE(mask, 0);
  // Two maps keep the test quick; the land test covers every map's islands.
  int checked = 0;
  for (const auto& m : data->maps) {
    OnlineSeaMap* sea = MapGridLayout::Instance()->GetMap(m.mapNumber, m.mapLayer);
    if (!sea || m.islands.empty() || checked == 2) continue;
    SCOPED_TRACE(m.displayName);
    MapBox b = sea->MapBounds();
    Field& f = IsoSeaGrid::GetField(*world, b, 0.55f, mask);
    Vec2 lo = b.min().xy() + Vec2{1.5f, 1.5f};
    Vec2 hi = b.max().xy() - Vec2{1.5f, 1.5f};
    for (auto [from, to] : {std::pair{lo, hi}, std::pair{Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}},
                            std::pair{Vec2{lo.x, b.center.y}, Vec2{hi.x, b.center.y}}}) {
      std::vector<Vec2> a, c;
      bool ra = false, rc = false;
      ASSERT_TRUE(IsoSeaGrid::BuildRoute(f, from, nullptr, to, IsoSeaGrid::ServerBudget, a, ra));
      ASSERT_TRUE(IsoSeaGrid::BuildRoute(f, from, nullptr, to, IsoSeaGrid::ServerBudget, c, rc));
      EXPECT_EQ(a, c);
      EXPECT_TRUE(ra);
      ExpectSailable(f, from, a);
      for (Vec2 p : a) EXPECT_FALSE(WorldBlocker::IsBlocked(p, 0.5f));
    }
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

}  // namespace

namespace {

TEST(IsoSeaGridSearch, LinePenaltyRoundsHalvesToEvenAndCaps) {
  struct Case {
    float legs;
    int penalty;
  };
  const Case cases[] = {{0.0f, 0},    {0.4999f, 0}, {0.5f, 0},    {0.5001f, 1},  {1.5f, 2},   {2.5f, 2},
                        {3.49f, 3},   {14.5f, 14},  {15.5f, 16},  {15.9f, 16},   {16.0f, 16}, {16.5f, 16},
                        {1e9f, 16},   {INFINITY, 16}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(IsoSeaGrid::LinePenalty(c.legs), c.penalty) << c.legs;
  // Every float step of 1/256 up to 20, halves included, agrees with the rounding helper.
  for (int k = 0; k <= 20 * 256; ++k) {
    const float x = static_cast<float>(k) / 256.0f;
    ASSERT_EQ(IsoSeaGrid::LinePenalty(x), std::min(IsoSeaGrid::MaxLinePenalty, util::RoundToInt(x))) << x;
  }
}

TEST(IsoSeaGridSearch, KeptLegAnswersMatchTheCellsAndProbeAlike) {
  // One field asked through the kept leg answers, one through the cells: same answers,
  // same probes, in any order of asking.
  auto kept = WithIsland({2, 1}, 2.2f, 6);
  auto cells = WithIsland({2, 1}, 2.2f, 6);
  kept->EnsureLegs();
  int blocked = 0, asked = 0;
  for (int u = -30; u <= 30; u += 3) {
    for (int v = -30; v <= 30; v += 2) {
      const IsoNode n{u, v};
      const int slot = kept->NodeSlot(n);
      if (slot < 0) continue;  // beyond the field's node box
      ++asked;
      const int k = (u + v + 64) % 4;
      const IsoNode m{n.u + IsoSeaGrid::Steps[k].u, n.v + IsoSeaGrid::Steps[k].v};
      ASSERT_EQ(kept->LegClear(slot, n, k), cells->StepClear(n, m)) << u << "," << v << " leg " << k;
      ASSERT_EQ(kept->probes, cells->probes);
      const uint32_t legs = kept->Legs(slot, n);
      for (int j = 0; j < 4; ++j) {
        const IsoNode mj{n.u + IsoSeaGrid::Steps[j].u, n.v + IsoSeaGrid::Steps[j].v};
        const bool clear = cells->StepClear(n, mj);
        ASSERT_EQ(((legs >> (4 + j)) & 1u) != 0, clear) << u << "," << v << " leg " << j;
        blocked += !clear;
      }
      ASSERT_EQ(kept->probes, cells->probes);
    }
  }
  EXPECT_EQ(kept->cells, cells->cells);
  EXPECT_GT(asked, 200);
  EXPECT_GT(blocked, 20);  // the island and the field's edge are in the sample
}

}  // namespace
