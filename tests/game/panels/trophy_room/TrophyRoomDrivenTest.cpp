// The trophy room in the real game scene, played through the headless client driver against
// a server world: opened from the top bar's trophy button, a slot bought in the purchase
// dialog, a locked row dragged in vain and an unlocked one dragged onto the slot, the
// information panel on hover, the level-up dialog, a right click that takes the trophy out,
// the refresh throttle and the language change; the room, both dialogs and the information
// panel saved as pictures.
#include <gtest/gtest.h>

#include <cstdio>

#include "ClientDriver.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/trophy_room/TrophyDialogsUI.h"
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomSkin.h"
#include "game/shell/CameraRig.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyText.h"
#include "game/trophy_room/TrophyViewEvents.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using clientdriver::ClientDriver;
using engine::GameObject;
using engine::Vec2;

Vec2 Centre(ClientDriver& d, const GameObject* go) {
  auto r = d.RectOf(go);
  EXPECT_TRUE(r);
  return r ? Vec2{r->x + r->width / 2, r->y + r->height / 2} : Vec2{};
}

TrophyListRowUI* RowOf(TrophyRoomPanelUI* room, std::string_view id) {
  for (GameObject* c : room->trophyListContent->Owner()->children())
    if (auto* row = c->GetComponent<TrophyListRowUI>(); row && row->trophyId == id && c->activeSelf()) return row;
  return nullptr;
}

TEST(TrophyRoomPanel, BuyASlotDragATrophyOntoItLevelItUpAndTakeItOut) {
  test::CameraRig rig;
  // Both clocks stand still at midday: the day counted below stays the day of the login
  // whatever the hour of the run (a new game day at 09:00 UTC opens the calendar over the room).
  constexpr int64_t kClock = 1781092800;  // 2026-06-10 12:00 UTC
  rig.server->utc().SetFixedUnixSeconds(kClock);
  {
    engine::World::Scope s(*rig.server);
    PlayerSaveUtility::SaveLong(7, "Wallet_Gold", 1000000);
    PlayerSaveUtility::SaveLong(7, "Wallet_Pearl", 100000);
  }
  // The day is counted already: no calendar opens over the room.
  test::CountedToday(*rig.server, 7);
  rig.StartClient(1280, 720);
  rig.client->utc().SetFixedUnixSeconds(kClock);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  ClientDriver driver(*rig.client, {.width = 1280, .height = 720,
                                    .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-trophies"});
  driver.beside = [&rig](double dt) { rig.server->Step(dt); };
  auto* serverTrophy = rig.ServerShip()->GetComponent<PlayerTrophyOnline>();
  auto* trophy = rig.ClientShip()->GetComponent<PlayerTrophyOnline>();
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(serverTrophy->TrophyDataLoaded());
    PlayerTrophyOnline::ServerAdd(serverTrophy, "sink_npc", 3);  // the beginner trophy unlocks
    PlayerTrophyOnline::ServerAdd(serverTrophy, "hit_npc", 250);
  }
  ASSERT_TRUE(driver.WaitUntil([&] { return trophy->GetTrophyLevel("t_first_blood") == 1; }, 10));
  driver.Seconds(0.5);
  engine::World::Scope scope(*rig.client);
  const TrophyDatabase* db = TrophyDatabase::Instance();
  ASSERT_TRUE(db);

  // The game scene made the room hidden and gave it to the top bar's trophy button.
  TrophyRoomPanelUI* room = TrophyRoomPanelUI::Find(*rig.client);
  ASSERT_TRUE(room);
  EXPECT_FALSE(room->IsShown());
  TopPanelUI* top = TopPanelUI::Find(*rig.client);
  ASSERT_TRUE(top && top->trophyButton.Get());
  ASSERT_TRUE(driver.Click(top->trophyButton->Owner()->name())) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(room->IsShown());

  // The skin: one shelf per shelf of the table sharing the content band, the columns, the
  // titled list box and every shipped trophy as a row in table order.
  GameObject* window = room->root.Get();
  ASSERT_EQ(room->shelfUis.size(), db->allShelves.size());
  for (size_t i = 0; i < room->shelfUis.size(); ++i) {
    SCOPED_TRACE(i);
    auto* r = ui::RectTransform::Of(room->shelfUis[i]->Owner());
    const auto band = TrophyRoomSkin::ShelfBand(static_cast<int>(i), static_cast<int>(room->shelfUis.size()));
    EXPECT_FLOAT_EQ(r->anchoredPosition.y, (band.top + band.bottom) / 2);
    EXPECT_FLOAT_EQ(r->sizeDelta.y, band.top - band.bottom);
    EXPECT_FLOAT_EQ(r->anchoredPosition.x, (TrophyRoomSkin::ShelfX0 + TrophyRoomSkin::ShelfX1) / 2);
    EXPECT_EQ(room->shelfUis[i]->titleText->text, TrophyText::ShelfName(&db->allShelves[i]));
  }
  GameObject* art = window->FindChild("TrophyArtBox");
  GameObject* list = window->FindChild("TrophyListBox");
  ASSERT_TRUE(art && list && art->FindChild("Art"));
  EXPECT_EQ(ui::RectTransform::Of(art)->sizeDelta, (Vec2{218, 490}));
  EXPECT_EQ(ui::RectTransform::Of(list)->anchoredPosition, (Vec2{365, -39}));
  ui::Text* listTitle = list->FindChild("Header/Title")->GetComponent<ui::Text>();
  EXPECT_EQ(listTitle->text, "Zafer Hatıraları");
  EXPECT_EQ(window->children().back(), room->closeButton->Owner());
  int rows = 0;
  for (GameObject* c : room->trophyListContent->Owner()->children()) rows += c->activeSelf() ? 1 : 0;
  EXPECT_EQ(rows, static_cast<int>(db->allTrophies.size()));
  TrophyListRowUI* first = RowOf(room, "t_first_blood");
  TrophyListRowUI* locked = RowOf(room, "t_skiff_breaker");
  ASSERT_TRUE(first && locked);
  EXPECT_NE(first->nameText->text.find("<color=#B8E0A8>"), std::string::npos);
  EXPECT_TRUE(first->checkmark->Owner()->activeSelf());
  EXPECT_NE(locked->nameText->text.find("Kilitli · %25"), std::string::npos) << locked->nameText->text;
  EXPECT_FLOAT_EQ(locked->icon->color.a, 0.35f);
  EXPECT_FALSE(locked->checkmark->Owner()->activeSelf());
  EXPECT_FALSE(locked->infoButton->interactable);
  EXPECT_TRUE(first->infoButton->interactable);

  // Every slot of the first shelf starts closed with its activate button.
  TrophyShelfUI* shelf = room->shelfUis[0].Get();
  ASSERT_EQ(shelf->shelfId, "sea_hunter");
  TrophyShelfSlotUI* slot = shelf->slots[0].Get();
  EXPECT_TRUE(slot->lockedOverlay->activeSelf());
  EXPECT_TRUE(slot->activateButton->Owner()->activeSelf());
  EXPECT_EQ(slot->levelText->text, "0/5");
  std::printf("picture: %s\n", driver.Shot("trophy-room.png").string().c_str());

  // The activate button opens the purchase dialog of the slot's activation; buying sends it.
  auto* purchase = TrophyActivateShelfDialogUI::Find(*rig.client);
  ASSERT_TRUE(purchase);
  ASSERT_TRUE(driver.ClickAt(Centre(driver, slot->activateButton->Owner()))) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(purchase->IsShown());
  EXPECT_EQ(purchase->shelfNameText->text, "Avcı Rafı\n<size=80%>Yuva 1 — Raf yuvasını etkinleştir</size>");
  EXPECT_EQ(purchase->goldPriceText->text, "500");
  EXPECT_EQ(purchase->pearlPriceText->text, "-");
  std::printf("picture: %s\n", driver.Shot("trophy-slot-purchase.png").string().c_str());
  ASSERT_TRUE(driver.Click("BuyButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return trophy->GetSlotLevel("sea_hunter", 0) == 1; }, 10));
  driver.Seconds(0.3);
  EXPECT_FALSE(purchase->IsShown());
  EXPECT_FALSE(slot->lockedOverlay->activeSelf());
  EXPECT_TRUE(slot->activateButton->Owner()->activeSelf()) << "level 1 of 5 can still rise";
  EXPECT_EQ(slot->levelText->text, "1/5");
  // A second purchase raises the level through the same command.
  ASSERT_TRUE(driver.ClickAt(Centre(driver, slot->activateButton->Owner()))) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(purchase->shelfNameText->text, "Avcı Rafı\n<size=80%>Yuva 1 — Raf yuvası seviyesi 1 → 2</size>");
  EXPECT_EQ(purchase->goldPriceText->text, "12.000");
  ASSERT_TRUE(driver.Click("BuyButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return trophy->GetSlotLevel("sea_hunter", 0) == 2; }, 10));
  driver.Seconds(0.3);
  ASSERT_TRUE(driver.ClickAt(Centre(driver, slot->activateButton->Owner()))) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(purchase->pendingCurrentLevel, 2);
  ASSERT_TRUE(driver.Click("CancelButton")) << driver.lastError();
  EXPECT_FALSE(purchase->IsShown());
  EXPECT_EQ(purchase->pendingSlotIndex, -1);

  // A locked row does not drag; the unlocked one dropped on the slot is assigned by the
  // server. The slot's drop runs before the row's drag end, which clears the dragged id.
  // Each refresh rebuilds the rows.
  locked = RowOf(room, "t_skiff_breaker");
  ASSERT_TRUE(locked);
  ASSERT_TRUE(driver.Drag(Centre(driver, locked->Owner()), Centre(driver, slot->Owner())));
  driver.Seconds(0.5);
  EXPECT_TRUE(slot->assignedTrophyId.empty());
  EXPECT_FALSE(serverTrophy->GetTrophyInSlot("sea_hunter", 0));
  first = RowOf(room, "t_first_blood");
  ASSERT_TRUE(first);
  ASSERT_TRUE(driver.Drag(Centre(driver, first->Owner()), Centre(driver, slot->Owner())));
  EXPECT_TRUE(TrophyDragSource::CurrentDraggedTrophyId().empty());
  ASSERT_TRUE(driver.WaitUntil([&] { return trophy->GetTrophyInSlot("sea_hunter", 0) == "t_first_blood"; }, 10));
  driver.Seconds(0.3);
  EXPECT_EQ(slot->assignedTrophyId, "t_first_blood");
  EXPECT_FALSE(slot->emptyVisual->Owner()->activeSelf());
  EXPECT_EQ(slot->nameText->text, TrophyText::Name(db->GetTrophy("t_first_blood"))) << "the shipped trophies have no pictures";
  GameObject* ghost = rig.client->Service<TrophyDragState>().ghost.Get();
  ASSERT_TRUE(ghost);
  EXPECT_FALSE(ghost->activeSelf());

  // Hovering the filled slot shows the information panel beside the pointer.
  TrophyInfoPanelUI* info = TrophyInfoPanelUI::Find(*rig.client);
  ASSERT_TRUE(info);
  driver.Move(Centre(driver, window->FindChild("HeaderTitle")));
  driver.Frames(2);
  EXPECT_FALSE(info->isVisible);
  driver.Move(Centre(driver, slot->Owner()) + Vec2{20, 0});
  driver.Frames(3);
  ASSERT_TRUE(info->isVisible);
  EXPECT_FLOAT_EQ(info->canvasGroup->alpha, 1);
  EXPECT_FALSE(info->canvasGroup->blocksRaycasts);
  EXPECT_EQ(info->titleText->text, TrophyText::Name(db->GetTrophy("t_first_blood")) + "  1 / 5");
  EXPECT_EQ(info->progressText->text, "Tamamlandı");
  std::printf("picture: %s\n", driver.Shot("trophy-info-panel.png").string().c_str());

  // A click opens the level-up dialog: levels 2 to 5, level 1 green, the next level's pearls.
  auto* levelUp = TrophyLevelUpDialogUI::Find(*rig.client);
  ASSERT_TRUE(levelUp);
  ASSERT_TRUE(driver.ClickAt(Centre(driver, slot->Owner()) + Vec2{-30, 0})) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(levelUp->IsShown());
  ASSERT_EQ(levelUp->levelDropdown->options.size(), 4u);
  EXPECT_EQ(levelUp->levelDropdown->options[0].text, "Seviye 2");
  EXPECT_EQ(levelUp->levelDropdown->options[3].text, "Seviye 5");
  EXPECT_EQ(levelUp->pearlPriceText->text, "200");
  levelUp->levelDropdown->SetValue(1);
  EXPECT_EQ(levelUp->pearlPriceText->text, "700");
  levelUp->levelDropdown->SetValue(0);
  int green = 0;
  for (GameObject* c : levelUp->levelBreakdownContent->Owner()->children())
    if (auto* row = c->GetComponent<TrophyLevelBreakdownRowUI>(); row && c->activeSelf() && !c->Destroyed())
      green += row->label->text.starts_with("<color=#9BE08C>") ? 1 : 0;
  EXPECT_EQ(green, 1);
  std::printf("picture: %s\n", driver.Shot("trophy-level-up.png").string().c_str());
  ASSERT_TRUE(driver.Click("UpgradeButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return trophy->GetTrophyLevel("t_first_blood") == 2; }, 10));
  EXPECT_FALSE(levelUp->IsShown());

  // Twenty changes in one frame make one refresh within a quarter second.
  driver.Seconds(0.3);
  const int before = room->refreshCount;
  for (int i = 0; i < 20; ++i) ViewEvent<TrophyRoomRefreshAsked>::Raise(*rig.client, {});
  driver.Seconds(0.3);
  EXPECT_EQ(room->refreshCount, before + 1);

  // A right click takes the trophy out.
  ASSERT_TRUE(driver.ClickAt(Centre(driver, slot->Owner()) + Vec2{-30, 0}, 1)) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return !trophy->GetTrophyInSlot("sea_hunter", 0); }, 10));
  driver.Seconds(0.3);
  EXPECT_TRUE(slot->assignedTrophyId.empty());
  EXPECT_TRUE(slot->emptyVisual->Owner()->activeSelf());
  EXPECT_FALSE(info->isVisible);
  // A right click on the empty slot sends nothing: the slot stays as it is.
  ASSERT_TRUE(driver.ClickAt(Centre(driver, slot->Owner()) + Vec2{-30, 0}, 1)) << driver.lastError();
  driver.Seconds(0.3);
  EXPECT_FALSE(levelUp->IsShown());

  // The skin's titles follow the language.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  EXPECT_EQ(listTitle->text, "Trophies");
  LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
  EXPECT_EQ(listTitle->text, "Zafer Hatıraları");

  // At the last levels: the purchase dialog does not open, the level-up list holds only
  // the disabled "Maks. Seviye" and the upgrade button is off.
  {
    engine::World::Scope s(*rig.server);
    serverTrophy->slotLevels.Set(PlayerTrophyOnline::SlotKey("sea_hunter", 1), 5);
    serverTrophy->trophyLevels.Set("t_first_blood", 5);
  }
  ASSERT_TRUE(driver.WaitUntil([&] { return trophy->GetTrophyLevel("t_first_blood") == 5; }, 10));
  ASSERT_TRUE(driver.WaitUntil([&] { return trophy->GetSlotLevel("sea_hunter", 1) == 5; }, 10));
  driver.Seconds(0.3);
  EXPECT_FALSE(shelf->slots[1]->activateButton->Owner()->activeSelf());
  purchase->Show("sea_hunter", 1);
  EXPECT_FALSE(purchase->IsShown());
  purchase->Show("sea_hunter", 7);
  EXPECT_FALSE(purchase->IsShown());
  levelUp->Show("t_first_blood");
  ASSERT_TRUE(levelUp->IsShown());
  ASSERT_EQ(levelUp->levelDropdown->options.size(), 1u);
  EXPECT_EQ(levelUp->levelDropdown->options[0].text, "Maks. Seviye");
  EXPECT_FALSE(levelUp->levelDropdown->interactable);
  EXPECT_FALSE(levelUp->upgradeButton->interactable);
  EXPECT_EQ(levelUp->GetSelectedTargetLevel(), 0);
  EXPECT_EQ(levelUp->pearlPriceText->text, "-");
  levelUp->Hide();
  // A locked trophy has no level-up dialog.
  levelUp->Show("t_skiff_breaker");
  EXPECT_FALSE(levelUp->IsShown());

  ASSERT_TRUE(driver.Click(top->trophyButton->Owner()->name())) << driver.lastError();
  driver.Frames(2);
  EXPECT_FALSE(room->IsShown());
}

}  // namespace
}  // namespace tdw
