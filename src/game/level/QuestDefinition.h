#pragma once
// The records of a quest: its goals and its rewards. The reward record and its kinds are
// shared by every reward list of the game (quests, daily missions, the login calendar).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

enum class QuestGoalType : int32_t {
  KillMonster = 0,
  KillNPC = 1,
  KillPlayer = 2,
  CollectGlitter = 3,
  ReachCoord = 4,
  DamageNPC = 5,
  OpenChest = 6,
};
inline constexpr int kQuestGoalTypeCount = 7;

enum class QuestRewardType : int32_t {
  Gold = 0,
  Pearl = 1,
  QuestXp = 2,
  Item = 3,
  Ammo = 4,
  Cannon = 5,
  Harpoon = 6,
};
inline constexpr int kQuestRewardTypeCount = 7;

// The names the tables write ("KillNPC", "Gold", ...); nothing for an unknown name.
std::string_view QuestGoalTypeName(QuestGoalType type);
std::optional<QuestGoalType> QuestGoalTypeFromName(std::string_view name);
std::string_view QuestRewardTypeName(QuestRewardType type);
std::optional<QuestRewardType> QuestRewardTypeFromName(std::string_view name);
// The kinds paid into an inventory under an id (item, ammunition, cannon, harpoon).
constexpr bool RewardNeedsId(QuestRewardType type) {
  return type == QuestRewardType::Item || type == QuestRewardType::Ammo || type == QuestRewardType::Cannon ||
         type == QuestRewardType::Harpoon;
}

struct QuestGoal {
  QuestGoalType goalType = QuestGoalType::KillMonster;
  std::string targetName;
  int32_t requiredCount = 1;
};

struct QuestReward {
  QuestRewardType rewardType = QuestRewardType::Gold;
  int64_t amount = 0;
  std::string icon;  // picture path under the data folder; empty: the kind's own picture
  std::string rewardId;
};

// What a reward list pays of one kind, summed.
int64_t RewardTotal(const std::vector<QuestReward>& rewards, QuestRewardType type);

struct QuestDefinition {
  std::string questId;
  std::string displayName;
  int32_t requiredLevel = 1;
  std::string description;
  std::vector<QuestGoal> goals;
  std::vector<QuestReward> rewards;
  std::string icon;
  bool isLevelTest = false;
  bool isEventQuest = false;
  std::string raidEvent;  // "winter" or "invaders" (any case); empty for other quests
  int32_t raidStage = 0;

  // A raid quest whatever isEventQuest says; an event quest only when it is not a raid quest.
  bool IsRaidQuest() const { return !raidEvent.empty(); }
  bool IsEventQuest() const { return !IsRaidQuest() && isEventQuest; }
  bool IsNormalQuest() const { return !IsRaidQuest() && !isEventQuest; }
};

// A sea coordinate of a ReachCoord goal: "3/1:BF 04" is map 3, layer 1, row BF, column 4.
// Blanks around the part after ":" and around its two pieces are ignored.
struct QuestCoord {
  int mapNumber = 0;
  int mapLayer = 0;
  std::string row;
  int column = 0;
  static std::optional<QuestCoord> Parse(std::string_view text);
};

}  // namespace tdw
