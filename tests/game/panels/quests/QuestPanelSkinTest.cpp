// The quest window's look on the real game scene with a real server: the boxes and rows where
// the layout puts them, the chips of active and level-test quests (also after a language
// change), goal bullets over the quest's escaped text, reward tiles, the detail icon's shift,
// and a second styling that changes nothing. The window is saved as a picture.
#include <gtest/gtest.h>

#include <cstdio>

#include "ClientDriver.h"
#include "game/data/LocalizationManager.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/panels/common/SkinKit.h"
#include "game/panels/quests/QuestPanelSkin.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/CameraRig.h"
#include "render/PixelSprite.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {
namespace {

struct Edges {
  float x0, x1, yTop, yBottom;
  bool operator==(const Edges&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Edges& e) {
  return o << e.x0 << ".." << e.x1 << ", " << e.yTop << ".." << e.yBottom;
}
// A centre-anchored rectangle's edges (the skin's placements).
Edges EdgesOf(const engine::GameObject* go) {
  auto* r = ui::RectTransform::Of(go);
  const auto p = r->anchoredPosition, s = r->sizeDelta;
  return {p.x - s.x / 2, p.x + s.x / 2, p.y + s.y / 2, p.y - s.y / 2};
}
ui::Text* TextOf(engine::GameObject* go) { return go ? go->GetComponent<ui::Text>() : nullptr; }

TEST(QuestPanelSkin, TheWindowsBoxesRowsChipsGoalsAndRewards) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  {
    engine::World::Scope s(*rig.server);
    auto* level = rig.ServerShip()->GetComponent<PlayerLevelOnline>();
    level->ServerSetQuestXp(level->GetRequiredXpForCurrentLevel());  // the level test opens
    ASSERT_TRUE(rig.ServerShip()->GetComponent<PlayerQuestOnline>()->ServerAccept("l01_hunt"));
  }
  clientdriver::ClientDriver driver(*rig.client, {.width = 1280, .height = 720,
                                                  .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-quests"});
  driver.beside = [&](double dt) { rig.server->Step(dt); };
  driver.Seconds(0.5);
  auto* quests = rig.ClientShip()->GetComponent<PlayerQuestOnline>();
  ASSERT_TRUE(driver.WaitUntil([&] { return quests->IsQuestActive("l01_hunt"); }));
  engine::World::Scope scope(*rig.client);
  QuestPanelUI* panel = QuestPanelUI::Find(*rig.client);
  ASSERT_NE(panel, nullptr);
  engine::GameObject* root = panel->panelRoot.Get();

  // Applied once at creation: a second call adds nothing.
  const size_t children = root->children().size();
  const size_t labels = QuestPanelSkin::Labels(*rig.client).entries.size();
  QuestPanelSkin::Apply(*panel);
  EXPECT_EQ(root->children().size(), children);
  EXPECT_EQ(QuestPanelSkin::Labels(*rig.client).entries.size(), labels);
  ASSERT_EQ(root->children().size(), children);

  ASSERT_TRUE(driver.Click("QuestButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsShown());

  // The window's own boxes, taken over; the list's scroll view and the texts beside them.
  struct Place {
    const char* name;
    Edges edges;
  } places[] = {
      {"QuestListBox", {-480, -170, 232, -284}},  {"QuestDetailBox", {-160, 480, 232, -236}},
      {"LeftHeader", {-480, -170, 232, 200}},     {"Viewport", {-476, -174, 196, -280}},
      {"GoalsContent", {-146, 466, 58, -62}},     {"RewardsContent", {-146, 466, -98, -228}},
      {"SubHeader_QUEST_SKIN_GOALS", {-152, 472, 88, 64}}, {"QuestAcceptButton", {-160, 130, -243, -277}},
      {"QuestAbandonButton", {136, 426, -243, -277}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    engine::GameObject* go = root->FindInChildren(p.name);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->parent(), root) << "moved under the window";
    EXPECT_EQ(EdgesOf(go), p.edges);
  }
  EXPECT_FALSE(root->FindInChildren("RewardsLabel")->activeSelf()) << "the skin's sub-header replaces it";
  EXPECT_EQ(root->FindInChildren("Body")->GetComponent<ui::Image>()->color.a, 0.f);

  // Rows: 54 high; the running quest's chip "Aktif", the open level test's "Sınav".
  auto row = [&](const char* id) { return panel->questListContent->Owner()->FindChild(std::string("Quest_") + id); };
  engine::GameObject* hunt = row("l01_hunt");
  engine::GameObject* test = row("l01_test");
  engine::GameObject* voyage = row("l01_voyage");
  ASSERT_TRUE(hunt && test && voyage);
  struct RowCase {
    engine::GameObject* row;
    const char* chip;
    render::Color colour;
  } rows[] = {
      {hunt, "Aktif", QuestPanelSkin::ActiveRowColor},
      {test, "Sınav", QuestPanelSkin::RowColor},
      {voyage, "", QuestPanelSkin::RowColor},
  };
  for (const RowCase& c : rows) {
    SCOPED_TRACE(c.row->name());
    EXPECT_EQ(ui::RectTransform::Of(c.row)->sizeDelta.y, QuestPanelSkin::RowH);
    EXPECT_EQ(TextOf(c.row->FindChild("StatusChip"))->text, c.chip);
    EXPECT_EQ(c.row->GetComponent<ui::Image>()->color, c.colour);
    EXPECT_TRUE(c.row->FindChild("IconFrame")->activeSelf()) << "every shipped quest row has its icon";
    EXPECT_EQ(ui::RectTransform::Of(c.row->FindChild("QuestName"))->offsetMin().x, 62);
  }
  EXPECT_EQ(TextOf(test->FindChild("QuestName"))->color, MarketSkin::GoldText) << "a level test's name";
  std::printf("picture: %s\n", driver.Shot("quest-window-skin.png").string().c_str());

  // A row without an icon: no frame, the texts 12 px from the left.
  voyage->FindChild("QuestIcon")->GetComponent<ui::Image>()->sprite = nullptr;
  QuestPanelSkin::StyleListRow(voyage, false, false, false);
  EXPECT_FALSE(voyage->FindChild("IconFrame")->activeSelf());
  EXPECT_FALSE(voyage->FindChild("QuestIcon")->activeSelf());
  EXPECT_EQ(ui::RectTransform::Of(voyage->FindChild("QuestName"))->offsetMin().x, 12);
  EXPECT_EQ(ui::RectTransform::Of(voyage->FindChild("LevelText"))->offsetMin().x, 12);

  // Selecting a quest: its row on the active-tab sprite, the others keep their state's look,
  // also after the language changed the chips' wording.
  ASSERT_TRUE(driver.Click("Quest_l01_test")) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(test->GetComponent<ui::Image>()->sprite, SettingsPanelSkin::TabActiveSprite());
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  EXPECT_EQ(TextOf(root->FindChild("QuestDetailBox/Header/Title"))->text, "Quest Details") << "re-texted";
  EXPECT_FALSE(root->FindChild("QuestListBox/Header/Title")->activeSelf()) << "the window's own list header stands in";
  EXPECT_EQ(TextOf(root->FindChild("LeftHeader"))->text, "Quests");
  EXPECT_EQ(TextOf(root->FindChild("Label_QUEST_SKIN_REWARDS"))->text, "Rewards");
  ASSERT_TRUE(driver.Click("QuestAcceptButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return quests->IsQuestActive("l01_test"); }));
  driver.Frames(2);
  test = row("l01_test");
  hunt = row("l01_hunt");
  EXPECT_EQ(TextOf(test->FindChild("StatusChip"))->text, "Active") << "an active level test is active";
  ASSERT_TRUE(driver.Click("Quest_l01_hunt")) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(hunt->GetComponent<ui::Image>()->sprite, SettingsPanelSkin::TabActiveSprite());
  EXPECT_EQ(test->GetComponent<ui::Image>()->sprite, MarketSkin::Panel());
  EXPECT_EQ(test->GetComponent<ui::Image>()->color, QuestPanelSkin::ActiveRowColor)
      << "still active when the chip reads another language";
  LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);

  // Goal lines: a bullet before the quest's escaped text, green when done.
  ASSERT_FALSE(panel->goalRows.empty());
  engine::GameObject* goal = panel->goalRows[0].Get();
  struct GoalCase {
    const char* line;
    std::string shown;
    render::Color colour;
  } goals[] = {
      {"V Batır <b>", "<color=#82D678>•</color>  " + ui::RichText::Escape("Batır <b>"), QuestPanelSkin::DoneColor},
      {"- Git (0/1)", "<color=#8C877C>•</color>  Git (0/1)", MarketSkin::TextColor},
      {"Oku", "<color=#8C877C>•</color>  Oku", MarketSkin::TextColor},
  };
  for (const GoalCase& g : goals) {
    SCOPED_TRACE(g.line);
    ui::Text* t = goal->GetComponentInChildren<ui::Text>(true);
    t->text = g.line;
    QuestPanelSkin::StyleGoalRow(goal);
    EXPECT_EQ(t->text, g.shown);
    EXPECT_EQ(t->color, g.colour);
    EXPECT_TRUE(t->richText);
    EXPECT_EQ(ui::RectTransform::Of(goal)->sizeDelta.y, QuestPanelSkin::GoalRowHeight);
  }

  // Reward tiles with their frame behind the icon.
  ASSERT_FALSE(panel->rewardRows.empty());
  engine::GameObject* reward = panel->rewardRows[0].Get();
  EXPECT_EQ(ui::RectTransform::Of(reward)->sizeDelta, (engine::Vec2{72, 84}));
  ASSERT_NE(reward->FindChild("RewardFrame"), nullptr);
  EXPECT_EQ(ui::RectTransform::Of(reward->FindChild("RewardIcon"))->sizeDelta, (engine::Vec2{48, 48}));

  // The detail icon moves the name and the description by 102 px.
  QuestPanelSkin::SetDetailIcon(*panel, render::PixelSprite::LoadPicture("Quests/quest_icon.png"));
  EXPECT_TRUE(root->FindChild("QuestDetailIcon")->activeSelf());
  EXPECT_EQ(EdgesOf(panel->questNameText->Owner()), (Edges{-44, 466, 194, 160}));
  EXPECT_EQ(EdgesOf(panel->questDescriptionText->Owner()), (Edges{-44, 466, 156, 96}));
  QuestPanelSkin::SetDetailIcon(*panel, nullptr);
  EXPECT_FALSE(root->FindChild("QuestDetailIcon")->activeSelf());
  EXPECT_FALSE(root->FindChild("QuestDetailIconFrame")->activeSelf());
  EXPECT_EQ(EdgesOf(panel->questNameText->Owner()), (Edges{-146, 466, 194, 160}));
}

}  // namespace
}  // namespace tdw
