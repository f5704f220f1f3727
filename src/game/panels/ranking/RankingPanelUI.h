#pragma once
// The rankings window: a button per ranking type asks the server for that table (one request
// per click; the server paces the answers), the answer fills a plain table of the first rows
// with the player's own row highlighted, and the own place and score show below it. Made
// hidden in the game scene and opened by the top bar's "RankingButton".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/ranking/RankingTypes.h"

namespace tdw {

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class RankingPanelUI : public engine::Component {
 public:
  static constexpr int VisibleRows = 12;

  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Button> closeButton;
  std::vector<engine::Handle<ui::Button>> typeButtons;  // in RankingType order
  engine::Handle<ui::Text> titleText;
  std::vector<engine::Handle<ui::Text>> rowTexts;
  std::vector<engine::Handle<ui::Image>> rowBacks;
  engine::Handle<ui::Text> myRowText;

  RankingType shownType = RankingType::ExperiencePoints;
  std::vector<RankingEntry> rows;
  int32_t myRank = 0;
  std::string myName;
  int64_t myScore = 0;
  int requestsSent = 0;

  // Shows the window, or hides it when shown; nothing without its root. Opening asks for the
  // shown type.
  void Toggle();
  bool IsShown() const;
  void Hide();
  void RequestRanking(RankingType type);
  void DisplayRanking(const std::vector<RankingEntry>& entries, int32_t ownRank);
  void DisplayMyRow(std::string_view ownName, int64_t ownScore);

  static std::string L(std::string_view key, std::string_view fallback);
  static std::string TypeKey(RankingType type);
  static std::string TypeFallback(RankingType type);
  // "N0" with "." grouping: 1234567 as "1.234.567".
  static std::string Count(int64_t value);

  // Makes the hidden window in the game scene and hands it to the top bar.
  static void InstallClientScene(engine::World& world);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  ViewSubscription table_;
  ViewSubscription myRow_;
};

}  // namespace tdw
