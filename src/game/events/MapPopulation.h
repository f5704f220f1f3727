#pragma once
// Keeping a number of event objects on every map of a block of maps: a target count per map,
// a replacement delay for each object that went, and a budget of spawns per tick shared by
// all maps, so that switching an event on spreads its spawns over several ticks. The maps are
// always visited map-major (number outer, layer inner). The objects themselves (ships,
// monsters, floes) are the caller's: it says which ones are gone and makes new ones.
#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"

namespace tdw {

struct MapId {
  int number = 0;
  int layer = 0;
  auto operator<=>(const MapId&) const = default;
  // "7/1", the form of map ids in texts.
  std::string Label() const { return std::to_string(number) + "/" + std::to_string(layer); }
};

// A block of maps: numbers and layers, both inclusive.
struct MapBlock {
  int numberFrom = 1, numberTo = 15;
  int layerFrom = 1, layerTo = 2;

  int LayerCount() const { return layerTo - layerFrom + 1 < 1 ? 1 : layerTo - layerFrom + 1; }
  int MapCount() const { return LayerCount() * (numberTo - numberFrom + 1 < 0 ? 0 : numberTo - numberFrom + 1); }
  // The map's place in map-major order; -1 outside the block.
  int IndexOf(MapId map) const;
  std::vector<MapId> Maps() const;
};

// A random point of a map's water kept `pad` from its edges: up to 100 draws inside the map
// (a 100 x 100 square at the origin without a map layout), then the nearest water to the map's
// centre. Height 0.
engine::Vec3 EventWaterPoint(MapId map, float pad, engine::Random& random);
// The first sea-lattice node without land (spawn clearance) in rings 0..`rings` around the
// point's node, rings outward and each ring by rows; the point itself when there is none.
engine::Vec2 FreeLatticeNodeNear(engine::Vec2 point, int rings);

template <typename Item>
class MapPopulation {
 public:
  struct Rule {
    int perMap = 10;
    float respawnSeconds = 60;
    int budgetPerTick = 20;
  };
  struct MapEntry {
    std::vector<Item> items;
    std::vector<double> respawnAt;  // due times of pending replacements
  };
  // One tick at time `now` over the block's maps: `alive(item)` says whether an item is still
  // there, `spawn(map)` yields a new item or nothing. Returns the spawns tried. A tick in which
  // nothing went and nothing is due allocates nothing.
  template <typename Alive, typename Spawn>
  int Tick(const MapBlock& block, const Rule& rule, double now, Alive&& alive, Spawn&& spawn) {
    if (rule.perMap < 1) return 0;
    int budget = rule.budgetPerTick;
    const int start = budget;
    VisitMaps(block, [&](MapId map) {
      MapEntry& e = maps_[map];
      for (size_t i = 0; i < e.items.size();) {
        if (alive(e.items[i])) {
          ++i;
          continue;
        }
        e.items.erase(e.items.begin() + static_cast<std::ptrdiff_t>(i));
        e.respawnAt.push_back(now + rule.respawnSeconds);
      }
      int missing = rule.perMap - static_cast<int>(e.items.size()) - static_cast<int>(e.respawnAt.size());
      // A failed spawn still uses its share of the budget: a map with no water cannot starve
      // the others.
      for (; missing > 0 && budget > 0; --missing, --budget) Add(e, spawn(map));
      for (size_t i = e.respawnAt.size(); i-- > 0 && budget > 0;) {
        if (e.respawnAt[i] > now) continue;
        e.respawnAt.erase(e.respawnAt.begin() + static_cast<std::ptrdiff_t>(i));
        --budget;
        if (static_cast<int>(e.items.size()) < rule.perMap) Add(e, spawn(map));
      }
    });
    return start - budget;
  }

  const MapEntry* Find(MapId map) const {
    auto it = maps_.find(map);
    return it == maps_.end() ? nullptr : &it->second;
  }
  const std::map<MapId, MapEntry>& Entries() const { return maps_; }
  // Every item of every map, in map order.
  void ForEach(const std::function<void(const Item&)>& f) const {
    for (const auto& [map, e] : maps_)
      for (const Item& item : e.items) f(item);
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& [map, e] : maps_) n += e.items.size();
    return n;
  }
  void Clear() { maps_.clear(); }

 private:
  template <typename F>
  static void VisitMaps(const MapBlock& block, F&& f) {
    for (int n = block.numberFrom; n <= block.numberTo; ++n)
      for (int l = block.layerFrom; l <= block.layerTo; ++l) f(MapId{n, l});
  }
  static void Add(MapEntry& e, std::optional<Item> item) {
    if (item) e.items.push_back(std::move(*item));
  }

  std::map<MapId, MapEntry> maps_;
};

}  // namespace tdw
