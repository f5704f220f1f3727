#pragma once
// The daily-missions tab of the quest window: today's missions of the local player as rows
// with title, bar, counter, reward slots and claim button, the all-complete bonus row, the
// tier's level range and the time to the next game day; red dots on the tab and the top bar's
// quest button while something can be claimed. Built in code on the quest window when the
// local player's daily missions start; it reads their synchronised state and sends the two
// claim commands.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/level/QuestDefinition.h"
#include "render/Color.h"

namespace tdw {

namespace engine {
class GameObject;
}
namespace render {
class Sprite;
}
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui
class PlayerDailyMissionsOnline;
class QuestPanelUI;

class DailyMissionsUI : public engine::Component, public engine::WorldSingleton<DailyMissionsUI> {
 public:
  static constexpr render::Color Gold{1, 0.85f, 0.45f, 1};
  static constexpr render::Color RowBg{0.07f, 0.06f, 0.05f, 0.88f};
  static constexpr render::Color RowBorder{0.32f, 0.26f, 0.17f, 1};
  static constexpr render::Color RowBorderDone{0.45f, 0.75f, 0.3f, 1};
  static constexpr render::Color SlotBg{0.12f, 0.1f, 0.08f, 0.95f};
  static constexpr render::Color BarFill{1, 0.6f, 0.1f, 1};
  static constexpr render::Color BarFillDone{0.35f, 0.85f, 0.3f, 1};
  static constexpr render::Color Dim{0.8f, 0.78f, 0.72f, 1};
  static constexpr render::Color DotRed{0.95f, 0.15f, 0.1f, 1};
  static constexpr render::Color BonusBorder{0.6f, 0.45f, 0.2f, 1};
  static constexpr double PollSeconds = 0.25;

  struct RowView {
    std::string missionId;
    engine::Handle<engine::GameObject> row;
    engine::Handle<ui::Image> border, icon, barFill;
    float barWidth = 0;
    engine::Handle<ui::Text> title, counter, claimLabel, doneLabel;
    engine::Handle<ui::Button> claimButton;
    engine::Handle<ui::RectTransform> rewards;
  };

  engine::Handle<QuestPanelUI> questPanel;
  engine::Handle<ui::RectTransform> panelRect;
  engine::Handle<engine::GameObject> tabButton, tabDot, questButtonDot, view;
  engine::Handle<ui::Text> tabLabel, titleLine, timerLine, hintLine, emptyText;
  engine::Handle<ui::RectTransform> rowsArea;
  std::vector<RowView> rows;
  RowView bonusRow;
  std::string builtFor = "\x01";
  bool dirty = true;
  double nextCheck = 0;
  int bonusTier = -1;
  int shownLanguage = -2;  // the language the tab was last texted in

  static DailyMissionsUI* EnsureCreated();
  static void MarkDirty();
  static void OpenMissions();

  void ToggleView();
  void SetView(bool show);
  void Refresh();
  ui::Button* ClaimButtonFor(const std::string& missionId) const;
  ui::Button* BonusButton() const { return bonusRow.claimButton.Get(); }
  bool ShowingMissions() const { return showing_; }
  void UpdateTimer();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void RebuildRows(const std::string& ids);
  RowView BuildRow(engine::GameObject* parent, const std::string& name, float x, float y, float w, float h, bool bonus,
                   const std::string& missionId);
  void FillRewards(RowView& row, const std::vector<QuestReward>& rewards);
  static void SetClaimState(RowView& row, bool complete, bool claimed);
  static void SetBar(RowView& row, float fraction, bool complete);
  std::string TabText() const;
  PlayerDailyMissionsOnline* Local() const;

  bool showing_ = false;
  ViewSubscription refresh_;
};

}  // namespace tdw
