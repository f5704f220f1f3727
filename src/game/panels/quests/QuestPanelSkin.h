#pragma once
// The quest window's look: a framed window with the list box and the detail box, row and
// goal-row styles, the selection mark and the detail icon. Applied once to the window.
#include <memory>
#include <string_view>

namespace tdw {

namespace engine {
class GameObject;
}
namespace render {
class Sprite;
}
namespace ui {
class RectTransform;
}
class QuestPanelUI;

struct QuestPanelSkin {
  static constexpr float GoalRowHeight = 26;
  static constexpr float RewardRowWidth = 72;
  static constexpr float RewardRowHeight = 84;

  // Frames the window and its two boxes; nothing when the window already carries the skin.
  static void Apply(QuestPanelUI& panel);
  // The row of that object name is marked selected and every other row not, each keeping
  // its running look.
  static void MarkSelected(ui::RectTransform* listContent, std::string_view rowName);
  // "QuestDetailIcon" shows the sprite and, with its frame, only with one; the name and the
  // description move beside it or back to the left edge.
  static void SetDetailIcon(QuestPanelUI& panel, std::shared_ptr<render::Sprite> sprite);
  // 26 high; a leading "V " or "- " becomes a green or grey bullet.
  static void StyleGoalRow(engine::GameObject* row);
  static void StyleListRow(engine::GameObject* row, bool running, bool selected, bool levelTest);
  static void StyleRewardRow(engine::GameObject* row);
};

}  // namespace tdw
