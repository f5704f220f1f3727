// The top bar's menu strip on a headless HUD: tab widths for bar widths, the phone margin,
// buttons added later (tidied in the frame they come), hidden buttons, the icon layout
// standing still, the location line, the generated tab picture, a language change, the chat
// bubble, a driven click on a tab that moves as the pointer arrives, and a picture of the strip
// with its tabs, location and currencies and one of the logout countdown box.
#include <gtest/gtest.h>

#include <string>

#include "ClientDriver.h"
#include "game/panels/HudRigs.h"
#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/panels/chat/ChatPanelUI.h"
#include "game/panels/hud/TopBarLayout.h"
#include "game/panels/hud/TopBarMenu.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/player/MobileSession.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using ui::RectTransform;

// Builds the whole HUD, takes its top bar and checks how the menu strip turns buttons into tabs,
// hides others and keeps its texts and pictures current. Buttons are added the way other panels do
// it, then EnsureLayout runs the icon layout and the next frames let the strip arrange them.
// Added, shown or hidden buttons and a language change must show after one frame, while the
// location waits for the strip's 0.25 s round. That is why some tests step once and others 16
// frames. Code that touches the world's objects runs inside a world scope.
struct MenuRig {
  test::HudWorld hud;
  TopPanelUI* top = nullptr;
  TopBarMenu* menu = nullptr;
  explicit MenuRig(bool graphics = false, bool phone = false) : hud(graphics) {
    if (phone) MobileSession::StateOf(hud.w()).mobilePlatform = true;
    hud.Build();
    hud.Step();
    top = TopPanelUI::Find(hud.w());
    menu = top ? top->ButtonBar()->GetComponent<TopBarMenu>() : nullptr;
  }
  engine::World& w() { return hud.w(); }
  GameObject* Bar() { return top->ButtonBar(); }
  RectTransform* Tab(const char* name) { return RectTransform::Of(Bar()->FindChild(name)); }
  std::string Label(const char* name) { return Bar()->FindChild(name)->FindChild("Label")->GetComponent<ui::Text>()->text; }
  // A button another panel adds: a copy of the trophy button under its own name.
  GameObject* AddButton(const char* name) {
    // Copying creates objects, so it needs the rig's world as the current one. The name given to
    // the copy matters: "CastleButton" becomes a tab, while "InviteButton" is hidden by the strip.
    engine::World::Scope s(w());
    GameObject* b = UiCopy::Copy(top->trophyButton->Owner(), Bar(), name);
    TopBarLayout::SetButtonIcon(b, nullptr);
    return b;
  }
  void EnsureLayout() {
    engine::World::Scope s(w());
    TopBarLayout::Ensure(top);
  }
};

TEST(TopBarMenu, TabsAre100WideUntilTheBarIsTooNarrowThenSqueezedToAtLeast72) {
  struct Case {
    float bar, tab;
  };
  // The expected widths share out the bar less 500 among 12 tabs: 1700 gives exactly 100, 1500
  // gives 83.3, and 1100 would give 50 and is raised to 72. A bar of width 0 gets the full 100 and
  // not the minimum.
  for (Case c : {Case{1800, 100}, Case{1700, 100}, Case{1500, 1000.0f / 12}, Case{1100, 72}, Case{0, 100}})
    EXPECT_FLOAT_EQ(TopBarMenu::TabWidth(c.bar, 12), c.tab) << c.bar;

  MenuRig r;
  ASSERT_NE(r.menu, nullptr);
  EXPECT_TRUE([&] { engine::World::Scope s(r.w()); return TopBarMenu::Active(); }());
  for (Case c : {Case{1800, 100}, Case{1500, 1000.0f / 12}, Case{1100, 72}}) {
    auto* bar = RectTransform::Of(r.Bar());
    // The bar spans the HUD; its width follows the canvas, so give the bar a fixed width.
    bar->anchorMin = bar->anchorMax = {0.5f, 1};
    // With both anchors on one point, sizeDelta is the size itself and no longer a difference from
    // the parent's width.
    bar->sizeDelta = {c.bar, TopBarMenu::BarH};
    {
      engine::World::Scope s(r.w());
      // Called directly, so the new width takes effect at once without a frame in between.
      r.menu->ArrangeTabs();
    }
    EXPECT_NEAR(r.Tab("QuestButton")->sizeDelta.x, c.tab, 1e-3f) << c.bar;
    // Neighbours on the left lie exactly one tab apart, starting after the logo. The right-hand
    // group is measured from the other edge, hence the negative offsets below.
    EXPECT_NEAR(r.Tab("QuestButton")->anchoredPosition.x - r.Tab("ChatButton")->anchoredPosition.x, c.tab, 1e-3f);
    EXPECT_EQ(r.Tab("ChatButton")->anchoredPosition.x, TopBarMenu::LogoW);
    EXPECT_EQ(r.Tab("LogoutButton")->anchoredPosition.x, 0) << "the logout tab ends at the right edge";
    EXPECT_NEAR(r.Tab("SettingsButton")->anchoredPosition.x, -c.tab, 1e-3f);
    EXPECT_EQ(r.Tab("LogoutButton")->sizeDelta.y, TopBarMenu::TabH);
  }
}

TEST(TopBarMenu, OnAPhoneTheLastTabEnds40FromTheEdge) {
  MenuRig r(false, true);
  EXPECT_EQ(r.Tab("LogoutButton")->anchorMin.x, 1);
  EXPECT_EQ(r.Tab("LogoutButton")->pivot.x, 1);
  // Anchor and pivot both sit at the right edge, so the offset is the gap itself.
  EXPECT_EQ(r.Tab("LogoutButton")->anchoredPosition.x, -40);
}

TEST(TopBarMenu, LaterButtonsBecomeTabsOrHideAndTheIconLayoutStandsStill) {
  MenuRig r;
  GameObject* castle = r.AddButton("CastleButton");
  r.EnsureLayout();
  EXPECT_EQ(r.Label("CastleButton"), "Kupa Odası") << "a copy of the trophy tab until arranged";
  // 16 frames come to 0.267 s, just past the strip's round of 0.25 s.
  r.hud.Step(16, 1.0 / 60);  // 0.27 s
  EXPECT_EQ(r.Label("CastleButton"), "Kale");
  EXPECT_FALSE(castle->FindChild("Icon")->activeSelf());
  EXPECT_EQ(RectTransform::Of(castle)->sizeDelta.y, TopBarMenu::TabH);

  const engine::Vec2 before = RectTransform::Of(r.top->questButton->Owner())->anchoredPosition;
  GameObject* invite = r.AddButton("InviteButton");
  // Both positions are read after the button was added but before the layout call, so any shift
  // seen below comes from Ensure alone.
  const engine::Vec2 inviteAt = RectTransform::Of(invite)->anchoredPosition;
  const engine::Vec2 castleAt = RectTransform::Of(castle)->anchoredPosition;
  r.EnsureLayout();
  EXPECT_EQ(RectTransform::Of(invite)->anchoredPosition.x, inviteAt.x) << "Ensure moves nothing while the strip is up";
  EXPECT_EQ(RectTransform::Of(castle)->anchoredPosition.x, castleAt.x);
  r.hud.Step(16, 1.0 / 60);
  auto* group = invite->GetComponent<ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // Hiding takes both means: the group makes the button invisible and deaf to the pointer, and the
  // zero scale below leaves it no area.
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_EQ(invite->transform().localScale.x, 0);
  EXPECT_EQ(RectTransform::Of(invite)->anchoredPosition.x, inviteAt.x);
  // A hidden button takes no place in the row, so the quest tab stays where it was.
  EXPECT_EQ(RectTransform::Of(r.top->questButton->Owner())->anchoredPosition.x, before.x);
  EXPECT_EQ(r.top->logbookButton->Owner()->transform().localScale.x, 0) << "the logbook is hidden too";
  EXPECT_FALSE(r.Bar()->FindChild("Rope")->activeSelf());
}

TEST(TopBarMenu, AButtonAddedShownOrHiddenMovesTheTabsAfterItInThatFrame) {
  MenuRig r;
  // Taken before any button is added; the checks below rely on the tab width staying the same with
  // one tab more.
  const float w = r.Tab("ShipPanelButton")->sizeDelta.x;
  const float shipAt = r.Tab("ShipPanelButton")->anchoredPosition.x;
  GameObject* castle = r.AddButton("CastleButton");
  GameObject* invite = r.AddButton("InviteButton");
  r.EnsureLayout();
  // One frame, far inside the strip's 0.25 s round: a pointer aimed at the ship tab after it
  // must find the ship tab there.
  r.hud.Step();
  EXPECT_EQ(r.Label("CastleButton"), "Kale");
  // The castle tab takes over the ship tab's old place and pushes it one width to the right.
  EXPECT_FLOAT_EQ(r.Tab("CastleButton")->anchoredPosition.x, shipAt);
  EXPECT_FLOAT_EQ(r.Tab("ShipPanelButton")->anchoredPosition.x, shipAt + w);
  EXPECT_EQ(invite->transform().localScale.x, 0) << "a button the strip hides is hidden at once";
  const struct {
    bool shown;
    float shipAt;
  } steps[] = {{false, shipAt}, {true, shipAt + w}};
  // Switching the castle button off must close the gap in the next frame, and switching it on must
  // open it again, without another call to EnsureLayout.
  for (const auto& s : steps) {
    castle->SetActive(s.shown);
    r.hud.Step();
    EXPECT_FLOAT_EQ(r.Tab("ShipPanelButton")->anchoredPosition.x, s.shipAt) << s.shown;
  }
}

TEST(TopBarMenu, AClickAimedJustBeforeTheTabsMoveLandsOnItsTab) {
  MenuRig r(true);
  clientdriver::ClientDriver driver(r.w(), {.width = 1920, .height = 1080});
  // Counted separately, so a click that lands on the neighbour shows up as such and not just as a
  // missing one.
  int ship = 0, castle = 0;
  {
    engine::World::Scope s(r.w());
    r.top->shipPanelButton->onClick.AddListener([&] { ++ship; });
  }
  // The castle tab comes in the frame the pointer arrives over the ship tab, which moves aside.
  GameObject* added = r.AddButton("CastleButton");
  {
    engine::World::Scope s(r.w());
    added->GetComponent<ui::Button>()->onClick.AddListener([&] { ++castle; });
  }
  // Read while the new button exists but is not arranged yet. Its tab will take over this very
  // spot, so a click at the remembered pixel would reach the castle button.
  const auto before = driver.PixelOf("ShipPanelButton");
  ASSERT_TRUE(driver.Click("ShipPanelButton")) << driver.lastError();
  // Proves that the tabs really moved during the click; without that, the two counts below would
  // say nothing about a moving target.
  EXPECT_NE(driver.PixelOf("ShipPanelButton")->x, before->x) << "the ship tab moved under the pointer";
  EXPECT_EQ(ship, 1);
  EXPECT_EQ(castle, 0);
}

TEST(TopBarMenu, TabsDropTheirTooltipsButADimmedTabKeepsItsOwn) {
  MenuRig r;
  // Two buttons as the panels add them, one of them switched off as the skill tree's is.
  ui::Button* skills = nullptr;
  ui::Button* castle = nullptr;
  {
    engine::World::Scope s(r.w());
    skills = SocialUi::TopBarButton(r.top, "SkillTreeButton", "", "Yetenek Ağacı", "Puan harca.", [] {});
    castle = SocialUi::TopBarButton(r.top, "CastleButton", "", "Kale", "Kaleler.", [] {});
  }
  ASSERT_TRUE(skills && castle);
  // Switched off before the strip arranges the tabs, since the tooltip's fate depends on whether
  // the button can be used.
  skills->interactable = false;
  r.EnsureLayout();
  r.hud.Step(16, 1.0 / 60);
  EXPECT_EQ(r.Label("SkillTreeButton"), "Yetenek Ağacı");
  auto* dimmedTip = skills->Owner()->GetComponent<ItemTooltipTrigger>();
  auto* castleTip = castle->Owner()->GetComponent<ItemTooltipTrigger>();
  ASSERT_TRUE(dimmedTip && castleTip);
  EXPECT_TRUE(dimmedTip->enabled());
  // The text must survive as well: the label repeats only the title, so a dimmed tab's tooltip is
  // where the body can still be read.
  EXPECT_EQ(dimmedTip->body, "Puan harca.");
  EXPECT_FALSE(castleTip->enabled()) << "the label says it";
}

TEST(TopBarMenu, TheTabPictureHasTheRowColoursAndABlackLastColumn) {
  test::HudWorld hud;
  engine::World::Scope s(hud.w());
  auto sprite = TopBarMenu::MakeTabSprite();
  ASSERT_TRUE(sprite);
  const render::Texture& tex = *sprite->texture();
  ASSERT_EQ(tex.width(), 8);
  ASSERT_EQ(tex.height(), 23);
  // The black last column lies inside the border, so a sliced sprite keeps it one pixel wide
  // however far the tab is stretched.
  EXPECT_EQ(sprite->border().right, 1);
  for (int row = 0; row < 23; ++row) {
    const int y = 22 - row;  // rows are listed from the top; textures count from the bottom
    const auto& want = TopBarMenu::TabRows[static_cast<size_t>(row)];
    for (int x = 0; x < 7; ++x) {
      const render::Color32 got = tex.GetPixel32(x, y);
      EXPECT_EQ(got.r, want[0]) << row << "," << x;
      EXPECT_EQ(got.g, want[1]);
      EXPECT_EQ(got.b, want[2]);
      EXPECT_EQ(got.a, 255);
    }
    const render::Color32 edge = tex.GetPixel32(7, y);
    // Channels cannot be negative, so a sum of 0 means that all three are 0.
    EXPECT_EQ(edge.r + edge.g + edge.b, 0) << row;
    EXPECT_EQ(edge.a, 255);
  }
}

TEST(TopBarMenu, ALanguageChangeRelabelsTheTabsAtTheNextFrame) {
  test::HudWorld hud;
  {
    engine::World::Scope s(hud.w());
    // Booted before the HUD is built, so the first labels already come from the localization.
    ASSERT_TRUE(LocalizationManager::Boot(hud.w()));
  }
  hud.Build();
  hud.Step();
  TopPanelUI* top = TopPanelUI::Find(hud.w());
  // Looks the text up anew on each call, so the second check does not depend on a label object
  // kept from before the change.
  auto label = [&] { return top->questButton->Owner()->FindChild("Label")->GetComponent<ui::Text>()->text; };
  EXPECT_EQ(label(), "Görevler");
  {
    engine::World::Scope s(hud.w());
    LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  }
  // A single frame, well short of the 0.25 s round, so the relabelling cannot be owed to the
  // periodic pass.
  hud.Step();
  EXPECT_EQ(label(), "Quests");
}

TEST(TopBarMenu, TheLocationShowsOnlyTheMapWithoutALocalShipAndTheBubbleFollowsTheChat) {
  MenuRig r;
  {
    engine::World::Scope s(r.w());
    EXPECT_EQ(TopBarMenu::LocationOf(r.w()), "") << "no sea map";
    auto* sea = r.w().CreateObject("SeaMap")->AddComponent<OnlineSeaMap>();
    sea->mapNumber = 12;
    sea->mapLayer = 2;
    OnlineSeaMap::SetActiveInstance(sea);
  }
  // The location is refreshed with the strip's round, so one frame would not be enough here.
  r.hud.Step(16, 1.0 / 60);
  EXPECT_EQ(r.menu->locationText->text, "12/2");
  auto* chat = ChatPanelUI::Find(r.w());
  EXPECT_EQ(r.menu->bubble->sprite, r.menu->bubblePassive);
  {
    engine::World::Scope s(r.w());
    r.Bar()->FindChild("ChatBubble")->GetComponent<ui::Button>()->onClick.Invoke();
  }
  EXPECT_TRUE(chat->IsShown());
  // Checked without a step in between: a click on the bubble changes its picture at once. When the
  // chat tab closes the window, the picture is checked only after the next frame.
  EXPECT_EQ(r.menu->bubble->sprite, r.menu->bubbleActive);
  {
    engine::World::Scope s(r.w());
    r.top->Owner()->FindChild("ChatButton")->GetComponent<ui::Button>()->onClick.Invoke();
    // Withdrawn while the map object still exists, so the active instance never points to a
    // destroyed one.
    OnlineSeaMap::SetActiveInstance(nullptr);
  }
  r.hud.Step();
  EXPECT_FALSE(chat->IsShown()) << "the chat tab toggles the window too";
  EXPECT_EQ(r.menu->bubble->sprite, r.menu->bubblePassive);
}

TEST(TopBarMenu, PicturesOfTheStripAndOfTheLogoutCountdown) {
  MenuRig r(true);
  {
    engine::World::Scope s(r.w());
    auto* sea = r.w().CreateObject("SeaMap")->AddComponent<OnlineSeaMap>();
    sea->mapNumber = 12;
    sea->mapLayer = 2;
    OnlineSeaMap::SetActiveInstance(sea);
    r.w().FindObjectOfType<TopCurrencyUI>(true)->SetCurrencies(1234567, 8900, 15);
    r.top->StartLogoutCountdown();
  }
  // A third of a second, past one round of the strip, so the location line is filled in before the
  // picture is taken.
  r.hud.Step(20, 1.0 / 60);
  // Only the making of the picture is asserted; its content is not compared with anything.
  ASSERT_TRUE(r.hud.Picture("top_bar_strip.png"));
  engine::World::Scope s(r.w());
  OnlineSeaMap::SetActiveInstance(nullptr);
}

}  // namespace
}  // namespace tdw
