#include "game/maps/IsoSeaGrid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/World.h"
#include "physics/PhysicsScene.h"
#include "util/Rounding.h"

namespace tdw {

using engine::Vec2;

namespace {

constexpr uint8_t kUnknown = 0;
constexpr uint8_t kFree = 1;
constexpr uint8_t kBlocked = 2;
constexpr int kMaxDetours = 32;
constexpr int kSimplifyWork = 200000;
constexpr int kSimplifyMaxFailures = 6;
constexpr size_t kMaxPathNodes = 1000000;

int Sign(int x) { return (x > 0) - (x < 0); }

// Grid coordinates of a value; a point off every map (a broken or hostile position, NaN
// included) lands on a node far outside any field instead of overflowing the conversion or
// the node arithmetic after it.
int ToGrid(double v) {
  constexpr int kLimit = 1 << 28;
  if (!(v > -kLimit)) return -kLimit;
  if (!(v < kLimit)) return kLimit;
  return static_cast<int>(v);
}
int FloorToInt(float x) { return ToGrid(std::floor(static_cast<double>(x))); }
int CeilToInt(float x) { return ToGrid(std::ceil(static_cast<double>(x))); }

// An open-list entry in one word: f, then h / LegCost, then the node's slot in the field's
// node box (see NodeSlot). The heap orders by (f, h) alone, the slot riding along. The
// widths hold any field: a field's box has under 2^21 slots (MaxFieldHalfSize gives about
// 1031 x 1031), g stays under (LegCost + MaxLinePenalty) per slot, since a node's parents
// are distinct slots, and h / LegCost under 2^14 while the goal is near the box.
constexpr int kSlotBits = 21;
constexpr int kHBits = 14;
constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
constexpr uint64_t kHMask = (uint64_t{1} << kHBits) - 1;
constexpr size_t kMaxSlots = size_t{1} << kSlotBits;
static_assert(IsoSeaGrid::MaxFieldHalfSize <= 128.0f, "widen the open-list entry for larger fields");
static_assert(static_cast<uint64_t>(IsoSeaGrid::LegCost + IsoSeaGrid::MaxLinePenalty) * kMaxSlots +
                      IsoSeaGrid::LegCost * kHMask <
                  (uint64_t{1} << (64 - kSlotBits - kHBits)),
              "f does not fit the open-list entry");

using HeapItem = uint64_t;
inline HeapItem MakeItem(int f, int h, int slot) {
  return (static_cast<uint64_t>(f) << (kSlotBits + kHBits)) |
         (static_cast<uint64_t>(h / IsoSeaGrid::LegCost) << kSlotBits) | static_cast<uint64_t>(slot);
}
inline int ItemF(HeapItem it) { return static_cast<int>(it >> (kSlotBits + kHBits)); }
inline int ItemH(HeapItem it) { return static_cast<int>((it >> kSlotBits) & kHMask) * IsoSeaGrid::LegCost; }
inline int ItemSlot(HeapItem it) { return static_cast<int>(it & kSlotMask); }

// A binary min-heap on (f, h) with fixed sift rules, so equal entries always come out in
// the same order on every machine: the order of a heap that sifts by swapping, taking the
// right child only when it is strictly smaller and stopping at the first child that is not
// smaller than the entry sinking. Pop sinks the hole to a leaf along the smaller children
// without comparing against the sinking entry, then walks it back up: keys along that path
// never decrease, so it stops at the very place the swapping sift would, with a fraction of
// the mispredicted branches.
class OpenHeap {
 public:
  OpenHeap() { Grow(4096); }
  void Clear() { size_ = 0; }
  bool Empty() const { return size_ == 0; }
  static uint64_t Key(HeapItem it) { return it >> kSlotBits; }
  void Push(HeapItem it) {
    if (size_ == capacity_) Grow(2 * capacity_);
    HeapItem* a = a_;
    size_t i = size_++;
    const uint64_t k = Key(it);
    while (i > 0) {
      const size_t p = (i - 1) / 2;
      if (k >= Key(a[p])) break;
      a[i] = a[p];
      i = p;
    }
    a[i] = it;
  }
  HeapItem Pop() {
    HeapItem* a = a_;
    const HeapItem top = a[0];
    const size_t n = --size_;
    const HeapItem moved = a[n];
    if (n == 0) return top;
    size_t i = 0;
    size_t l = 1;
    while (l + 1 < n) {
      // The four grandchildren share one cache line (see Grow): fetch it a level early.
      __builtin_prefetch(a + 2 * l + 1);
      const size_t c = l + static_cast<size_t>(Key(a[l + 1]) < Key(a[l]));
      a[i] = a[c];
      i = c;
      l = 2 * i + 1;
    }
    if (l < n) {
      a[i] = a[l];
      i = l;
    }
    const uint64_t k = Key(moved);
    while (i > 0) {
      const size_t p = (i - 1) / 2;
      if (Key(a[p]) < k) break;
      a[i] = a[p];
      i = p;
    }
    a[i] = moved;
    return top;
  }

 private:
  // Entry i lives at a_[i], with a_ one entry past a 64-byte boundary: the children of i
  // (2i + 1, 2i + 2) then start on a 16-byte boundary and its grandchildren (4i + 3 ..
  // 4i + 6) on a 32-byte one, so neither pair nor quartet straddles a cache line.
  void Grow(size_t capacity) {
    std::vector<HeapItem> next(capacity + 16);
    auto base = reinterpret_cast<uintptr_t>(next.data());
    HeapItem* a = reinterpret_cast<HeapItem*>(((base + 63) & ~uintptr_t{63}) + sizeof(HeapItem));
    std::copy(a_, a_ + size_, a);
    store_ = std::move(next);
    a_ = a;
    capacity_ = capacity;
  }
  std::vector<HeapItem> store_;
  HeapItem* a_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Reused search state of one thread: costs and parents in flat arrays over the field's
// node box, invalidated by a generation stamp instead of clearing. A slot is one word:
// the cost, and the stamp with the leg the node was reached by and its line penalty.
struct SearchScratch {
  struct Slot {
    int32_t g;
    uint32_t meta;  // stamp << 8 | parent leg << 5 | line penalty
  };
  static constexpr uint32_t kNoParent = 7;
  static constexpr uint32_t kMaxStamp = (uint32_t{1} << 24) - 1;
  static uint32_t Meta(uint32_t stamp, uint32_t leg, int penalty) {
    return (stamp << 8) | (leg << 5) | static_cast<uint32_t>(penalty);
  }
  std::vector<Slot> slots;
  uint32_t generation = 0;
  OpenHeap heap;
  std::vector<IsoNode> line;
  std::vector<IsoNode> detour;
  std::vector<IsoNode> path;
  std::vector<IsoNode> nodes;

  SearchScratch() {
    line.reserve(512);
    detour.reserve(512);
    path.reserve(512);
    nodes.reserve(512);
  }
  void Begin(size_t count) {
    if (slots.size() < count) {
      slots.assign(count, Slot{0, 0});
      generation = 0;
    }
    if (++generation > kMaxStamp) {
      for (Slot& sl : slots) sl.meta = 0;
      generation = 1;
    }
    heap.Clear();
  }
};

SearchScratch& Scratch() {
  thread_local SearchScratch s;
  return s;
}

}  // namespace

bool IsoSeaGrid::Enabled(const engine::World& world) {
  const auto* s = world.FindService<IsoSeaGridSettings>();
  return !s || s->enabled;
}

bool IsoSeaGrid::Enabled() {
  const engine::World* w = engine::World::Current();
  return !w || Enabled(*w);
}

void IsoSeaGrid::SetEnabled(engine::World& world, bool on) { world.Service<IsoSeaGridSettings>().enabled = on; }

float IsoSeaGrid::LegLength() {
  static const float len = E1.Magnitude();
  return len;
}

// --- Field ---

IsoSeaGrid::Field::Field(const MapBox& b, Test test) : bounds(b), physics(std::move(test)) {
  // One byte per eighth of a unit would take gigabytes for the 10000-unit stand-in box of a
  // scene without maps; such an area is cut to the part around its centre that a field can
  // hold (points beyond it count as blocked, like any point outside the bounds).
  if (!(bounds.extents.x <= MaxFieldHalfSize) || !(bounds.extents.y <= MaxFieldHalfSize)) {
    engine::Log::Warning("[IsoSeaGrid] {:.0f} x {:.0f} birimlik alan engel alanı için fazla büyük; merkezdeki {:.0f} birimlik kısım kullanılıyor.",
                         2 * bounds.extents.x, 2 * bounds.extents.y, 2 * MaxFieldHalfSize);
    if (!std::isfinite(bounds.center.x) || !std::isfinite(bounds.center.y)) bounds.center = {};
    bounds.extents.x = std::isfinite(bounds.extents.x) ? std::min(bounds.extents.x, MaxFieldHalfSize) : MaxFieldHalfSize;
    bounds.extents.y = std::isfinite(bounds.extents.y) ? std::min(bounds.extents.y, MaxFieldHalfSize) : MaxFieldHalfSize;
  }
  const engine::Vec3 mn = bounds.min();
  const engine::Vec3 mx = bounds.max();
  u0 = FloorToInt(8.0f * mn.x) - 2;
  v0 = FloorToInt(8.0f * mn.y) - 2;
  nu = std::max(1, CeilToInt(8.0f * mx.x) + 3 - u0);
  nv = std::max(1, CeilToInt(8.0f * mx.y) + 3 - v0);
  cells.assign(static_cast<size_t>(nu) * static_cast<size_t>(nv), kUnknown);
  // Cell (X, Y) of node (u, v) is (2(u+v), 2(u-v)): u = (X+Y)/4, v = (X-Y)/4.
  auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  nodeU0 = floorDiv(u0 + v0, 4) - 1;
  nodeV0 = floorDiv(u0 - (v0 + nv), 4) - 1;
  nodeNU = floorDiv(u0 + nu + v0 + nv, 4) + 2 - nodeU0;
  nodeNV = floorDiv(u0 + nu - v0, 4) + 2 - nodeV0;
}

int IsoSeaGrid::Field::NodeIndex(IsoNode n) const {
  const int x = 2 * (n.u + n.v) - u0;
  const int y = 2 * (n.u - n.v) - v0;
  if (x < 0 || y < 0 || x >= nu || y >= nv) return -1;
  return x * nv + y;
}

bool IsoSeaGrid::Field::ProbeCell(int x, int y, size_t index) {
  const Vec2 p{static_cast<float>(x) / 8.0f, static_cast<float>(y) / 8.0f};
  const engine::Vec3 mn = bounds.min();
  const engine::Vec3 mx = bounds.max();
  bool blocked;
  if (p.x < mn.x || p.x > mx.x || p.y < mn.y || p.y > mx.y) blocked = true;
  else blocked = physics ? physics(p) : false;
  ++probes;
  cells.Set(index, blocked ? kBlocked : kFree);
  return blocked;
}

uint32_t IsoSeaGrid::Field::CheckLegs(int slot, IsoNode n, uint32_t which) {
  uint32_t bits = legs[static_cast<size_t>(slot)];
  for (int k = 0; k < 4; ++k) {
    if (!(which & (1u << k)) || (bits & (1u << k))) continue;
    bits |= 1u << k;
    if (StepClear(n, {n.u + Steps[k].u, n.v + Steps[k].v})) bits |= 16u << k;
  }
  legs[static_cast<size_t>(slot)] = static_cast<uint8_t>(bits);
  return bits;
}

bool IsoSeaGrid::Field::PrewarmStep(int maxProbes) {
  const int total = static_cast<int>(cells.size());
  int made = 0;
  while (prewarmCursor < total && made < maxProbes) {
    const int i = prewarmCursor++;
    if (cells[static_cast<size_t>(i)] != kUnknown) continue;
    const int x = u0 + i / nv;
    const int y = v0 + i % nv;
    if (((x ^ y) & 1) != 0) continue;
    ProbeCell(x, y, static_cast<size_t>(i));
    ++made;
  }
  return Prewarmed();
}

// --- conversions ---

Vec2 IsoSeaGrid::NodeToWorld(IsoNode n) {
  const float u = static_cast<float>(n.u);
  const float v = static_cast<float>(n.v);
  return {u * E1.x + v * E2.x, u * E1.y + v * E2.y};
}

IsoNode IsoSeaGrid::WorldToNode(Vec2 p) {
  const int bu = FloorToInt(2.0f * (p.x + p.y));
  const int bv = FloorToInt(2.0f * (p.x - p.y));
  IsoNode best{bu, bv};
  float bestD = (NodeToWorld(best) - p).SqrMagnitude();
  for (int i = 0; i <= 1; ++i) {
    for (int j = 0; j <= 1; ++j) {
      if (i == 0 && j == 0) continue;
      IsoNode c{bu + i, bv + j};
      float d = (NodeToWorld(c) - p).SqrMagnitude();
      if (d < bestD) {
        bestD = d;
        best = c;
      }
    }
  }
  return best;
}

Vec2 IsoSeaGrid::NearestLegDir(Vec2 v) {
  if (v.SqrMagnitude() < 1e-9f) return DirE2;
  const float m = v.Magnitude();
  const Vec2 n{v.x / m, v.y / m};
  int best = 0;
  float bestDot = Vec2::Dot(n, LegDirs[0]);
  for (int i = 1; i < 4; ++i) {
    float d = Vec2::Dot(n, LegDirs[i]);
    if (d > bestDot) {
      bestDot = d;
      best = i;
    }
  }
  return LegDirs[best];
}

Vec2 IsoSeaGrid::FirstLegDir(Vec2 start, Vec2 target) {
  const IsoNode sn = WorldToNode(start);
  const Vec2 sp = NodeToWorld(sn);
  if ((sp - start).SqrMagnitude() > 4e-4f) return (sp - start).Normalized();
  std::vector<IsoNode> stair;
  Staircase(sn, WorldToNode(target), stair, 1);
  if (stair.empty()) return {};
  return (NodeToWorld(stair[0]) - sp).Normalized();
}

// --- fields ---

std::string IsoSeaGrid::FieldKey(const MapBox& bounds, float radius, int layerMask) {
  const engine::Vec3 mn = bounds.min();
  const engine::Vec3 mx = bounds.max();
  return fmt::format("{:.2f}|{:.2f}|{:.2f}|{:.2f}|{:.3f}|{}", mn.x, mn.y, mx.x, mx.y, radius, layerMask);
}

IsoSeaGrid::Field& IsoSeaGrid::GetField(engine::World& world, const MapBox& bounds, float radius, int layerMask) {
  IsoFieldCache& cache = world.Service<IsoFieldCache>();
  std::string key = FieldKey(bounds, radius, layerMask);
  auto it = cache.fields.find(key);
  if (it != cache.fields.end()) return *it->second;
  Field::Test test;
  if (layerMask != 0) {
    physics::PhysicsScene* scene = &physics::PhysicsScene::Of(world);
    const float r = std::max(radius, 0.01f);
    test = [scene, r, layerMask](Vec2 p) { return scene->CheckCircle(p, r, layerMask); };
  }
  auto field = std::make_unique<Field>(bounds, std::move(test));
  Field& ref = *field;
  cache.fields.emplace(std::move(key), std::move(field));
  return ref;
}

std::unique_ptr<IsoSeaGrid::Field> IsoSeaGrid::MakeField(const MapBox& bounds, Field::Test test) {
  return std::make_unique<Field>(bounds, std::move(test));
}

// --- route pieces ---

void IsoSeaGrid::Staircase(IsoNode from, IsoNode to, std::vector<IsoNode>& out, size_t maxCount) {
  const int du = to.u - from.u;
  const int dv = to.v - from.v;
  const int su = Sign(du);
  const int sv = Sign(dv);
  const int adu = std::abs(du);
  const int adv = std::abs(dv);
  const bool uDominates = adv < adu;
  IsoNode cur = from;
  auto push = [&](IsoNode n) {
    if (out.size() >= maxCount) return false;
    out.push_back(n);
    return true;
  };
  const int single = std::abs(adu - adv);
  for (int k = 0; k < single; ++k) {
    if (uDominates) cur.u += su;
    else cur.v += sv;
    if (!push(cur)) return;
  }
  const int pairs = std::min(adu, adv);
  for (int k = 0; k < pairs; ++k) {
    if (uDominates) {
      cur.v += sv;
      if (!push(cur)) return;
      cur.u += su;
      if (!push(cur)) return;
    } else {
      cur.u += su;
      if (!push(cur)) return;
      cur.v += sv;
      if (!push(cur)) return;
    }
  }
}

namespace {
// Whether every step of the staircase from -> to is clear, walked in Staircase's order and
// stopping at the first blocked step (so it probes exactly the cells a built staircase
// would), without building it.
bool StaircaseClear(IsoSeaGrid::Field& f, IsoNode from, IsoNode to) {
  const int du = to.u - from.u;
  const int dv = to.v - from.v;
  const int su = Sign(du);
  const int sv = Sign(dv);
  const int adu = std::abs(du);
  const int adv = std::abs(dv);
  const bool uDominates = adv < adu;
  const int single = std::abs(adu - adv);
  const int pairs = std::min(adu, adv);
  IsoNode cur = from;
  int slot = f.NodeSlot(from);
  if (slot < 0) {
    // Starting off the field: ask the cells leg by leg.
    auto step = [&](int ustep, int vstep) {
      const IsoNode next{cur.u + ustep, cur.v + vstep};
      if (!f.StepClear(cur, next)) return false;
      cur = next;
      return true;
    };
    for (int k = 0; k < single; ++k)
      if (!(uDominates ? step(su, 0) : step(0, sv))) return false;
    for (int k = 0; k < pairs; ++k) {
      if (uDominates) {
        if (!step(0, sv) || !step(su, 0)) return false;
      } else {
        if (!step(su, 0) || !step(0, sv)) return false;
      }
    }
    return true;
  }
  // On the field every clear leg ends on it too, so the slot follows the node.
  f.EnsureLegs();
  const int legU = su > 0 ? 0 : 2, legV = sv > 0 ? 1 : 3;
  const int offU = su * f.nodeNV, offV = sv;
  auto stepU = [&] {
    if (!f.LegClear(slot, cur, legU)) return false;
    cur.u += su;
    slot += offU;
    return true;
  };
  auto stepV = [&] {
    if (!f.LegClear(slot, cur, legV)) return false;
    cur.v += sv;
    slot += offV;
    return true;
  };
  for (int k = 0; k < single; ++k)
    if (!(uDominates ? stepU() : stepV())) return false;
  for (int k = 0; k < pairs; ++k) {
    if (uDominates) {
      if (!stepV() || !stepU()) return false;
    } else {
      if (!stepU() || !stepV()) return false;
    }
  }
  return true;
}
}  // namespace

bool IsoSeaGrid::TryGreedy(Field& f, IsoNode from, IsoNode to, std::vector<IsoNode>& out) {
  // The whole staircase is always checked: a staircase cut at a fixed length would report a
  // clear route that stops short of its goal.
  if (!StaircaseClear(f, from, to)) return false;
  Staircase(from, to, out);
  return true;
}

bool IsoSeaGrid::NearestFreeNode(Field& f, Vec2 p, int ringLimit, IsoNode& result) {
  const IsoNode c = WorldToNode(p);
  if (!f.NodeBlocked(c)) {
    result = c;
    return true;
  }
  bool found = false;
  float bestD = 0;
  int extraRings = -1;
  for (int r = 1; r <= ringLimit; ++r) {
    for (int du = -r; du <= r; ++du) {
      for (int dv = -r; dv <= r; ++dv) {
        if (std::max(std::abs(du), std::abs(dv)) != r) continue;
        IsoNode n{c.u + du, c.v + dv};
        if (f.NodeBlocked(n)) continue;
        float d = (NodeToWorld(n) - p).SqrMagnitude();
        if (!found || d < bestD) {
          found = true;
          bestD = d;
          result = n;
        }
      }
    }
    if (found) {
      if (extraRings < 0) extraRings = 2;
      else if (--extraRings == 0) break;
    }
  }
  return found;
}

bool IsoSeaGrid::Search(Field& f, IsoNode start, IsoNode goal, int budget, std::vector<IsoNode>& path,
                        bool& reachedGoal) {
  path.clear();
  reachedGoal = false;
  const Vec2 a = NodeToWorld(start);
  const Vec2 b = NodeToWorld(goal);
  const Vec2 d = b - a;
  const float len = d.Magnitude();
  Vec2 normal{};
  if (len > 1e-4f) normal = Vec2{-d.y / len, d.x / len};
  const float leg = LegLength();
  auto estimate = [&](IsoNode n) { return LegCost * (std::abs(n.u - goal.u) + std::abs(n.v - goal.v)); };
  // A node's line penalty depends on the node alone, so each is worked out once a search.
  auto penaltyOf = [&](IsoNode m) {
    const Vec2 mp = NodeToWorld(m);
    const float dist = std::fabs(Vec2::Dot(mp - a, normal));
    return LinePenalty(2.0f * dist / leg);
  };

  SearchScratch& s = Scratch();
  const int startSlot = f.NodeSlot(start);
  if (startSlot < 0) return false;
  const int goalSlot = f.NodeSlot(goal);
  const size_t slotCount = static_cast<size_t>(f.nodeNU) * static_cast<size_t>(f.nodeNV);
  if (slotCount > kMaxSlots) return false;  // cannot happen: fields are cut to MaxFieldHalfSize
  {
    // A goal that far off the field is no goal of a route (callers pass free nodes); its
    // estimate would not fit the open-list entry.
    const int64_t du = std::max<int64_t>({0, f.nodeU0 - goal.u, goal.u - (f.nodeU0 + f.nodeNU)});
    const int64_t dv = std::max<int64_t>({0, f.nodeV0 - goal.v, goal.v - (f.nodeV0 + f.nodeNV)});
    if (du + dv + f.nodeNU + f.nodeNV >= static_cast<int64_t>(kHMask)) return false;
  }
  f.EnsureLegs();
  s.Begin(slotCount);
  SearchScratch::Slot* slots = s.slots.data();
  const uint32_t gen = s.generation;
  const int hStart = estimate(start);
  slots[startSlot] = {0, SearchScratch::Meta(gen, SearchScratch::kNoParent, penaltyOf(start))};
  s.heap.Push(MakeItem(hStart, hStart, startSlot));

  const int limit = std::max(1000, budget);
  const int nodeNV = f.nodeNV;
  const int nodeU0 = f.nodeU0, nodeV0 = f.nodeV0;
  // slot / nodeNV as a multiply and shift, exact for slots below 2^21 and rows of at most
  // 2^11 nodes (the error of the rounded-up reciprocal stays under 2^(42-21)).
  static_assert(kSlotBits <= 21);
  const uint64_t rowMagic = (uint64_t{1} << 42) / static_cast<uint64_t>(nodeNV) + 1;
  // Slot offsets of the four legs, in the order of Steps.
  const int offsets[4] = {nodeNV, 1, -nodeNV, -1};
  int expansions = 0;
  IsoNode best = start;
  int bestH = hStart;
  bool atGoal = false;
  while (expansions < limit && !s.heap.Empty()) {
    const HeapItem it = s.heap.Pop();
    const int slot = ItemSlot(it);
    const int itH = ItemH(it);
    const int gn = slots[slot].g;
    if (ItemF(it) > gn + itH) continue;  // stale
    if (slot == goalSlot) {
      atGoal = true;
      break;
    }
    const int row = static_cast<int>((static_cast<uint64_t>(slot) * rowMagic) >> 42);
    const IsoNode n{row + nodeU0, slot - row * nodeNV + nodeV0};
    ++expansions;
    if (itH < bestH) {
      bestH = itH;
      best = n;
    }
    const uint32_t legs = f.Legs(slot, n);
    for (int k = 0; k < 4; ++k) {
      // A clear leg ends at a node whose cell is in the field, so inside the node box.
      if (!((legs >> (4 + k)) & 1u)) continue;
      const int ms = slot + offsets[k];
      SearchScratch::Slot& sm = slots[ms];
      if ((sm.meta >> 8) != gen) {
        const IsoNode m{n.u + Steps[k].u, n.v + Steps[k].v};
        const int penalty = penaltyOf(m);
        const int g2 = gn + LegCost + penalty;
        sm = {g2, SearchScratch::Meta(gen, static_cast<uint32_t>(k), penalty)};
        const int h = estimate(m);
        s.heap.Push(MakeItem(g2 + h, h, ms));
        continue;
      }
      const int g2 = gn + LegCost + static_cast<int>(sm.meta & 31u);
      if (g2 < sm.g) {
        sm.g = g2;
        sm.meta = (sm.meta & ~(7u << 5)) | (static_cast<uint32_t>(k) << 5);
        const IsoNode m{n.u + Steps[k].u, n.v + Steps[k].v};
        const int h = estimate(m);
        s.heap.Push(MakeItem(g2 + h, h, ms));
      }
    }
  }
  f.expansions += expansions;
  const IsoNode end = atGoal ? goal : best;
  if (end == start) return false;
  reachedGoal = atGoal;
  int cur = f.NodeSlot(end);
  while (path.size() < kMaxPathNodes) {
    path.push_back(f.SlotNode(cur));
    const uint32_t leg = (slots[cur].meta >> 5) & 7u;
    if (leg == SearchScratch::kNoParent) break;
    cur -= offsets[leg];
  }
  std::reverse(path.begin(), path.end());
  return true;
}

bool IsoSeaGrid::GreedyWithDetours(Field& f, IsoNode start, IsoNode goal, int budget, std::vector<IsoNode>& out) {
  SearchScratch& s = Scratch();
  std::vector<IsoNode>& line = s.line;
  line.clear();
  line.push_back(start);
  Staircase(start, goal, line);
  if (line.size() < 2) return true;
  const size_t last = line.size() - 1;
  size_t i = 0;
  int detours = 0;
  while (i < last) {
    if (f.StepClear(line[i], line[i + 1])) {
      out.push_back(line[i + 1]);
      ++i;
      continue;
    }
    const size_t back = i >= static_cast<size_t>(DetourMargin) ? i - DetourMargin : 0;
    out.resize(out.size() - (i - back));
    size_t j = i + 1;
    for (;; ++j) {
      if (j > last) return false;
      if (f.NodeBlocked(line[j])) continue;
      bool clear = true;
      for (size_t k = 0; k < 2 && j + k + 1 <= last; ++k)
        if (!f.StepClear(line[j + k], line[j + k + 1])) {
          clear = false;
          break;
        }
      if (clear) break;
    }
    bool reached = false;
    std::vector<IsoNode>& det = s.detour;
    if (!Search(f, line[back], line[j], std::min(budget, DetourBudget), det, reached)) return false;
    if (det.size() < 2 || !reached) return false;
    out.insert(out.end(), det.begin() + 1, det.end());
    i = j;
    if (++detours >= kMaxDetours) return i == last;
  }
  return true;
}

bool IsoSeaGrid::Backtracks(IsoNode start, IsoNode goal, const std::vector<IsoNode>& nodes) {
  const Vec2 a = NodeToWorld(start);
  const Vec2 d = NodeToWorld(goal) - a;
  if (d.SqrMagnitude() <= 1e-6f) return false;
  const float len = d.Magnitude();
  const Vec2 dir{d.x / len, d.y / len};
  const float slack = 2.0f * LegLength();
  float best = 0;
  for (const IsoNode& n : nodes) {
    const float proj = Vec2::Dot(NodeToWorld(n) - a, dir);
    if (proj < best - slack) return true;
    best = std::max(best, proj);
  }
  return false;
}

void IsoSeaGrid::Simplify(Field& f, const std::vector<IsoNode>& path, std::vector<IsoNode>& out) {
  int work = 0;
  size_t i = 0;
  const size_t n = path.size();
  while (i + 1 < n) {
    size_t next = i + 1;
    if (i + 2 < n && work < kSimplifyWork) {
      int failures = 0;
      for (size_t d = 2; i + d < n; ++d) {
        work += static_cast<int>(d);
        // Only the answer of these tries matters.
        if (StaircaseClear(f, path[i], path[i + d])) {
          next = i + d;
          failures = 0;
        } else if (++failures >= kSimplifyMaxFailures) {
          break;
        }
        if (work >= kSimplifyWork) break;
      }
    }
    if (!TryGreedy(f, path[i], path[next], out)) out.push_back(path[i + 1]), next = i + 1;
    i = next;
  }
}

void IsoSeaGrid::AppendCorners(IsoNode start, const std::vector<IsoNode>& nodes, std::vector<Vec2>& out) {
  IsoNode prev = start;
  IsoNode prevStep{0, 0};
  for (size_t k = 0; k < nodes.size(); ++k) {
    const IsoNode step{nodes[k].u - prev.u, nodes[k].v - prev.v};
    const Vec2 p = NodeToWorld(nodes[k]);
    if (k > 0 && step == prevStep && !out.empty()) out.back() = p;
    else out.push_back(p);
    prevStep = step;
    prev = nodes[k];
  }
}

// --- the route builder ---

bool IsoSeaGrid::BuildRoute(Field& f, Vec2 p, const Vec2* t, Vec2 c, int budget, std::vector<Vec2>& out,
                            bool& reachedGoal) {
  out.clear();
  reachedGoal = false;
  IsoNode start;
  bool haveStart = false;
  if (t && IsOnNode(*t)) {
    const IsoNode tn = WorldToNode(*t);
    if (!f.NodeBlocked(tn)) {
      start = tn;
      haveStart = true;
      if ((*t - p).SqrMagnitude() > 1e-6f) out.push_back(*t);
    }
  }
  if (!haveStart) {
    if (!NearestFreeNode(f, p, StartRings, start)) return false;
    const Vec2 sp = NodeToWorld(start);
    if ((sp - p).SqrMagnitude() > 1e-6f) out.push_back(sp);
  }
  const engine::Vec3 mn = f.bounds.min();
  const engine::Vec3 mx = f.bounds.max();
  const Vec2 cc{std::clamp(c.x, mn.x, mx.x), std::clamp(c.y, mn.y, mx.y)};
  IsoNode goal;
  if (!NearestFreeNode(f, cc, GoalRings, goal)) return !out.empty();
  if (start == goal) {
    reachedGoal = true;
    return true;
  }
  SearchScratch& s = Scratch();
  std::vector<IsoNode>& nodes = s.nodes;
  nodes.clear();
  if (TryGreedy(f, start, goal, nodes)) {
    AppendCorners(start, nodes, out);
    reachedGoal = true;
    return true;
  }
  std::vector<IsoNode>& path = s.path;
  bool reached = false;
  if (!Search(f, start, goal, budget, path, reached) || path.size() < 2) return !out.empty();
  reachedGoal = reached;
  if (reached) {
    // The detour walk searches into its own buffer, so the A* path stays as it is.
    const std::vector<IsoNode>& astar = path;
    nodes.clear();
    const size_t legs = astar.size() - 1;
    const size_t allowed = legs + std::max<size_t>(DetourSlackLegs, (legs + 9) / 10);
    if (GreedyWithDetours(f, start, goal, budget, nodes) && nodes.size() <= allowed &&
        !Backtracks(start, goal, nodes)) {
      AppendCorners(start, nodes, out);
      return true;
    }
    nodes.clear();
    Simplify(f, astar, nodes);
    AppendCorners(start, nodes, out);
    return true;
  }
  nodes.clear();
  Simplify(f, path, nodes);
  AppendCorners(start, nodes, out);
  return true;
}

bool IsoSeaGrid::BuildRoute(Field& f, Vec2 p, const Vec2* t, Vec2 c, int budget, std::vector<Vec2>& out) {
  bool reached = false;
  return BuildRoute(f, p, t, c, budget, out, reached);
}

}  // namespace tdw
