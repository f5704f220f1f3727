// The ship window on a client of the real server, driven through the headless client driver:
// a fresh account buys cannons in the market window, opens the window from the top bar's
// "ShipPanelButton", and moves its cannons on the depot page by drag, popup, click and the
// bulk buttons; the theme's layout; the support page's rows over real timed buffs; the deck
// marks over the ships. Every page is saved as a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "ClientDriver.h"
#include "game/data/CannonDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PirateDatabase.h"
#include "game/data/SailDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/ship/DeckVisualUI.h"
#include "game/panels/ship/ShipDepotUI.h"
#include "game/panels/ship/ShipPanelSkin.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSupportPageUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Input.h"
#include "render/SpriteRenderer.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/Slider.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "support/PlayerWorld.h"
#include "../../shell/CameraRig.h"
#include "ShipWindowRig.h"

namespace tdw {
namespace {

using test::Part;
using ui::RectTransform;

// The client is started in the constructor, so a test can check the panel and the driver on its
// next line.
struct PanelRig : test::ShipWindowRig {
  explicit PanelRig(const char* pictureFolder) : test::ShipWindowRig(pictureFolder) { StartClient(); }
  ShipDepotUI* Depot() { return panel->depotPage.Get()->GetComponent<ShipDepotUI>(); }
  // The pixel at the middle of a named object.
  engine::Vec2 Middle(const char* name) { return driver->PixelOf(name).value_or(engine::Vec2{-1, -1}); }
};

engine::Vec2 Pos(const engine::GameObject* g) { return RectTransform::Of(g)->anchoredPosition; }
engine::Vec2 Size(const engine::GameObject* g) { return RectTransform::Of(g)->sizeDelta; }

// Counts the object itself and everything below it, so a leaf is 1. Comparing two counts shows
// whether a call added or removed objects.
size_t CountTree(const engine::GameObject* g) {
  size_t n = 1;
  for (auto* c : g->children()) n += CountTree(c);
  return n;
}

TEST(ShipPanel, ANewPlayerBuysCannonsAndMountsThemFromTheDepotPage) {
  PanelRig r("tidewatch-ship-panel");
  ASSERT_NE(r.panel, nullptr) << "the game scene carries the ship window";
  ASSERT_TRUE(r.driver->ready());
  {
    // Server and client are two worlds in one process. Direct calls into one are made inside its
    // scope, and the block ends that scope before the driver goes on.
    engine::World::Scope s(*r.rig.server);
    r.Server<PlayerWalletOnline>()->ServerAddGold(1'000'000, TDW_CALLER);
  }
  auto* serverCannons = r.Server<PlayerCannonInventoryOnline>();
  auto* cannons = r.Client<PlayerCannonInventoryOnline>();

  // Forty bronze cannons from the market window.
  ASSERT_TRUE(r.driver->Click("MarketButton")) << r.driver->lastError();
  r.driver->Frames(2);
  auto* market = r.rig.client->FindObjectOfType<MarketPanelUI>(true);
  {
    engine::World::Scope s(*r.rig.client);
    // Only the amount is written straight into the card's field; the purchase itself goes through
    // the buy button and its confirmation.
    market->CardOf("cannon_bronze")->amountInput.Get()->SetText("40");
  }
  ASSERT_TRUE(r.driver->Click("Buy_cannon_bronze")) << r.driver->lastError();
  r.driver->Frames(2);
  ASSERT_TRUE(r.driver->Click("ConfirmYes")) << r.driver->lastError();
  // Waits on the client's copy of the depot, which changes only after the server has carried out
  // the purchase.
  ASSERT_TRUE(r.driver->WaitUntil([&] { return cannons->depotCannons.CountOf("cannon_bronze") == 40; }));
  ASSERT_TRUE(r.driver->Click("MarketClose")) << r.driver->lastError();

  // The top bar's button opens the window on the general page; again closes it.
  EXPECT_FALSE(r.panel->IsShown());
  ASSERT_TRUE(r.driver->Click("ShipPanelButton")) << r.driver->lastError();
  r.driver->Frames(2);
  ASSERT_TRUE(r.panel->IsShown());
  EXPECT_EQ(r.panel->ShownPage(), r.panel->generalPage.Get());
  r.Shot("ship_panel_general.png", "ship window, general page");

  // The theme's layout: the frame, four tabs in a row, the four boxes, the info rows.
  engine::GameObject* frame = r.panel->root.Get()->FindChild("Panel");
  EXPECT_EQ(Size(frame), (engine::Vec2{1000, 600}));
  // Tabs 150 wide stand 154 apart, which leaves gaps of 4, and the row is centred on 0: -231, -77,
  // 77, 231.
  const struct {
    ui::Button* tab;
    float x;
  } tabs[] = {{r.panel->generalTabButton.Get(), -231},
              {r.panel->shipsTabButton.Get(), -77},
              {r.panel->depotTabButton.Get(), 77},
              {r.panel->supportTabButton.Get(), 231}};
  for (const auto& t : tabs) {
    ASSERT_NE(t.tab, nullptr);
    EXPECT_EQ(Pos(t.tab->Owner()), (engine::Vec2{t.x, 270})) << t.tab->Owner()->name();
    EXPECT_EQ(Size(t.tab->Owner()), (engine::Vec2{150, 31}));
  }
  // Each box is given by its left and right edges, from which its centre and width follow: -480 to
  // -306 is centre -393, width 174. Neighbours are 10 apart.
  const struct {
    const char* name;
    float x0, x1;
  } boxes[] = {{"PortraitBox", -480, -306}, {"ProfileBox", -296, -56}, {"ShipBox", -46, 246}, {"InfoBox", 256, 480}};
  engine::GameObject* general = r.panel->generalPage.Get();
  for (size_t i = 0; i < std::size(boxes); ++i) {
    engine::GameObject* box = general->FindChild(boxes[i].name);
    ASSERT_NE(box, nullptr) << boxes[i].name;
    // Earlier siblings are drawn first, so the boxes must hold the first four places or they would
    // cover the page's texts.
    EXPECT_EQ(box->GetSiblingIndex(), static_cast<int>(i)) << "the boxes lie behind the page's own children";
    EXPECT_EQ(Pos(box), (engine::Vec2{(boxes[i].x0 + boxes[i].x1) / 2, -26}));
    EXPECT_EQ(Size(box), (engine::Vec2{boxes[i].x1 - boxes[i].x0, 516}));
  }
  EXPECT_NE(general->FindChild("PortraitBox")->FindChild("CaptainPortrait"), nullptr)
      << "the portrait is cut from the 1489 x 1056 background";
  // The first and the eighth info row fix the pitch of 60.25 between them. The eighth runs from 33
  // + 421.75 = 454.75 to 515 below the top, just inside the box height of 516.
  ui::Text* rows[] = {r.panel->userIdText.Get(), r.panel->fleetText.Get()};
  EXPECT_FLOAT_EQ(RectTransform::Of(rows[0]->Owner())->offsetMax().y, -33);
  EXPECT_FLOAT_EQ(RectTransform::Of(rows[1]->Owner())->offsetMax().y, -(33 + 7 * 60.25f));
  EXPECT_FLOAT_EQ(RectTransform::Of(rows[1]->Owner())->offsetMin().y, -(33 + 8 * 60.25f));
  int lines = 0;
  for (auto* c : general->FindChild("InfoBox")->children()) lines += c->name() == "Line";
  // Eight rows have seven dividing lines between them.
  EXPECT_EQ(lines, 7);
  EXPECT_FALSE(general->FindInChildren("InfoPanel")->activeSelf());
  engine::GameObject* depotPage = r.panel->depotPage.Get();
  EXPECT_EQ(Pos(depotPage->FindChild("DepotScrollView")), (engine::Vec2{-15, -43}));
  EXPECT_EQ(Pos(depotPage->FindChild("EquippedScrollView")), (engine::Vec2{330, -43}));
  EXPECT_EQ(Size(depotPage->FindChild("EquippedScrollView")), (engine::Vec2{290, 482}));
  EXPECT_EQ(Pos(depotPage->FindChild("CategoryDropdown")), (engine::Vec2{-330, 208}));
  EXPECT_EQ(Pos(r.panel->supportPage.Get()->FindChild("SupportView")), (engine::Vec2{0, -26}));
  // Styling again changes nothing.
  {
    engine::World::Scope s(*r.rig.client);
    // The object count catches anything built twice, and the tab position below catches an offset
    // applied a second time.
    const size_t before = CountTree(r.panel->Owner());
    ShipPanelSkin::Apply(r.panel, r.panel->shipsTabButton.Get());
    EXPECT_EQ(CountTree(r.panel->Owner()), before);
    EXPECT_EQ(Pos(r.panel->depotTabButton.Get()->Owner()), (engine::Vec2{77, 270}));
  }

  // The design tab shows the elite bar with its stars.
  ASSERT_TRUE(r.driver->Click("Tab_Ships")) << r.driver->lastError();
  EXPECT_EQ(r.panel->ShownPage(), r.panel->designPage.Get());
  {
    engine::World::Scope s(*r.rig.client);
    engine::GameObject* stars = r.panel->designPage.Get()->FindInChildren("EliteStars");
    ASSERT_NE(stars, nullptr);
    // Levels are held within 1 to 15 before the fill is worked out: level 0 at 0.5 shows star 1
    // and fills 1 / 15, and level 16 shows star 15 and a full bar. Level 3 must stay last, as the
    // star checks and the tooltip check below read the state it leaves.
    const struct {
      int level;
      float progress;
      int shown;
      float fill;
    } levels[] = {{0, 0.5f, 1, 1.0f / 15}, {-4, 0, 1, 0.5f / 15}, {16, 0, 15, 1}, {15, 0, 15, 1}, {3, 0.5f, 3, 0.2f}};
    for (const auto& l : levels) {
      SCOPED_TRACE(l.level);
      ShipPanelSkin::SetEliteStars(r.panel, l.level, l.progress);
      EXPECT_EQ(ShipPanelSkin::ShownLevel(), l.shown);
      EXPECT_NEAR(r.panel->eliteBarFill.Get()->fillAmount, l.fill, 1e-5f);
    }
    // Stars 1 to 3 are full and the other twelve hollow. Only the current one, star 3, is drawn at
    // 32 instead of 22 and has its glow on.
    for (int i = 1; i <= 15; ++i) {
      SCOPED_TRACE(i);
      engine::GameObject* star = stars->FindChild("Star_" + std::to_string(i));
      EXPECT_EQ(star->GetComponent<ui::Image>()->sprite, i <= 3 ? ShipPanelSkin::StarFull() : ShipPanelSkin::StarHollow());
      EXPECT_EQ(Size(star).x, i == 3 ? 32 : 22);
      EXPECT_EQ(stars->FindChild("Glow_" + std::to_string(i))->activeSelf(), i == 3);
    }
    EXPECT_EQ(stars->children().back()->name(), "Star_3") << "the current star draws on top";
    EXPECT_EQ(ShipPanelSkin::StarsTitle(), "Elit Seviye 3 / 15");
  }
  // The tooltip over the stars: the level as its title, the bar's text as its body.
  ASSERT_TRUE(r.driver->MoveTo("EliteBar")) << r.driver->lastError();
  // The pointer rests here for half a second, so that the tooltip has time to appear.
  r.driver->Seconds(0.5);
  {
    auto* tip = r.rig.client->FindObjectOfType<TooltipUI>(true);
    ASSERT_TRUE(tip && tip->isVisible());
    EXPECT_EQ(tip->newTitle()->text, "Elit Seviye 3 / 15");
    EXPECT_EQ(tip->newBody()->text, r.panel->eliteBarText.Get()->text);
  }
  r.Shot("ship_panel_design.png", "ship window, design page");

  // The depot page lists the forty cannons.
  ASSERT_TRUE(r.driver->Click("DepotTab")) << r.driver->lastError();
  r.driver->Frames(2);
  ShipDepotUI* depot = r.Depot();
  EXPECT_EQ(r.panel->ShownPage(), depotPage);
  EXPECT_EQ(depot->Shown(DepotSide::Depot), (ShipDepotUI::Rows{{"cannon_bronze", 40}}));
  {
    // The database and the language names are reached through the client's world, so the scope
    // must be open for the lookups.
    engine::World::Scope s(*r.rig.client);
    const CannonDefinition* bronze = CannonDatabase::Instance()->GetCannon("cannon_bronze");
    auto* tip = depot->SlotOf("cannon_bronze", DepotSide::Depot)->tooltipTrigger.Get();
    EXPECT_EQ(tip->title, LocalizationManager::NameOf(bronze->nameKey, bronze->displayName));
    // Only the first line of the body is compared; what follows the line break is left open.
    EXPECT_TRUE(tip->body.starts_with("İsabet oranı: %" + std::to_string(bronze->hitChancePercent) + "\n")) << tip->body;
  }
  // The two columns say which is the depot and which the ship.
  EXPECT_EQ(depot->depotTitleText->text, "Depodaki toplar");
  EXPECT_TRUE(depot->equippedTitleText->text.starts_with("Hasar veren toplar (")) << depot->equippedTitleText->text;
  r.Shot("ship_panel_depot.png", "ship window, depot page");

  // Twenty-five free slots: the drag opens the popup at 25; its move button sends 25.
  auto setSlots = [&](int slots) {
    serverCannons->maxEquippedCannons = slots;
    cannons->maxEquippedCannons = slots;
  };
  setSlots(25);
  // Both points are taken once, while the page is open without a popup, and serve all the drags
  // below.
  const engine::Vec2 shipList = r.Middle("EquippedScrollView");
  const engine::Vec2 depotList = r.Middle("DepotScrollView");
  ASSERT_TRUE(r.driver->Drag("DepotSlot", shipList)) << r.driver->lastError();
  ASSERT_TRUE(depot->PopupOpen());
  // The smaller of the 40 in the stack and the 25 free slots.
  EXPECT_EQ(depot->pendingMaxAmount, 25);
  EXPECT_EQ(depot->amountInput.Get()->text(), "25");
  EXPECT_EQ(depot->amountPopupInfoText.Get()->text, "25/25");
  r.Shot("ship_panel_depot_popup.png", "ship window, amount popup");
  ASSERT_TRUE(r.driver->Click("YesButton")) << r.driver->lastError();
  // The move is done when the client's copy shows it; 15 cannons are left in the depot.
  ASSERT_TRUE(r.driver->WaitUntil([&] { return cannons->equippedCannons.CountOf("cannon_bronze") == 25; }));
  EXPECT_FALSE(depot->PopupOpen());
  EXPECT_EQ(depot->Shown(DepotSide::Equipped), (ShipDepotUI::Rows{{"cannon_bronze", 25}}));

  // No free slot: the notice, and nothing is sent. One free slot: one moves at once.
  auto* notice = r.rig.client->FindObjectOfType<RewardMessageUI>(true);
  ASSERT_NE(notice, nullptr);
  // Counts by the exact text, and the check compares with the count taken before the drag, so
  // notices shown earlier don't matter.
  const auto fullNotices = [&] { return std::count(notice->shown.begin(), notice->shown.end(), "Gemide boş yer yok."); };
  const auto before = fullNotices();
  ASSERT_TRUE(r.driver->Drag("DepotSlot", shipList)) << r.driver->lastError();
  // Nothing is expected to change on the server, so there is no condition to wait for; a fixed
  // time gives a wrong request the chance to arrive.
  r.driver->Seconds(0.3);
  EXPECT_FALSE(depot->PopupOpen());
  EXPECT_EQ(fullNotices(), before + 1);
  EXPECT_EQ(serverCannons->GetTotalEquipped(), 25);
  // 26 slots less 25 mounted leaves one free. With an amount of one there is nothing to choose, so
  // the popup is skipped.
  setSlots(26);
  ASSERT_TRUE(r.driver->Drag("DepotSlot", shipList)) << r.driver->lastError();
  ASSERT_TRUE(r.driver->WaitUntil([&] { return cannons->GetTotalEquipped() == 26; }));
  EXPECT_FALSE(depot->PopupOpen());

  // Drops outside the other list, or back on the source, send nothing.
  setSlots(105);
  // The first point lies outside both lists, the second on the list the drag started from.
  for (engine::Vec2 at : {engine::Vec2{20, 700}, depotList}) {
    ASSERT_TRUE(r.driver->Drag("DepotSlot", at)) << r.driver->lastError();
    r.driver->Seconds(0.3);
    EXPECT_FALSE(depot->PopupOpen());
    EXPECT_FALSE(depot->dragging);
    EXPECT_EQ(serverCannons->GetTotalEquipped(), 26);
  }

  // A click moves one either way.
  ASSERT_TRUE(r.driver->Click("DepotSlot")) << r.driver->lastError();
  ASSERT_TRUE(r.driver->WaitUntil([&] { return serverCannons->GetTotalEquipped() == 27; }));
  // The wait above watched the server, so the client gets two more frames before its equipped row
  // is looked up.
  r.driver->Frames(2);
  {
    // The row is found by id and side and clicked at the middle of its rectangle, so the click is
    // sure to land on the ship's list and not on the depot's.
    auto* slot = depot->SlotOf("cannon_bronze", DepotSide::Equipped);
    ASSERT_NE(slot, nullptr);
    auto rect = r.driver->RectOf(slot->Owner());
    ASSERT_TRUE(rect);
    ASSERT_TRUE(r.driver->ClickAt({rect->x + rect->width / 2, rect->y + rect->height / 2})) << r.driver->lastError();
  }
  ASSERT_TRUE(r.driver->WaitUntil([&] { return serverCannons->GetTotalEquipped() == 26; }));

  // Ctrl and a right click open the popup with the whole stack; the field's cases.
  r.driver->KeyDown(render::Key::LeftControl);
  ASSERT_TRUE(r.driver->Click("DepotSlot", 1)) << r.driver->lastError();
  r.driver->KeyUp(render::Key::LeftControl);
  ASSERT_TRUE(depot->PopupOpen());
  // 40 bought less 26 mounted leaves 14. That is below the 79 free slots, so the stack sets the
  // popup's maximum.
  const int stack = cannons->depotCannons.CountOf("cannon_bronze");
  EXPECT_EQ(depot->pendingMaxAmount, stack);
  {
    engine::World::Scope s(*r.rig.client);
    // Text that is no number, zero and negative numbers all count as 1, and a number above the
    // maximum is cut to the stack.
    const struct {
      const char* text;
      int amount;
    } field[] = {{"abc", 1}, {"0", 1}, {"-5", 1}, {"3", 3}, {"999999", stack}};
    for (const auto& f : field) {
      depot->amountInput.Get()->SetText(f.text);
      EXPECT_EQ(depot->GetPopupAmount(), f.amount) << f.text;
    }
    // The step buttons stop at both ends: no lower than 1 and no higher than the stack.
    depot->amountInput.Get()->SetText("1");
    depot->DecreaseAmount();
    EXPECT_EQ(depot->amountInput.Get()->text(), "1");
    depot->amountInput.Get()->SetText(std::to_string(stack));
    depot->IncreaseAmount();
    EXPECT_EQ(depot->amountInput.Get()->text(), std::to_string(stack));
    EXPECT_EQ(depot->amountPopupInfoText.Get()->text, std::to_string(stack) + "/" + std::to_string(stack));
    // Leaves a valid amount in the field, so the cancel below has something it could have sent.
    depot->amountInput.Get()->SetText("2");
  }
  ASSERT_TRUE(r.driver->Click("NoButton")) << r.driver->lastError();
  r.driver->Seconds(0.3);
  EXPECT_FALSE(depot->PopupOpen());
  EXPECT_EQ(serverCannons->GetTotalEquipped(), 26) << "cancel sends nothing";

  // A drag whose end never comes stops once the button is up.
  {
    engine::World::Scope s(*r.rig.client);
    // The drag is started by a direct call with no mouse button pressed, so the page sees it as
    // one whose release was missed and must clear it within two frames.
    depot->BeginSlotDrag(*depot->SlotOf("cannon_bronze", DepotSide::Depot), {640, 360});
  }
  EXPECT_TRUE(depot->dragging);
  r.driver->Frames(2);
  EXPECT_FALSE(depot->dragging);

  // The bulk buttons act on the category shown.
  {
    engine::World::Scope s(*r.rig.server);
    // The new account needs sails and pirates in its depot for the bulk buttons to move. The first
    // entry of each database is used, so the test depends on no particular id.
    ASSERT_TRUE(r.Server<PlayerShipInventoryOnline>()->ServerAddSail(SailDatabase::Instance()->sails.front().sailId, 2));
    ASSERT_TRUE(r.Server<PlayerPirateInventoryOnline>()->ServerAddPirateToDepot(
        PirateDatabase::Instance()->pirates.front().pirateId, 5));
  }
  r.driver->Seconds(0.3);
  // Reads the server's totals by dropdown index: 0 cannons, 1 sails, 2 pirates.
  auto mounted = [&](int category) {
    switch (category) {
      case 0:
        return serverCannons->GetTotalEquipped();
      case 1:
        return r.Server<PlayerShipInventoryOnline>()->GetTotalEquippedSails();
      default:
        return r.Server<PlayerPirateInventoryOnline>()->GetTotalEquippedPirates();
    }
  };
  // The ship is emptied first and filled second, so that the rise above zero proves the second
  // button worked even for cannons, of which 26 are mounted at the start.
  for (int category = 0; category < 3; ++category) {
    SCOPED_TRACE(category);
    {
      engine::World::Scope s(*r.rig.client);
      depot->categoryDropdown.Get()->SetValue(category);
    }
    // The totals of the other two categories, taken before the clicks: for category 1 these are 2
    // and 0. They must be the same afterwards.
    const int others[2] = {mounted((category + 1) % 3), mounted((category + 2) % 3)};
    ASSERT_TRUE(r.driver->Click("LeftButton")) << r.driver->lastError();
    ASSERT_TRUE(r.driver->WaitUntil([&] { return mounted(category) == 0; }));
    ASSERT_TRUE(r.driver->Click("RightButton")) << r.driver->lastError();
    ASSERT_TRUE(r.driver->WaitUntil([&] { return mounted(category) > 0; }));
    EXPECT_EQ(mounted((category + 1) % 3), others[0]);
    EXPECT_EQ(mounted((category + 2) % 3), others[1]);
  }
  r.Shot("ship_panel_depot_pirates.png", "ship window, depot page with pirates");
  // A choice out of range, kept over a language change, comes back within the three.
  {
    engine::World::Scope s(*r.rig.client);
    // Sets the bad value without the change handler, so that only the rebuilding of the options
    // can bring it back into range.
    depot->categoryDropdown.Get()->SetValueWithoutNotify(7);
    depot->PopulateCategoryDropdown();
    EXPECT_GE(depot->categoryDropdown.Get()->value(), 0);
    EXPECT_LE(depot->categoryDropdown.Get()->value(), 2);
    EXPECT_EQ(depot->categoryDropdown.Get()->options.size(), 3u);
  }
  // The window has been open since the first click on this button, so this click closes it.
  ASSERT_TRUE(r.driver->Click("ShipPanelButton")) << r.driver->lastError();
  EXPECT_FALSE(r.panel->IsShown());
}

// The grants cover the three kinds of row: a time that runs out, a support without end and an item
// count. The page must list them in the order of the table below, whose names are in Turkish as
// the client shows them.
TEST(ShipPanel, TheSupportPageListsTheShipsHelpInItsOrder) {
  PanelRig r("tidewatch-ship-support");
  ASSERT_NE(r.panel, nullptr);
  // Both sides read one pinned moment: the days left are whole days whatever the time of day.
  constexpr int64_t kNow = 1'800'000'000;
  // The times left come from an end time set by the server and the clock of the client, so both
  // are pinned. Two days are then exactly 172800 s and show "~2d"; one second later they would
  // round down to "~1d".
  r.rig.server->utc().SetFixedUnixSeconds(kNow);
  r.rig.client->utc().SetFixedUnixSeconds(kNow);
  {
    engine::World::Scope s(*r.rig.server);
    auto* buffs = r.Server<PlayerTimedBuffOnline>();
    ASSERT_TRUE(buffs->ServerAddCrystalBlessingDays(2));
    ASSERT_TRUE(buffs->ServerUnlockGunnerSupport());
    ASSERT_TRUE(buffs->ServerAddRepairmanJohnDays(1));
    ASSERT_TRUE(buffs->ServerAddMojoDeckDays(3));
    ASSERT_TRUE(r.Server<PlayerDeckOnline>()->ServerGrantSpecialDeck("ebony_deck"));
    ASSERT_TRUE(r.Server<PlayerDeckOnline>()->ServerGrantSpecialDeck("ivory_deck"));
    ASSERT_TRUE(buffs->ServerAddGunLoaderDays(1));
    r.Server<PlayerItemInventoryOnline>()->ServerAddItem("chest_key", 2);
  }
  // The page reads the client's copies: the last grants have reached them.
  ASSERT_TRUE(r.driver->WaitUntil([&] {
    return r.Client<PlayerTimedBuffOnline>()->gunLoaderEndUnix > 0 &&
           r.Client<PlayerItemInventoryOnline>()->GetItemAmount("chest_key") == 2;
  }));
  ASSERT_TRUE(r.driver->Click("ShipPanelButton")) << r.driver->lastError();
  ASSERT_TRUE(r.driver->Click("SupportTab")) << r.driver->lastError();
  ShipSupportPageUI* page = r.panel->supportPage.Get()->GetComponent<ShipSupportPageUI>();
  const int refreshes = page->refreshCount;
  // 1.2 s takes in the refresh at 0.1 s and the next one at 1.1 s.
  r.driver->Seconds(1.2);
  EXPECT_GE(page->refreshCount, refreshes + 2) << "0.1 s after showing, then every second";
  // The ebony deck runs for seven days from its grant, while the ivory deck and the gunner have no
  // end. The keys show a count in place of a time.
  const struct {
    const char* name;
    const char* time;
  } want[] = {{"Kristal Nimeti", "Kalan Süre:\n~2d"}, {"Topçu", "Kalan Süre:\n∞"},
              {"Tamirci John", "Kalan Süre:\n~1d"}, {"Mojo Güvertesi", "Kalan Süre:\n~3d"},
              {"Abanoz Güverte", "Kalan Süre:\n~7d"}, {"Fildişi Güverte", "Kalan Süre:\n∞"},
              {"Gun Loader", "Kalan Süre:\n~1d"},   {"Sandık Anahtarı", "Adet: 2"}};
  const auto shown = page->Shown();
  // Fatal on purpose: the loop below indexes the shown rows by the table's length.
  ASSERT_EQ(shown.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(shown[i].name, want[i].name) << i;
    EXPECT_EQ(shown[i].time, want[i].time) << i;
  }
  const auto* firstRow = r.panel->supportPage.Get()->FindInChildren("SupportRow");
  r.driver->Seconds(1.0);
  // Compares the object itself, not its contents: another second has brought a further refresh,
  // which must fill the same row again.
  EXPECT_EQ(r.panel->supportPage.Get()->FindInChildren("SupportRow"), firstRow) << "the rows are reused";
  r.Shot("ship_panel_support.png", "ship window, support page");
}

TEST(ShipPanel, DeckMarksColourFromTheLeftAndCarryTheSpecialDecks) {
  PanelRig r("tidewatch-ship-decks");
  // The search takes in inactive objects, as the marks may be hidden while the ship has no decks.
  auto* marks = r.mine->GetComponentInChildren<DeckVisualUI>(true);
  ASSERT_NE(marks, nullptr) << "the template's deck marks";
  ASSERT_EQ(marks->slots.size(), 8u);
  // Stays open for the rest of the test; the blocks further down open a scope of their own over
  // it.
  engine::World::Scope s(*r.rig.client);
  const char G = 'g', E = 'e', O = '-';
  // Gold fills from the left and elite from the right: 2 elite and 3 gold give three gold, three
  // open and two elite marks. Elite is limited first, so 6 and 5 become 6 and 2, and 9 becomes 8.
  // With nothing owned the whole row is hidden.
  const struct {
    int elite, gold;
    std::string want;  // from the left; empty: no row
  } table[] = {{2, 3, {G, G, G, O, O, O, E, E}}, {9, 0, std::string(8, E)}, {6, 5, {G, G, E, E, E, E, E, E}},
               {0, 0, {}},                       {-2, -1, {}},             {0, 8, std::string(8, G)}};
  for (const auto& t : table) {
    SCOPED_TRACE(t.elite * 100 + t.gold);
    // The counts are brought into range here, before the call: elite to 0 to 8, gold to the places
    // elite leaves.
    marks->ShowCounts(std::clamp(t.elite, 0, 8), std::clamp(t.gold, 0, 8 - std::clamp(t.elite, 0, 8)));
    EXPECT_EQ(marks->plate.Get()->Owner()->activeSelf(), !t.want.empty());
    for (size_t k = 0; k < 8; ++k) {
      // leftToRight turns a place in the row into a slot index, so k counts places from the left
      // whatever order the slots are stored in.
      auto* mark = marks->glyphs[static_cast<size_t>(marks->leftToRight[k])].Get();
      EXPECT_EQ(mark->Owner()->activeSelf(), !t.want.empty());
      if (t.want.empty()) continue;
      // A mark that has neither the owned nor the elite colour is read as open.
      const char got = mark->color == marks->ownedColor ? G : mark->color == marks->eliteColor ? E : O;
      EXPECT_EQ(got, t.want[k]) << k;
    }
  }
  // Slots laid out in another index order still colour by their place.
  std::vector<engine::Vec3> places;
  for (auto& slot : marks->slots) places.push_back(slot.Get()->Owner()->transform().localPosition);
  EXPECT_EQ(marks->LeftToRightOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // After the swap the leftmost place belongs to index 7 and the rightmost to index 0. The second
  // swap restores the order, as the checks below measure from the front slot.
  std::swap(marks->slots[0], marks->slots[7]);
  EXPECT_EQ(marks->LeftToRightOrder(), (std::vector<int>{7, 1, 2, 3, 4, 5, 6, 0}));
  std::swap(marks->slots[0], marks->slots[7]);

  // The special icons: one at the row's centre, both 0.8 S apart with ebony on the left; the
  // row's shift never adds up.
  const float h = DeckVisualUI::SlotHeight(marks->slots.front().Get());
  const float S = h * DeckVisualUI::specialIconSize;
  marks->ShowSpecialDecks(false, true);
  // Taken with one special icon showing, so the row is already shifted. Calling again with both
  // must leave it there; a shift added on each call would move it further.
  const engine::Vec3 plateAt = marks->plate.Get()->Owner()->transform().localPosition;
  EXPECT_FLOAT_EQ(marks->ivoryIcon.Get()->Owner()->transform().localPosition.x, 0);
  marks->ShowSpecialDecks(true, true);
  marks->ShowSpecialDecks(true, true);
  // Centres at -0.4 S and 0.4 S are 0.8 S apart, so the two icons overlap by a fifth of their
  // size.
  EXPECT_FLOAT_EQ(marks->ebonyIcon.Get()->Owner()->transform().localPosition.x, -0.4f * S);
  EXPECT_FLOAT_EQ(marks->ivoryIcon.Get()->Owner()->transform().localPosition.x, 0.4f * S);
  EXPECT_EQ(marks->plate.Get()->Owner()->transform().localPosition, plateAt);
  // The shift is measured down from the slot's own height and grows with the icon size.
  EXPECT_FLOAT_EQ(plateAt.y, marks->slots.front().Get()->Owner()->transform().localPosition.y -
                                 h * DeckVisualUI::specialIconSize * DeckVisualUI::specialRowShift);
  marks->ShowSpecialDecks(false, false);
  EXPECT_FALSE(marks->ebonyIcon.Get()->Owner()->activeSelf());

  // The plate's picture: a rounded square, clear at the corners, solid inside.
  const struct {
    int c, r;
    int alpha;
  } plate[] = {{24, 24, 255}, {0, 0, 0}, {47, 47, 0}, {0, 24, 255}, {3, 3, 0}};
  for (const auto& p : plate) EXPECT_EQ(DeckVisualUI::PlatePixel(p.c, p.r).To32().a, p.alpha) << p.c << "," << p.r;

  // Two ships with their decks, as a player sees them.
  {
    engine::World::Scope ss(*r.rig.server);
    auto* decks = r.Server<PlayerDeckOnline>();
    // The player's own ship gets its decks through the server's buying and granting calls, one of
    // the two bought places then being made elite.
    ASSERT_TRUE(decks->ServerTryBuyDeck(1));
    ASSERT_TRUE(decks->ServerTryBuyDeck(2));
    bool replaced = false;
    ASSERT_TRUE(decks->ServerTryBuyEliteDeck(1, replaced));
    ASSERT_TRUE(decks->ServerGrantSpecialDeck("ivory_deck"));
    // Placed 2.5 units to the right of the player's ship, so both fit in one picture.
    engine::GameObject* other = r.rig.SpawnOtherShip(1, 1, r.serverShip->transform().position().xy() + engine::Vec2{2.5f, 0});
    ASSERT_NE(other, nullptr);
    auto* od = Part<PlayerDeckOnline>(other);
    // The other ship's decks are written directly into its server component: 5 elite and 3 gold
    // fill all eight marks, and both special icons show.
    od->eliteDeckCount = 5;
    od->ownedDeckCount = 3;
    od->ebonyDeck = true;
    od->ivoryDeck = true;
  }
  // Time for the new ship and the deck changes to reach the client.
  r.driver->Seconds(1.5);
  {
    engine::World::Scope cs(*r.rig.client);
    // The view is changed through the camera's own slider, set to its maximum, when the camera has
    // one.
    if (auto* zoom = r.rig.Camera()->zoomSlider.Get()) zoom->SetValue(zoom->maxValue);
  }
  r.driver->Seconds(0.5);
  r.Shot("deck_marks.png", "two ships with their deck marks");
}

}  // namespace
}  // namespace tdw
