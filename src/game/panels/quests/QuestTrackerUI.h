#pragma once
// The quest tracker beside the sea view: one block per running quest of the local player, its
// name and a line per goal with its progress. It grows and shrinks with its blocks, keeping its
// top edge, and hides with its last block. It reads the synchronised quest state only.
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/level/QuestDefinition.h"

namespace tdw {

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui
class PlayerQuestOnline;

class QuestTrackerUI : public engine::Component {
 public:
  static constexpr float Width = 320;

  engine::Handle<engine::GameObject> panelRoot;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::RectTransform> goalsContent;
  engine::Handle<engine::GameObject> questBlockTemplate, goalRowTemplate;
  engine::Handle<ui::Text> questNameText;

  std::map<std::string, engine::Handle<engine::GameObject>> questBlocks;
  bool layoutReady = false;

  // The tracker's objects and templates under the canvas, hidden.
  static void Build(engine::World& world, engine::GameObject* canvas);

  void Toggle();
  // Shown and refreshed only while the local player runs a quest.
  void Show();
  void Hide();
  void ShowQuest(const std::string& questId);
  void OnQuestCompleted(const std::string& questId);
  void Refresh();
  void Relayout();
  bool IsShown() const;

  // "✓" or "-", the action, "(current/required)".
  static std::string BuildGoalText(const QuestGoal& goal, int64_t current);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OneTimeLayout();
  void CreateBlock(const std::string& questId, const QuestDefinition& quest, const std::vector<int32_t>& progress);
  void UpdateBlock(engine::GameObject* block, const QuestDefinition& quest, const std::vector<int32_t>& progress);
  PlayerQuestOnline* LocalQuests() const;

  ViewSubscription show_, completed_;
};

}  // namespace tdw
