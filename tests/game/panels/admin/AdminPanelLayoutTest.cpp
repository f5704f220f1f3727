// The admin window as the client's game scene makes it, without a server: the grid and the
// rectangle of every control on its ten pages, the menu tabs, the rows it adds made once, the
// completed currency and buff lists, the typing flag on every field, and the rules of its
// numbers (time left, clash multipliers, the duration question's days).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/SceneNames.h"
#include "game/network/ClientBoot.h"
#include "game/panels/admin/AdminPanelLayout.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/admin/AdminSelectedPlayer.h"
#include "game/panels/admin/EventDurationPrompt.h"
#include "game/panels/admin/StaffRowUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/LocalizedText.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Dropdown.h"
#include "ui/EventSystem.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using ui::RectTransform;

// The members' order matters: they are destroyed in reverse, so the world goes before the folder
// it was given as its data path. The panel is a plain pointer to a component of the loaded scene;
// it is valid only while this world lives and the fixture does not delete it.
struct AdminPanelScene : testing::Test {
  test::TempDir dir;
  std::unique_ptr<engine::World> world;
  AdminPanelUI* panel = nullptr;

  // A fatal failure here makes googletest skip the test body, so the tests use the panel without
  // checking it for null again.
  void SetUp() override {
    engine::WorldOptions o;
    o.name = "client";
    o.noGraphics = true;
    o.persistentDataPath = dir.path();
    world = std::make_unique<engine::World>(o);
    // The scope ends with this method, so a test does not inherit it. Each test of the fixture
    // opens its own scope on the world as its first step, and a new one must do the same.
    engine::World::Scope scope(*world);
    StartClient(*world);
    ASSERT_TRUE(world->LoadSceneImmediate(kGameSceneName));
    panel = world->FindObjectOfType<AdminPanelUI>(true);
    ASSERT_NE(panel, nullptr) << "the game scene makes the admin window";
  }
  GameObject* Page(const char* name) { return panel->Owner()->FindChild(name); }
  // Null for a missing page as well as for a missing control, so a renamed page fails the caller's
  // null check instead of crashing on it.
  GameObject* On(const char* page, const char* name) {
    GameObject* p = Page(page);
    return p ? p->FindChild(name) : nullptr;
  }
};

// The two axes are measured differently: left is an edge while y is a centre, because a column of
// the grid is known by where it starts and a row by its middle line.
struct Box {
  float left, y, w, h;
};
// The rectangle as the page sees it: left edge, vertical centre, size (anchors at the centre).
Box BoxOf(GameObject* go) {
  // The result is used unchecked, so the object must have a rectangle. The overlap loop below
  // skips children without one before it calls this.
  auto* rt = RectTransform::Of(go);
  // The pivot is taken out, so controls laid out from different pivots can be compared. With pivot
  // 0.5, x 2 and width 160 the left edge is 2 - 80 = -78 and y stays as it is. With pivot.y 1, y
  // 116 and height 360 the centre is 116 - 0.5 * 360 = -64.
  return {rt->anchoredPosition.x - rt->pivot.x * rt->sizeDelta.x,
          rt->anchoredPosition.y + (0.5f - rt->pivot.y) * rt->sizeDelta.y, rt->sizeDelta.x, rt->sizeDelta.y};
}
// On each axis the nearer of the far edges minus the farther of the near edges is the shared
// length, negative when there is a gap. Controls 160 wide centred on 2 and 174 give 82 - 94 = -12,
// so no overlap. Both axes must share more than half a unit, so touching edges and rounding do not
// count.
bool Overlap(const Box& a, const Box& b) {
  const float ox = std::min(a.left + a.w, b.left + b.w) - std::max(a.left, b.left);
  const float oy = std::min(a.y + a.h / 2, b.y + b.h / 2) - std::max(a.y - a.h / 2, b.y - b.h / 2);
  return ox > 0.5f && oy > 0.5f;
}

TEST(AdminLayoutGrid, RowsAndTabsFollowTheGrid) {
  using namespace AdminLayout;
  // Rows go down in steps of 40 from 140, so row 9 stands at 140 - 360 = -220. The rectangles in
  // the next test are written as plain numbers, so a changed step fails here first and then there.
  const std::pair<int, float> rows[] = {{0, 140}, {1, 100}, {2, 60}, {3, 20}, {4, -20}, {5, -60}, {6, -100}, {9, -220}};
  for (auto [r, y] : rows) EXPECT_EQ(Row(r), y) << "row " << r;
  // Tabs have a step of their own, 30: the tenth stands at 8 - 9 * 30 = -262.
  EXPECT_EQ(TabY(0), 8);
  EXPECT_EQ(TabY(9), -262);
  EXPECT_EQ(GridLeft, -232);
  EXPECT_EQ(LabelW, 150);
  // With the left edge at -232 a full-width list ends at -232 + 691 = 459, just inside the limit
  // of 460 that the added controls are held to below.
  EXPECT_EQ(ListW, 691);
}

TEST_F(AdminPanelScene, EveryControlOfTheTenPagesStandsInItsGridCell) {
  engine::World::Scope s(*world);
  struct Cell {
    const char* page;
    const char* name;
    Box box;
  };
  // Left edge, centre y, width, height; a centred control of centre x and width w has left cx - w/2.
  auto c = [](float cx, float y, float w = 160, float h = 30) { return Box{cx - w / 2, y, w, h}; };
  // For controls known by their left edge. Both helpers give the same kind of box, so the columns
  // line up: c(2, y) starts at 2 - 80 = -78, where the value texts l(-78, y, 160) start too. The
  // centres 2, 174 and 346 are 172 apart, 160 of control and 12 of gap.
  auto l = [](float left, float y, float w, float h = 30) { return Box{left, y, w, h}; };
  // Tall boxes are written as top edge minus half the height. The staff list's 116 - 180 puts the
  // top at 116 and the centre at -64; the announcement text's 75 - 75 puts the top at 75 and the
  // centre at 0.
  const Cell cells[] = {
      {"PlayersPage", "AccountIdLabel", l(-232, 140, 150)},
      {"PlayersPage", "SearchInput", c(2, 140)},
      {"PlayersPage", "SearchButton", c(174, 140)},
      {"PlayersPage", "OnlinePlayerCountText", l(266, 140, 160)},
      {"PlayersPage", "PlayerNameLabel", l(-232, 100, 150)},
      {"PlayersPage", "MapLabel", l(-232, -100, 150)},
      {"PlayersPage", "PlayerNameText", l(-78, 100, 160)},
      {"PlayersPage", "MapText", l(-78, -100, 160)},
      {"PlayersPage", "StatusText", l(-232, -140, 322)},
      {"PlayersPage", "RenameLabel", c(174, 100)},
      {"PlayersPage", "RenameInput", c(174, 60)},
      {"PlayersPage", "RenameButton", c(174, 20)},
      {"PlayersPage", "CompleteAllQuestsButton", c(174, -60)},
      {"PlayersPage", "TeleportToPlayerButton", c(346, 100)},
      {"PlayersPage", "CompleteAllTrophiesButton", c(346, -140)},
      {"PlayersPage", "StaffRoleDropdown", c(346, -180)},
      {"PlayersPage", "ApplyStaffRoleButton", c(346, -220)},
      {"EconomyPage", "PageTitle", l(-232, 140, 270)},
      {"EconomyPage", "SelectedPlayer", l(44, 140, 382)},
      {"EconomyPage", "AmountLabel", l(-232, 100, 150)},
      {"EconomyPage", "EconomyAmountInput", c(2, 100)},
      {"EconomyPage", "TypeLabel", l(-232, 60, 150)},
      {"EconomyPage", "EconomyTypeDropdown", c(2, 60)},
      {"EconomyPage", "GiveEconomyButton", c(2, 20)},
      {"EconomyPage", "TakeEconomyButton", c(174, 20)},
      {"EconomyPage", "GiveCrystalButton", c(346, 20)},
      {"EconomyPage", "BonusLimitLabel", l(-232, -26, 640)},
      {"EconomyPage", "BonusLimitInput", c(2, -60)},
      {"EconomyPage", "BonusLimitSaveButton", c(174, -60)},
      {"EconomyPage", "BonusLimitCurrent", l(266, -60, 200)},
      {"EconomyPage", "ItemImageLabel", l(-232, -106, 640)},
      {"EconomyPage", "ItemImageUploadButton", c(2, -140)},
      {"EconomyPage", "ItemImageFolderButton", c(174, -140)},
      {"EconomyPage", "ItemImageKeyInput", c(2, -180)},
      {"EconomyPage", "ItemImageResetButton", c(174, -180)},
      {"InventoryPage", "ItemNameText", l(-232, 100, 150)},
      {"InventoryPage", "ItemIdInput", c(2, 100)},
      {"InventoryPage", "ItemAmountInput", c(2, 60)},
      {"InventoryPage", "GiveItemButton", c(2, 20)},
      {"InventoryPage", "TakeItemButton", c(174, 20)},
      {"InventoryPage", "InventoryHint", l(-232, -20, 691)},
      {"BuffsPage", "BuffDropdown", c(2, 100)},
      {"BuffsPage", "BuffDaysInput", c(2, 60)},
      {"BuffsPage", "ApplyBuffButton", c(2, 20)},
      {"BuffsPage", "ClearBuffsButton", c(174, 20)},
      {"PunishmentsPage", "PunishmentReasonInput", c(88, 100, 332)},
      {"PunishmentsPage", "MuteMinutesInput", c(2, 60)},
      {"PunishmentsPage", "BanMinutesLabel", l(-232, 20, 150)},
      {"PunishmentsPage", "BanMinutesInput", c(2, 20)},
      {"PunishmentsPage", "KickButton", c(2, -20)},
      {"PunishmentsPage", "UnmuteButton", c(346, -20)},
      {"PunishmentsPage", "UnbanButton", c(174, -60)},
      {"StaffListPage", "PageTitle", l(-232, 140, 480)},
      {"StaffListPage", "Scroll View", Box{-232, 116 - 180, 691, 360}},
      {"EventsPage", "PageTitle", l(-232, 140, 480)},
      {"EventsPage", "EventsRefreshButton", c(346, 140)},
      {"EventsPage", "EventsList", Box{-232, 116 - 119, 691, 238}},
      {"EventsPage", "ClashMultTitle", l(-232, -144, 600)},
      {"EventsPage", "ClashAmmoDropdown", c(2, -180)},
      {"EventsPage", "ClashNpcInput", c(132, -180, 76)},
      {"EventsPage", "ClashPlayerInput", c(216, -180, 76)},
      {"EventsPage", "ClashSaveButton", c(346, -180)},
      {"BlackMarketPage", "BlackMarketStatus", l(-232, 140, 322)},
      {"BlackMarketPage", "BlackMarketOpenButton", c(174, 140)},
      {"BlackMarketPage", "BlackMarketCloseButton", c(346, 140)},
      {"BlackMarketPage", "BlackMarketSearchInput", c(2, 100)},
      {"BlackMarketPage", "BlackMarketCount", l(94, 100, 332)},
      {"BlackMarketPage", "BlackMarketList", Box{-232, 76 - 170, 691, 340}},
      {"VipMarketPage", "VipMarketStatus", l(-232, 140, 658)},
      {"VipMarketPage", "VipMarketSearchInput", c(2, 100)},
      {"VipMarketPage", "VipMarketList", Box{-232, 76 - 170, 691, 340}},
      {"AnnouncePage", "AnnounceTitleInput", c(174, 100, 504)},
      {"AnnouncePage", "AnnounceTextInput", Box{174 - 252, 75 - 75, 504, 150}},
      {"AnnouncePage", "AnnounceSendButton", c(346, -100)},
      {"AnnouncePage", "AnnouncePreviewButton", c(174, -100)},
      {"AnnouncePage", "AnnounceHint", l(-232, -140, 691)},
  };
  for (const Cell& cell : cells) {
    SCOPED_TRACE(std::string(cell.page) + "/" + cell.name);
    GameObject* go = On(cell.page, cell.name);
    // A missing control ends the whole test, so the cells after it are not looked at. A wrong
    // rectangle only records a failure and the loop goes on, so one run can show several shifted
    // controls.
    ASSERT_NE(go, nullptr);
    const Box b = BoxOf(go);
    // Compared with a tolerance of a few float steps, because the edge comes out of pivot
    // multiplications and need not be exact to the last bit.
    EXPECT_FLOAT_EQ(b.left, cell.box.left);
    EXPECT_FLOAT_EQ(b.y, cell.box.y);
    EXPECT_FLOAT_EQ(b.w, cell.box.w);
    EXPECT_FLOAT_EQ(b.h, cell.box.h);
  }

  // The controls added for the other staff commands stand in free cells: they cover nothing.
  const std::pair<const char*, const char*> added[] = {
      {"PlayersPage", "HealButton"},           {"PlayersPage", "GodOnButton"},
      {"PlayersPage", "GodOffButton"},         {"PlayersPage", "SpeedInput"},
      {"PlayersPage", "SpeedButton"},          {"PlayersPage", "OwnShipLabel"},
      {"PunishmentsPage", "DeleteCountInput"}, {"PunishmentsPage", "DeleteMessagesButton"},
      {"PunishmentsPage", "DeleteMessagesLabel"}, {"StaffListPage", "RestartSecondsInput"},
      {"StaffListPage", "RestartButton"},      {"StaffListPage", "CancelRestartButton"},
      {"StaffListPage", "RestartLabel"},       {"EventsPage", "ClashStatusButton"},
      {"EventsPage", "ClashToggleButton"},     {"EventsPage", "InvadersOnButton"},
      {"EventsPage", "InvadersOffButton"},     {"EventsPage", "EventDurationDropdown"},
      {"EventsPage", "EventDurationButton"},   {"EventsPage", "ClashStatus"},
  };
  for (auto [page, name] : added) {
    SCOPED_TRACE(std::string(page) + "/" + name);
    GameObject* go = On(page, name);
    ASSERT_NE(go, nullptr);
    const Box b = BoxOf(go);
    EXPECT_GE(b.left, -232);
    EXPECT_LE(b.left + b.w, 460);
    EXPECT_GE(b.y - b.h / 2, -300);
    // The page needs no check of its own: the control was found on it a few lines above.
    for (GameObject* other : Page(page)->children()) {
      // The control would overlap itself, a switched-off child covers nothing, and BoxOf needs a
      // rectangle. The row template is left out by name. The test asks activeSelf and not
      // activeInHierarchy, because on a hidden page the latter is false for every child and the
      // check would pass without comparing anything.
      if (other == go || !other->activeSelf() || !RectTransform::Of(other) || other->name() == "StaffRowTemplate") continue;
      EXPECT_FALSE(Overlap(b, BoxOf(other))) << "covers " << other->name();
    }
  }
}

TEST_F(AdminPanelScene, TheTenTabsStandInTheMenuColumnInOrderWithTheirCaptions) {
  engine::World::Scope s(*world);
  world->Step(0.02);  // the stripped label components go at the end of the frame
  const char* captions[] = {"Oyuncular", "Ekonomi",   "Envanter",   "Takviyeler", "Ban & Ceza",
                            "Yetkililer", "Etkinlikler", "Karaborsa", "VIP Market", "Duyuru"};
  const char* keys[] = {"ADMIN_TAB_PLAYERS", "ADMIN_TAB_ECONOMY", "ADMIN_TAB_INVENTORY",   "ADMIN_TAB_BUFFS",
                        "ADMIN_TAB_PUNISH",  "ADMIN_TAB_STAFF",   "ADMIN_TAB_EVENTS",      "ADMIN_TAB_BLACKMARKET",
                        "ADMIN_TAB_VIPMARKET", "ADMIN_TAB_ANNOUNCE"};
  // Fatal, because the loop indexes the list up to 9.
  ASSERT_EQ(panel->menuTabs.size(), 10u);
  for (int g = 0; g < 10; ++g) {
    ui::Button* b = panel->menuTabs[static_cast<size_t>(g)].Get();
    ASSERT_NE(b, nullptr);
    // Positions are relative to the parent, so the coordinates below mean a place in the menu
    // column only if the tab hangs beside the players button.
    EXPECT_EQ(b->Owner()->parent(), panel->playersButton->Owner()->parent());
    auto* rt = RectTransform::Of(b->Owner());
    // Tab 3, for example, is expected at 8 - 90 = -82. Exact comparison works here because whole
    // numbers of this size have no rounding in a float.
    EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{0, 8.f - 30.f * g})) << g;
    EXPECT_EQ(rt->sizeDelta, (engine::Vec2{150, 27}));
    EXPECT_EQ(b->Owner()->GetComponentInChildren<ui::Text>(true)->text, captions[g]);
    // One key of its own keeps the caption in the language shown: no copied component of the
    // template's key relabels it.
    const auto kept = b->Owner()->GetComponentsInChildren<LocalizedText>(true);
    // Fatal, since front() on an empty list would be undefined. More than one would let two keys
    // write the same caption.
    ASSERT_EQ(kept.size(), 1u) << g;
    EXPECT_EQ(kept.front()->key, keys[g]);
  }
  EXPECT_EQ(RectTransform::Of(panel->Owner()->FindChild("PerformanceText"))->anchoredPosition.y, -508);
}

TEST_F(AdminPanelScene, RowsAreMadeOnceListsAreCompletedAndEveryFieldQuietsTheGameKeys) {
  engine::World::Scope s(*world);
  // One sum over the direct children of four pages and the currency options, so a control or an
  // option added twice changes it. It does not see the menu tabs, which is why their number is
  // checked separately after the second creation.
  auto count = [&] {
    size_t n = 0;
    for (const char* page : {"PlayersPage", "EconomyPage", "PunishmentsPage", "StaffListPage"}) n += Page(page)->children().size();
    return n + panel->economyTypeDropdown->options.size();
  };
  const size_t before = count();
  // The scene has already made the rows and tabs while loading, so these calls are the second
  // creation. They have to notice what exists and leave it alone.
  panel->AddRows();
  panel->BuildNewTabs();
  EXPECT_EQ(count(), before) << "a second creation adds nothing";
  EXPECT_EQ(panel->menuTabs.size(), 10u);

  const char* currencies[] = {"Altın", "İnci", "Tecrübe", "Elit Puan", "Coin", "BP", "NPC Damage", "Kristal"};
  ASSERT_EQ(panel->economyTypeDropdown->options.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(panel->economyTypeDropdown->options[i].text, currencies[i]);
  // The code goes by the option's position, so the order of the captions above and of the codes
  // must change together. Eight options end at index 7; 8 and -1 lie just outside on either side
  // and both fall back to gold.
  const std::pair<int, const char*> codes[] = {{0, "gold"}, {3, "elite"}, {4, "coin"}, {7, "crystal"}, {8, "gold"}, {-1, "gold"}};
  for (auto [i, code] : codes) EXPECT_EQ(AdminPanelUI::CurrencyCode(i), code) << i;

  ASSERT_EQ(panel->buffDropdown->options.size(), 18u);
  EXPECT_EQ(panel->buffDropdown->options.front().text, "Kristal Nimeti");
  EXPECT_EQ(panel->buffDropdown->options.back().text, "Sis Duvarı");

  // "Enter text..." of the data became the short Turkish placeholder; others stay.
  EXPECT_EQ(dynamic_cast<ui::Text*>(panel->searchInput->placeholder.Get())->text, "yaz...");
  EXPECT_EQ(dynamic_cast<ui::Text*>(panel->renameInput->placeholder.Get())->text, "3-16 karakter");

  // Every field, on hidden pages too, holds the typing flag while it has the keyboard.
  auto fields = panel->Owner()->GetComponentsInChildren<ui::InputField>(true);
  // Keeps the loop below from passing on an empty or nearly empty list.
  ASSERT_GE(fields.size(), 20u);
  for (auto* page : {Page("EventsPage"), Page("PunishmentsPage")}) page->SetActive(true);
  // Both steps are needed: a field counts as active in the hierarchy only when its page and every
  // parent above it are active.
  panel->root->SetActive(true);
  for (ui::InputField* f : fields) {
    // Fields whose page is still closed are passed over, so only those on pages that are open at
    // this point are tried.
    if (!f->Owner()->activeInHierarchy()) continue;
    SCOPED_TRACE(f->Owner()->name());
    ui::EventSystem::Of(*world).SetSelectedGameObject(f->Owner());
    EXPECT_TRUE(InputBlocker::IsTypingIn(*world));
    // The selection is cleared in every round. Otherwise a flag left over from one field would let
    // the next one pass, and the release would go untested.
    ui::EventSystem::Of(*world).SetSelectedGameObject(nullptr);
    EXPECT_FALSE(InputBlocker::IsTypingIn(*world));
  }
}

TEST_F(AdminPanelScene, TheStaffListAndTheSelectionRecord) {
  engine::World::Scope s(*world);
  // No staff gives one row with a message rather than an empty list.
  panel->ShowStaffList({}, {}, {});
  ASSERT_EQ(panel->staffListContent->children().size(), 1u);
  auto* row = panel->staffListContent->children()[0]->GetComponent<StaffRowUI>();
  EXPECT_EQ(row->playerNameText->text, "Kayıtlı yetkili yok.");
  EXPECT_EQ(row->accountIdText->text, "") << "account 0 shows an empty id";
  EXPECT_EQ(row->roleText->text, "");
  // Three parallel lists, matched by index. Three rows afterwards, not four, show that the message
  // row was replaced. Role 2 reads Admin and 1 Moderator; 7 has no name and is shown as its
  // number.
  panel->ShowStaffList({11, 12, 13}, {"Ada", "Bora", "Cem"}, {2, 1, 7});
  ASSERT_EQ(panel->staffListContent->children().size(), 3u);
  const char* roles[] = {"Admin", "Moderator", "7"};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(panel->staffListContent->children()[i]->GetComponent<StaffRowUI>()->roleText->text, roles[i]);

  auto& sel = AdminSelectedPlayer::Ensure(*world);
  EXPECT_EQ(&AdminSelectedPlayer::Ensure(*world), &sel) << "one record";
  // A found player with a blank name and an empty map: both become a dash, yet the account still
  // counts as selected. The reference taken above reads the very record that the reply changes.
  panel->ReceiveServerSearchResult(true, 77, " ", "", 12, 3, "");
  EXPECT_EQ(sel.SelectedPlayerName, "-");
  EXPECT_EQ(sel.SelectedMapText, "-");
  EXPECT_TRUE(sel.HasPlayer());
  EXPECT_EQ(panel->statusText->text, "Oyuncu seçildi.");
  EXPECT_EQ(panel->levelText->text, "12");
  // A failed search has to undo the earlier success, so the old account cannot stay the target of
  // later commands. The level goes back from 12 to a dash with it.
  panel->ReceiveServerSearchResult(false, 0, "", "", 0, 0, "");
  EXPECT_FALSE(sel.HasPlayer());
  EXPECT_EQ(panel->statusText->text, "Oyuncu online değil veya bulunamadı.");
  EXPECT_EQ(panel->levelText->text, "-");
}

TEST(AdminPanelRules, TimeLeftIsWrittenInTheLargestUnits) {
  // At most two units are written and the rest is cut off, not rounded. 12000 s is 3 h and 1200 s,
  // so 20 minutes. 190800.7 s is 2 days (172800) and 18000.7 s, so 5 hours, without minutes. Under
  // an hour there is one unit and it does not fall below 1: 20 s still reads as one minute.
  const std::pair<double, const char*> cases[] = {
      {20, "1dk"}, {90, "1dk"}, {3599, "59dk"}, {3600, "1s 0dk"}, {12000, "3s 20dk"}, {86400, "1g 0s"}, {190800.7, "2g 5s"}};
  for (auto [secs, text] : cases) EXPECT_EQ(AdminPanelUI::FormatLeft(secs), text) << secs;
}

TEST(AdminPanelRules, ClashMultipliersReadWithAnXPrefixAndAComma) {
  // Spaces around the text and repeated x marks of either case are dropped, and a comma counts as
  // the decimal point. The range includes both ends: 0 and 100 pass, -1 and 101 do not. A bare x
  // leaves nothing to read, so it gives no value rather than 0.
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"x1,5", 1.5f}, {"X2", 2.f}, {" 0 ", 0.f}, {"xx3", 3.f}, {"100", 100.f}, {"1e1", 10.f},
      {"101", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt}, {"1.2.3", std::nullopt}};
  for (auto [text, want] : cases) EXPECT_EQ(AdminPanelUI::TryParseMult(text), want) << text;
  // 1.0000001f is stored as the next float above 1, so a plain == would call it changed.
  const std::pair<float, bool> ones[] = {{1.f, true}, {1.0000001f, true}, {1.5f, false}, {0.99f, false}};
  for (auto [x, one] : ones) EXPECT_EQ(AdminPanelUI::ApproximatelyOne(x), one) << x;
}

TEST(AdminPanelRules, TheDurationAnswerGivesDaysOrIsRefused) {
  // Nothing typed means 0 days and a negative number is raised to 0, but a lone sign or point is
  // refused. The difference matters to the prompt: 0 is an answer, while no value keeps the
  // question open.
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"1,5", 1.5f}, {"1.5", 1.5f}, {"-2", 0.f}, {"", 0.f}, {"  ", 0.f}, {"7", 7.f},
      {"-", std::nullopt}, {".", std::nullopt}, {"abc", std::nullopt}};
  for (auto [text, want] : cases) EXPECT_EQ(EventDurationPrompt::ParseDays(text), want) << "\"" << text << "\"";
}

TEST_F(AdminPanelScene, TheDurationQuestionAnswersOnceAndOnlyForItsLatestAsker) {
  engine::World::Scope s(*world);
  panel->root->SetActive(true);
  std::vector<float> answers;
  int replacedCalls = 0;
  EventDurationPrompt::Ask(panel->Owner(), "Kraken", [&](float) { ++replacedCalls; });
  // The second question takes the first one's place, and its callback is dropped without being
  // called. The counter checks this at the end.
  EventDurationPrompt::Ask(panel->Owner(), "Kraken", [&](float d) { answers.push_back(d); });
  EventDurationPrompt* p = EventDurationPrompt::Find(panel->Owner());
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(InputBlocker::IsTypingIn(*world)) << "the days field has the keyboard";
  // A refused text calls nothing and leaves the question open with a hint in place of its wording,
  // so the same prompt can be submitted again.
  p->input->SetText("-");
  p->Submit();
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(p->question->text, "Geçerli bir gün sayısı yaz (ör. 7 ya da 0.5).");
  p->input->SetText("1,5");
  p->Submit();
  // The closed question is looked for only after a frame has run. From here on p must not be used,
  // since Find no longer returns it.
  world->Step(0.02);
  EXPECT_EQ(answers, std::vector<float>{1.5f});
  EXPECT_EQ(replacedCalls, 0) << "a replaced question never answers";
  EXPECT_EQ(EventDurationPrompt::Find(panel->Owner()), nullptr);
  EXPECT_FALSE(InputBlocker::IsTypingIn(*world));

  EventDurationPrompt::Ask(panel->Owner(), "Kraken", [&](float d) { answers.push_back(d); });
  EventDurationPrompt::Find(panel->Owner())->Cancel();
  world->Step(0.02);
  EXPECT_EQ(answers.size(), 1u) << "cancel never answers";
  EXPECT_FALSE(InputBlocker::IsTypingIn(*world)) << "cancel gives the keys back";

  GameObject* loose = world->CreateObject("Loose");
  // No frame is stepped here: the callback runs inside Ask itself. A caller must therefore have
  // everything its callback needs ready before it asks.
  EventDurationPrompt::Ask(loose, "Kraken", [&](float d) { answers.push_back(d); });
  EXPECT_EQ(answers, (std::vector<float>{1.5f, 0.f})) << "on no canvas: at once with 0 days";
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// In a world with no picture files at all, the days question still draws: its frame, pill and
// input box are the theme kit's drawn sprites, and with no text to copy it takes the default font.
TEST(EventDurationPromptLook, DrawsWithTheKitsSpritesAndTheDefaultFontInAnEmptyWorld) {
  // Two separate empty folders: one is the world's data path, which leaves no pictures to load,
  // the other takes what it stores. Both are declared before the world and so outlive it.
  test::TempDir data, home;
  engine::WorldOptions o;
  o.name = "bare";
  o.persistentDataPath = home.path();
  o.dataPath = data.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  clientdriver::ClientDriver d(w, {.width = 800, .height = 450, .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-admin-panel"});
  ASSERT_TRUE(d.ready());
  ui::Canvas* canvas = ui::CreateCanvas(w, "Canvas", 10);
  // The element must stand under a canvas. Without one Ask answers at once with 0 days, as the
  // test above shows, and there would be no prompt to look at.
  GameObject* element = ui::CreateUiObject(w, "Element", &canvas->gameObject());
  EventDurationPrompt::Ask(element, "Kraken Avı", [](float) {});
  EventDurationPrompt* p = EventDurationPrompt::Find(element);
  ASSERT_NE(p, nullptr);
  GameObject* window = p->Owner()->FindChild("Window");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetComponent<ui::Image>()->sprite, SettingsPanelSkin::FrameSprite());
  EXPECT_EQ(p->input->Owner()->GetComponent<ui::Image>()->sprite, MarketSkin::InputBox());
  for (const char* b : {"Button_Başlat", "Button_İptal"}) {
    GameObject* button = window->FindChild(b);
    ASSERT_NE(button, nullptr) << b;
    EXPECT_EQ(button->GetComponent<ui::Image>()->sprite, SettingsPanelSkin::PillSprite());
  }
  EXPECT_EQ(window->FindChild("Title")->GetComponent<ui::Text>()->font, nullptr) << "the default font";
  d.Frames(2);
  // The picture is only for the eye; its path is printed and no check reads it.
  std::printf("picture: %s\n", d.Shot("admin-duration-prompt-bare.png").string().c_str());
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// Adds nothing to the fixture; it only gives the page tests a suite name of their own over the
// same setup.
struct AdminPanelPages : AdminPanelScene {};

TEST_F(AdminPanelPages, ClashRepliesMarkChangedMultipliersAndKeepTheChoice) {
  engine::World::Scope s(*world);
  ui::Dropdown* list = panel->clashAmmoDropdown.Get();
  ASSERT_NE(list, nullptr);
  // The lists run parallel: ids, shown names, multipliers against NPCs and against players. One
  // multiplier other than 1 is enough for the star, as fire has 1.5 in the first list and 1 in the
  // second.
  panel->ReceiveClashStatus(true, {"iron", "fire", "ice"}, {"Demir", "Ateş", "Buz"}, {1, 1.5f, 1}, {1, 1, 1});
  ASSERT_EQ(list->options.size(), 3u);
  EXPECT_EQ(list->options[0].text, "Demir");
  EXPECT_EQ(list->options[1].text, "Ateş *");
  EXPECT_EQ(list->options[2].text, "Buz");
  // Choosing an entry fills the fields from the last reply. Ice is chosen first so that the move
  // to fire has to change the text from 1 to 1.5.
  list->SetValue(2);
  EXPECT_EQ(panel->clashNpcInput->text(), "1");
  list->SetValue(1);
  EXPECT_EQ(panel->clashNpcInput->text(), "1.5") << "written with 0.### in the invariant culture";
  // A new reply keeps the chosen ammunition where it now stands; names missing show the id.
  panel->ReceiveClashStatus(true, {"ice", "fire"}, {"Buz"}, {1, 2.25f}, {1, 1});
  EXPECT_EQ(list->value(), 1);
  EXPECT_EQ(list->options[1].text, "fire");
  // The reply refills the field by itself; nothing has been chosen again since the new multipliers
  // came in.
  EXPECT_EQ(panel->clashNpcInput->text(), "2.25");
  // The invaders' state is written to the same line as the clash status: on or off, the pirate's
  // name and the day.
  panel->ReceiveInvadersStatus(true, "Kara Korsan", 3);
  EXPECT_EQ(panel->clashStatus->text, "İstilacılar Baskını — Şu an: AÇIK (Kara Korsan, 3. gün)");
}

TEST_F(AdminPanelPages, MarketListsSortFilterTagPacksAndWaitWhileHidden) {
  engine::World::Scope s(*world);
  panel->root->SetActive(true);
  // Hidden: a change only marks the list.
  panel->RefreshVipMarketItems();
  EXPECT_TRUE(panel->vipDirty);
  EXPECT_TRUE(panel->vipList->children().empty());
  // Opening the page does the work that was put off: it builds the rows and clears the mark.
  panel->OpenVipMarket();
  ASSERT_FALSE(panel->vipList->children().empty());
  EXPECT_FALSE(panel->vipDirty);
  // The toggles can be pressed exactly while a market switch exists, as the status line says.
  const bool noSwitch = panel->vipStatusText->text.find("anahtar yok") != std::string::npos;
  bool pack = false;
  for (GameObject* row : panel->vipList->children()) {
    EXPECT_EQ(row->FindChild("Toggle")->GetComponent<ui::Button>()->interactable, !noSwitch);
    const std::string name = row->FindChild("Name")->GetComponent<ui::Text>()->text;
    EXPECT_NE(name.find("<color=#7F7A6E>" + row->name().substr(5) + "</color>"), std::string::npos) << "the grey id";
    pack |= name.find("Paket") != std::string::npos;
  }
  EXPECT_TRUE(pack) << "a starter pack carries the tag";

  panel->OpenBlackMarket();
  // Taken while the search field is empty, so it is the full number that the count line is held to
  // later.
  const size_t all = panel->bmList->children().size();
  ASSERT_GT(all, 3u);
  EXPECT_NE(panel->bmCountText->text.find(std::to_string(all)), std::string::npos);
  GameObject* first = panel->bmList->children()[0];
  // Row names are "Item_" and the id, so cutting five characters leaves the id. It is kept as a
  // string because the filter changes the list, after which the rows must be looked up again.
  const std::string id = first->name().substr(5);
  // The row's price field quiets the game keys while it has the keyboard, like every field.
  auto* price = first->FindChild("Price")->GetComponent<ui::InputField>();
  ui::EventSystem::Of(*world).SetSelectedGameObject(price->Owner());
  EXPECT_TRUE(InputBlocker::IsTypingIn(*world));
  ui::EventSystem::Of(*world).SetSelectedGameObject(nullptr);
  EXPECT_FALSE(InputBlocker::IsTypingIn(*world));
  panel->bmSearchInput->SetText(util::ToUpperInvariant(id));
  ASSERT_GE(panel->bmList->children().size(), 1u) << "the id matches, whatever its case";
  EXPECT_EQ(panel->bmList->children()[0]->name(), "Item_" + id);
  panel->bmSearchInput->SetText("zzzz-none");
  EXPECT_TRUE(panel->bmList->children().empty());
  EXPECT_NE(panel->bmCountText->text.find(std::to_string(all)), std::string::npos) << "the total counts before the filter";
  // Brings the full list back; the order below would otherwise be checked on no rows at all.
  panel->bmSearchInput->SetText("");
  // What is on sale first, then each group by name.
  std::vector<std::string> onSale, rest;
  for (GameObject* row : panel->bmList->children()) {
    std::string n = row->FindChild("Name")->GetComponent<ui::Text>()->text;
    // The toggle's caption names what a press would do, so a row that offers removal is one that
    // is on sale.
    const bool sale = row->FindChild("Toggle")->GetComponentInChildren<ui::Text>(true)->text == "Çıkar";
    // Once a row that is not on sale has been seen, any later one on sale breaks the order. The
    // markup after the name is cut off and the case is dropped before the names are collected, so
    // only the name itself decides the sorting.
    EXPECT_TRUE(!sale || rest.empty()) << "an item on sale after one that is not: " << n;
    (sale ? onSale : rest).push_back(util::ToLowerInvariant(n.substr(0, n.find("  <size"))));
  }
  // Each group is checked alone, since the names start over where the second begins. An empty
  // group counts as sorted.
  EXPECT_TRUE(std::is_sorted(onSale.begin(), onSale.end()));
  EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
}

}  // namespace
}  // namespace tdw
