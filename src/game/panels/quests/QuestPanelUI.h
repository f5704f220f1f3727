#pragma once
// The quest window. Normal mode lists the quests of the local player's level, today's event
// quests and the running quests; raid mode the open quests of one raid event. A row selects a
// quest: its name, description, icon, goal lines with progress and reward tiles show in the
// detail area, with the buttons that accept or abandon it and open the tracker. It reads the
// local player's synchronised quest and level state at every refresh and changes nothing but
// through the quest commands. The daily-missions tab sits on the same window.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/level/QuestDefinition.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw {

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace render {
class Sprite;
}
namespace ui {
class Button;
class RectTransform;
class Text;
struct Font;
}  // namespace ui
class PlayerLevelOnline;
class PlayerQuestOnline;
class QuestTrackerUI;

class QuestPanelUI : public engine::Component, public TopBarPanel {
 public:
  static constexpr float Width = 1000;
  static constexpr float Height = 600;

  // ---- scene references ----
  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::RectTransform> questListContent;
  engine::Handle<engine::GameObject> questListRowTemplate;
  engine::Handle<ui::Text> questNameText, questDescriptionText;
  engine::Handle<ui::RectTransform> goalsContent;
  engine::Handle<engine::GameObject> goalRowTemplate;
  engine::Handle<ui::RectTransform> rewardsContent;
  engine::Handle<engine::GameObject> rewardRowTemplate;
  engine::Handle<ui::Button> acceptButton, abandonButton, openTrackerButton;
  engine::Handle<ui::Text> acceptButtonText;
  std::string defaultGoldIcon, defaultPearlIcon, defaultXpIcon;

  // ---- state ----
  std::string selectedQuestId;
  std::optional<std::string> raidMode;
  bool raidListEmpty = false;
  std::vector<engine::Handle<engine::GameObject>> listRows, goalRows, rewardRows;
  bool opening = false;

  // The window (hidden) with its objects and templates, the tracker and the daily-missions tab's
  // maker, and the subscriptions to the quest and level components' events; once per scene.
  static void InstallClientScene(engine::World& world);
  static QuestPanelUI* Find(engine::World& world);

  void Toggle() override;
  std::string_view PanelTypeName() const override { return "QuestPanelUI"; }
  void OpenRaid(const std::string& raidKey);
  void Close();
  bool IsShown() const;
  bool IsRaidMode() const;
  std::optional<std::string> RaidKey() const;

  void Refresh();
  void RefreshCurrentProgress();
  void ShowQuestDetail(const std::string& questId);
  void ClearDetail();
  void OnAcceptClicked();
  void OnAbandonClicked();
  void OpenTracker();

  // "V" or "-", the action, "(current/required)".
  static std::string BuildGoalText(const QuestGoal& goal, int64_t current);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void Build(engine::World& world, engine::GameObject* canvas);
  void RebuildList();
  void LeaveRaidMode();
  PlayerQuestOnline* LocalQuests() const;
  PlayerLevelOnline* LocalLevel() const;
  QuestTrackerUI* Tracker() const;
  std::string RewardIcon(const QuestReward& reward) const;

  ViewSubscription refresh_, level_;
  bool started_ = false;
};

}  // namespace tdw
