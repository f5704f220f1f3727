// The skill tree window the client scene makes, beside the server, through the headless client
// driver: its dimmed top-bar button, the crystal and state read-outs kept while it is closed,
// the working distribution's rules, the save and the two-click reset against the real skill
// component, and a picture of the window with real levels. And the language pictures' fallback
// to the English set.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/LocalizationManager.h"
#include "game/common/ShortNotice.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/hud/WindowStack.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/skill_tree/SkillTreePanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/CameraRig.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using PSU = PlayerSaveUtility;
using Levels = SkillTreeDatabase::Levels;

struct SkillTreeWindow : testing::Test {
  test::CameraRig rig;
  std::unique_ptr<clientdriver::ClientDriver> driver;
  std::vector<std::string> notices;
  ViewSubscription noticeSub;

  PlayerSkillTreeOnline* ServerTree() { return rig.ServerShip()->GetComponent<PlayerSkillTreeOnline>(); }
  PlayerSkillTreeOnline* ClientTree() { return rig.ClientShip()->GetComponent<PlayerSkillTreeOnline>(); }

  void SetUp() override {
    {
      engine::World::Scope s(*rig.server);
      // Twelve bought points, three of them saved on two basic skills; 5000 crystals.
      PSU::SaveInt(7, PlayerSkillTreeOnline::PointsKey, 12);
      PSU::SaveString(7, PlayerSkillTreeOnline::LevelsKey, "broadside:2,steady_hands:1");
      PSU::SaveLong(7, "Wallet_Crystal", 5000);
    }
    rig.StartClient(1280, 720);
    ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    driver = std::make_unique<clientdriver::ClientDriver>(
        *rig.client, clientdriver::DriverOptions{.width = 1280, .height = 720,
                                                 .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-skilltree"});
    driver->beside = [this](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
    ASSERT_TRUE(driver->ready());
    noticeSub = ViewEvent<ShortNotice>::Subscribe(*rig.client, [this](const ShortNotice& n) { notices.push_back(n.text); });
  }
  void TearDown() override { noticeSub.Reset(); }
};

TEST_F(SkillTreeWindow, TheButtonStaysDimmedAndTheOpenedWindowDistributesSavesAndResetsPoints) {
  auto& d = *driver;
  ASSERT_TRUE(d.WaitUntil([&] {
    auto* p = SkillTreePanelUI::Find(*rig.client);
    return p && p->shownCrystals == 5000 && p->purchasedPoints == 12 && p->openButton.Get();
  }, 30)) << "the closed window follows the wallet and the skill tree";
  engine::World::Scope scope(*rig.client);
  // The day's calendar and a new account's invite window open by themselves: closed first.
  ASSERT_TRUE(d.WaitUntil([&] { return PlayerLoginBonusOnline::DayRewardArrivedAt(*rig.client) >= 0; }, 30));
  d.Seconds(0.5);
  auto* stack = rig.client->FindObjectOfType<WindowStack>(true);
  ASSERT_TRUE(stack);
  auto closeAll = [&] {
    for (int i = 0; i < 20 && stack->CloseTopmost(); ++i) d.Frames(2);
  };
  closeAll();
  ASSERT_TRUE(d.WaitUntil([&] {
    auto* invite = rig.client->FindObjectOfType<InvitePanelUI>(true);
    auto* local = rig.ClientShip()->GetComponent<PlayerInviteOnline>();
    return invite && local && local->loaded.Value() && (invite->prompted || !local->CanEnterCode());
  }, 60));
  closeAll();
  SkillTreePanelUI* panel = SkillTreePanelUI::Find(*rig.client);
  EXPECT_EQ(rig.client->FindObjectsOfType<SkillTreePanelUI>(true).size(), 1u);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_EQ(panel->crystalsValueText->text, "5.000");
  EXPECT_EQ(panel->savedLevels.at("broadside"), 2);
  EXPECT_EQ(panel->skillPoints, 9);
  EXPECT_EQ(panel->invested, 3);

  // The top-bar button: a copy of the trophy button in the bar, dimmed, with its tooltip, inert.
  engine::GameObject* button = d.Find("SkillTreeButton");
  ASSERT_TRUE(button);
  EXPECT_EQ(button, panel->openButton.Get());
  EXPECT_EQ(button->parent(), TopPanelUI::Find(*rig.client)->ButtonBar());
  auto* group = button->GetComponent<ui::CanvasGroup>();
  ASSERT_TRUE(group);
  EXPECT_FLOAT_EQ(group->alpha, 0.45f);
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_FALSE(button->GetComponent<ui::Button>()->interactable);
  // Its tooltip's texts (the in-play menu strip shows the button as a text tab and keeps the
  // tooltip of a dimmed tab; without the strip the dimmed button still catches the pointer).
  auto* trigger = button->GetComponent<ItemTooltipTrigger>();
  ASSERT_TRUE(trigger);
  EXPECT_EQ(trigger->title, "Yetenek Ağacı");
  EXPECT_EQ(trigger->body, "Gemini güçlendirmek için yetenek puanlarını harca.");
  ASSERT_TRUE(d.Click("SkillTreeButton")) << d.lastError();
  d.Frames(3);
  EXPECT_FALSE(panel->IsOpen()) << "opening is switched off";
  panel->Toggle();
  EXPECT_FALSE(panel->IsOpen());

  // Opened directly, as a test may: the first tab, the server's state, the crystals.
  panel->window->SetActive(true);
  d.Frames(2);
  ASSERT_TRUE(panel->IsOpen());
  EXPECT_EQ(panel->selectedTab, 0);
  EXPECT_TRUE(panel->pages[0]->activeSelf());
  EXPECT_FALSE(panel->pages[1]->activeSelf());
  ASSERT_GE(ClientTree()->MaxPoints(), 1);
  EXPECT_EQ(panel->totalSkills, ClientTree()->MaxPoints());
  EXPECT_EQ(panel->investedText->text, "3 / " + std::to_string(ClientTree()->MaxPoints())) << "the table's Turkish text";
  auto slot = [&](const std::string& id) -> SkillSlotUI* {
    for (auto& h : panel->slots)
      if (h->skillId == id) return h.Get();
    return nullptr;
  };
  ASSERT_TRUE(slot("broadside") && slot("powder_master") && slot("privateer") && slot("fair_wind"));
  EXPECT_EQ(slot("broadside")->levelText->text, "2 / 5");
  EXPECT_EQ(slot("broadside")->tooltip->title, "Borda Ateşi");
  EXPECT_NE(slot("broadside")->tooltip->body.find("Seviye: 2 / 5\nSonraki seviye: %3"), std::string::npos)
      << slot("broadside")->tooltip->body;

  // The working distribution, step by step: what each call does and what the slots allow.
  struct Step {
    const char* what;
    bool add;
    const char* skill;
    bool done;
  };
  const Step steps[] = {
      {"a saved level is never taken back", false, "steady_hands", false},
      {"an unsaved point is", true, "broadside", true},
      {"", false, "broadside", true},
      {"but not below the saved level", false, "broadside", false},
      {"a skill whose requirements fail takes nothing", true, "powder_master", false},
      {"", true, "broadside", true},
      {"five basic points", true, "broadside", true},
      {"open the next tab's skill", true, "powder_master", true},
      {"a point another skill's requirement needs stays", false, "broadside", false},
      {"", true, "fair_wind", true},
      {"once the requirement holds without it, it may go", false, "broadside", true},
      {"", true, "broadside", true},
      {"up to level 5", true, "broadside", true},
      {"and no further", true, "broadside", false},
      {"privateer needs three points in its tab", true, "privateer", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.what) + " " + s.skill);
    EXPECT_EQ(s.add ? panel->TryAddPoint(s.skill) : panel->TryRemovePoint(s.skill), s.done);
  }
  EXPECT_EQ(panel->levels.at("broadside"), 5);
  EXPECT_FALSE(slot("broadside")->plusButton->interactable) << "level 5";
  EXPECT_EQ(panel->skillPoints, 12 - 5 - 1 - 1 - 1);
  EXPECT_EQ(panel->invested, 8);
  EXPECT_FALSE(slot("privateer")->plusButton->interactable) << "requirements not met";
  EXPECT_TRUE(slot("fair_wind")->plusButton->interactable);
  EXPECT_TRUE(slot("fair_wind")->minusButton->interactable);
  EXPECT_FALSE(slot("steady_hands")->minusButton->interactable);
  EXPECT_EQ(slot("privateer")->icon->color, SkillSlotUI::LockedTint);
  // The plus of a slot is its own button: one click through the pointer.
  panel->SelectTab(0);
  d.Frames(1);
  {
    auto r = d.RectOf(slot("oak_planks")->plusButton->Owner());
    ASSERT_TRUE(r);
    ASSERT_TRUE(d.ClickAt({r->x + r->width / 2, r->y + r->height / 2})) << d.lastError();
    d.Frames(2);
  }
  EXPECT_EQ(panel->levels.at("oak_planks"), 1);
  while (panel->TryAddPoint("oak_planks") || panel->TryAddPoint("sharp_eye")) {
  }
  EXPECT_EQ(panel->skillPoints, 0);
  for (auto& h : panel->slots) EXPECT_FALSE(h->plusButton->interactable) << h->skillId << ": no points left";
  std::printf("picture: %s\n", d.Shot("skill-tree.png").string().c_str());

  // Save sends the whole distribution in table order; the server keeps it.
  notices.clear();
  ASSERT_TRUE(d.Click("SaveButton")) << d.lastError();
  ASSERT_TRUE(d.WaitUntil([&] { return ServerTree()->GetLevel("powder_master") == 1; }, 10));
  const SkillTreeDatabase* db = SkillTreeDatabase::Load();
  std::vector<int32_t> want;
  for (const auto& s : db->skills) want.push_back(SkillTreeDatabase::Level(&panel->levels, s.id));
  EXPECT_EQ(ServerTree()->skillLevels.items(), want);
  ASSERT_TRUE(d.WaitUntil([&] { return notices.size() == 1 && panel->savedLevels == ClientTree()->GetLevels(); }, 10));
  // Saving the unchanged distribution sends nothing: no answer comes.
  ASSERT_TRUE(d.Click("SaveButton")) << d.lastError();
  d.Seconds(1);
  EXPECT_EQ(notices.size(), 1u) << (notices.empty() ? "" : notices.back());

  // The server reports fewer points than the working distribution uses: back to the saved.
  const int64_t crystalsBefore = rig.ServerShip()->GetComponent<PlayerWalletOnline>()->crystal.Value();
  const int64_t pointCost = ClientTree()->NextPointCost();
  ASSERT_GT(pointCost, 0);
  ASSERT_TRUE(d.Click("GetSkillPointsButton")) << d.lastError();
  ASSERT_TRUE(d.WaitUntil([&] { return panel->purchasedPoints == 13; }, 10));
  EXPECT_EQ(rig.ServerShip()->GetComponent<PlayerWalletOnline>()->crystal.Value(), crystalsBefore - pointCost);
  ASSERT_TRUE(panel->TryAddPoint("seasoned_crew"));
  const Levels saved = panel->savedLevels;
  {
    engine::World::Scope s(*rig.server);
    ServerTree()->purchasedPoints = 12;
  }
  ASSERT_TRUE(d.WaitUntil([&] { return panel->purchasedPoints == 12; }, 10));
  EXPECT_EQ(panel->levels, saved);
  EXPECT_EQ(panel->skillPoints, 0);

  // Reset: a first click asks, a click more than four seconds later asks again, a second
  // click within four seconds resets for the table's crystals.
  notices.clear();
  ASSERT_TRUE(d.Click("ResetButton")) << d.lastError();
  d.Frames(1);
  EXPECT_EQ(panel->resetText->color, SkillTreePanelUI::ResetConfirmColor);
  d.Seconds(4.5);
  EXPECT_EQ(panel->resetText->color, SkillTreePanelUI::ResetRestColor) << "the confirmation ran out";
  ASSERT_TRUE(d.Click("ResetButton")) << d.lastError();
  d.Seconds(1);
  EXPECT_EQ(panel->resetText->color, SkillTreePanelUI::ResetConfirmColor) << "a new confirmation, no reset";
  EXPECT_GT(ServerTree()->SpentPoints(), 0);
  ASSERT_TRUE(d.Click("ResetButton")) << d.lastError();
  ASSERT_TRUE(d.WaitUntil([&] { return ServerTree()->SpentPoints() == 0 && panel->invested == 0; }, 10))
      << (notices.empty() ? "no answer" : notices.back()) << " / invested " << panel->invested;
  EXPECT_EQ(panel->skillPoints, 12);
  EXPECT_EQ(rig.ServerShip()->GetComponent<PlayerWalletOnline>()->crystal.Value(),
            crystalsBefore - pointCost - db->resetCrystalCost);
  EXPECT_EQ(panel->resetText->color, SkillTreePanelUI::ResetRestColor);
}

TEST(SkillTreeLanguage, APictureMissingInTheLanguageComesFromTheEnglishSet) {
  test::TempDir data, home;
  auto draw = [&](const std::string& path) {
    auto tex = render::Texture::Create(8, 4, render::FilterMode::Bilinear, render::WrapMode::Clamp);
    std::filesystem::create_directories((data.path() / path).parent_path());
    ASSERT_TRUE(render::SavePng(*tex, data.path() / (path + ".png")));
  };
  draw("SkillTreeLoc/English/Banner");
  draw("SkillTreeLoc/German/Title_Basic");
  draw("SkillTreeLoc/English/Title_Basic");
  engine::WorldOptions o;
  o.name = "skilltree-loc";
  o.dataPath = data.path();
  o.dataFallbackPath = engine::SourceDataDir();
  o.persistentDataPath = home.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  ASSERT_TRUE(LocalizationManager::Boot(w));
  LocalizationManager::Instance()->SetLanguage(GameLanguage::German);
  EXPECT_EQ(SkillTreePanelUI::LanguageName(), "German");
  ui::Canvas* canvas = ui::CreateCanvas(w, "Canvas");
  auto image = [&] { return ui::CreateUiObject(w, "Image", canvas->Owner())->AddComponent<ui::Image>(); };
  ui::Image* banner = image();
  SkillTreePanelUI::SetLocSprite(banner, "Banner");
  ASSERT_TRUE(banner->sprite);
  EXPECT_EQ(banner->sprite->name, "SkillTreeLoc/English/Banner");
  EXPECT_EQ(ui::RectTransform::Of(banner->Owner())->sizeDelta, (engine::Vec2{8, 4})) << "native size";
  ui::Image* title = image();
  SkillTreePanelUI::SetLocSprite(title, "Title_Basic");
  ASSERT_TRUE(title->sprite);
  EXPECT_EQ(title->sprite->name, "SkillTreeLoc/German/Title_Basic");
  // Neither set has it: the image keeps what it showed.
  SkillTreePanelUI::SetLocSprite(title, "Path_Agwe");
  EXPECT_EQ(title->sprite->name, "SkillTreeLoc/German/Title_Basic");
}

}  // namespace
}  // namespace tdw
