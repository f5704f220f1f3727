/*
 * Turns object names, file lines and hit-point numbers into plain values and back, keeping no
 * state between calls. The two line readers share one splitter and refuse a line only when it has
 * too few columns or its two leading ids do not parse; a bad later column falls back to a default.
 * The writers put out tab-separated columns in the order the readers take them, so each reader and
 * its writer must change together.
 */
#include "game/guild/IslandRules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw::IslandRules {

using engine::Vec2;

std::optional<Place> PlaceFromParentName(std::string_view name) {
  if (!name.starts_with("Map_")) return std::nullopt;
  const auto parts = util::Split(name, '_');
  if (parts.size() != 3) return std::nullopt;
  const auto n = util::ParseInt(parts[1]), l = util::ParseInt(parts[2]);
  // There are two layers per map, so layer 1 gives odd ids and layer 2 even ones and no two places
  // share an id: "Map_4_1" is 1, "Map_4_2" is 2, "Map_5_1" is 3.
  if (!n || !l || *n < FirstIslandMap || (*l != 1 && *l != 2)) return std::nullopt;
  return Place{IslandIdOf(*n, *l), *n, *l};
}

std::span<const Vec2> CorridorLine() {
  static constexpr std::array<Vec2, 5> line{Vec2{-3.85f, -2.65f}, Vec2{-3.35f, -2.25f}, Vec2{-2.75f, -1.55f},
                                            Vec2{-1.95f, -1.05f}, Vec2{-1.0f, -0.55f}};
  return line;
}

bool PushOutOfChannel(std::vector<Vec2>& path, Vec2 offset) {
  const auto line = CorridorLine();
  bool moved = false;
  for (Vec2& stored : path) {
    // The line is in collider space, so the offset is added before measuring and taken off again
    // when the point is stored.
    const Vec2 p = stored + offset;
    float best = 0;
    Vec2 closest, direction;
    bool found = false;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const Vec2 a = line[i], ab = line[i + 1] - line[i];
      const float len2 = ab.x * ab.x + ab.y * ab.y;
      // Clamping t to 0..1 keeps the nearest point on the segment itself instead of its endless
      // extension; a segment of no length counts as its start point.
      const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
      const Vec2 c{a.x + ab.x * t, a.y + ab.y * t};
      const float d2 = (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
      // On a tie the earlier segment stays, so at a joint the direction is that of the segment
      // that ends there.
      if (!found || d2 < best) {
        found = true;
        best = d2;
        closest = c;
        const float len = std::sqrt(len2);
        direction = len > 0 ? Vec2{ab.x / len, ab.y / len} : Vec2{};
      }
    }
    const float d = std::sqrt(best);
    if (d >= CorridorHalfWidth) continue;
    // A point on the line itself has no direction away from it, and dividing by d would fail, so
    // it leaves by the segment's left side: direction (1, 0) gives normal (0, 1).
    const Vec2 n = d <= 0.0001f ? Vec2{-direction.y, direction.x} : Vec2{(p.x - closest.x) / d, (p.y - closest.y) / d};
    stored = Vec2{closest.x + n.x * CorridorHalfWidth, closest.y + n.y * CorridorHalfWidth} - offset;
    moved = true;
  }
  return moved;
}

namespace {
std::vector<std::string> Fields(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return util::Split(line, '\t');
}
}  // namespace

std::optional<OwnerLine> ReadOwnerLine(std::string_view line, int32_t defaultTier) {
  const auto f = Fields(line);
  if (f.size() < 2) return std::nullopt;
  const auto id = util::ParseInt(f[0]), owner = util::ParseInt(f[1]);
  if (!id || !owner) return std::nullopt;
  OwnerLine o{*id, *owner, defaultTier, "", 0};
  // The third column changes meaning with the count. With three fields it is the tag and the tier
  // stays defaultTier; with four or more it is the tier, and an unreadable one becomes 0, not
  // defaultTier.
  if (f.size() >= 4) {
    o.towerTier = util::ParseInt(f[2]).value_or(0);
    o.tag = util::Trim(f[3]);
    if (f.size() >= 5) o.captureTime = util::ParseLong(f[4]).value_or(0);
  } else if (f.size() == 3) {
    o.tag = util::Trim(f[2]);
  }
  o.towerTier = std::max(o.towerTier, 0);
  return o;
}

std::string WriteOwnerLine(const OwnerLine& o) {
  return std::to_string(o.islandId) + "\t" + std::to_string(o.ownerGuildId) + "\t" + std::to_string(o.towerTier) + "\t" +
         o.tag + "\t" + std::to_string(o.captureTime) + "\n";
}

std::optional<SlotLine> ReadSlotLine(std::string_view line) {
  const auto f = Fields(line);
  if (f.size() < 4) return std::nullopt;
  const auto id = util::ParseInt(f[0]), index = util::ParseInt(f[1]);
  if (!id || !index) return std::nullopt;
  SlotLine s;
  s.islandId = *id;
  s.slot.slotIndex = *index;
  s.slot.towerTier = util::ParseInt(f[2]).value_or(0);
  s.slot.currentHp = util::ParseInt(f[3]).value_or(0);
  auto flag = [&](size_t i) { return i < f.size() && util::ParseBool(f[i]).value_or(false); };
  s.slot.isBuilding = flag(4);
  s.slot.buildFinishTime = f.size() > 5 ? static_cast<double>(util::ParseLong(f[5]).value_or(0)) : 0.0;
  s.slot.isRepairing = flag(6);
  // The 0 for a missing or negative maximum is the value on which RescaledHp leaves the hit points
  // as they are.
  if (f.size() > 7) s.savedMaxHp = std::max<int64_t>(util::ParseLong(f[7]).value_or(0), 0);
  return s;
}

std::string WriteSlotLine(int32_t islandId, const IslandSlotData& s, int32_t maxHp) {
  auto b = [](bool v) { return v ? "True" : "False"; };
  return std::to_string(islandId) + "\t" + std::to_string(s.slotIndex) + "\t" + std::to_string(s.towerTier) + "\t" +
         std::to_string(s.currentHp) + "\t" + b(s.isBuilding) + "\t" +
         std::to_string(static_cast<int64_t>(s.buildFinishTime)) + "\t" + b(s.isRepairing) + "\t" +
         std::to_string(maxHp) + "\n";
}

int64_t LegacyTowerMaxHp(int32_t tier) {
  switch (tier) {
    case 0: return 5'000'000;
    case 1: return 10'000'000;
    case 2: return 25'000'000;
    default: return 0;
  }
}

int32_t RescaledHp(int32_t hp, int64_t savedMax, int32_t maxHp) {
  if (savedMax <= 0 || maxHp < 1) return hp;
  // Worked in double because the product can pass 32 bits: 2,500,000 saved against 10,000,000
  // becomes 5,000,000 on a maximum of 20,000,000. The lower limit means that a stored 0 comes back
  // as 1.
  const double v = std::nearbyint(static_cast<double>(maxHp) * hp / static_cast<double>(savedMax));
  return static_cast<int32_t>(std::clamp(v, 1.0, static_cast<double>(maxHp)));
}

int32_t HpPercent(int32_t hp, int32_t maxHp) {
  if (maxHp <= 0) return 0;
  // A small remainder can show as 0: 1 of 1000 is 0.1 percent. 1 of 8 is 12.5 and shows as 12.
  const float v = std::nearbyint(static_cast<float>(hp) / static_cast<float>(maxHp) * 100.0f);
  return static_cast<int32_t>(std::clamp(v, 0.0f, 100.0f));
}

}  // namespace tdw::IslandRules
