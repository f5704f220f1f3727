#pragma once
// The records of the trophy table: shelves with their slot costs, and trophies with their
// unlock requirements and levels.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tdw {

// A price in the three currencies, paid all or nothing; negative amounts count as 0.
struct TrophySlotCost {
  int64_t goldCost = 0;
  int64_t pearlCost = 0;
  int64_t coinCost = 0;
};

struct TrophyShelfDefinition {
  std::string shelfId;
  std::string displayName;
  // Entry i: the cost of activating slot i (level 0 to 1); the length is the slot count.
  std::vector<TrophySlotCost> slots = std::vector<TrophySlotCost>(3);
  // Entry k-1: the cost of raising any slot of the shelf from level k to k+1.
  std::vector<TrophySlotCost> levelUpCosts;

  int SlotCount() const { return static_cast<int>(slots.size()); }
  int MaxSlotLevel() const { return static_cast<int>(levelUpCosts.size()) + 1; }
  // The price of the slot's next level; nothing at the top or for an index off the shelf.
  std::optional<TrophySlotCost> GetNextLevelCost(int slotIndex, int currentLevel) const {
    if (currentLevel > 0) {
      if (currentLevel < MaxSlotLevel()) return levelUpCosts[static_cast<size_t>(currentLevel - 1)];
      return std::nullopt;
    }
    if (slotIndex >= 0 && slotIndex < SlotCount()) return slots[static_cast<size_t>(slotIndex)];
    return std::nullopt;
  }
};

struct TrophyRequirement {
  std::string requirementKey;
  std::string displayText;
  int32_t requiredCount = 1;  // below 1 counts as 1
  int32_t Need() const { return requiredCount < 1 ? 1 : requiredCount; }
};

struct TrophyLevelEffect {
  std::string effectDescription;
  int64_t pearlCost = 0;  // paid to reach this level from the one below (level 1 comes from unlocking)
  float bonusValue = 0;   // in the unit of the trophy's stat key
};

struct TrophyDefinition {
  std::string trophyId;
  std::string displayName;
  std::string icon;
  std::string description;
  std::string shelfId;
  std::string statKey;
  std::vector<TrophyRequirement> unlockRequirements;
  std::vector<TrophyLevelEffect> levels;  // entry n-1 describes level n

  int MaxLevel() const { return static_cast<int>(levels.size()); }
};

}  // namespace tdw
