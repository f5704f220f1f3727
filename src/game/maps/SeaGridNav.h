#pragma once
// The square-grid route builder: routes of corner points joined by legs at 45 degrees to the
// map axes, for the ships that sail with the isometric lattice switched off (and for the load
// test, which calls BuildRoute directly). Stateless: everything is a static operation over
// the caller's land test, an optional fine navigation grid and the caller's output lists.
//
// Routes must come out the same on every run, so all of it is single precision, rounds with
// the one halves-to-even helper and breaks ties in fixed orders.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "game/maps/MapBox.h"

namespace tdw {

class SeaNavGrid;

struct GridInt2 {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const GridInt2&) const = default;
};

class SeaGridNav {
 public:
  using Vec2 = engine::Vec2;
  // A test of one world point; an empty function blocks nothing.
  using PointTest = std::function<bool(Vec2)>;
  using GridSupplier = std::function<std::shared_ptr<SeaNavGrid>()>;

  static constexpr float CellSize = 0.73f;
  static constexpr float HalfCell = 0.365f;
  static constexpr float SnapRadius = 0.6205f;
  static constexpr float SegmentSampleStep = 0.12f;
  static constexpr float SolidSampleStep = 0.05f;
  static constexpr int CoarseAStarBudget = 1500;
  static constexpr int FineSearchBudget = 250000;
  static constexpr int AnyAngleSearchBudget = 300000;
  static constexpr float IslandApproachMargin = 0.75f;

  static constexpr GridInt2 DiagDirs[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  static constexpr float kInvSqrt2 = 0.70710677f;
  static constexpr Vec2 axisDirs[4] = {
      {kInvSqrt2, kInvSqrt2}, {kInvSqrt2, -kInvSqrt2}, {-kInvSqrt2, kInvSqrt2}, {-kInvSqrt2, -kInvSqrt2}};

  // --- lattice, legs and segment tests ---
  static GridInt2 WorldToCell(Vec2 w);
  static Vec2 CellToWorld(GridInt2 cell);
  static Vec2 SnapToCellCenter(Vec2 w) { return CellToWorld(WorldToCell(w)); }
  static GridInt2 WorldToNode(Vec2 w);
  static Vec2 NodeToWorld(GridInt2 n);
  static Vec2 NearestAxisDir(Vec2 dir);
  // The diagonal step unit for a tightness (values below 2 count as 1).
  static float StepUnit(int zigzagTightness);

  static bool IsSegmentClear(Vec2 a, Vec2 b, const PointTest& isBlocked);
  static bool IsBlockedWorld(Vec2 world, const PointTest& isBlocked);
  static bool SegmentHitsSolid(Vec2 a, Vec2 b, const PointTest& isSolid);
  static bool IsSameDirection(Vec2 a, Vec2 b);
  static bool TryAppendExact45(Vec2 from, Vec2 to, std::vector<Vec2>& output, const PointTest& isBlocked,
                               Vec2 alignDir, bool alignFirstLeg);
  static bool BuildGridPath(Vec2 fromWorld, Vec2 toWorld, const PointTest& isBlocked, std::vector<Vec2>& output,
                            int zigzagTightness);
  static bool BuildLinePath(Vec2 fromWorld, Vec2 toWorld, const PointTest& isBlocked, std::vector<Vec2>& output,
                            int zigzagTightness);
  static bool TryConnect(Vec2 a, Vec2 b, const PointTest& isBlocked, int zigzagTightness, std::vector<Vec2>& legs);
  static void SmoothPolyline(Vec2 start, const std::vector<Vec2>& nodes, const PointTest& isBlocked,
                             int zigzagTightness, std::vector<Vec2>& output);

  // --- coarse lattice search ---
  struct PathNode {
    GridInt2 pos;
    GridInt2 parent;
    GridInt2 cameFrom;
    int g = 0;
    int h = 0;
    int heapIndex = -1;
    bool inOpen = false;
    bool closed = false;
    int F() const { return g + h; }
  };
  // Min-heap of path nodes held by index into the caller's node store.
  class PathHeap {
   public:
    explicit PathHeap(std::vector<PathNode>& nodes) : nodes_(nodes) { items.reserve(4096); }
    std::vector<int> items;
    int Count() const { return static_cast<int>(items.size()); }
    void Add(int node);
    int RemoveFirst();
    void UpdateItem(int node) { SortUp(node); }

   private:
    bool Less(int a, int b) const;
    void SortUp(int node);
    void SortDown(int node);
    void Swap(int a, int b);
    std::vector<PathNode>& nodes_;
  };
  static bool BuildAStarPath(Vec2 fromWorld, Vec2 toWorld, const PointTest& isBlocked, const MapBox& searchBounds,
                             int maxNodes, std::vector<Vec2>& output);
  static bool TryFindNearestFreeNode(GridInt2 blocked, const PointTest& isBlocked, int minI, int maxI, int minJ,
                                     int maxJ, GridInt2& result);
  static bool IsBlockedNode(GridInt2 node, const PointTest& isBlocked);
  static int Heuristic(GridInt2 a, GridInt2 b);
  // The route builder's coarse budget for a caller's node limit.
  static int CoarseBudget(int maxSearchNodes);

  // --- island-aware routing on the fine grid ---
  static bool TryAnyAngleRoute(SeaNavGrid& grid, Vec2 from, Vec2 destination, const PointTest& isBlocked,
                               int zigzagTightness, std::vector<int>& nodeBuf, std::vector<Vec2>& legs);
  static bool BuildIslandPolyline(SeaNavGrid& grid, Vec2 from, Vec2 destination, const PointTest& isBlocked,
                                  int level, std::vector<int>& nodeBuf, std::vector<Vec2>& poly);
  static bool TrackPolyline(SeaNavGrid& grid, const std::vector<Vec2>& poly, const PointTest& isBlocked,
                            int zigzagTightness, std::vector<Vec2>& legs);
  static bool TryFollowLineAroundIslands(SeaNavGrid& grid, Vec2 from, Vec2 destination, const PointTest& isBlocked,
                                         int zigzagTightness, std::vector<int>& nodeBuf, std::vector<Vec2>& legs);
  static void PullTaut(SeaNavGrid& grid, const std::vector<Vec2>& pts, Vec2 start, const PointTest& isBlocked,
                       int zigzagTightness, std::vector<Vec2>& output);
  static float PolylineLength(const std::vector<Vec2>& p);
  // Whether the guide that keeps four nodes from land is tracked before the one that keeps
  // two: when it exists and is not more than 1.2 units longer (or the other does not exist).
  static bool PreferRoomyGuide(bool roomyBuilt, float roomyLength, bool safeBuilt, float safeLength);
  // The islands a guide or a line walk passes at most.
  static constexpr int MaxIslands = 16;

  // --- the route builder ---
  struct RouteRequest {
    Vec2 fromWorld;
    Vec2 destination;
    PointTest isBlocked;
    PointTest isSolid;
    MapBox searchBounds;
    int maxSearchNodes = 160000;
    int zigzagTightness = 1;
    bool clampBlockedDestinationToNearestFree = true;
    GridSupplier fineGrid;
    bool preferAnyAngle = true;
  };
  // The route from the ship's position to the destination (the position itself left out);
  // false and an empty output when no start candidate yields one.
  static bool BuildRoute(const RouteRequest& request, std::vector<Vec2>& output);
  static bool BuildRoute(Vec2 fromWorld, Vec2 destination, const PointTest& isBlocked, const PointTest& isSolid,
                         const MapBox& searchBounds, int maxSearchNodes, int zigzagTightness,
                         bool clampBlockedDestinationToNearestFree, std::vector<Vec2>& output,
                         const GridSupplier& fineGrid, bool preferAnyAngle);

  static bool TryFindNearestFreeWorld(Vec2 start, const PointTest& isBlocked, Vec2& result, float maxRadius);
  static bool TryFindNearestFreeDiagonal(Vec2 start, const PointTest& isBlocked, Vec2& result, float maxRadius);
  static void CollectFreeDiagonalCandidates(Vec2 start, const PointTest& isBlocked, std::vector<Vec2>& output,
                                            int maxCandidates, float maxRadius, const PointTest& isSolid);
  static void AddPocketEscapeCandidates(SeaNavGrid& grid, int startNode, Vec2 fromWorld, const PointTest& isBlocked,
                                        const PointTest& isSolid, std::vector<Vec2>& candidates);
  static void SmoothGridPath(const SeaNavGrid* grid, const std::vector<int>& nodes, Vec2 start,
                             const PointTest& isBlocked, int zigzagTightness, std::vector<Vec2>& output);
  static void AppendFinalApproach(std::vector<Vec2>& path, Vec2 shipPos, Vec2 target, const PointTest& isBlocked);
};

}  // namespace tdw
