/*
 * Checks how map numbers and layers become grid cells, world boxes, neighbours and coordinate
 * texts, and how a client switches between maps. The BareLayout tests rely on the layout's
 * arithmetic alone, while the later ones add sea maps, either made by hand or taken from the maps
 * fixture. A map n/l sits in column ((n - 1) % 2) * 2 + (l - 1) and row (n - 1) / 2, and the pitch
 * is 132, so 2/2 starts at x 396, y 0. The layout and its sea maps are looked up in the current
 * world, so each test holds a World::Scope while it runs.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/OnlineMapBounds.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/MapsFixture.h"

using namespace tdw;
using engine::Vec3;

namespace {

// A layout with its default fields and no sea maps.
class BareLayout : public testing::Test {
 protected:
  void SetUp() override {
    scope_ = std::make_unique<engine::World::Scope>(world_);
    world_.EnableLogCapture(true);
    layout_ = world_.CreateObject("MapGridLayout")->AddComponent<MapGridLayout>();
  }
  engine::World world_;
  // Declared after world_ so that it is destroyed first: the scope must end while its world still
  // exists.
  std::unique_ptr<engine::World::Scope> scope_;
  MapGridLayout* layout_ = nullptr;
};

// Compares x and y only, which lets callers leave z out of the corners; the depth of a grid box is
// checked separately through its extents.
void ExpectBox(const MapBox& b, Vec3 min, Vec3 max) {
  EXPECT_FLOAT_EQ(b.min().x, min.x);
  EXPECT_FLOAT_EQ(b.min().y, min.y);
  EXPECT_FLOAT_EQ(b.max().x, max.x);
  EXPECT_FLOAT_EQ(b.max().y, max.y);
}

TEST_F(BareLayout, GridBoundsFromTheLayoutAlone) {
  ExpectBox(layout_->GetMapBounds(1, 1), {0, 0}, {132, 132});
  ExpectBox(layout_->GetMapBounds(2, 2), {396, 0}, {528, 132});
  // 15/2 is column 1, row 7, so its box starts at 1 * 132 = 132 and 7 * 132 = 924.
  ExpectBox(layout_->GetMapBounds(15, 2), {132, 924}, {264, 1056});
  ExpectBox(layout_->GetMapBounds(7, 1), {0, 396}, {132, 528});
  EXPECT_FLOAT_EQ(layout_->GetMapBounds(1, 1).extents.z, 0.5f);
  // Too high a number or layer is limited to 15 or 2, but a zero in just one of them gives the
  // empty box. None of this logs, unlike the special maps in the next test.
  EXPECT_EQ(layout_->GetMapBounds(16, 1), layout_->GetMapBounds(15, 1));
  EXPECT_EQ(layout_->GetMapBounds(4, 9), layout_->GetMapBounds(4, 2));
  EXPECT_EQ(layout_->GetMapBounds(5, 0), MapBox::Empty());
  EXPECT_EQ(layout_->GetMapBounds(0, 1), MapBox::Empty());
  EXPECT_TRUE(world_.CapturedLogs().empty());
}

TEST_F(BareLayout, MissingSpecialMapsLogAndFallBack) {
  struct Case {
    int n, l;
    MapBox box;
    const char* log;
  };
  const MapBox fallback{{0, 0, 0}, {25, 25, 25}};
  const Case cases[] = {
      {32, 1, MapBox::Empty(), "[MapGridLayout] Güvenli Liman 32 sahnede yok"},
      {41, 1, MapBox::Empty(), "[MapGridLayout] Kraken haritası sahnede yok"},
      {23, 5, fallback, "[MapGridLayout] Bonus harita 23 sahnede yok"},
      {0, 0, fallback, "[MapGridLayout] Av haritası (0/0) sahnede bulunamadı"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a message left by an earlier row cannot satisfy the check.
    world_.ClearCapturedLogs();
    EXPECT_EQ(layout_->GetMapBounds(c.n, c.l), c.box) << c.n;
    EXPECT_TRUE(world_.LogContains(c.log)) << c.log;
  }
}

TEST_F(BareLayout, GridCellsOfEveryMap) {
  // Rows from the bottom; each row holds two numbers with their two layers side by side.
  std::set<std::pair<int, int>> cells;
  for (int n = 1; n <= 15; ++n) {
    for (int l = 1; l <= 2; ++l) {
      int col = -1, row = -1;
      layout_->MapToGrid(n, l, col, row);
      EXPECT_EQ(row, (n - 1) / 2);
      EXPECT_EQ(col, ((n - 1) % 2) * 2 + (l - 1));
      cells.insert({col, row});
      int bn = 0, bl = 0;
      layout_->GridToMap(col, row, bn, bl);
      EXPECT_EQ(bn, n);
      EXPECT_EQ(bl, l);
    }
  }
  // Thirty different cells prove that no two maps share one. Eight rows of four columns have 32
  // places, so columns 2 and 3 of the top row stay empty.
  EXPECT_EQ(cells.size(), 30u);
  int n = 0, l = 0;
  layout_->GridToMap(3, 6, n, l);
  // Number and layer are packed as n * 10 + l to compare both at once: 142 is map 14/2.
  EXPECT_EQ(n * 10 + l, 142);
  layout_->GridToMap(-5, 99, n, l);  // limited to column 0, row 7
  EXPECT_EQ(n * 10 + l, 151);
  int col = 0, row = 0;
  layout_->MapToGrid(0, 1, col, row);  // a number of 1 or less counts as 1
  EXPECT_EQ(col * 10 + row, 0);
}

TEST_F(BareLayout, NeighboursAcrossEdges) {
  struct Case {
    int n, l, dc, dr;
    bool found;
    int nn, nl;
  };
  const Case cases[] = {
      {3, 1, -1, 0, true, 31, 1},  {31, 1, +1, 0, true, 3, 1},   {31, 1, 0, +1, false, 31, 1},
      {31, 1, -1, 0, false, 31, 1}, {3, 1, -1, +1, false, 3, 1}, {14, 2, 0, +1, false, 14, 2},
      {14, 1, 0, +1, false, 14, 1}, {13, 2, 0, +1, true, 15, 2}, {0, 0, +1, 0, false, 0, 0},
      {3, 2, -1, 0, true, 3, 1},   {1, 2, +1, 0, true, 2, 1},    {2, 2, +1, 0, false, 2, 2},
      {1, 1, 0, -1, false, 1, 1},  {1, 1, 0, +1, true, 3, 1},    {8, 2, +1, 0, true, 32, 1},
      {11, 1, -1, 0, true, 33, 1}, {14, 2, +1, 0, true, 34, 1},  {15, 2, +1, 0, false, 15, 2},
      {22, 4, +1, 0, false, 22, 4}, {41, 1, 0, -1, false, 41, 1}, {5, 0, +1, 0, false, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << "/" << c.l << " step " << c.dc << "," << c.dr);
    // Neither value is a possible map, so the checks below also prove that a failed lookup writes
    // the starting map into both outputs instead of leaving them alone.
    int nn = -9, nl = -9;
    EXPECT_EQ(layout_->TryGetNeighbor(c.n, c.l, c.dc, c.dr, nn, nl), c.found);
    EXPECT_EQ(nn, c.nn);
    EXPECT_EQ(nl, c.nl);
  }
  int nn = 0, nl = 0;
  EXPECT_TRUE(layout_->TryUp(13, 1, nn, nl));
  EXPECT_EQ(nn * 10 + nl, 151);
  EXPECT_TRUE(layout_->TryDown(3, 2, nn, nl));
  EXPECT_EQ(nn * 10 + nl, 12);
  EXPECT_TRUE(layout_->TryRight(4, 1, nn, nl));
  EXPECT_EQ(nn * 10 + nl, 42);
  EXPECT_TRUE(layout_->TryLeft(4, 1, nn, nl));
  // This is map 3/2, not number 32: 4/1 is in column 2, and one step left is column 1 of the same
  // row.
  EXPECT_EQ(nn * 10 + nl, 32);
}

TEST_F(BareLayout, SceneRegistryKeepsTheFirstOfADuplicateAndOneLayout) {
  // A second world inside the fixture's own. The layout already living in world_ does not count as
  // a duplicate here, so L1 becomes the instance of w.
  engine::World w;
  engine::World::Scope s(w);
  w.EnableLogCapture(true);
  auto make = [&](const char* name, int n, int l) {
    auto* m = w.CreateObject(name)->AddComponent<OnlineSeaMap>();
    m->mapNumber = n;
    m->mapLayer = l;
    return m;
  };
  auto* first = make("A", 22, 1);
  make("B", 22, 1);
  auto* inactive = make("C", 31, 1);
  inactive->gameObject().SetActive(false);
  // The layout has to come after the sea maps, because it registers them while it is being added;
  // the duplicate is reported before any step.
  auto* layout = w.CreateObject("L1")->AddComponent<MapGridLayout>();
  EXPECT_TRUE(w.LogContains("[MapGridLayout] Duplicate: 22/1"));
  EXPECT_EQ(layout->GetMap(22, 417), first);  // every instance uses the map under layer 1
  EXPECT_EQ(layout->GetMap(31, 1), inactive);
  EXPECT_EQ(layout->GetMapBounds(22, 417), first->MapBounds());
  auto* second = w.CreateObject("L2");
  second->AddComponent<MapGridLayout>();
  // The surplus layout's whole object is gone after one step, and the first layout remains the
  // instance.
  w.Step(0.016);
  EXPECT_EQ(MapGridLayout::Instance(), layout);
  EXPECT_EQ(w.Find("L2"), nullptr);
  make("Late", 23, 1);
  EXPECT_EQ(layout->GetMap(23, 1), nullptr);  // maps made later are not registered
}

TEST(MapGridLayoutScene, SeaMapsOutOfPlaceAreMovedWithAWarning) {
  engine::World w;
  engine::World::Scope s(w);
  w.EnableLogCapture(true);
  auto* grid = w.CreateObject("Grid 4/2")->AddComponent<OnlineSeaMap>();
  grid->mapNumber = 4;
  grid->mapLayer = 2;
  auto* hunt = w.CreateObject("Hunt")->AddComponent<OnlineSeaMap>();
  hunt->mapNumber = 0;
  hunt->mapLayer = 0;
  hunt->transform().SetPosition({900, 900, 0});
  w.CreateObject("Layout")->AddComponent<MapGridLayout>();
  w.Step(0.016);
  // Its own grid of 60 by 61 cells of 2.2 decides the centre, not the layout pitch.
  Vec3 p = grid->transform().position();
  // 4/2 is column 3, row 1, so its corner is (396, 132). Half of 60 * 2.2 is 66 and half of 61 *
  // 2.2 is 67.1.
  EXPECT_FLOAT_EQ(p.x, 396 + 66);
  EXPECT_FLOAT_EQ(p.y, 132 + 67.1f);
  EXPECT_TRUE(w.LogContains("[OnlineSeaMap] Grid 4/2 sahnede ızgara konumunda değil"));
  EXPECT_EQ(hunt->transform().position(), Vec3(900, 900, 0));
  w.ClearCapturedLogs();
  // Now that the map is in place, positioning it again must change nothing and log nothing.
  grid->PositionSelf();
  EXPECT_FALSE(w.LogContains("[OnlineSeaMap]"));
}

TEST(SeaMapCoordinates, RowLetters) {
  struct Case {
    const char* text;
    int index;
  };
  // Two letters count in base 26: CI is 2 * 26 + 8 = 60. Either case is accepted, letters after
  // the second are ignored, and a text that is too short or holds a digit gives 0.
  const Case cases[] = {{"", 0}, {"b", 0}, {"AA", 0}, {"AZ", 25}, {"BA", 26}, {"CI", 60},
                        {"ci", 60}, {"zz", 675}, {"A9", 0}, {"CIX", 60}};
  for (const auto& c : cases) EXPECT_EQ(OnlineSeaMap::RowToIndex(c.text), c.index) << c.text;
  EXPECT_EQ(OnlineSeaMap::IndexToRow(0), "AA");
  EXPECT_EQ(OnlineSeaMap::IndexToRow(60), "CI");
  EXPECT_EQ(OnlineSeaMap::IndexToRow(675), "ZZ");
  // 700 / 26 is 26, which is limited to 25 (Z), while the remainder 24 still gives Y.
  EXPECT_EQ(OnlineMapBounds::IndexToTwoLetters(700), "ZY");  // first letter limited to Z
  EXPECT_EQ(OnlineMapBounds::IndexToTwoLetters(-3), "AA");
  EXPECT_EQ(OnlineMapBounds::TwoLettersToIndex("BA"), 26);
}

TEST(SeaMapCoordinates, GridOfAuthoredMaps) {
  auto w = test::MakeMapsWorld();
  engine::World::Scope s(*w);
  auto* layout = MapGridLayout::Instance();
  ASSERT_NE(layout, nullptr);
  // The sea map's 61 rows of 2.2 (134.2) are used as they stand against the pitch of 132:
  // 1/1 covers y 0..134.2 and reaches 2.2 into the row above.
  auto* m = layout->GetMap(1, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetColumnCount(), 60);
  EXPECT_EQ(m->GetRowCount(), 61);
  ExpectBox(m->MapBounds(), {0, 0}, {132, 134.2f});
  struct Case {
    float x, y;
    const char* text;
  };
  // Columns count from 1 at the left, rows from AA at the top. For (66, 120), 66 / 2.2 = 30 gives
  // column 31, and (134.2 - 120) / 2.2 = 6.45 gives row index 6, AG. Points on or beyond the far
  // edges fall into the last cell.
  const Case cases[] = {
      {66, 120, "31/AG"},  {0, 134.2f, "1/AA"},   {132, 0, "60/CI"},     {131.99f, 0.01f, "60/CI"},
      {-5, 500, "1/AA"},   {500, -5, "60/CI"},    {2.19f, 132.01f, "1/AA"}, {2.21f, 131.99f, "2/AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(m->GetCoordText({c.x, c.y, 0}), c.text) << c.x << "," << c.y;
  EXPECT_FLOAT_EQ(m->GetWorldXForColumn(31), 66);
  EXPECT_FLOAT_EQ(m->GetWorldXForColumn(99), 132);
  EXPECT_FLOAT_EQ(m->GetWorldYForRowIndex(0), 134.2f);
  EXPECT_NEAR(m->GetWorldYForRowIndex(6), 134.2f - 134.2f * 6 / 61, 1e-4);
  // The two world getters return a cell's left and top edges. Moving 0.01 right and down puts the
  // point clearly inside the cell, so rounding cannot push it into a neighbour.
  EXPECT_EQ(m->GetCoordText({m->GetWorldXForColumn(7) + 0.01f, m->GetWorldYForRowIndex(6) - 0.01f, 0}), "7/AG");
  Vec3 c = m->ClampWorldPoint({-3, 200, 4});
  EXPECT_EQ(c, Vec3(0, 134.2f, 4));
  // In the overlap strip the map above is the one whose grid starts there.
  auto* above = layout->GetMap(3, 1);
  EXPECT_EQ(above->GetCoordText({1, 133, 0}), "1/CI");
  EXPECT_EQ(m->GetCoordText({1, 133, 0}), "1/AA");

  auto* hud = w->CreateObject("Coords")->AddComponent<OnlineMapBounds>();
  EXPECT_EQ(OnlineMapBounds::Instance(), hud);
  // Without a sea map the text comes from a square from -50 to 50, split into 60 columns and 61
  // rows. The 6.5 picks the middle of the seventh cell each way, and this text pads the column to
  // two digits.
  float x7 = -50 + 100.0f * 6.5f / 60, yAG = 50 - 100.0f * 6.5f / 61;
  EXPECT_EQ(hud->GetCoordinateText({x7, yAG, 0}), "07/AG");
  EXPECT_EQ(hud->GetCoordinateText({50, -50, 0}), "60/CI");
  EXPECT_EQ(hud->ClampWorldPoint({70, -80, 1}), Vec3(50, -50, 1));
}

TEST(SeaMapSwitch, ClientShowsItsMapAndHidesTheRest) {
  auto w = test::MakeMapsWorld(false);
  engine::World::Scope s(*w);
  w->Step(0.016);
  auto* layout = MapGridLayout::Instance();
  auto active = [&] {
    std::set<std::pair<int, int>> out;
    for (auto& [key, h] : layout->maps)
      if (h->gameObject().activeSelf()) out.insert(key);
    return out;
  };
  ASSERT_EQ(active().size(), 40u);
  layout->OnLocalPlayerMapChanged(3, 1);
  EXPECT_EQ(OnlineSeaMap::Instance(), layout->GetMap(3, 1));
  // Beside 3/1 (its box grown by three quarters): 1/1, 1/2, 3/2, 5/1, 5/2 and haven 31 go
  // at once; one more goes in the frame of the switch.
  auto now = active();
  EXPECT_TRUE(now.count({3, 1}));
  for (auto id : {std::pair{1, 1}, {1, 2}, {3, 2}, {5, 1}, {5, 2}, {31, 1}}) EXPECT_FALSE(now.count(id));
  EXPECT_EQ(now.size(), 40u - 6 - 1);
  // Hiding is spread over frames, and the routine's handle returns to 0 when it is done. The limit
  // of 40 keeps a routine that never finishes from hanging the test.
  for (int f = 0; f < 40 && layout->stagedHideRoutine != 0; ++f) w->Step(0.016);
  EXPECT_EQ(active(), (std::set<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(layout->stagedHideRoutine, 0u);

  layout->OnLocalPlayerMapChanged(22, 7);  // every instance shows the scene map 22/1
  EXPECT_EQ(OnlineSeaMap::Instance(), layout->GetMap(22, 1));
  EXPECT_TRUE(layout->GetMap(22, 1)->gameObject().activeSelf());
  w->Step(0.016);
  EXPECT_FALSE(layout->GetMap(3, 1)->gameObject().activeSelf());

  // Cleared first so that the message must come from 42/1. Neither bad request may replace the map
  // on show.
  w->ClearCapturedLogs();
  layout->OnLocalPlayerMapChanged(5, 0);  // not a map: ignored
  layout->OnLocalPlayerMapChanged(42, 1);
  EXPECT_TRUE(w->LogContains("[MapGridLayout] Harita bulunamadı: 42/1"));
  EXPECT_EQ(OnlineSeaMap::Instance(), layout->GetMap(22, 1));
}

}  // namespace
