#pragma once
// The quest window's look: a framed window with ornaments and a header line, the list box of
// quests on the left, the detail box on the right with the quest's name, description and
// icon, sub-headers for goals and rewards, pill buttons, and themed list, goal and reward
// rows. Applied once to the window; the window calls the row stylers as it builds its rows.
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "render/Color.h"

namespace tdw {

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace render {
class Sprite;
}
namespace ui {
class RectTransform;
}
class QuestPanelUI;
class SkinLabels;

// What a styled list row stands for, so that a later repaint (a new selection) keeps the
// row's own look whatever language its chip is written in.
class QuestRowLook : public engine::Component {
 public:
  bool active = false;
  bool levelTest = false;
};

struct QuestPanelSkin {
  static constexpr float W = 1000, H = 600;
  static constexpr float Top = 232, Bottom = -284, HeadH = 32;
  static constexpr float ListX0 = -480, ListX1 = -170, DetX0 = -160, DetX1 = 480, DetBottom = -236;
  static constexpr float RowH = 54, DetIcon = 90;
  static constexpr float GoalRowHeight = 26;
  static constexpr float RewardRowWidth = 72;
  static constexpr float RewardRowHeight = 84;
  static constexpr const char* SkinMark = "QuestPanelSkinMark";

  static constexpr render::Color HeadText = render::Color::FromBytes(214, 210, 200, 255);
  static constexpr render::Color DoneColor = render::Color::FromBytes(130, 214, 120, 255);
  static constexpr render::Color RowColor = render::Color::FromBytes(22, 21, 18, 255);
  static constexpr render::Color ActiveRowColor = render::Color::FromBytes(74, 58, 24, 255);
  static constexpr render::Color AbandonText = render::Color::FromBytes(255, 118, 100, 255);
  static constexpr render::Color LevelTestChip = render::Color::FromBytes(220, 200, 150, 255);

  // Restyles the window once; its own marker child "QuestPanelSkinMark" makes a second call a
  // no-op.
  static void Apply(QuestPanelUI& panel);
  // Repaints every row of the list: the one of that object name as selected, each keeping
  // the look its quest's state gave it.
  static void MarkSelected(ui::RectTransform* listContent, std::string_view rowName);
  // "QuestDetailIcon" shows the sprite and, with its frame, only with one; the name and the
  // description start beside it or 102 px further left without it.
  static void SetDetailIcon(QuestPanelUI& panel, std::shared_ptr<render::Sprite> sprite);
  // 26 high; a leading "V " or "- " becomes a green or grey bullet before the escaped text.
  static void StyleGoalRow(engine::GameObject* row);
  static void StyleListRow(engine::GameObject* row, bool active, bool selected, bool levelTest);
  static void StyleRewardRow(engine::GameObject* row);
  // Every label the skin made, again in the current language.
  static void RefreshLabels(engine::World& world);
  // The world's labels of this skin (its font and the re-texted labels).
  static SkinLabels& Labels(engine::World& world);
};

}  // namespace tdw
