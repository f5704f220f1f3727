#pragma once
// The fine occupancy grid of one map for one ship size: nodes 0.1825 units apart over the
// map's bounds, each probed once against the physics colliders of a layer mask with the
// ship's radius, and the maps derived from that (safe nodes, regions, clearance). The square
// route builder searches on it.
//
// Grids live in their world's cache (SeaNavGridCache), keyed by rounded bounds, radius and
// mask. Threads: the main thread alone touches the cache, its counters, the search scratch
// and the physics; a prewarm's background task touches only the derived maps of its own
// grid, and the hand-over is the task's completion, which Get waits for before it hands the
// grid out.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/BackgroundTask.h"
#include "engine/Math.h"
#include "game/maps/MapBox.h"
#include "game/maps/SeaGridNav.h"

namespace tdw {

namespace engine {
class World;
}
namespace physics {
class PhysicsScene;
}

// Cache key: bounds corners x 100, radius x 1000 (rounded halves to even) and the mask.
struct GridKey {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, radius = 0, mask = 0;
  constexpr bool operator==(const GridKey&) const = default;
  uint32_t Hash() const;
};
struct GridKeyHash {
  size_t operator()(const GridKey& k) const { return k.Hash(); }
};

// The memory both fine-grid searches share: per-node arrays for the largest grid searched so
// far, reused between searches through generation stamps, and the (node, f) heap.
struct SeaNavScratch {
  std::vector<int> searchG, searchParent, searchStamp;
  std::vector<uint8_t> searchDir;
  int searchGen = 0;
  std::vector<int> heapNode = std::vector<int>(1024), heapF = std::vector<int>(1024);
  int heapCount = 0;

  // Sizes the arrays for a grid of nodeCount nodes and starts a new search generation.
  void Prepare(int nodeCount);
  void HeapPush(int node, int f);
  int HeapPop();
  static constexpr int GenerationLimit = 2147483646;
};

class SeaNavGrid {
 public:
  using Vec2 = engine::Vec2;
  using PointTest = SeaGridNav::PointTest;

  static constexpr float Spacing = 0.1825f;
  static constexpr uint8_t Free = 1;
  static constexpr uint8_t Blocked = 2;
  static constexpr int BlockSize = 16;
  static constexpr int HeuristicWeightPercent = 150;
  static constexpr int MaxCachedGrids = 28;
  static constexpr int MaxNodes = 1500000;
  static constexpr int ClearanceSafe = 2;
  static constexpr int ClearanceRoomy = 4;

  // Probes the lattice: a box query per 16 x 16 block, a circle query per node only in
  // blocks the box touches. Mask 0 (or no scene): every node is Free, nothing is queried.
  SeaNavGrid(Vec2 origin, int width, int height, float radius, int mask, physics::PhysicsScene* scene,
             std::shared_ptr<SeaNavScratch> scratch = nullptr);

  Vec2 Origin;
  int Width = 0;
  int Height = 0;
  float Radius = 0;
  float BuildMilliseconds() const { return buildMs_; }

  std::vector<uint8_t> state;
  std::vector<uint8_t> safe;
  std::vector<uint16_t> component;
  std::vector<uint16_t> componentSafe8;
  std::vector<uint8_t> clearance;
  std::vector<uint16_t> componentRoomy8;
  bool anyAngleReady = false;

  int NodeCount() const { return Width * Height; }
  void BuildBasic();
  void BuildAnyAngle();
  void EnsureAnyAngle() {
    if (!anyAngleReady) BuildAnyAngle();
  }
  Vec2 NodeToWorld(int node) const;
  int ParityOf(int node) const { return (node % Width + node / Width) & 1; }
  // Bytes held by the node arrays.
  size_t MemoryBytes() const;
  SeaNavScratch& Scratch() { return *scratch_; }

  // --- searches and node selection ---
  bool FindPath(int start, int goal, int maxExpansions, std::vector<int>& nodes);
  bool FindPathAnyAngle(int start, int goal, int maxExpansions, std::vector<int>& nodes, int level);
  int PickNode(Vec2 world, const PointTest& isBlocked, int parity);
  int PickSafeNode(Vec2 world, const PointTest& isBlocked);
  int PickNodeAt(Vec2 world, const PointTest& isBlocked, int level, int maxRing);
  int ClosestReachableNode(Vec2 world, int fromNode) const;
  int ClosestReachableSafeNode(Vec2 world, int fromNode);
  bool SameComponent(int a, int b) const;
  bool SameSafeComponent(int a, int b);
  bool SameComponentAt(int a, int b, int level);
  bool NodeOk(int i, int level) const;
  bool IsSafeWorld(Vec2 world) const;
  bool IsClearWorld(Vec2 world, int level);
  // The rounded node of a world point, or -1 outside the grid.
  int RoundedNode(Vec2 world) const;
  static int Heuristic(int x, int y, int tx, int ty);
  static int OctileHeuristic(int x, int y, int tx, int ty);
  void HeapPush(int node, int f) { scratch_->HeapPush(node, f); }
  int HeapPop() { return scratch_->HeapPop(); }

  // --- the world's cache (main thread only) ---
  static std::shared_ptr<SeaNavGrid> Get(engine::World& world, const MapBox& bounds, float radius, int mask);
  static bool PrewarmAsync(engine::World& world, const MapBox& bounds, float radius, int mask, bool anyAngle);
  static int PendingCount(engine::World& world);
  static void ClearCache(engine::World& world);
  static GridKey MakeKey(const MapBox& bounds, float radius, int mask);
  static int RuntimeBuilds(engine::World& world);
  static float LastRuntimeBuildMs(engine::World& world);
  static int PinnedCount(engine::World& world);
  // Nodes per row and rows for bounds; false when the grid would be refused.
  static bool SizeFor(const MapBox& bounds, int& width, int& height);

 private:
  bool InGrid(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  int RingSearch(Vec2 world, const PointTest& isBlocked, int maxRing, const std::function<bool(int)>& accept) const;
  float buildMs_ = 0;
  std::shared_ptr<SeaNavScratch> scratch_;
};

// The per-world grid cache (world.Service<SeaNavGridCache>()).
struct SeaNavGridCache {
  std::unordered_map<GridKey, std::shared_ptr<SeaNavGrid>, GridKeyHash> cache;
  std::list<GridKey> recentlyUsed;
  std::unordered_set<GridKey, GridKeyHash> pinned;
  std::unordered_map<GridKey, engine::BackgroundTask, GridKeyHash> pending;
  int runtimeBuilds = 0;
  float lastRuntimeBuildMs = 0;
  std::shared_ptr<SeaNavScratch> scratch = std::make_shared<SeaNavScratch>();
  // Runs on a prewarm's background task before the derived maps (tests make it throw or wait).
  std::function<void(SeaNavGrid&)> prewarmTaskHook;
};

}  // namespace tdw
