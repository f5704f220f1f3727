#pragma once
// The daily mission catalogue: the designers' pool of missions over the trophy progress keys,
// the tiers of player levels, the all-complete bonuses, and the deterministic pick of a game
// day's missions for a tier. A scene object, one per world; the game's catalogue is
// data/DailyMissions/DailyMissionDefinition.json, checked when the program starts: a broken
// catalogue keeps the server from starting.
//
// The pick must never change while saved game days exist: it seeds the engine's fixed seeded
// generator with StableHash of the day key and tier.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/level/QuestDefinition.h"

namespace tdw {

class DailyMissionDefinition : public engine::Component, public engine::WorldSingleton<DailyMissionDefinition> {
 public:
  static constexpr const char* kFile = "DailyMissions/DailyMissionDefinition.json";
  static constexpr const char* kObjectName = "DailyMissionDefinition";

  struct Mission {
    std::string id;
    std::string requirementKey;
    int32_t count = 1;
    std::string titleKey;
    std::string titleFallback;
    std::string icon;
    std::vector<QuestReward> rewards;
    float weight = 1;
    int32_t tier = 0;
    std::string category;
  };
  struct Data {
    bool enabled = true;
    int32_t missionsPerDay = 5;
    bool randomize = true;
    bool distinctRequirementKeys = true;
    bool distinctCategories = true;
    std::vector<int32_t> tierMaxLevels = {5, 10, 15};
    std::vector<Mission> pool;
    std::vector<QuestReward> allCompleteBonus, allCompleteBonusTier2, allCompleteBonusTier3;
    std::string claimButtonSprite;
  };
  Data data;
  // Tells this catalogue from any other the program made, one before it at the same address too.
  uint64_t serial() const { return serial_; }

  // The current world's catalogue; none without one (every caller then has no daily missions).
  static const DailyMissionDefinition* Load() { return Instance(); }
  // The first pool entry with exactly that id; none for a blank id.
  const Mission* Get(std::string_view id) const;
  int TierForLevel(int level) const { return TierForLevel(data, level); }
  std::string TierRangeText(int tier) const { return TierRangeText(data, tier); }
  const std::vector<QuestReward>& AllCompleteBonus(int tier) const;
  std::vector<const Mission*> PickForDay(std::string_view dayKey, int tier = 0) const { return PickForDay(data, dayKey, tier); }

  static int TierForLevel(const Data& data, int level);
  static std::string TierRangeText(const Data& data, int tier);
  static std::vector<const Mission*> PickForDay(const Data& data, std::string_view dayKey, int tier);
  // 32-bit FNV-1a over the text's UTF-16 code units, top bit cleared.
  static int32_t StableHash(std::string_view text);

  static std::optional<Data> Parse(const std::optional<std::string>& text, TableErrors& errors);
  // Unique mission ids, payable rewards; each fault names the file and the mission.
  static bool Check(const Data& data, std::string_view file, TableErrors& errors);
  static bool Ensure(engine::World& world);
  static DailyMissionDefinition* Build(engine::World& world, Data data);

 protected:
  void Awake() override { world().SetSingleton<DailyMissionDefinition>(this); }
  void OnDestroy() override { world().ClearSingleton<DailyMissionDefinition>(this); }

 private:
  static inline std::atomic<uint64_t> made_{0};
  uint64_t serial_ = ++made_;
};

struct DailyMissionText {
  static std::string Title(const DailyMissionDefinition::Mission* mission);
  // The pattern filled with the arguments, or the pattern as written when its holes do not fit.
  static std::string Safe(std::string_view pattern, const std::string& a0, const std::string& a1 = {});
};

}  // namespace tdw
