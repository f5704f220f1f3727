#pragma once
// The monthly login calendar's content: the bundle of each counted day of a month, the stage
// chests that every so many logins open, and the pictures of the calendar window. A scene
// object, one per world; the game's calendar is data/LoginBonus/LoginBonusDefinition.json,
// checked when the program starts (a broken one keeps the server from starting). Without the
// file the login bonus is off.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/level/QuestDefinition.h"

namespace tdw {

class LoginBonusDefinition : public engine::Component, public engine::WorldSingleton<LoginBonusDefinition> {
 public:
  static constexpr const char* kFile = "LoginBonus/LoginBonusDefinition.json";
  static constexpr const char* kObjectName = "LoginBonusDefinition";
  static constexpr int DefaultLoginsPerStage = 10;

  struct RewardBundle {
    std::vector<QuestReward> rewards;  // paid in this order
  };
  struct Data {
    bool enabled = true;
    std::vector<RewardBundle> days;  // entry n-1 pays the n-th counted day of a month
    int loginsPerStage = DefaultLoginsPerStage;
    std::vector<RewardBundle> stageRewards;  // chest k holds entry k mod the count
    std::string panelBackground;
    std::string stageChestImage;
    std::string buttonIcon;
    std::string claimButtonSprite;
    bool autoOpenOnNewDay = true;
  };
  Data data;

  // The current world's calendar; none when the world has none (the login bonus is off).
  static const LoginBonusDefinition* Load() { return Instance(); }
  // The bundle of the day at `index` (0 for the first counted day); none outside the list.
  const RewardBundle* Day(int index) const;
  // The bundle of chest `index`, any integer wrapping round the list; none without bundles.
  const RewardBundle* Stage(int index) const;
  // Logins per chest, at least 1; the default without a calendar.
  static int StageSize(const LoginBonusDefinition* def);

  static std::optional<Data> Parse(const std::optional<std::string>& text, TableErrors& errors);
  // Every reward payable; each fault names the file and the day or chest.
  static bool Check(const Data& data, std::string_view file, TableErrors& errors);
  // Loads the world's calendar once; true when it is there or absent, false for a broken one.
  static bool Ensure(engine::World& world);
  static LoginBonusDefinition* Build(engine::World& world, Data data);

 protected:
  void Awake() override { world().SetSingleton<LoginBonusDefinition>(this); }
  void OnDestroy() override { world().ClearSingleton<LoginBonusDefinition>(this); }
};

}  // namespace tdw
