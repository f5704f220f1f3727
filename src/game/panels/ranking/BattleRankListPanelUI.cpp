/*
 * Builds the battle-rank page once in code and afterwards only refills it. Build creates the
 * hidden widgets and BuildTable the fixed frame around the scrolled rows. Show activates the page
 * and calls Refresh(true), which sorts the rank table, adds missing rows, writes each visible row
 * and the own line, and scrolls to the player's rank. While the page is active, Update compares
 * the battle points with lastBattlePoint and calls Refresh(false) on a change. The sorted pointers
 * refer into the database's rank vector, so they have to be renewed together with it.
 */
#include "game/panels/ranking/BattleRankListPanelUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/market/StarterPackDefinition.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/shell/AudioManager.h"
#include "game/shell/LocalizedText.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/LayoutRebuilder.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using render::Color;
using ui::RectTransform;

RectTransform* Rt(GameObject* g) { return RectTransform::Of(g); }

constexpr Color kHeaderText{0.8392157f, 0.8235294f, 0.7843137f, 1};
constexpr Color kSeparator{0.5882353f, 0.4784314f, 0.2509804f, 1};

// Makes a strip across the parent's width whose vertical offsets count from one horizontal line, 0
// for the bottom and 1 for the top. From the top they are negative: the header's {1, -32} and {-1,
// -1} give a strip 31 high, starting 1 below the edge. The anchors come first because the offsets
// are relative to them.
void Band(RectTransform* rt, float anchorY, engine::Vec2 offMin, engine::Vec2 offMax) {
  rt->anchorMin = {0, anchorY};
  rt->anchorMax = {1, anchorY};
  rt->pivot = {0.5f, anchorY};
  rt->SetOffsetMin(offMin);
  rt->SetOffsetMax(offMax);
}

// Without a sprite the image is a plain coloured rectangle. It ignores the pointer unless
// `catches` is set, so lines and bands don't take input meant for the controls around them.
ui::Image* Plate(GameObject* parent, const char* name, Color colour, bool catches = false) {
  ui::Image* img = MarketSkin::MakeImage(name, Rt(parent), nullptr);
  img->color = colour;
  img->raycastTarget = catches;
  return img;
}

// A text from x = l to x = r - 6 of the row's left edge, or, for a negative r, to 10 pixels
// before the row's right edge.
ui::Text* Cell(GameObject* row, const char* name, const std::shared_ptr<const ui::Font>& font, float size, Color colour,
               float l, float r) {
  ui::Text* t = MarketSkin::MakeText(name, Rt(row), font, size, colour, ui::TextAnchor::MiddleLeft);
  auto* rt = Rt(t->Owner());
  rt->anchorMin = {0, 0};
  // With the right anchor at 1 the offset of -10 counts from the row's right edge, so the last
  // column takes up whatever width is left. For l = 70 and r = 370 both anchors stay on the left
  // and the text spans 70 to 364.
  rt->anchorMax = {r < 0 ? 1.0f : 0.0f, 1};
  rt->pivot = {0, 0.5f};
  rt->SetOffsetMin({l, 0});
  rt->SetOffsetMax({r < 0 ? -10.0f : r - 6, 0});
  return t;
}

// The line is 2 wide and centred on x: at x = 370 it covers 369 to 371, clear of the name cell,
// which ends at 364.
void VLine(GameObject* row, float x) {
  ui::Image* line = Plate(row, "VLine", BattleRankListPanelUI::LineColor);
  auto* rt = Rt(line->Owner());
  rt->anchorMin = {0, 0};
  rt->anchorMax = {0, 1};
  rt->pivot = {0.5f, 0.5f};
  rt->SetOffsetMin({x - 1, 0});
  rt->SetOffsetMax({x + 1, 0});
}

}  // namespace

std::string BattleRankListPanelUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

ui::Button* BattleRankListPanelUI::MakeButton(const std::string& name, GameObject* parent, const std::string& label) {
  auto font = RankingPanelSkin::FontOf(parent);
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  auto* img = go->AddComponent<ui::Image>();
  auto* button = go->AddComponent<ui::Button>();
  // Relabelling goes through SetLabel, which looks for a Text below the button, so the label has
  // to stay a child of it.
  button->targetGraphic = img;
  ui::Text* t = MarketSkin::MakeText("Label", Rt(go), font, 15, Color::White(), ui::TextAnchor::MiddleCenter);
  Rt(t->Owner())->Stretch();
  t->text = label;
  return button;
}

void BattleRankListPanelUI::SetLabel(ui::Button* button, const std::string& text) {
  if (!button) return;
  if (auto* t = button->Owner()->GetComponentInChildren<ui::Text>(true)) t->text = text;
}

// Returns null when there is no rankings window to build into. A missing rankPanel doesn't stop
// the build, as the handle is tested only when its tab is clicked.
BattleRankListPanelUI* BattleRankListPanelUI::Build(RankingPanelUI* rankingPanel, RankPanelUI* rankPanel) {
  GameObject* window = rankingPanel ? rankingPanel->root.Get() : nullptr;
  if (!window) return nullptr;
  ui::Image* bg = MarketSkin::MakeImage("BattleRankListPanel", Rt(window), nullptr);
  // The page is stretched over the whole window and catches the pointer, so the controls it covers
  // don't react through it.
  bg->raycastTarget = true;
  GameObject* go = bg->Owner();
  Rt(go)->Stretch();
  auto* panel = go->AddComponent<BattleRankListPanelUI>();
  panel->rankingPanel = rankingPanel;
  panel->rankPanel = rankPanel;
  panel->font = RankingPanelSkin::FontOf(window);

  ui::Image* backdrop = Plate(go, "Backdrop", RankingPanelSkin::BackdropColor, true);
  Rt(backdrop->Owner())->Stretch(10, 10, 10, 10);
  ui::Button* close = MakeButton("CloseButton", go, "X");
  // The tabs start with empty labels; RefreshTabTexts fills them below and again on each Show,
  // which picks up the current language.
  panel->rankingTab = MakeButton("RankingPanelButton", go, "");
  panel->rankTab = MakeButton("RankPanelButton", go, "");
  panel->battleTab = MakeButton("BattleRankButton", go, "");
  RankingPanelSkin::ApplyFrame(go, close, panel->rankingTab.Get(), panel->rankTab.Get(), -1);
  RankingPanelSkin::PlaceBattleTab(panel->battleTab.Get(), true);
  // The backdrop catches the pointer too, so it has to lie behind its siblings; in front it would
  // cover the buttons and take their clicks.
  backdrop->Owner()->SetAsFirstSibling();
  panel->RefreshTabTexts();

  // The listeners hold a handle instead of the raw pointer, so a click after the panel is gone
  // finds null and does nothing more to it.
  engine::Handle<BattleRankListPanelUI> self(panel);
  close->onClick.AddListener([self] {
    UIAudioManager::PlayClose();
    if (auto* p = self.Get()) {
      // The list is hidden as well as the window around it. Otherwise its own active flag would
      // stay set and it would reappear with the window.
      p->Hide();
      if (auto* w = p->rankingPanel.Get()) w->Hide();
    }
  });
  panel->rankingTab->onClick.AddListener([self] {
    if (auto* p = self.Get()) {
      p->Hide();
      if (auto* w = p->rankingPanel.Get()) w->Show();
    }
  });
  panel->rankTab->onClick.AddListener([self] {
    if (auto* p = self.Get()) {
      p->Hide();
      if (auto* page = p->rankPanel.Get()) page->Show();
    }
  });
  panel->BuildTable();
  go->SetActive(false);
  return panel;
}

// From top to bottom: header, scrolled rows, separator, own line. Text starts of 382 and 572 are
// the column borders 70 + 300 and 70 + 300 + 190, plus 12. They are written out here and in
// MakeRow, so a change of a column width has to be carried into both.
void BattleRankListPanelUI::BuildTable() {
  ui::Image* table = MarketSkin::MakeImage("BattleRankTable", Rt(Owner()), MarketSkin::Panel());
  table->type = ui::ImageType::Sliced;
  GameObject* t = table->Owner();
  Rt(t)->Stretch(24, 22, 24, 70);

  ui::Image* header = MarketSkin::MakeImage("Header", Rt(t), SettingsPanelSkin::BarSprite());
  header->type = ui::ImageType::Sliced;
  Band(Rt(header->Owner()), 1, {1, -HeaderH}, {-1, -1});
  LocalizedText::Keep(Cell(header->Owner(), "Rank", font, 15, kHeaderText, 12, IconColW + NameColW),
                      "BATTLE_RANK_COL_RANK", "Rütbe");
  LocalizedText::Keep(Cell(header->Owner(), "Point", font, 15, kHeaderText, 382, IconColW + NameColW + PointColW),
                      "BATTLE_RANK_COL_POINT", "Gereken Savaş Puanı");
  LocalizedText::Keep(Cell(header->Owner(), "Reward", font, 15, kHeaderText, 572, -1), "BATTLE_RANK_COL_REWARD",
                      "Ödüller");
  VLine(header->Owner(), IconColW + NameColW);
  VLine(header->Owner(), IconColW + NameColW + PointColW);

  // The nearly transparent plate catches the pointer where no row lies, and the mask clips rows to
  // it. The insets leave 44 at the bottom for own line and separator, and 33 at the top for
  // HeaderH plus the 1 pixel border.
  ui::Image* view = Plate(t, "Scroll", Color(0, 0, 0, 0.01f), true);
  view->Owner()->AddComponent<ui::RectMask2D>();
  Rt(view->Owner())->Stretch(1, 44, 1, 33);
  const VerticalScrollList list = VerticalScrollList::Make(view->Owner(), RowH);
  content = list.content;
  scroll = list.scroll;

  ui::Image* separator = Plate(t, "MySeparator", kSeparator);
  Band(Rt(separator->Owner()), 0, {1, 42}, {-1, 44});
  // The own line sits outside the scrolled area, so it stays visible at any scroll position.
  ui::Image* mine = Plate(t, "MyRow", RowBg);
  Band(Rt(mine->Owner()), 0, {1, 1}, {-1, 41});
  ui::Text* text = MarketSkin::MakeText("MyText", Rt(mine->Owner()), font, 16, MeGreen, ui::TextAnchor::MiddleLeft);
  Rt(text->Owner())->Stretch(14, 0, 14, 0);
  text->fontStyle = ui::FontStyle::Bold;
  text->richText = true;
  mineText = text;
}

// Appends one row at the end of both the content and `rows`; Refresh passes i equal to the current
// size, so index and position agree. The returned reference holds only until the next call, which
// may reallocate the vector.
BattleRankListPanelUI::Row& BattleRankListPanelUI::MakeRow(int i) {
  ui::Image* bg = MarketSkin::MakeImage("Row" + std::to_string(i), Rt(content.Get()), nullptr);
  bg->color = RowBg;
  bg->raycastTarget = true;
  GameObject* row = bg->Owner();
  Rt(row)->sizeDelta = {0, RowH};
  row->AddComponent<ui::LayoutElement>()->preferredHeightValue = RowH;
  ui::Image* line = Plate(row, "Line", LineColor);
  Band(Rt(line->Owner()), 0, {0, 0}, {0, 2});
  ui::Image* icon = MarketSkin::MakeImage("Icon", Rt(row), nullptr);
  icon->preserveAspect = true;
  auto* irt = Rt(icon->Owner());
  irt->anchorMin = irt->anchorMax = {0, 0.5f};
  irt->pivot = {0.5f, 0.5f};
  // 35 is the middle of the 70 wide icon column; a 42 high icon leaves 4 above and below in a row
  // of 50.
  irt->anchoredPosition = {35, 0};
  irt->sizeDelta = {42, 42};
  Row r;
  r.row = row;
  r.background = bg;
  r.icon = icon;
  r.name = Cell(row, "Name", font, 16, NameYellow, IconColW, IconColW + NameColW);
  r.name->fontStyle = ui::FontStyle::Bold;
  r.points = Cell(row, "Point", font, 16, RankYellow, 382, IconColW + NameColW + PointColW);
  r.points->fontStyle = ui::FontStyle::Bold;
  r.reward = Cell(row, "Reward", font, 14, RewardColor, 572, -1);
  // The row height is fixed, so a long reward list wraps and shrinks from size 14 down to 10
  // instead of making the row taller.
  r.reward->enableWordWrapping = true;
  r.reward->enableAutoSizing = true;
  r.reward->fontSizeMin = 10;
  r.reward->fontSizeMax = 14;
  r.reward->richText = true;
  VLine(row, IconColW + NameColW);
  VLine(row, IconColW + NameColW + PointColW);
  rows.push_back(std::move(r));
  return rows.back();
}

// Activation comes before Refresh(true), which rebuilds the layout and measures the viewport. As
// last sibling the list is drawn over the window's other children.
void BattleRankListPanelUI::Show() {
  GameObject* go = Owner();
  go->SetActive(true);
  go->SetAsLastSibling();
  RefreshTabTexts();
  Refresh(true);
}

void BattleRankListPanelUI::Hide() { Owner()->SetActive(false); }

// Also false when the list's own flag is set but the window around it is inactive.
bool BattleRankListPanelUI::IsOpen() const { return Owner()->activeInHierarchy(); }

void BattleRankListPanelUI::RefreshTabTexts() {
  SetLabel(rankingTab.Get(), L("AUTO_MAPS_ONLINE_CANVAS_RANKINGPANEL_RANKINGPANELBUTTON_TEXT_TMP", "Sıralama"));
  SetLabel(rankTab.Get(), L("AUTO_MAPS_ONLINE_CANVAS_RANKINGPANEL_RANKPANELBUTTON_TEXT_TMP", "Rütbem"));
  SetLabel(battleTab.Get(), L("RANK_CATEGORY_BATTLE", "Savaş Puanı"));
}

int BattleRankListPanelUI::CountValid() {
  const BattleRankDatabase* db = BattleRankDatabase::Instance();
  return db ? static_cast<int>(db->ranks.size()) : 0;
}

// Gives 0 as long as the local player has no ranking stats; once they appear with another value,
// Update sees the change and refreshes.
int64_t BattleRankListPanelUI::LocalBattlePoint() {
  auto* stats = LocalPart<PlayerRankingStatsOnline>(world());
  return stats ? stats->battlePoint.Value() : 0;
}

std::string BattleRankListPanelUI::RankName(const BattleRankDefinition& rank) {
  return LocalizationManager::NameOf(rank.nameKey, rank.rankName);
}

std::string BattleRankListPanelUI::RewardName(const StarterPackExtraReward& reward) { return ExtraRewardName(reward); }

// Collects one part per reward above zero and joins them with commas: 500 gold and 20 Mojo give
// "+500 Altın, +20 Mojo". The localised lines may begin with a line break, as their fallbacks do,
// so they are trimmed to stay on one line.
std::string BattleRankListPanelUI::RewardText(const BattleRankDefinition& rank) {
  std::vector<std::string> parts;
  if (rank.rewardGold > 0)
    parts.push_back(util::Trim(util::Format(L("RANK_REWARD_GOLD_LINE", "\n+{0} Altın"), MarketSkin::Full(rank.rewardGold))));
  if (rank.rewardPearl > 0)
    parts.push_back(util::Trim(util::Format(L("RANK_REWARD_PEARL_LINE", "\n+{0} İnci"), MarketSkin::Full(rank.rewardPearl))));
  if (rank.rewardMojo > 0) parts.push_back("+" + MarketSkin::Full(rank.rewardMojo) + " Mojo");
  if (rank.rewardSpecialSkinId > 0) parts.push_back(util::Trim(L("RANK_REWARD_SPECIAL_SKIN_LINE", "\nÖzel Gemi Tasarımı")));
  for (const StarterPackExtraReward& r : rank.extraRewards)
    if (!util::IsNullOrWhiteSpace(r.itemId) && r.amount > 0)
      parts.push_back("+" + MarketSkin::Full(r.amount) + " " + RewardName(r));
  if (parts.empty()) return "<color=#6E6A60>-</color>";
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// For row 10 of 20, 50 high, in a viewport of 300: the total is 1000, y = 500 - 150 + 25 = 375,
// and the result is 1 - 375/700, about 0.46. The clamp holds the first rows at 1 and the last at
// 0. The early return also keeps the divisor above zero. Rows are taken as equally high and
// without gaps.
float BattleRankListPanelUI::ScrollPosition(int own, int count, float rowH, float viewH) {
  const float total = rowH * static_cast<float>(count);
  if (own < 0 || viewH >= total) return 1;
  const float y = std::clamp(rowH * static_cast<float>(own) - viewH / 2 + rowH / 2, 0.0f, total - viewH);
  return 1 - y / (total - viewH);
}

// Scrolling is left to the caller's flag, so a change of points while the player reads the list
// doesn't move it.
void BattleRankListPanelUI::Refresh(bool scrollToOwn) {
  const BattleRankDatabase* db = BattleRankDatabase::Instance();
  if (!db) {
    sorted.clear();
    sortedFrom = nullptr;
  } else if (static_cast<int>(sorted.size()) != CountValid() || sortedFrom != db->ranks.data()) {
    // A table loaded again would leave the cached order pointing at the old one.
    sorted.clear();
    sortedFrom = db->ranks.data();
    for (const BattleRankDefinition& d : db->ranks) sorted.push_back(&d);
    // Equal point requirements are ordered by rankId, so the order doesn't depend on how the table
    // lists them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const BattleRankDefinition* a, const BattleRankDefinition* b) {
      return a->requiredBattlePoint != b->requiredBattlePoint ? a->requiredBattlePoint < b->requiredBattlePoint
                                                              : a->rankId < b->rankId;
    });
  }
  const int64_t bp = LocalBattlePoint();
  lastBattlePoint = bp;
  const BattleRankDefinition* current = db ? db->GetRankByPoint(bp) : nullptr;
  const BattleRankDefinition* next = db ? db->GetNextRank(bp) : nullptr;
  const int n = static_cast<int>(sorted.size());
  // Rows are only ever added; when the table gets shorter, the loop below switches the surplus
  // ones off for later use.
  if (content.Get())
    for (int i = static_cast<int>(rows.size()); i < n; ++i) MakeRow(i);
  ownIndex = -1;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    Row& r = rows[i];
    GameObject* row = r.row.Get();
    if (!row) continue;
    const bool on = i < n;
    if (row->activeSelf() != on) row->SetActive(on);
    // Besides skipping work, this keeps sorted[i] within its n entries.
    if (!on) continue;
    const BattleRankDefinition& d = *sorted[i];
    // Compares addresses, so it relies on GetRankByPoint returning an element of db->ranks and not
    // a copy.
    const bool own = &d == current;
    if (own) ownIndex = i;
    // A rank that needs 0 points doesn't count as reached; its icon is undimmed only while it is
    // the player's own.
    const bool reached = current && d.requiredBattlePoint > 0 && bp >= d.requiredBattlePoint;
    if (auto* bg = r.background.Get()) bg->color = own ? RowBgMe : RowBg;
    if (auto* icon = r.icon.Get()) {
      // The path is remembered even if loading gives no sprite, so a picture is requested again
      // only when the row gets another path.
      if (r.iconPath != d.icon) {
        r.iconPath = d.icon;
        icon->sprite = d.icon.empty() ? nullptr : render::PixelSprite::LoadPicture(d.icon);
      }
      // An enabled image without a sprite would show as a plain rectangle.
      icon->SetEnabled(icon->sprite != nullptr);
      icon->color = Color(1, 1, 1, own || reached ? 1.0f : DimmedAlpha);
    }
    if (auto* t = r.name.Get()) {
      t->text = RankName(d);
      t->color = own ? MeGreen : NameYellow;
    }
    if (auto* t = r.points.Get()) {
      t->text = MarketSkin::Full(d.requiredBattlePoint);
      t->color = own ? MeGreen : RankYellow;
    }
    if (auto* t = r.reward.Get()) t->text = RewardText(d);
  }
  if (auto* t = mineText.Get()) {
    std::string line = L("BATTLE_RANK_MY_POINT", "Savaş Puanın") + ": " + MarketSkin::Full(bp) + "   |   " +
                       (current ? RankName(*current) : L("RANK_UNRANKED", "Henüz rütben yok"));
    // With 1500 points and a next rank at 2000 this adds "500 puan kaldı"; without a next rank the
    // part is left out.
    if (next)
      line += "   |   <color=#FFD66E>" + RankName(*next) + ": " +
              util::Format(L("RANK_POINTS_REMAINING", "{0} puan kaldı"), MarketSkin::Full(next->requiredBattlePoint - bp)) +
              "</color>";
    t->text = std::move(line);
  }
  if (!scrollToOwn || !content.Get()) return;
  // Rows may have been added or switched just now, so the layout is rebuilt at once; the scroll
  // position would otherwise apply to the old content height.
  ui::LayoutRebuilder::ForceRebuildLayoutImmediate(Rt(content.Get()));
  ui::ScrollRect* s = scroll.Get();
  if (!s) return;
  RectTransform* view = s->viewport.Get() ? s->viewport.Get() : Rt(s->Owner());
  view->SyncChain();
  s->SetVerticalNormalizedPosition(ScrollPosition(ownIndex, n, RowH, view->rect().height));
}

// Refresh stores the value it used, so one change leads to one refresh and not to one per frame.
void BattleRankListPanelUI::Update() {
  if (LocalBattlePoint() != lastBattlePoint) Refresh(false);
}

}  // namespace tdw
