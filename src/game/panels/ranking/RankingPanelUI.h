#pragma once
// The rankings window: the top players of one category at a time with the player's own place
// fixed under the list. A column of category buttons picks the table (Clash only while the
// clash event is on, GiftBox only while the winter event is on); the window asks the server
// through the local player's request component and shows the answer in a table built in code,
// with a loading indicator between. Two tabs lead to the own-rank page and to the battle-rank
// list, which this window builds. The tree comes from data/RankingUI/RankingWindow.json; the
// older list layout in it stays as a fallback, filled only when an answer arrives before the
// table exists. Made hidden in the game scene and opened by the top bar's "RankingButton".
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/ranking/RankingTypes.h"
#include "render/Color.h"
#include "util/Json.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw {

namespace engine {
class GameObject;
class World;
}  // namespace engine
namespace ui {
class Button;
class Text;
}  // namespace ui
class BattleRankListPanelUI;
class PlayerRankingRequestOnline;
class RankPanelUI;
class RankingTable;

class RankingPanelUI : public engine::Component, public TopBarPanel {
 public:
  static constexpr const char* LayoutFile = "RankingUI/RankingWindow.json";
  static constexpr float MaxRowSpacing = 30;
  static constexpr int MaxFallbackRows = 20;
  static constexpr render::Color Top20NameColor{0.35f, 0.65f, 1, 1};

  struct Category {
    RankingType type;
    const char* name;  // the button is "Category_" + name
    const char* key;
    const char* fallback;
  };
  // The category buttons in display order; RankPoints has none.
  static constexpr std::array<Category, 12> Categories{{
      {RankingType::ExperiencePoints, "ExperiencePoints", "RANK_CATEGORY_XP", "Tecrübe Puanı"},
      {RankingType::ElitePoints, "ElitePoints", "RANK_CATEGORY_ELITE", "Elit Puanı"},
      {RankingType::BattlePoints, "BattlePoints", "RANK_CATEGORY_BATTLE", "Savaş Puanı"},
      {RankingType::NpcDamage, "NpcDamage", "RANK_CATEGORY_NPC_DMG", "NPC Hasarı"},
      {RankingType::PlayerDamage, "PlayerDamage", "RANK_CATEGORY_PLAYER_DMG", "Oyuncu Hasarı"},
      {RankingType::TowerDamage, "TowerDamage", "RANK_CATEGORY_TOWER_DMG", "Ada Hasarı"},
      {RankingType::MonsterDamage, "MonsterDamage", "RANK_CATEGORY_MONSTER_DMG", "Canavar Hasarı"},
      {RankingType::MonsterKills, "MonsterKills", "RANK_CATEGORY_MONSTER_KILLS", "Öldürülen Canavarlar"},
      {RankingType::GuildXp, "GuildXp", "RANK_CATEGORY_GUILD", "Filo Sıralaması"},
      {RankingType::SunkPlayers, "SunkPlayers", "RANK_CATEGORY_SUNK_PLAYERS", "Batırılan Oyuncular"},
      {RankingType::ClashBattlePoints, "ClashBattlePoints", "RANK_CATEGORY_CLASH_BP", "Clash Sıralaması"},
      {RankingType::GiftBox, "GiftBox", "RANK_CATEGORY_GIFT_BOX", "Hediye Paketi"},
  }};

  // ---- scene data ----
  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Button> closeButton;
  engine::Handle<ui::Text> myRankText;
  engine::Handle<ui::Button> rankingTabButton, rankButton;
  engine::Handle<RankPanelUI> rankPanel;
  engine::Handle<engine::GameObject> content, rowPrefab;
  float rowSpacing = 2.5f;
  engine::Handle<engine::GameObject> categoryList, categoryButtonTemplate;
  render::Color categoryNormalColor{0.45f, 0.45f, 0.45f, 1};
  render::Color categorySelectedColor = render::Color::White();
  render::Color categoryNormalTextColor{0.75f, 0.75f, 0.75f, 1};
  render::Color categorySelectedTextColor{1, 0.82f, 0.45f, 1};
  // The layout nodes the templates are cloned from.
  std::shared_ptr<const util::Json> categoryButtonNode, rowNode;

  // ---- state ----
  RankingType selectedType = RankingType::ExperiencePoints;
  engine::Handle<RankingTable> table;
  std::vector<std::pair<RankingType, engine::Handle<ui::Button>>> categoryButtons;
  engine::Handle<PlayerRankingRequestOnline> localRequester;
  bool initialized = false;
  bool showing = false;
  engine::Handle<BattleRankListPanelUI> battleRankPanel;
  engine::Handle<ui::Button> battleTabButton, battleTabOnRankPanel;
  bool lastClashActive = false, lastGiftActive = false;

  // Makes the hidden window (with its own-rank page) in the game scene for the top bar.
  static void InstallClientScene(engine::World& world);
  // The window built from its layout file under `parent`; its set-up runs when it starts.
  static RankingPanelUI* Build(engine::World& world, engine::GameObject* parent);

  void Toggle() override;
  std::string_view PanelTypeName() const override { return "RankingPanelUI"; }
  void Show();
  void Hide();
  bool IsShown() const;
  void OnCategoryClicked(RankingType type);
  void RequestRanking();
  void OpenRankPanel();
  void OpenBattleRankPanel();
  void OnRankingTabClicked();
  void HideBattleRankPanel();
  void RefreshTabLabels();
  void RefreshCategoryVisuals();
  // Shows the event categories that run; true when the selection went back to experience.
  bool RefreshClashCategory();
  void DisplayRanking(const std::vector<RankingEntry>& entries, int32_t ownPosition);
  void DisplayMyRow(std::string_view name, int64_t score);
  // The button of a category (null when it has none).
  ui::Button* CategoryButton(RankingType type) const;

  static std::string L(std::string_view key, std::string_view fallback);
  static const Category* CategoryOf(RankingType type);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Init();
  void BuildCategoryButtons();
  void ApplySkin();
  void BuildBattleRankTab();
  void FillFallback(const std::vector<RankingEntry>& entries, int32_t ownPosition);
  void EnsureTopLeftVerticalLayout();
  PlayerRankingRequestOnline* FindLocalRequester();
  static bool ClashActive();

  ViewSubscription table_;
  ViewSubscription myRow_;
};

}  // namespace tdw
