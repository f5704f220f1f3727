#pragma once
// The battle-rank list, built in code inside the rankings window: every battle rank with its
// icon, name, the battle points it needs and its one-time rewards, the local player's current
// rank highlighted, and the own line with the player's points and what is missing to the next
// rank. Shown by the battle tabs of the rankings window and the own-rank page; while shown it
// follows the local battle points every frame. Granting the rewards is the server's business.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Color.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Button;
class Image;
class ScrollRect;
class Text;
struct Font;
}  // namespace ui
struct BattleRankDefinition;
struct StarterPackExtraReward;
class RankPanelUI;
class RankingPanelUI;

class BattleRankListPanelUI : public engine::Component {
 public:
  static constexpr float RowH = 50;
  static constexpr float HeaderH = 32;
  static constexpr float IconColW = 70;
  static constexpr float NameColW = 300;
  static constexpr float PointColW = 190;
  static constexpr float MineH = 40;
  static constexpr float DimmedAlpha = 0.55f;

  static constexpr render::Color RankYellow{1, 0.8392157f, 0, 1};
  static constexpr render::Color NameYellow{0.8862745f, 0.7294118f, 0.1568627f, 1};
  static constexpr render::Color RewardColor{0.8392157f, 0.8235294f, 0.7843137f, 1};
  static constexpr render::Color MeGreen{0.2039216f, 0.6980392f, 0.2039216f, 1};
  static constexpr render::Color RowBg{0.0627451f, 0.0627451f, 0.0627451f, 1};
  static constexpr render::Color RowBgMe{0.0862745f, 0.1568627f, 0.0862745f, 1};
  static constexpr render::Color LineColor{0.2117647f, 0.1960784f, 0.1647059f, 1};

  struct Row {
    engine::Handle<engine::GameObject> row;
    engine::Handle<ui::Image> background, icon;
    engine::Handle<ui::Text> name, points, reward;
    std::string iconPath;  // the picture the icon shows, loaded once per path
  };

  engine::Handle<RankingPanelUI> rankingPanel;
  engine::Handle<RankPanelUI> rankPanel;
  std::shared_ptr<const ui::Font> font;
  engine::Handle<engine::GameObject> content;
  engine::Handle<ui::ScrollRect> scroll;
  engine::Handle<ui::Text> mineText;
  engine::Handle<ui::Button> rankingTab, rankTab, battleTab;
  std::vector<Row> rows;
  std::vector<const BattleRankDefinition*> sorted;
  const BattleRankDefinition* sortedFrom = nullptr;  // the table the order was made from
  int64_t lastBattlePoint = -1;
  int ownIndex = -1;  // the highlighted row, -1 for none

  // The list inside the rankings window, hidden.
  static BattleRankListPanelUI* Build(RankingPanelUI* rankingPanel, RankPanelUI* rankPanel);
  // A button with an image and a centred white label in the parent's first text's font.
  static ui::Button* MakeButton(const std::string& name, engine::GameObject* parent, const std::string& label);

  void Show();
  void Hide();
  bool IsOpen() const;
  static void SetLabel(ui::Button* button, const std::string& text);
  void Refresh(bool scrollToOwn);
  void RefreshTabTexts();
  static std::string RewardText(const BattleRankDefinition& rank);
  static std::string RewardName(const StarterPackExtraReward& reward);
  int64_t LocalBattlePoint();
  static int CountValid();
  // The shown name of a battle rank: its key's text, else its own name.
  static std::string RankName(const BattleRankDefinition& rank);
  // The vertical scroll position (1 at the top) that centres row `ownIndex` of `count` rows
  // of `rowH` in a viewport `viewH` high; the top when there is no own row or all fit.
  static float ScrollPosition(int ownIndex, int count, float rowH, float viewH);
  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Update() override;

 private:
  void BuildTable();
  Row& MakeRow(int i);
};

}  // namespace tdw
