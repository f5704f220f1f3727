// The per-map population the events keep on a block of maps: the map-major order, the spawn
// budget shared by all maps of a tick (failed spawns included), and the replacements that
// come after their delay, newest entry first.
#include "game/events/MapPopulation.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace tdw {
namespace {

// A sea of numbered items: the test sinks some and can make spawns on a map fail.
struct Sea {
  std::set<int> sunk;
  std::set<MapId> noWater;
  int next = 1;
  int tried = 0;
  MapPopulation<int> population;

  int Tick(const MapBlock& block, const MapPopulation<int>::Rule& rule, double now) {
    return population.Tick(
        block, rule, now, [this](int item) { return !sunk.contains(item); },
        [this](MapId map) -> std::optional<int> {
          ++tried;
          if (noWater.contains(map)) return std::nullopt;
          return next++;
        });
  }
  std::vector<int> Counts(const MapBlock& block) const {
    std::vector<int> out;
    for (const MapId& m : block.Maps()) {
      const auto* e = population.Find(m);
      out.push_back(e ? static_cast<int>(e->items.size()) : 0);
    }
    return out;
  }
};

TEST(MapPopulation, TheBlockCountsItsMapsMapMajor) {
  const MapBlock block;  // 1..15, layers 1 and 2
  EXPECT_EQ(block.MapCount(), 30);
  struct Row {
    MapId map;
    int index;
  };
  for (const Row& r : std::vector<Row>{{{1, 1}, 0}, {{1, 2}, 1}, {{2, 1}, 2}, {{15, 2}, 29}, {{16, 1}, -1},
                                       {{1, 3}, -1}, {{0, 1}, -1}, {{1, 0}, -1}}) {
    SCOPED_TRACE(r.map.Label());
    EXPECT_EQ(block.IndexOf(r.map), r.index);
  }
  const std::vector<MapId> first{{1, 1}, {1, 2}, {2, 1}};
  const std::vector<MapId> maps = block.Maps();
  ASSERT_EQ(maps.size(), 30u);
  EXPECT_EQ(std::vector<MapId>(maps.begin(), maps.begin() + 3), first);
  EXPECT_EQ((MapBlock{3, 2, 1, 2}.MapCount()), 0) << "an empty number range holds no maps";
  EXPECT_EQ((MapBlock{1, 2, 2, 1}.MapCount()), 2) << "an empty layer range still counts one layer";
}

// Four maps of three items each, five spawns a tick: the budget fills them in map order and
// a map without water uses up its share of the budget each tick.
TEST(MapPopulation, TheTickBudgetFillsTheMapsInOrderFailedSpawnsIncluded) {
  const MapBlock block{1, 2, 1, 2};
  const MapPopulation<int>::Rule rule{3, 30, 5};
  struct Row {
    const char* what;
    bool dryFirstLayerTwo;
    std::vector<std::vector<int>> countsPerTick;
    std::vector<int> triedPerTick;
  };
  const std::vector<Row> rows{
      {"all water", false, {{3, 2, 0, 0}, {3, 3, 3, 1}, {3, 3, 3, 3}, {3, 3, 3, 3}}, {5, 5, 2, 0}},
      {"1/2 has no water", true, {{3, 0, 0, 0}, {3, 0, 2, 0}, {3, 0, 3, 1}, {3, 0, 3, 3}}, {5, 5, 5, 5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Sea sea;
    if (r.dryFirstLayerTwo) sea.noWater.insert({1, 2});
    for (size_t t = 0; t < r.countsPerTick.size(); ++t) {
      SCOPED_TRACE(t);
      sea.tried = 0;
      EXPECT_EQ(sea.Tick(block, rule, static_cast<double>(t)), r.triedPerTick[t]);
      EXPECT_EQ(sea.tried, r.triedPerTick[t]);
      EXPECT_EQ(sea.Counts(block), r.countsPerTick[t]);
    }
  }
}

// One map of three: what sinks is replaced after its delay, not before; a pending
// replacement keeps the map from spawning at once; the newest due entry goes first when the
// budget is short; a due entry on a full map is dropped without a spawn.
TEST(MapPopulation, ReplacementsComeAfterTheirDelayNewestFirst) {
  const MapBlock block{1, 1, 1, 1};
  Sea sea;
  MapPopulation<int>::Rule rule{3, 30, 3};
  sea.Tick(block, rule, 0);
  ASSERT_EQ(sea.Counts(block), std::vector<int>{3});
  const auto pending = [&] { return sea.population.Find({1, 1})->respawnAt; };

  sea.sunk.insert(1);
  sea.Tick(block, rule, 5);  // due at 35
  sea.sunk.insert(2);
  sea.Tick(block, rule, 10);  // due at 40
  EXPECT_EQ(sea.Counts(block), std::vector<int>{1}) << "the pending replacements count as present";
  EXPECT_EQ(pending(), (std::vector<double>{35, 40}));
  sea.Tick(block, rule, 34.9);
  EXPECT_EQ(sea.Counts(block), std::vector<int>{1});

  rule.budgetPerTick = 1;
  sea.Tick(block, rule, 50);
  EXPECT_EQ(sea.Counts(block), std::vector<int>{2});
  EXPECT_EQ(pending(), std::vector<double>{35}) << "the newest entry was served first";

  rule.perMap = 2;  // the map is full: the last entry goes without a spawn
  sea.tried = 0;
  EXPECT_EQ(sea.Tick(block, rule, 51), 1);
  EXPECT_EQ(sea.tried, 0);
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(sea.Counts(block), std::vector<int>{2});
}

}  // namespace
}  // namespace tdw
