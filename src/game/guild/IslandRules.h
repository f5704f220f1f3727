#pragma once
// The numbered rules of the guild islands, free of any object: the island id a parent object's
// name gives, the sea channel pushed through some island shapes, the readers of the two island
// files' lines, the rescale of stored hit points to changed tier maximums and the hit-point
// percent the guild window shows.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace tdw {

// One tower slot of an island. Empty: tier -1, 0 HP. Finish times are Unix seconds.
struct IslandSlotData {
  int32_t slotIndex = 0;
  int32_t towerTier = -1;
  int32_t currentHp = 0;
  bool isBuilding = false;
  double buildFinishTime = 0;
  bool isRepairing = false;
  bool operator==(const IslandSlotData&) const = default;
};

namespace IslandRules {

constexpr int SlotsPerIsland = 12;
constexpr int FirstIslandMap = 4, LastIslandMap = 15;

// Island id, map number and layer of an island placed under an object of that name
// ("Map_5_1" -> 3, 5, 1); nothing for any other name.
struct Place {
  int32_t islandId = 0, mapNumber = 0, mapLayer = 0;
  bool operator==(const Place&) const = default;
};
std::optional<Place> PlaceFromParentName(std::string_view parentName);
inline int32_t IslandIdOf(int mapNumber, int mapLayer) { return 2 * mapNumber + mapLayer - 8; }

// A slot's key in the timing tables: island id x 1000 + slot index.
inline int64_t SlotKey(int islandId, int slotIndex) { return int64_t{islandId} * 1000 + slotIndex; }

// The channel through the islands whose sprite is named "obsidanguild...": the polyline in
// collider space and its half width.
constexpr float CorridorHalfWidth = 0.85f;
std::span<const engine::Vec2> CorridorLine();
// Moves the points of one path (collider space minus `offset`) that lie inside the corridor
// out to its edge along the normal from the nearest point of the line; true when any moved.
bool PushOutOfChannel(std::vector<engine::Vec2>& path, engine::Vec2 offset);

// One line of "island_owners.dat" (tab-separated): id, owner, then tier, tag and capture time
// as the field count says. Nothing when the first two fields are not whole numbers.
struct OwnerLine {
  int32_t islandId = 0, ownerGuildId = 0, towerTier = 0;
  std::string tag;
  int64_t captureTime = 0;
  bool operator==(const OwnerLine&) const = default;
};
std::optional<OwnerLine> ReadOwnerLine(std::string_view line, int32_t defaultTier);
std::string WriteOwnerLine(const OwnerLine& o);

// One line of "island_slots.dat": island id and the slot, with the maximum written beside it
// (0 when the line has no eighth column or it is not above 0).
struct SlotLine {
  int32_t islandId = 0;
  IslandSlotData slot;
  int64_t savedMaxHp = 0;
};
std::optional<SlotLine> ReadSlotLine(std::string_view line);
std::string WriteSlotLine(int32_t islandId, const IslandSlotData& s, int32_t maxHp);

// The maximum the old program stored for a tier (0 for a tier it did not have).
int64_t LegacyTowerMaxHp(int32_t tier);
// Hit points stored against `savedMax` on today's `maxHp`: proportional, halves to even,
// kept in 1..maxHp.
int32_t RescaledHp(int32_t hp, int64_t savedMax, int32_t maxHp);
// HP as a whole percent of maxHp in single precision, halves to even, 0..100 (0 when the
// maximum is 0 or below).
int32_t HpPercent(int32_t hp, int32_t maxHp);

}  // namespace IslandRules
}  // namespace tdw
