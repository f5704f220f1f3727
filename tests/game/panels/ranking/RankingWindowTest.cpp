// The rankings window as the client's game scene makes it, without a server: its themed frame,
// tabs and category column, the own-rank page's layout, the arrow drawn in code, the table's
// loading state on the world's clock, its rows made on demand and reused, and the older list
// an answer fills when it arrives before the window has started.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/common/ViewEvent.h"
#include "game/network/ClientBoot.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/ranking/BattleRankListPanelUI.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/ranking/RankingRowUI.h"
#include "game/panels/ranking/RankingTable.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/ranking/PlayerRankingRequestOnline.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using ui::RectTransform;

// Builds a client world without graphics for each test and loads the game scene, but runs no
// frame. The panel's table is still null at that point, so the tests that read the finished window
// call Step(0.05) first, and the last test depends on that frame not having run.
struct RankingScene : testing::Test {
  test::TempDir dir;
  // Declared after dir so that it is destroyed first: members go in reverse order, and the
  // directory used as the world's data path outlives the world.
  std::unique_ptr<engine::World> world;
  RankingPanelUI* panel = nullptr;

  void SetUp() override {
    engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    o.persistentDataPath = dir.path();
    world = std::make_unique<engine::World>(o);
    // This scope ends with SetUp, so a test opens its own before it touches the scene; Step does
    // so for itself.
    engine::World::Scope scope(*world);
    StartClient(*world);
    ASSERT_TRUE(world->LoadSceneImmediate(kGameSceneName));
    panel = world->FindObjectOfType<RankingPanelUI>(true);
    ASSERT_NE(panel, nullptr) << "the game scene makes the rankings window";
  }
  void Step(double seconds, double dt = 1.0 / 60) {
    engine::World::Scope scope(*world);
    // The 1e-9 keeps rounding in the summed t from adding a frame: 0.05 s at 1/60 s is three
    // steps, even if t then stands a hair below 0.05. A duration that is no multiple of dt is
    // rounded up to a whole step.
    for (double t = 0; t < seconds - 1e-9; t += dt) world->Step(dt);
  }
  GameObject* Window() { return panel->root.Get(); }
  // Gives null when the parent, the named object or the component is missing, so one check by the
  // caller covers the three.
  template <class T>
  T* Under(GameObject* parent, std::string_view name) {
    GameObject* g = parent ? parent->FindInChildren(name) : nullptr;
    return g ? g->GetComponent<T>() : nullptr;
  }
  static RectTransform* Rt(const engine::Component* c) { return RectTransform::Of(c->Owner()); }
  static RectTransform* Rt(GameObject* g) { return RectTransform::Of(g); }
};

// Places start at 1 and scores fall by 1000 a place, so place 7, at index 6, has 1,000,000 - 6 *
// 1000 = 994,000, the figure the row test passes to ShowMine. With n = 0 the list is empty, and a
// large n can take the scores below zero.
std::vector<RankingEntry> Entries(int n, int firstScore = 1'000'000) {
  std::vector<RankingEntry> out;
  for (int i = 0; i < n; ++i) out.push_back({i + 1, 100 + i, "Kaptan " + std::to_string(i + 1), firstScore - i * 1000});
  return out;
}

TEST_F(RankingScene, TheFrameTabsAndCategoriesAreStyledOnceAndFollowTheSelection) {
  Step(0.05);
  engine::World::Scope scope(*world);
  GameObject* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeSelf()) << "made hidden";
  ASSERT_NE(window->FindChild("OrnamentLeft"), nullptr);
  const size_t children = window->children().size();
  // A repeated call has to recognise the parts it added before; otherwise each call would stack
  // another set of ornaments on the window.
  RankingPanelSkin::ApplyFrame(window, panel->closeButton.Get(), nullptr, nullptr, 0);
  EXPECT_EQ(window->children().size(), children) << "a second frame adds nothing";

  // Three tabs below the top edge: rankings active at -154, my rank at 0, the battle tab at 154.
  struct TabCase {
    const char* name;
    float x;
    bool active;
  };
  // Tabs 150 wide and 154 apart leave 4 pixels between neighbours. The active tab differs in image
  // type as well as in sprite, so code that moves the selection has to change both.
  for (const TabCase& c : {TabCase{"RankingPanelButton", -154, true}, TabCase{"RankPanelButton", 0, false},
                           TabCase{"BattleRankButton", 154, false}}) {
    SCOPED_TRACE(c.name);
    GameObject* tab = window->FindChild(c.name);
    ASSERT_NE(tab, nullptr);
    EXPECT_FLOAT_EQ(Rt(tab)->anchoredPosition.x, c.x);
    EXPECT_FLOAT_EQ(Rt(tab)->anchoredPosition.y, -30);
    EXPECT_EQ(Rt(tab)->sizeDelta, (engine::Vec2{150, 31}));
    auto* img = tab->GetComponent<ui::Image>();
    EXPECT_EQ(img->sprite, c.active ? SettingsPanelSkin::TabActiveSprite() : SettingsPanelSkin::TabSprite());
    EXPECT_EQ(img->type, c.active ? ui::ImageType::Simple : ui::ImageType::Sliced);
  }
  // The battle-rank list's frame has neither of the first two tabs active, its own tab active.
  BattleRankListPanelUI* list = panel->battleRankPanel.Get();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->IsOpen());
  for (auto [tab, active] : {std::pair{list->rankingTab.Get(), false}, {list->rankTab.Get(), false}, {list->battleTab.Get(), true}})
    EXPECT_EQ(tab->Owner()->GetComponent<ui::Image>()->sprite,
              active ? SettingsPanelSkin::TabActiveSprite() : SettingsPanelSkin::TabSprite())
        << tab->Owner()->name();

  // The column: ten buttons while neither event runs, experience selected.
  auto* column = Rt(panel->categoryList.Get());
  EXPECT_EQ(column->anchoredPosition, (engine::Vec2{-397, 228}));
  EXPECT_EQ(column->sizeDelta, (engine::Vec2{170, 420}));
  EXPECT_EQ(column->pivot, (engine::Vec2{0.5f, 1}));
  // Twelve buttons exist in any case; the two event categories are made but inactive, which leaves
  // 12 - 2 = 10 for the count below, where on adds 1 or 0.
  ASSERT_EQ(panel->categoryButtons.size(), 12u);
  int shown = 0;
  for (const auto& [type, b] : panel->categoryButtons) {
    const bool on = b.Get()->Owner()->activeSelf();
    shown += on;
    if (type == RankingType::ClashBattlePoints || type == RankingType::GiftBox) {
      EXPECT_FALSE(on);
    }
  }
  EXPECT_EQ(shown, 10);
  // Reads the look at the moment of the call. The checks after the click therefore call style
  // again, as xpSprite and eliteSprite still hold the sprites from before it.
  auto style = [&](RankingType type) {
    ui::Button* b = panel->CategoryButton(type);
    return std::pair{b->Owner()->GetComponent<ui::Image>()->sprite, b->Owner()->GetComponentInChildren<ui::Text>(true)};
  };
  EXPECT_EQ(panel->CategoryButton(RankingType::MonsterKills)->Owner()->name(), "Category_MonsterKills");
  auto [xpSprite, xpText] = style(RankingType::ExperiencePoints);
  EXPECT_EQ(xpSprite, SettingsPanelSkin::TabActiveSprite());
  EXPECT_EQ(xpText->color, RankingPanelSkin::CategorySelectedText);
  EXPECT_EQ(xpText->text, "Tecrübe Puanı");
  auto [eliteSprite, eliteText] = style(RankingType::ElitePoints);
  EXPECT_EQ(eliteSprite, SettingsPanelSkin::TabSprite());
  EXPECT_EQ(eliteText->color, RankingPanelSkin::CategoryNormalText);
  EXPECT_TRUE(eliteText->enableAutoSizing);
  EXPECT_EQ(eliteText->fontSizeMin, 10);
  EXPECT_EQ(eliteText->fontSizeMax, 14);

  // Without a local player a click changes the look but sends nothing and shows no loading.
  panel->OnCategoryClicked(RankingType::ElitePoints);
  EXPECT_EQ(style(RankingType::ElitePoints).first, SettingsPanelSkin::TabActiveSprite());
  EXPECT_EQ(style(RankingType::ExperiencePoints).first, SettingsPanelSkin::TabSprite());
  EXPECT_FALSE(panel->table.Get()->IsLoading());
}

TEST_F(RankingScene, TheRankPageIsLaidOutAroundItsThreeFramesWithTheFormula) {
  Step(0.05);
  engine::World::Scope scope(*world);
  RankPanelUI* page = panel->rankPanel.Get();
  ASSERT_NE(page, nullptr);
  GameObject* p = page->root.Get();
  struct FrameCase {
    const char* frame;
    engine::Vec2 centre, size;
    ui::Image* icon;
    float iconSize;
  };
  // The side frames mirror each other at x = -330 and 330 around the larger current frame. The
  // icons are taken from the page's own fields and not searched for inside the frame, so the
  // parent check shows that the existing icon was moved, not copied.
  for (const FrameCase& c : {FrameCase{"LowerFrame", {-330, 128}, {170, 128}, page->lowerRankIcon.Get(), 74},
                             FrameCase{"CurrentFrame", {0, 120}, {250, 176}, page->currentRankIcon.Get(), 110},
                             FrameCase{"NextFrame", {330, 128}, {170, 128}, page->nextRankIcon.Get(), 74}}) {
    SCOPED_TRACE(c.frame);
    GameObject* frame = p->FindChild(c.frame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Rt(frame)->anchoredPosition, c.centre);
    EXPECT_EQ(Rt(frame)->sizeDelta, c.size);
    EXPECT_EQ(frame->GetComponent<ui::Image>()->sprite, MarketSkin::ImageFrame());
    auto* glow = Under<ui::Image>(frame, "Glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->color, RankingPanelSkin::GlowColor);
    ASSERT_NE(c.icon, nullptr);
    EXPECT_EQ(c.icon->Owner()->parent(), frame) << "the icon moved into its frame";
    EXPECT_EQ(Rt(c.icon)->sizeDelta, (engine::Vec2{c.iconSize, c.iconSize}));
    EXPECT_TRUE(c.icon->preserveAspect);
  }
  // Both arrows use one sprite, drawn for the right side; an x scale of -1 mirrors it for the
  // left, so a change to the picture shows in both.
  for (auto [name, x, scaleX] : {std::tuple{"ArrowLeft", -198.0f, -1.0f}, {"ArrowRight", 198.0f, 1.0f}}) {
    auto* arrow = Under<ui::Image>(p, name);
    ASSERT_NE(arrow, nullptr) << name;
    EXPECT_EQ(arrow->sprite, RankingPanelSkin::ArrowSprite());
    EXPECT_EQ(Rt(arrow)->anchoredPosition, (engine::Vec2{x, 124}));
    EXPECT_EQ(Rt(arrow)->sizeDelta, (engine::Vec2{34, 58}));
    EXPECT_EQ(arrow->Owner()->transform().localScale.x, scaleX) << name;
  }
  // A pivot of (0.5, 1) is the top centre, so y fixes the upper edge and further lines extend
  // downwards. The next-rank text needs this: it runs from one line at the highest tier to four
  // lines while points are missing.
  for (auto [text, x, y] : {std::tuple{page->lowerRankText.Get(), -330.0f, 22.0f}, {page->currentRankText.Get(), 0.0f, -8.0f},
                            {page->nextRankText.Get(), 330.0f, 22.0f}}) {
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Rt(text)->anchoredPosition, (engine::Vec2{x, y}));
    EXPECT_EQ(Rt(text)->pivot, (engine::Vec2{0.5f, 1}));
    EXPECT_TRUE(text->enableWordWrapping && text->richText);
  }
  auto* formula = Under<ui::Text>(p, "Formula");
  ASSERT_NE(formula, nullptr);
  // The position belongs to the box around the formula, not to the text; it mirrors TopBox, which
  // stands at x = 240 on the same height.
  EXPECT_EQ(Rt(formula->Owner()->parent())->anchoredPosition, (engine::Vec2{-240, -190}));
  EXPECT_EQ(formula->text,
            "Rütbenin hesabı şöyle gerçekleşiyor:\n\nA = (Tecrübe Puanı / 500)\nB = (Elit Puan / 500)\nC = (Savaş Puanı / 5)\n"
            "D = (Seviye * 100)\nRütbe Puanın = A + B + C + D");
  ASSERT_NE(page->page.topText.Get(), nullptr);
  ASSERT_NE(page->page.topIcon.Get(), nullptr);
  EXPECT_EQ(Rt(p->FindChild("TopBox"))->anchoredPosition, (engine::Vec2{240, -190}));
  // These objects are switched off but stay in the page. FindChild has to return them, since its
  // result is used here without a null check.
  for (const char* old : {"Calculator", "CurrentPointText", "NextRankPointText"})
    EXPECT_FALSE(p->FindChild(old)->activeSelf()) << old;
  // The page's own tabs: my rank active; its battle tab beside them.
  EXPECT_EQ(Under<ui::Image>(p, "RankPanelButton")->sprite, SettingsPanelSkin::TabActiveSprite());
  EXPECT_EQ(Under<ui::Image>(p, "RankingPanelButton")->sprite, SettingsPanelSkin::TabSprite());
  ASSERT_NE(panel->battleTabOnRankPanel.Get(), nullptr);
  EXPECT_EQ(panel->battleTabOnRankPanel.Get()->Owner()->parent(), p);
  // A second build of the page adds nothing and hands back the same parts.
  const size_t children = p->children().size();
  // The call must find the parts already built and return those. A fresh set would lie over the
  // first, and the topText stored in the page would no longer be the one on show.
  const auto again = RankingPanelSkin::ApplyRankPage(*page);
  EXPECT_EQ(p->children().size(), children);
  EXPECT_EQ(again.topText.Get(), page->page.topText.Get());
}

TEST_F(RankingScene, TheBattleListOrdersTheLadderAndShowsAPlayerWithoutPoints) {
  Step(0.05);
  engine::World::Scope scope(*world);
  Window()->SetActive(true);
  BattleRankListPanelUI* list = panel->battleRankPanel.Get();
  ASSERT_NE(list, nullptr);
  // Without a local player the points are 0: no rank is held, every icon is dimmed, the first
  // rank is the next one.
  panel->OpenBattleRankPanel();
  ASSERT_TRUE(list->IsOpen());
  const BattleRankDatabase* shipped = BattleRankDatabase::Instance();
  ASSERT_NE(shipped, nullptr);
  ASSERT_EQ(list->rows.size(), shipped->ranks.size());
  // The value -1 stands for no rank held. ScrollPosition answers it with 1, which is the scroll
  // position checked further down.
  EXPECT_EQ(list->ownIndex, -1);
  for (const auto& row : list->rows) {
    EXPECT_FLOAT_EQ(row.icon.Get()->color.a, BattleRankListPanelUI::DimmedAlpha);
    EXPECT_EQ(row.background.Get()->color, BattleRankListPanelUI::RowBg);
    EXPECT_TRUE(row.icon.Get()->enabled()) << "the shipped ranks have pictures";
  }
  // The front of sorted is the rank with the lowest requirement. With 0 points the number still
  // missing equals that whole requirement, so the expected text prints requiredBattlePoint itself.
  const BattleRankDefinition& first = *list->sorted.front();
  EXPECT_EQ(list->mineText.Get()->text, "Savaş Puanın: 0   |   Henüz rütben yok   |   <color=#FFD66E>" +
                                            BattleRankListPanelUI::RankName(first) + ": " +
                                            MarketSkin::Full(first.requiredBattlePoint) + " puan kaldı</color>");
  EXPECT_FLOAT_EQ(list->scroll.Get()->verticalNormalizedPosition(), 1) << "no own rank: the top";

  // Equal requirements go by rank id; a ladder of another length is sorted again, and a rank
  // without a picture hides its icon.
  auto rank = [](int32_t id, int64_t points) {
    BattleRankDefinition d;
    d.rankId = id;
    d.rankName = "R" + std::to_string(id);
    d.requiredBattlePoint = points;
    return d;
  };
  BattleRankDatabase ties;
  // Installed as 3, 2, 1 and expected as 2, 1, 3: the 100 comes first, and of the two ranks at 500
  // the lower id leads. Sorting by points alone, even with a stable sort, would leave 3 ahead of
  // 1.
  ties.ranks = {rank(3, 500), rank(2, 100), rank(1, 500)};
  BattleRankDatabase::Install(*world, ties);
  list->Refresh(true);
  ASSERT_EQ(list->sorted.size(), 3u);
  EXPECT_EQ(list->sorted[0]->rankId, 2);
  EXPECT_EQ(list->sorted[1]->rankId, 1);
  EXPECT_EQ(list->sorted[2]->rankId, 3);
  EXPECT_EQ(list->rows[1].name.Get()->text, "R1");
  EXPECT_FALSE(list->rows[0].icon.Get()->enabled());
  // Index 3 is valid because the rows made for the shipped ladder stay in the vector. The check
  // therefore needs a shipped ladder of at least four ranks.
  EXPECT_FALSE(list->rows[3].row.Get()->activeSelf()) << "rows beyond the ladder are hidden, kept";
  BattleRankDatabase longer;
  longer.ranks = {rank(4, 50), rank(3, 500), rank(2, 100), rank(1, 500)};
  BattleRankDatabase::Install(*world, longer);
  // Called with false, unlike the refresh before: going from 3 ranks to 4 is enough to have the
  // ladder sorted again, here to 4, 2, 1, 3. Without that the list would keep showing the old
  // order.
  list->Refresh(false);
  ASSERT_EQ(list->sorted.size(), 4u);
  EXPECT_EQ(list->sorted[0]->rankId, 4);
  EXPECT_EQ(list->rows[0].name.Get()->text, "R4");
}

TEST(RankingPanelSkin, TheArrowIsDrawnOnceAgainstItsPixelRule) {
  auto arrow = RankingPanelSkin::ArrowSprite();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow, RankingPanelSkin::ArrowSprite()) << "shared";
  const render::Texture& t = *arrow->texture();
  // The texture has the same 34 by 58 size that the rank page gives its arrows. An even height has
  // two middle rows, 28 and 29, with the centre line between them.
  ASSERT_EQ(t.width(), 34);
  ASSERT_EQ(t.height(), 58);
  EXPECT_EQ(t.wrapMode, render::WrapMode::Clamp);
  struct Spot {
    int x, y;
    render::Color32 want;
  };
  // Worked out from the rule by hand: the middle rows at the left edge are opaque, the lower
  // one darker; the rightmost column and the corners are clear; the soft edge is partly clear.
  const Spot spots[] = {
      {0, 28, {154, 141, 93, 255}}, {0, 29, {177, 163, 110, 255}}, {33, 29, {140, 129, 84, 0}},
      {20, 39, {155, 142, 94, 184}}, {20, 18, {137, 126, 82, 184}}, {0, 0, {154, 141, 93, 0}},
      {32, 29, {141, 130, 85, 255}},
  };
  // The comparison takes in the colour of clear pixels too: (33, 29) must hold {140, 129, 84}
  // under its alpha of 0. Rows 39 and 18 both lie 10.5 from the centre line at 28.5, so they share
  // alpha 184 but differ in shade.
  for (const Spot& s : spots) EXPECT_EQ(t.GetPixel32(s.x, s.y), s.want) << s.x << "," << s.y;
}

TEST_F(RankingScene, TheLoadingIndicatorHoldsAnEarlyAnswerAndGivesUpAfterSixSeconds) {
  Step(0.05);
  RankingTable* table = panel->table.Get();
  ASSERT_NE(table, nullptr);
  {
    engine::World::Scope scope(*world);
    Window()->SetActive(true);
    table->Show(Entries(5), 0);
  }
  auto active = [&] {
    // The first value is the indicator, the second the rows; the checks below want one of them on
    // and the other off. The handle is tested before use, so a missing indicator counts as hidden.
    return std::pair{table->loading.Get() && table->loading->activeSelf(), table->content.Get()->activeSelf()};
  };
  struct Case {
    const char* what;
    double answerAt;  // -1: no answer
    // Counted from BeginLoading, like answerAt, which is why the time already stepped is taken off
    // before the second Step. Each look lies at least 0.05 s from the limits at 0.35 s and 6 s, so
    // one frame of 1/60 s can't tip the result.
    double lookAt;
    bool loading;
    // Compared once loading has ended; the cases that are still loading don't check it.
    int rows;
  };
  const Case cases[] = {
      {"an answer after 0.1 s waits", 0.1, 0.3, true, 5},
      {"and shows at 0.35 s", 0.1, 0.4, false, 3},
      {"a late answer shows at once", 0.5, 0.55, false, 3},
      {"without an answer the indicator stays", -1, 5.9, true, 5},
      {"for at most 6 s, then the old rows come back", -1, 6.1, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      engine::World::Scope scope(*world);
      // Five old rows against an answer of three: the row count tells which set is on show, so the
      // 5 in the last case means that the old rows returned and the table was not emptied.
      table->Show(Entries(5), 0);
      table->BeginLoading();
    }
    ASSERT_TRUE(table->IsLoading());
    EXPECT_EQ(active(), std::pair(true, false));
    double t = 0;
    if (c.answerAt >= 0) {
      Step(c.answerAt);
      t = c.answerAt;
      engine::World::Scope scope(*world);
      // At 0.1 s this comes too early and must be stored until 0.35 s; at 0.5 s that time has
      // passed, so it has to end the loading itself.
      table->Show(Entries(3), 2);
    }
    Step(c.lookAt - t);
    EXPECT_EQ(table->IsLoading(), c.loading);
    EXPECT_EQ(active(), std::pair(c.loading, !c.loading));
    if (!c.loading) {
      EXPECT_EQ(table->ActiveRows(), c.rows);
    }
    // Longer than the 6 s limit, so a case that stopped in the middle of loading can't carry its
    // indicator or a held answer into the next one.
    Step(6.5);  // ends whatever is left
  }
}

TEST_F(RankingScene, RowsAreMadeOnDemandAndReusedWithTheOwnRowInGreen) {
  Step(0.05);
  engine::World::Scope scope(*world);
  Window()->SetActive(true);
  RankingTable* table = panel->table.Get();
  // More entries than the table takes: of 150, the first 100 get a row, so index 99 holds place
  // 100 and the other 50 are dropped.
  std::vector<RankingEntry> many = Entries(150);
  // Alters the entry's place but not its position: the third row is still made and prints a dash,
  // as PlaceText gives for 0.
  many[2].rank = 0;  // an unranked entry inside the list
  many[1].score = 1234567;
  table->Show(many, 7);
  ASSERT_EQ(table->rows.size(), 100u);
  EXPECT_EQ(table->ActiveRows(), 100);
  // The second argument of Show is the own place, and place 7 falls on index 6. Its place, name
  // and score all turn green, while row 0 keeps a yellow for the place and another constant for
  // the name.
  const RankingTable::Row& seventh = table->rows[6];
  EXPECT_EQ(seventh.name.Get()->text, "Kaptan 7");
  for (ui::Text* t : {seventh.rank.Get(), seventh.name.Get(), seventh.score.Get()}) EXPECT_EQ(t->color, RankingTable::MeGreen);
  EXPECT_EQ(table->rows[0].rank.Get()->color, RankingTable::RankYellow);
  EXPECT_EQ(table->rows[0].name.Get()->color, RankingTable::NameYellow);
  EXPECT_EQ(table->rows[1].score.Get()->text, "1.234.567");
  EXPECT_EQ(table->rows[2].rank.Get()->text, "-");
  EXPECT_EQ(table->rows[99].rank.Get()->text, "100");
  EXPECT_EQ(table->myRank.Get()->text, "7");
  // Takes a name and a score but no place; the 7 beside them was set by the Show call above.
  table->ShowMine("Ben", 994000);
  EXPECT_EQ(table->myName.Get()->text, "Ben");
  EXPECT_EQ(table->myScore.Get()->text, "994.000");

  GameObject* firstRow = table->rows[0].row.Get();
  // Going from 100 rows to 3 hides 97 and removes none, so a later long list can use the same
  // objects again. The own place of 0 means there is no own row to colour.
  table->Show(Entries(3), 0);
  EXPECT_EQ(table->rows.size(), 100u) << "rows are kept";
  EXPECT_EQ(table->rows[0].row.Get(), firstRow) << "and reused";
  EXPECT_EQ(table->ActiveRows(), 3);
  EXPECT_FALSE(table->rows[3].row.Get()->activeSelf());
  EXPECT_EQ(table->rows[0].rank.Get()->color, RankingTable::RankYellow) << "no own row without an own place";
  EXPECT_EQ(table->myRank.Get()->text, "-");
  // A score of 0 is not enough for the dash: it also needs the place 0 from the last Show. With a
  // place such as 4 the text would be 0, so the order of these two calls matters.
  table->ShowMine("Ben", 0);
  EXPECT_EQ(table->myScore.Get()->text, "-");
  table->Show({}, 0);
  EXPECT_EQ(table->ActiveRows(), 0) << "an empty answer hides every row";
}

TEST_F(RankingScene, AnAnswerBeforeTheWindowStartedFillsTheOlderListWithTwentyRows) {
  // The answer's event as the request component raises it, before the scene's first frame.
  {
    engine::World::Scope scope(*world);
    // Checks the precondition: with no frame run, the window has not made its table, so the answer
    // has to land in the older list. A Step before this line would spoil the case.
    ASSERT_EQ(panel->table.Get(), nullptr);
    std::vector<RankingEntry> rows = Entries(30);
    rows[4].score = 1234567;
    // Carries the entries and the own place. The rows are read below without a Step in between, so
    // the panel has to handle the event during this call.
    ViewEvent<RankingTableReceived>::Raise(*world, {rows, 5});
  }
  engine::World::Scope scope(*world);
  GameObject* list = panel->content.Get();
  ASSERT_NE(list, nullptr);
  std::vector<RankingRowUI*> rows;
  // Children without a RankingRowUI are passed over, so another object under content would not
  // shift the indexes used below.
  for (GameObject* g : list->children())
    if (auto* r = g->GetComponent<RankingRowUI>()) rows.push_back(r);
  ASSERT_EQ(rows.size(), 20u);
  // Index 4 is place 5, the own place in the event. The own row is marked by its name colour and a
  // bold place; row 0 is checked for the plain look, so marking the whole list would fail.
  RankingRowUI* own = rows[4];
  EXPECT_EQ(own->nameText.Get()->text, "Kaptan 5");
  EXPECT_EQ(own->scoreText.Get()->text, "1.234.567");
  EXPECT_EQ(own->nameText.Get()->color, RankingPanelUI::Top20NameColor);
  EXPECT_EQ(own->rankText.Get()->fontStyle, ui::FontStyle::Bold);
  EXPECT_EQ(rows[0]->nameText.Get()->color, render::Color::White());
  EXPECT_EQ(rows[0]->rankText.Get()->fontStyle, ui::FontStyle::Normal);
  EXPECT_EQ(panel->myRankText.Get()->text, "Sıralaman: 5");
}

}  // namespace
}  // namespace tdw
