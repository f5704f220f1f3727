#pragma once
// The own-rank page over the rankings window: the player's daily rank tier with its icon, name
// and points, the tier below with the best points held in it, the tier above with the points
// its weakest holder has and how many are still missing, the holder of the highest tier, and
// how rank points are counted. Each opening shows what the local rank component holds and asks
// the server for fresh progress; both parts of the answer redraw the page while it shows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/panels/common/RankingPanelSkin.h"

namespace tdw {

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
namespace render {
class Sprite;
}
class PlayerRankOnline;
class RankingPanelUI;

class RankPanelUI : public engine::Component {
 public:
  // ---- scene data ----
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Image> currentRankIcon, lowerRankIcon, nextRankIcon;
  engine::Handle<ui::Text> currentRankText, lowerRankText, nextRankText;
  engine::Handle<ui::Text> currentPointText, nextRankPointText;
  engine::Handle<ui::Button> closeButton, backToRankingButton;
  engine::Handle<RankingPanelUI> rankingPanel;
  // ---- state ----
  bool initialized = false;
  bool showing = false;
  RankingPanelSkin::RankPage page;

  // What the page's texts are made of: tier names (empty: no such tier) and the progress.
  struct Figures {
    std::string current, lower, next;
    int64_t rankPoint = 0;
    bool progress = false;
    int64_t nextRankNeededPoint = -1;
    int64_t lowerRankTopPoint = -1;
    int64_t topHolderPoint = -1;
    std::string topHolderName;
  };
  struct Texts {
    std::string current, lower, next, top;
  };
  // The four texts of the page for these figures.
  static Texts Compose(const Figures& f);

  // The one-time set-up: wiring, the progress listener and the skin; hides the page unless it
  // is being opened.
  void Init();
  void Show();
  void Hide();
  bool IsShown() const;
  void BackToRanking();
  void OnRankProgressReceived();
  void Refresh();
  static void SetIcon(ui::Image* image, std::shared_ptr<render::Sprite> sprite);
  PlayerRankOnline* FindLocalRank();
  static std::string FormatNumber(int64_t value);
  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  ViewSubscription progress_;
};

}  // namespace tdw
