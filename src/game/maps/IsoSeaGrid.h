#pragma once
// The isometric sea lattice ships sail on: a square lattice turned 45 degrees, node (u, v)
// at u*(0.25, 0.25) + v*(0.25, -0.25), legs along the four screen diagonals. It converts
// between nodes and world points, keeps lazily probed obstacle fields per map area and
// builds routes of lattice corners around land.
//
// Server and owning client run the same searches and must reach the same corners, so
// everything here is single precision, rounds with the one halves-to-even helper and
// breaks every tie in a fixed order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "game/maps/MapBox.h"

namespace tdw {

namespace engine {
class World;
}

struct IsoNode {
  int u = 0;
  int v = 0;
  constexpr bool operator==(const IsoNode&) const = default;
};

class IsoSeaGrid {
 public:
  using Vec2 = engine::Vec2;

  static constexpr float S = 0.25f;
  static constexpr Vec2 E1{0.25f, 0.25f};
  static constexpr Vec2 E2{0.25f, -0.25f};
  static constexpr float kInvSqrt2 = 0.70710677f;
  static constexpr Vec2 DirE1{kInvSqrt2, kInvSqrt2};
  static constexpr Vec2 DirE2{kInvSqrt2, -kInvSqrt2};
  static constexpr Vec2 LegDirs[4] = {DirE1, DirE2, Vec2{-kInvSqrt2, -kInvSqrt2}, Vec2{-kInvSqrt2, kInvSqrt2}};
  static constexpr IsoNode Steps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // Length of one leg, |E1|.
  static float LegLength();

  static constexpr int LegCost = 64;
  static constexpr int MaxLinePenalty = 16;
  static constexpr int DetourMargin = 2;
  static constexpr int DetourBudget = 8101;
  static constexpr int DetourSlackLegs = 4;
  static constexpr int StartRings = 18;
  static constexpr int GoalRings = 23;
  // Budgets of the two sides: the owning client predicts with the smaller one.
  static constexpr int ServerBudget = 121529;
  static constexpr int ClientBudget = 12152;
  // Largest half-size of a field's area, in world units (2048 cells a side).
  static constexpr float MaxFieldHalfSize = 128.0f;

  // Lattice movement on or off in a world: on, and nothing in the game turns it off; the
  // switch stays for the square-grid route engine. Without a world being stepped: on.
  static bool Enabled(const engine::World& world);
  static bool Enabled();
  static void SetEnabled(engine::World& world, bool on);

  static uint64_t Key(IsoNode n) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(n.u)) << 32) | static_cast<uint32_t>(n.v);
  }

  // The cells of an obstacle field, two bits each (0 unknown, 1 free, 2 blocked), 32 to a
  // word: a quarter of a byte a cell, for the 40 maps' fields a server holds all its life.
  class Cells {
   public:
    void assign(size_t count, uint8_t value) {
      count_ = count;
      uint64_t word = 0;
      for (int k = 0; k < 32; ++k) word |= static_cast<uint64_t>(value & 3u) << (2 * k);
      words_.assign((count + 31) / 32, word);
      // The bits past the last cell stay 0, so that equal cells compare equal.
      if (count % 32 != 0) words_.back() &= (uint64_t{1} << (2 * (count % 32))) - 1;
    }
    size_t size() const { return count_; }
    uint8_t operator[](size_t i) const { return static_cast<uint8_t>((words_[i >> 5] >> (2 * (i & 31))) & 3u); }
    void Set(size_t i, uint8_t value) {
      uint64_t& w = words_[i >> 5];
      const unsigned shift = 2 * static_cast<unsigned>(i & 31);
      w = (w & ~(uint64_t{3} << shift)) | (static_cast<uint64_t>(value & 3u) << shift);
    }
    const uint64_t* data() const { return words_.data(); }
    size_t HeapBytes() const { return words_.capacity() * sizeof(uint64_t); }
    bool operator==(const Cells& other) const { return count_ == other.count_ && words_ == other.words_; }

   private:
    std::vector<uint64_t> words_;
    size_t count_ = 0;
  };

  // The obstacle field of one map area: cells of 1/8 unit, 0 unknown, 1 free, 2 blocked,
  // probed on first need and never forgotten.
  class Field {
   public:
    using Test = std::function<bool(Vec2)>;
    Field(const MapBox& bounds, Test physics);

    MapBox bounds;
    Test physics;
    int u0 = 0, v0 = 0, nu = 1, nv = 1;
    Cells cells;
    int prewarmCursor = 0;

    const MapBox& Bounds() const { return bounds; }
    // Half-node (a, b) is cell (a + b, a - b); outside the array counts as blocked. Inline:
    // the searches ask it several times per node, nearly always of a known cell.
    bool BlockedHalf(int a, int b) {
      const int x = a + b;
      const int y = a - b;
      const int ix = x - u0;
      const int iy = y - v0;
      if (ix < 0 || iy < 0 || ix >= nu || iy >= nv) return true;
      const size_t index = static_cast<size_t>(ix) * static_cast<size_t>(nv) + static_cast<size_t>(iy);
      const uint8_t c = cells[index];
      if (c != 0) return c == 2;
      return ProbeCell(x, y, index);
    }
    bool NodeBlocked(IsoNode n) { return BlockedHalf(2 * n.u, 2 * n.v); }
    // The leg n -> m may be sailed: m and the leg's midpoint are free (m first).
    bool StepClear(IsoNode n, IsoNode m) { return !NodeBlocked(m) && !BlockedHalf(n.u + m.u, n.v + m.v); }
    // Which legs out of the node in that slot may be sailed: bit 4 + k for StepClear(n,
    // n + Steps[k]). Cells never change once probed, so each node's answers are kept; legs
    // not asked before are checked in the order of Steps, probing exactly as StepClear.
    uint32_t Legs(int slot, IsoNode n) {
      const uint32_t bits = legs[static_cast<size_t>(slot)];
      return (bits & 15u) == 15u ? bits : CheckLegs(slot, n, 15u);
    }
    bool LegClear(int slot, IsoNode n, int k) {
      uint32_t bits = legs[static_cast<size_t>(slot)];
      if (!(bits & (1u << k))) bits = CheckLegs(slot, n, 1u << k);
      return (bits >> (4 + k)) & 1u;
    }
    // Makes the per-node leg table (once; searches call it before LegClear).
    void EnsureLegs() {
      if (legs.empty()) legs.assign(static_cast<size_t>(nodeNU) * static_cast<size_t>(nodeNV), 0);
    }
    bool Prewarmed() const { return prewarmCursor >= static_cast<int>(cells.size()); }
    // Probes up to maxProbes unknown cells in index order; returns Prewarmed().
    bool PrewarmStep(int maxProbes);
    // Index of a node's cell in the array, or -1 when the node lies outside it.
    int NodeIndex(IsoNode n) const;
    // The nodes whose cells lie in the array, as a box in lattice coordinates: searches keep
    // their per-node state in arrays over this box, neighbours close together.
    int nodeU0 = 0, nodeV0 = 0, nodeNU = 1, nodeNV = 1;
    int NodeSlot(IsoNode n) const {
      const int a = n.u - nodeU0, b = n.v - nodeV0;
      if (a < 0 || b < 0 || a >= nodeNU || b >= nodeNV) return -1;
      return a * nodeNV + b;
    }
    IsoNode SlotNode(int slot) const { return {slot / nodeNV + nodeU0, slot % nodeNV + nodeV0}; }
    // How many cells the obstacle test answered so far (tests, statistics).
    int64_t probes = 0;
    // Nodes the searches over this field expanded so far (benchmarks, statistics).
    int64_t expansions = 0;

   private:
    bool ProbeCell(int x, int y, size_t index);
    uint32_t CheckLegs(int slot, IsoNode n, uint32_t which);
    // Per node slot: bit k once leg Steps[k] was checked, bit 4 + k when it is clear.
    std::vector<uint8_t> legs;
  };

  // A node's line penalty from twice its distance to the start-goal line in legs:
  // min(MaxLinePenalty, halves-to-even rounding); NaN and negative distances give 0. Without the
  // library calls, since the search asks it for every node it reaches.
  static int LinePenalty(float legs) {
    if (!(legs >= 0)) return 0;
    if (legs >= static_cast<float>(MaxLinePenalty)) return MaxLinePenalty;
    const int i = static_cast<int>(legs);
    const float frac = legs - static_cast<float>(i);  // exact: legs is below 2^23
    return i + static_cast<int>(frac > 0.5f || (frac == 0.5f && (i & 1) != 0));
  }

  static Vec2 NodeToWorld(IsoNode n);
  static IsoNode WorldToNode(Vec2 p);
  static Vec2 Snap(Vec2 p) { return NodeToWorld(WorldToNode(p)); }
  static bool IsOnNode(Vec2 p) { return (Snap(p) - p).SqrMagnitude() < 1e-6f; }
  static Vec2 NearestLegDir(Vec2 v);
  static Vec2 FirstLegDir(Vec2 start, Vec2 target);

  // The world's cached field for these bounds, radius and layer mask, made on first request
  // (nothing is probed then). Mask 0: only points outside the bounds block.
  static Field& GetField(engine::World& world, const MapBox& bounds, float radius, int layerMask);
  static std::string FieldKey(const MapBox& bounds, float radius, int layerMask);
  // A fresh field with a caller-given obstacle test, not cached.
  static std::unique_ptr<Field> MakeField(const MapBox& bounds, Field::Test test);

  // Turns a ship position and a clicked point into lattice corner points around land.
  // The output never holds the ship position itself; it ends at the goal node or, when
  // the goal cannot be reached, at the node of the search that came closest.
  static bool BuildRoute(Field& f, Vec2 shipPos, const Vec2* legTarget, Vec2 clicked, int budget,
                         std::vector<Vec2>& out, bool& reachedGoal);
  static bool BuildRoute(Field& f, Vec2 shipPos, const Vec2* legTarget, Vec2 clicked, int budget,
                         std::vector<Vec2>& out);

  // --- the pieces of the route builder, open for tests ---
  // Greedy staircase from -> to; stops appending once out holds maxCount entries.
  static void Staircase(IsoNode from, IsoNode to, std::vector<IsoNode>& out, size_t maxCount = SIZE_MAX);
  // Appends the staircase only when every step of it is clear.
  static bool TryGreedy(Field& f, IsoNode from, IsoNode to, std::vector<IsoNode>& out);
  static bool NearestFreeNode(Field& f, Vec2 p, int ringLimit, IsoNode& result);
  // A* between two nodes; fills the path start..end (start included) and tells whether it
  // ends at the goal. False when the end node is the start.
  static bool Search(Field& f, IsoNode start, IsoNode goal, int budget, std::vector<IsoNode>& path,
                     bool& reachedGoal);
  static bool GreedyWithDetours(Field& f, IsoNode start, IsoNode goal, int budget, std::vector<IsoNode>& out);
  static bool Backtracks(IsoNode start, IsoNode goal, const std::vector<IsoNode>& nodes);
  static void Simplify(Field& f, const std::vector<IsoNode>& path, std::vector<IsoNode>& out);
  static void AppendCorners(IsoNode start, const std::vector<IsoNode>& nodes, std::vector<Vec2>& out);
};

// The per-world cache of obstacle fields; fields live as long as the world.
struct IsoFieldCache {
  std::unordered_map<std::string, std::unique_ptr<IsoSeaGrid::Field>> fields;
};

// The per-world lattice switch (world.Service<IsoSeaGridSettings>()); components that test
// it every tick keep a pointer to it, which lives as long as the world.
struct IsoSeaGridSettings {
  bool enabled = true;
};

}  // namespace tdw
