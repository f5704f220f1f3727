// The tower window, the islands page and the spy panel in the real client scene, played
// through the headless client driver against a dedicated server: a guild leader opens a slot
// of the guild's island from the islands page, builds, and the window counts down from the
// server's record until the tower stands; the minimap's spy button opens the spy panel, the
// typed account id finds another player, the answer shows in the panel and the top bar shows
// the pearls left. The pictures are saved for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/loadout/PlayerSpyOnline.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/islands/TowerPanelSkin.h"
#include "game/panels/islands/IslandEntryUI.h"
#include "game/panels/islands/IslandPageUI.h"
#include "game/panels/islands/IslandSlotUI.h"
#include "game/panels/loadout/SpyButtonUI.h"
#include "game/panels/loadout/SpyPanelUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "render/Input.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "support/PlayerWorld.h"
#include "../../shell/CameraRig.h"

namespace tdw {
namespace {

using test::Part;

constexpr int kIsland = 3;

TEST(GuildPanelsDriven, ALeaderBuildsFromTheIslandsPageAndASailorSpiesOnAnother) {
  test::CameraRig rig;
  // Both clocks stand still at midday from here and move only when told: the build's half hour
  // never crosses the game day's turn, whose new calendar day would cover the windows.
  constexpr int64_t kClock = 1781092800;  // 2026-06-10 12:00 UTC
  rig.server->utc().SetFixedUnixSeconds(kClock);
  test::CountedToday(*rig.server, 7);  // no login calendar over the windows
  rig.StartClient(1280, 720);
  rig.client->utc().SetFixedUnixSeconds(kClock);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  engine::World& client = *rig.client;
  // The logged-in account founds a guild with a full bank.
  GuildData* guild = nullptr;
  {
    engine::World::Scope s(*rig.server);
    std::string error;
    ASSERT_TRUE(GuildManagerOnline::Instance()->ServerCreateGuild(7, "Captain", 5, "Harbor", "AB", guild, error)) << error;
    guild->bankGold = 50'000'000;
    Part<PlayerGuildOnline>(rig.ServerShip())->guildId = guild->guildId;
  }
  {
    engine::World::Scope s(*rig.server);
    IslandManager::Instance()->islandOwners[kIsland] = guild->guildId;
    IslandManager::Instance()->islandOwnerTags[kIsland] = "AB";
    IslandManager::Instance()->islandCaptureTimestamps[kIsland] = kClock - 3600;
  }
  auto* mine = rig.ClientShip()->GetComponent<PlayerGuildOnline>();
  ASSERT_TRUE(rig.StepUntil([&] { return mine->guildId.Value() == guild->guildId; })) << "the leader's guild";

  const auto pictures = std::filesystem::temp_directory_path() / "tidewatch-guild-panels";
  std::filesystem::create_directories(pictures);
  clientdriver::ClientDriver driver(client, {.pictureDir = pictures});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  GuildTowerManagePanelUI* tower = GuildTowerManagePanelUI::Find(client);
  SpyPanelUI* spy = SpyPanelUI::Find(client);
  ASSERT_NE(tower, nullptr) << "the client scene makes the tower window";
  ASSERT_NE(spy, nullptr) << "the client scene makes the spy panel";
  driver.Frames(2);
  EXPECT_FALSE(tower->IsShown());
  EXPECT_FALSE(spy->IsShown());

  // The islands page, on its own box under the HUD canvas, shows the guild's island as the
  // server lists it.
  IslandPageUI* page = nullptr;
  engine::GameObject* box = nullptr;
  {
    engine::World::Scope s(client);
    engine::GameObject* canvas = client.FindObjectOfType<ui::Canvas>(true)->Owner();
    box = ui::CreateUiObject(client, "IslandsBox", canvas);
    ui::RectTransform::Of(box)->sizeDelta = {800, 240};
    box->AddComponent<ui::Image>()->color = render::Color::FromBytes(20, 16, 12, 235);
    page = IslandPageUI::Build(client, box);
    ASSERT_NE(page, nullptr);
  }
  std::vector<OwnedIslandInfo> owned;
  bool heard = false;
  ViewSubscription islands = ViewEvent<GuildOwnedIslandsShown>::Subscribe(client, [&](const GuildOwnedIslandsShown& e) {
    owned = e.islands;
    heard = true;
  });
  {
    engine::World::Scope s(client);
    mine->CmdRequestOwnedIslands();
  }
  ASSERT_TRUE(driver.WaitUntil([&] { return heard; }, 120)) << "the guild's islands";
  ASSERT_EQ(owned.size(), 1u);
  {
    engine::World::Scope s(client);
    page->Refresh(owned);
  }
  ASSERT_EQ(page->Entries().size(), 1u);
  IslandEntryUI* entry = page->Entries()[0];
  EXPECT_EQ(entry->islandId, kIsland);
  ASSERT_EQ(entry->slots.size(), 12u);
  EXPECT_NE(entry->slots[1]->towerIcon.Get()->sprite, nullptr) << "the empty-slot picture";
  EXPECT_EQ(entry->slots[1]->towerIcon.Get()->sprite, entry->slots[1]->emptySlotSprite);
  {
    engine::World::Scope s(client);
    IslandTowerDefinition fourth;
    fourth.towerTier = 3;
    fourth.towerIcon = "Tower/icon_tier2";
    page->towerDefinitions.push_back(fourth);
    EXPECT_NE(page->GetTowerIcon(3), nullptr) << "a tier without an override comes from the definitions";
  }

  // A click on the island's empty slot 2 opens the tower window on it with the server's record.
  std::vector<GuildTowerSlotSnapshot> records;
  ViewSubscription slotHeard = ViewEvent<GuildTowerSlotShown>::Subscribe(
      client, [&](const GuildTowerSlotShown& e) { records.push_back(e.snapshot); });
  ASSERT_TRUE(driver.Click("Slot2")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return !records.empty(); }, 120)) << "the slot's record";
  EXPECT_TRUE(tower->IsShown());
  EXPECT_EQ(tower->currentIslandId, kIsland);
  EXPECT_EQ(tower->currentSlotIndex, 2);
  EXPECT_EQ(tower->towerNameText.Get()->text, "Boş Slot");
  EXPECT_EQ(tower->GetSelectedTier(), 0);
  ASSERT_TRUE(tower->buildButton.Get()->interactable);
  box->SetActive(false);  // the page leaves the screen to the window
  driver.Frames(1);
  ASSERT_TRUE(driver.Click("BuildButton")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return tower->currentSnapshot.isBuilding; }, 120)) << "the build's answer";
  EXPECT_EQ(tower->messageText.Get()->text, "Kule işlemi tamamlandı.");
  // The skin's build overlay counts down; the name ribbon names the tower.
  EXPECT_EQ(tower->skin->buildTimer.Get()->text, "30:00");
  EXPECT_EQ(tower->towerNameText.Get()->text, tower->currentSnapshot.towerName);
  // The client scene's island registry names no empty-slot picture: the window's own stands in.
  EXPECT_NE(tower->currentTowerIcon.Get()->sprite, nullptr);
  EXPECT_TRUE(tower->currentTowerIcon.Get()->enabled());
  client.utc().SetFixedUnixSeconds(kClock + 65);
  driver.Frames(2);
  EXPECT_EQ(tower->skin->buildTimer.Get()->text, "28:55") << "the countdown runs on the client's clock";
  EXPECT_GT(tower->frameRefreshes, 0);
  std::cout << "tower window, building: " << driver.Shot("tower_building.png").string() << "\n";

  // The server finishes the tower when its time has come; the window asks again on Open.
  rig.server->utc().SetFixedUnixSeconds(kClock + 31 * 60);
  client.utc().SetFixedUnixSeconds(kClock + 31 * 60);
  // The server looks for finished towers every few seconds of its own time.
  for (int i = 0; i < 6; ++i) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(1.0);
  }
  ASSERT_TRUE(driver.WaitUntil([&] {
    engine::World::Scope s(*rig.server);
    return !IslandManager::Instance()->GetTowerSlotSnapshot(kIsland, 2).isBuilding;
  }, 120)) << "the server's build check";
  {
    engine::World::Scope s(client);
    tower->Open(kIsland, 2);
  }
  ASSERT_TRUE(driver.WaitUntil([&] { return records.size() >= 2 && !tower->currentSnapshot.isBuilding; }, 120));
  EXPECT_EQ(tower->towerNameText.Get()->text, "Gözcü Kulesi");
  EXPECT_EQ(tower->hpText.Get()->text, "2.000.000 / 2.000.000") << "a finished tower stands at full hit points";
  EXPECT_FALSE(tower->repairButton.Get()->interactable) << "nothing to repair";
  EXPECT_TRUE(tower->currentTowerIcon.Get()->enabled());
  EXPECT_NE(tower->currentTowerIcon.Get()->sprite, nullptr) << "tier 0's icon";
  const int frames = tower->frameRefreshes;
  driver.Frames(3);
  EXPECT_EQ(tower->frameRefreshes, frames) << "a standing tower needs no per-frame work";
  std::cout << "tower window, finished: " << driver.Shot("tower_finished.png").string() << "\n";
  ASSERT_TRUE(driver.Click("TowerCloseButton")) << driver.lastError();
  driver.Frames(1);
  EXPECT_FALSE(tower->IsShown());

  // The page again, from the server's list: slot 2 holds its new tower.
  heard = false;
  {
    engine::World::Scope s(client);
    mine->CmdRequestOwnedIslands();
  }
  ASSERT_TRUE(driver.WaitUntil([&] { return heard; }, 120));
  box->SetActive(true);
  {
    engine::World::Scope s(client);
    page->Refresh(owned);
  }
  ASSERT_EQ(page->Entries().size(), 1u);
  EXPECT_FALSE(page->Entries()[0]->captureDateText.Get()->text.empty()) << "the capture date";
  IslandSlotUI* built = page->Entries()[0]->slots[1];
  ASSERT_NE(built->hpBar.Get(), nullptr);
  EXPECT_TRUE(built->hpBar.Get()->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(built->hpBar.Get()->fillAmount, 1.0f);
  ASSERT_NE(built->towerIcon.Get()->sprite, nullptr);
  EXPECT_NE(built->towerIcon.Get()->sprite, built->emptySlotSprite) << "tier 0's icon";
  driver.Frames(2);
  std::cout << "islands page: " << driver.Shot("islands_page.png").string() << "\n";
  box->SetActive(false);

  // The spy button on the minimap opens the spy panel; the typed id finds the other ship.
  engine::GameObject* other = nullptr;
  const int64_t pearls = 1000;
  {
    engine::World::Scope s(*rig.server);
    Part<PlayerWalletOnline>(rig.ServerShip())->ServerSetCurrencies(0, pearls, "test", __FILE__);
    auto* map = rig.ServerShip()->GetComponent<MapLocationOnline>();
    other = rig.SpawnOtherShip(map->mapNumber, map->mapLayer, rig.ServerShip()->transform().position().xy());
    ASSERT_NE(other, nullptr);
    Part<PlayerShipProfileOnline>(other)->accountId = 4242;
    Part<PlayerShipProfileOnline>(other)->playerName = "Hedef";
  }
  std::vector<SpyResultShown> answers;
  ViewSubscription spyHeard =
      ViewEvent<SpyResultShown>::Subscribe(client, [&](const SpyResultShown& e) { answers.push_back(e); });
  engine::GameObject* spyButton = client.FindObjectOfType<SpyButtonUI>(true)
                                      ? client.FindObjectOfType<SpyButtonUI>(true)->Owner()
                                      : nullptr;
  ASSERT_NE(spyButton, nullptr) << "the minimap's spy button carries the opener";
  EXPECT_EQ(spyButton->name(), "SpyButton");
  ASSERT_TRUE(driver.Click("SpyButton")) << driver.lastError();
  driver.Frames(1);
  ASSERT_TRUE(spy->IsShown());
  EXPECT_EQ(spy->costText.Get()->text, "100");
  driver.Type("4242");
  driver.Key(render::Key::Return);
  ASSERT_TRUE(driver.WaitUntil([&] { return !answers.empty(); }, 120)) << "the server's answer";
  EXPECT_TRUE(answers[0].success) << answers[0].message;
  const std::string shown = ui::RichText::StripTags(spy->resultText.Get()->text);
  EXPECT_EQ(shown.rfind("Hedef konumu: ", 0), 0u) << shown;
  EXPECT_EQ(spy->resultText.Get()->fontStyle, ui::FontStyle::Bold);
  auto* bar = client.FindObjectOfType<TopCurrencyUI>(true);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(driver.WaitUntil([&] { return bar->shownPearl == pearls - 100; }, 120)) << "the top bar's pearls: " << bar->shownPearl;
  driver.Frames(2);
  std::cout << "spy panel: " << driver.Shot("spy_result.png").string() << "\n";
}

}  // namespace
}  // namespace tdw
