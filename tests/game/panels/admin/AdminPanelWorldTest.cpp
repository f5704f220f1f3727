// The admin window in play: the real server, a target sailor (account 7) and an admin
// (account 8) on the real client scene, drawn in memory. The admin opens the window from the
// top bar, looks the sailor up and selects it, gives gold, mutes, starts an event for two days
// that every client's calendar then shows, and prices a black-market item that the sailor's
// market window shows; the guards, the defaults of empty fields, the 32-bit range of typed
// numbers, the events page's timers, the market rows and the icon upload along the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/admin/AdminEventViewEvents.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/common/SceneNames.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ViewEvent.h"
#include "game/data/InstalledTable.h"
#include "game/data/ItemDatabase.h"
#include "game/events/EventCalendar.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/admin/AdminSelectedPlayer.h"
#include "game/panels/admin/AnnouncementPopupUI.h"
#include "game/panels/admin/EventDurationPrompt.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/hud/WindowStack.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/CameraRig.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "engine/Resources.h"
#include "render/ImageCodec.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;

fs::path PictureDir() { return fs::temp_directory_path() / "tidewatch-admin-panel"; }

struct AdminPanelWorld : testing::Test {
  test::CameraRig rig;  // the server; its client is the target sailor, account 7 "Captain"
  test::TempDir adminDir;
  std::unique_ptr<engine::World> admin;
  std::unique_ptr<clientdriver::ClientDriver> d;
  AdminPanelUI* panel = nullptr;
  std::vector<ViewSubscription> subs;
  int eventReplies = 0;

  void SetUp() override {
    // A fixed midday: the events page and the calendar count by the UTC clock.
    const auto noon = *util::ParseExactUtc("2026-06-15 12:00", "yyyy-MM-dd HH:mm");
    rig.server->utc().SetFixed(noon);
    rig.StartClient();
    rig.client->utc().SetFixed(noon);
    engine::WorldOptions co;
    co.name = "admin";
    co.persistentDataPath = adminDir.path();
    admin = std::make_unique<engine::World>(co);
    admin->utc().SetFixed(noon);
    {
      engine::World::Scope scope(*admin);
      ASSERT_TRUE(render::Graphics::Open(*admin, {.width = 1280, .height = 720, .headless = true}));
      ::tdw::StartClient(*admin);
      ASSERT_TRUE(admin->LoadSceneImmediate(kGameSceneName));
      auto* data = admin->CreateObject("Login")->AddComponent<ClientLoginData>();
      data->playerName = "Admiral";
      data->token = "good-8:Admiral";
      rig.Manager(*admin)->StartClient();
      subs.push_back(ViewEvent<AdminEventsShown>::Subscribe(*admin, [this](const AdminEventsShown&) { ++eventReplies; }));
    }
    d = std::make_unique<clientdriver::ClientDriver>(
        *admin, clientdriver::DriverOptions{.width = 1280, .height = 720, .pictureDir = PictureDir()});
    d->beside = [this](double dt) {
      { engine::World::Scope s(*rig.server); rig.server->Step(dt); }
      { engine::World::Scope s(*rig.client); rig.client->Step(dt); }
    };
    ASSERT_TRUE(d->WaitUntil([&] { return rig.LoggedIn() && AdminShip() && LoggedIn(AdminShip()); }, 60));
    panel = admin->FindObjectOfType<AdminPanelUI>(true);
    ASSERT_NE(panel, nullptr) << "the client scene makes the admin window";
    // The day's login calendar, then the invite window for a new account, open by themselves.
    ASSERT_TRUE(d->WaitUntil([&] { return PlayerLoginBonusOnline::DayRewardArrivedAt(*admin) >= 0; }, 30));
    d->Seconds(0.5);
    CloseOtherWindows();
    ASSERT_TRUE(d->WaitUntil([&] {
      auto* invite = admin->FindObjectOfType<InvitePanelUI>(true);
      return invite && invite->prompted;
    }, 60));
    CloseOtherWindows();
    d->Frames(2);
  }
  void TearDown() override { subs.clear(); }

  GameObject* AdminShip() {
    auto* lp = net::NetworkClient::For(*admin).localPlayer();
    auto* id = lp ? net::NetworkServer::For(*rig.server).FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }
  static bool LoggedIn(GameObject* ship) {
    auto* p = ship->GetComponent<PlayerShipProfileOnline>();
    return p && p->accountId.Value() > 0 && ship->GetComponent<AdminSystem>();
  }
  AdminSystem* LocalAdmin() { return panel->GetLocalAdminSystem(); }
  void SetRole(StaffRole role) {
    {
      engine::World::Scope s(*rig.server);
      AdminShip()->GetComponent<AdminSystem>()->role = role;
    }
    ASSERT_TRUE(d->WaitUntil([&] { return LocalAdmin() && LocalAdmin()->role.Value() == role; }, 10));
  }
  // Runs on the admin's world, then lets the commands and answers travel.
  template <typename F>
  void Act(F&& f, int frames = 6) {
    {
      engine::World::Scope s(*admin);
      f();
    }
    d->Frames(frames);
  }
  // Steps the three worlds without drawing (long waits).
  void StepAll(double seconds, double dt = 0.05) {
    for (double t = 0; t < seconds - 1e-9; t += dt) {
      d->beside(dt);
      engine::World::Scope s(*admin);
      admin->Step(dt);
    }
  }
  std::vector<std::string> Audit(std::string_view kind) {
    engine::World::Scope s(*rig.server);
    ServerAuditLog::Flush();
    ServerAuditLog::Filter f;
    f.kind = std::string(kind);
    std::vector<std::string> out;
    for (const auto& e : ServerAuditLog::Latest(500, &f)) out.push_back(e.dataJson.value_or(""));
    return out;
  }
  std::string Status() { return panel->statusText->text; }
  std::vector<std::string> Notices() {
    auto* r = admin->FindObjectOfType<RewardMessageUI>(true);
    return r ? r->shown : std::vector<std::string>{};
  }
  void SetField(ui::InputField* f, const std::string& text) { f->SetText(text); }
  void CloseOtherWindows() {
    engine::World::Scope s(*admin);
    if (auto* stack = admin->FindObjectOfType<WindowStack>(true))
      for (int i = 0; i < 20 && stack->CloseTopmost(); ++i) {
      }
  }
  void Shot(const std::string& file) {
    d->Frames(2);
    std::printf("picture: %s\n", d->Shot(file).string().c_str());
  }
};

bool Has(const std::vector<std::string>& lines, std::string_view part) {
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(AdminPanelWorld, AnAdminSelectsASailorGivesGoldMutesStartsAnEventAndPricesTheBlackMarket) {
  // A moderator gets no button and no window; unban asks for the role before the selection.
  SetRole(StaffRole::Moderator);
  d->Frames(3);
  Act([&] {
    panel->Show();
    EXPECT_FALSE(panel->IsShown());
    panel->Unban();
    EXPECT_EQ(Status(), "Admin yetkisi gerekli.");
  });
  EXPECT_FALSE(d->Click("AdminButton")) << "the top bar shows no admin button to a moderator";

  SetRole(StaffRole::Admin);
  d->Seconds(1.5);
  CloseOtherWindows();
  ASSERT_TRUE(d->Click("AdminButton")) << d->lastError();
  d->Frames(4);
  ASSERT_TRUE(panel->IsShown());
  EXPECT_TRUE(panel->playersPage->activeSelf());
  Act([&] { panel->Unban(); });
  EXPECT_EQ(Status(), "Önce oyuncu seç.");
  ASSERT_TRUE(d->WaitUntil([&] { return panel->onlinePlayerCountText->text == "Aktif Oyuncu: 2"; }, 10));

  // Searches that are no account id clear the selection.
  for (const char* bad : {"0", "-3", "12a", ""}) {
    Act([&] {
      SetField(panel->searchInput.Get(), bad);
      panel->SearchPlayerById();
    });
    EXPECT_EQ(Status(), "Geçerli bir Account ID yaz.") << bad;
    EXPECT_FALSE(AdminSelectedPlayer::Ensure(*admin).HasPlayer());
  }
  // A reply while the window is hidden still selects.
  Act([&] {
    SetField(panel->searchInput.Get(), "7");
    panel->SearchPlayerById();
    EXPECT_EQ(Status(), "Sunucuda oyuncu aranıyor...");
    panel->Hide();
  });
  ASSERT_TRUE(d->WaitUntil([&] { return AdminSelectedPlayer::Ensure(*admin).SelectedAccountId == 7; }, 10));
  const auto& sel = AdminSelectedPlayer::Ensure(*admin);
  const std::string name = rig.ClientShip()->GetComponent<PlayerShipProfileOnline>()->playerName.Value();
  EXPECT_EQ(sel.SelectedPlayerName, name);
  EXPECT_EQ(panel->playerNameText->text, name);
  EXPECT_EQ(Status(), "Oyuncu seçildi.");
  EXPECT_NE(panel->mapText->text, "-");
  // The role list starts at the selected account's role: the sailor's, then the admin's own.
  EXPECT_EQ(panel->staffRoleDropdown->value(), static_cast<int>(StaffRole::Player));
  int32_t own = 0;
  Act([&] {
    own = net::NetworkClient::For(*admin).localPlayer()->Owner()->GetComponent<PlayerShipProfileOnline>()->accountId.Value();
    SetField(panel->searchInput.Get(), std::to_string(own));
    panel->SearchPlayerById();
  });
  ASSERT_TRUE(d->WaitUntil([&] { return own > 0 && AdminSelectedPlayer::Ensure(*admin).SelectedAccountId == own; }, 10));
  EXPECT_EQ(panel->staffRoleDropdown->value(), static_cast<int>(StaffRole::Admin));
  Act([&] {
    SetField(panel->searchInput.Get(), "7");
    panel->SearchPlayerById();
  });
  ASSERT_TRUE(d->WaitUntil([&] { return AdminSelectedPlayer::Ensure(*admin).SelectedAccountId == 7; }, 10));
  EXPECT_EQ(panel->staffRoleDropdown->value(), static_cast<int>(StaffRole::Player));
  ASSERT_TRUE(d->Click("AdminButton"));
  d->Frames(3);
  ASSERT_TRUE(panel->IsShown());

  // Economy: 1000 gold reaches the sailor's wallet; nonsense amounts send nothing.
  auto* wallet = rig.ClientShip()->GetComponent<PlayerWalletOnline>();
  const int64_t goldBefore = wallet->gold.Value();
  ASSERT_TRUE(d->Click("EconomyButton")) << d->lastError();
  d->Frames(2);
  for (const char* bad : {"abc", "0"}) {
    Act([&] {
      SetField(panel->economyAmountInput.Get(), bad);
      panel->GiveEconomy();
    });
    EXPECT_EQ(panel->statusText->text, "Geçerli miktar yaz.") << bad;
  }
  Act([&] {
    SetField(panel->economyAmountInput.Get(), "1000");
    panel->economyTypeDropdown->SetValue(0);
    panel->giveEconomyButton->onClick.Invoke();
  });
  ASSERT_TRUE(d->WaitUntil([&] { return wallet->gold.Value() == goldBefore + 1000; }, 10));
  EXPECT_EQ(Audit("staff.give_currency").size(), 1u) << "the bad amounts sent nothing";

  // The bonus-map limit: -1 refused with a notice, 0 sent; the line follows the value.
  Act([&] {
    SetField(panel->bonusLimitInput.Get(), "-1");
    panel->SaveBonusLimit();
  });
  EXPECT_TRUE(Has(Notices(), "0 veya daha büyük bir sayı yaz"));
  Act([&] {
    SetField(panel->bonusLimitInput.Get(), "0");
    panel->SaveBonusLimit();
  }, 10);
  ASSERT_TRUE(d->WaitUntil([&] { return panel->bonusLimitCurrent->text == "Şu an: sınırsız"; }, 10));
  EXPECT_EQ(panel->shownBonusLimit, 0);
  Act([&] { panel->bonusLimitCurrent->text = "unchanged"; }, 3);
  EXPECT_EQ(panel->bonusLimitCurrent->text, "unchanged") << "the line is written only when the value changes";

  // Empty fields send their defaults; a number beyond 32 bits sends nothing.
  Act([&] {
    panel->OpenInventory();
    SetField(panel->itemIdInput.Get(), "shield");
    SetField(panel->itemAmountInput.Get(), "");
    panel->GiveItem();
    panel->OpenBuffs();
    panel->buffDropdown->SetValue(1);
    SetField(panel->buffDaysInput.Get(), "");
    panel->ApplyBuff();
    panel->OpenPunishments();
    SetField(panel->punishmentReasonInput.Get(), "küfür");
    SetField(panel->muteMinutesInput.Get(), "");
    panel->Mute();
    SetField(panel->banMinutesInput.Get(), "4294967296");
    panel->Ban();
  }, 10);
  EXPECT_TRUE(Has(Notices(), "Geçerli miktar yaz.")) << "the refusal shows while the players page is hidden";
  EXPECT_TRUE(Has(Audit("staff.give_item"), "shield x1"));
  EXPECT_TRUE(Has(Audit("staff.apply_buff"), "repairman_john 7d"));
  EXPECT_TRUE(Has(Audit("staff.mute"), "30 dk: küfür"));
  EXPECT_TRUE(Audit("staff.ban").empty()) << "4294967296 minutes would have gone out as 0, a ban for ever";
  // Texts that are no whole number send nothing either: read as the default they were a ban
  // without end and a 30-minute mute.
  for (const char* bad : {"60dk", "1h", "1.5", "99999999999999999999", "-2147483649"}) {
    Act([&] {
      panel->statusText->text = "-";
      SetField(panel->banMinutesInput.Get(), bad);
      panel->Ban();
    }, 5);
    EXPECT_EQ(panel->statusText->text, "Geçerli miktar yaz.") << bad;
    Act([&] {
      panel->statusText->text = "-";
      SetField(panel->muteMinutesInput.Get(), bad);
      panel->Mute();
    }, 5);
    EXPECT_EQ(panel->statusText->text, "Geçerli miktar yaz.") << bad;
  }
  EXPECT_TRUE(Audit("staff.ban").empty());
  EXPECT_EQ(Audit("staff.mute").size(), 1u);
  {
    engine::World::Scope s(*rig.server);
    EXPECT_TRUE(AdminShip()->GetComponent<AdminSystem>()->IsMutedAccount(7)) << "the sailor is muted";
  }

  // Rename sends the rename, then a search of the same account.
  Act([&] {
    panel->OpenPlayers();
    SetField(panel->renameInput.Get(), "Kaptan Deniz");
    panel->RenameSelected();
    EXPECT_EQ(panel->renameInput->text(), "");
  });
  ASSERT_TRUE(d->WaitUntil([&] { return panel->playerNameText->text == "Kaptan Deniz"; }, 10));

  // Events: rows with Start and Stop; Start asks the days and every calendar shows the end.
  ASSERT_TRUE(d->Click("EventsButton"));
  ASSERT_TRUE(d->WaitUntil([&] { return !panel->evKeys.empty(); }, 10));
  GameObject* list = panel->eventsList.Get();
  ASSERT_EQ(list->children().size(), panel->evKeys.size());
  // The clash event keeps its setting in the server's own data folder (a switchboard event
  // would write the settings file beside the game's data).
  const std::string key = "clash";
  size_t row = panel->evKeys.size();
  for (size_t i = 0; i < panel->evKeys.size(); ++i)
    if (panel->evKeys[i] == key) row = i;
  ASSERT_LT(row, panel->evKeys.size()) << "the clash event is listed";
  ASSERT_FALSE(panel->evActive[row]) << "off at the start";
  GameObject* eventRow = list->children()[row];
  EXPECT_EQ(eventRow->name(), "Event_" + key);
  EXPECT_EQ(eventRow->FindChild("Status")->GetComponent<ui::Text>()->text, "KAPALI");
  EXPECT_FALSE(eventRow->FindChild("Stop")->GetComponent<ui::Button>()->interactable);
  Act([&] { eventRow->FindChild("Start")->GetComponent<ui::Button>()->onClick.Invoke(); }, 2);
  EventDurationPrompt* prompt = nullptr;
  {
    engine::World::Scope s(*admin);
    prompt = EventDurationPrompt::Find(panel->Owner());
  }
  ASSERT_NE(prompt, nullptr);
  Shot("admin-duration-prompt.png");
  Act([&] {
    SetField(prompt->input.Get(), "2");
    prompt->Submit();
  }, 10);
  auto secondsLeftOn = [&](engine::World& w) {
    engine::World::Scope s(w);
    return EventCalendar::ClientSecondsLeft(key);
  };
  ASSERT_TRUE(d->WaitUntil([&] { return secondsLeftOn(*rig.client) > 0 && secondsLeftOn(*admin) > 0; }, 10));
  EXPECT_NEAR(secondsLeftOn(*rig.client), 2 * 86400, 120) << "the sailor's calendar";
  ASSERT_TRUE(d->WaitUntil([&] {
    auto* status = panel->eventsList->children()[row]->FindChild("Status")->GetComponent<ui::Text>();
    return status->text.rfind("AÇIK", 0) == 0;
  }, 10));
  {
    const std::string status = panel->eventsList->children()[row]->FindChild("Status")->GetComponent<ui::Text>()->text;
    EXPECT_TRUE(status == "AÇIK  <color=#AAA496>2g 0s kaldı</color>" || status == "AÇIK  <color=#AAA496>1g 23s kaldı</color>")
        << status;
  }
  // An open events page asks every 15 s and counts down each second; a hidden one is quiet.
  const int before = eventReplies;
  StepAll(31);
  EXPECT_EQ(eventReplies - before, 2);
  EXPECT_LE(panel->evNextTick - admin->time().unscaledTime, 1.0);
  Shot("admin-events.png");
  Act([&] { panel->Hide(); });
  const int hidden = eventReplies;
  StepAll(20);
  EXPECT_EQ(eventReplies, hidden);
  ASSERT_TRUE(d->Click("AdminButton"));
  d->Frames(3);

  // The black market: opened, an item added and priced; the sailor's market window shows it.
  ASSERT_TRUE(d->Click("BlackMarketButton"));
  d->Frames(3);
  Act([&] { panel->blackMarketPage->FindChild("BlackMarketOpenButton")->GetComponent<ui::Button>()->onClick.Invoke(); }, 10);
  ASSERT_TRUE(d->WaitUntil([&] { return panel->bmStatusText->text.find("AÇIK") != std::string::npos; }, 10));
  GameObject* content = panel->bmList.Get();
  ASSERT_FALSE(content->children().empty());
  // On-sale rows first; every row has its editor and a toggle.
  std::string itemId;
  for (GameObject* r : content->children())
    if (r->FindChild("Toggle")->GetComponentInChildren<ui::Text>(true)->text == "Ekle") {
      itemId = r->name().substr(5);
      break;
    }
  ASSERT_FALSE(itemId.empty());
  Act([&] { content->FindChild("Item_" + itemId)->FindChild("Toggle")->GetComponent<ui::Button>()->onClick.Invoke(); }, 10);
  ASSERT_TRUE(d->WaitUntil([&] {
    GameObject* r = panel->bmList->FindChild("Item_" + itemId);
    return r && r->FindChild("Toggle")->GetComponentInChildren<ui::Text>(true)->text == "Çıkar";
  }, 10));
  EXPECT_EQ(panel->bmList->children().front()->FindChild("Toggle")->GetComponentInChildren<ui::Text>(true)->text, "Çıkar")
      << "items on sale come first";
  GameObject* itemRow = panel->bmList->FindChild("Item_" + itemId);
  auto* price = itemRow->FindChild("Price")->GetComponent<ui::InputField>();
  EXPECT_EQ(price->characterLimit, 12);
  EXPECT_EQ(itemRow->FindChild("Amount")->GetComponent<ui::InputField>()->characterLimit, 7);
  // The currency button turns at once but sends one change, a second after the last click.
  const size_t pricesBefore = Audit("staff.blackmarket_price").size();
  auto* currency = itemRow->FindChild("Currency")->GetComponent<ui::Button>();
  const std::string captionBefore = currency->Owner()->GetComponentInChildren<ui::Text>(true)->text;
  Act([&] {
    currency->onClick.Invoke();
    currency->onClick.Invoke();
  }, 3);
  EXPECT_NE(currency->Owner()->GetComponentInChildren<ui::Text>(true)->text, captionBefore);
  StepAll(0.5);
  EXPECT_EQ(Audit("staff.blackmarket_price").size(), pricesBefore) << "still waiting for more clicks";
  StepAll(1.0);
  d->Frames(6);
  EXPECT_EQ(Audit("staff.blackmarket_price").size(), pricesBefore + 1);
  // Then a price typed into the refreshed row.
  ASSERT_TRUE(d->WaitUntil([&] { return panel->bmList->FindChild("Item_" + itemId) != nullptr; }, 5));
  itemRow = panel->bmList->FindChild("Item_" + itemId);
  price = itemRow->FindChild("Price")->GetComponent<ui::InputField>();
  Act([&] {
    price->SetText("0");
    price->onEndEdit.Invoke("0");
    EXPECT_EQ(Notices().back(), "Geçersiz fiyat veya adet.");
    price->SetText("4.321");
    price->onEndEdit.Invoke("4.321");
  }, 10);
  ASSERT_TRUE(d->WaitUntil([&] {
    engine::World::Scope s(*rig.client);
    auto* sw = BlackMarketSwitch::Instance();
    auto o = sw ? sw->TryGetPrice(itemId) : std::nullopt;
    return o && o->price == 4321;
  }, 10));
  Shot("admin-blackmarket.png");
  // The market window of a client (the admin's own, which draws) lists it at that price.
  Act([&] { panel->Hide(); });
  {
    engine::World::Scope s(*admin);
    auto* market = admin->FindObjectOfType<MarketPanelUI>(true);
    ASSERT_NE(market, nullptr);
    market->Show();
  }
  d->Frames(2);
  Act([&] { admin->FindObjectOfType<MarketPanelUI>(true)->ShowBlackMarketPage(); }, 4);
  {
    auto* market = admin->FindObjectOfType<MarketPanelUI>(true);
    auto* card = market->CardOf(itemId);
    ASSERT_NE(card, nullptr) << "the black-market page lists the item";
    EXPECT_NE(card->priceText->text.find(MarketSkin::Short(4321)), std::string::npos) << card->priceText->text;
  }
  Shot("admin-market-window.png");
  CloseOtherWindows();
  ASSERT_TRUE(d->Click("AdminButton"));
  d->Frames(3);

  // The announcement page: limits, an empty text refused, a text sent to every sailor.
  ASSERT_TRUE(d->Click("AnnounceButton"));
  d->Frames(2);
  EXPECT_EQ(panel->annTitleInput->characterLimit, 60);
  EXPECT_EQ(panel->annTextInput->characterLimit, 400);
  Act([&] { panel->PreviewAnnouncement(); });
  EXPECT_EQ(Notices().back(), "Duyuru yazısı boş olamaz.");
  Act([&] {
    SetField(panel->annTitleInput.Get(), "Bakım");
    SetField(panel->annTextInput.Get(), "Sunucu gece yarısı yeniden başlıyor.");
    panel->SendAnnouncement();
  }, 10);
  ASSERT_TRUE(d->WaitUntil([&] {
    engine::World::Scope s(*rig.client);
    auto* popup = AnnouncementPopupUI::Find(*rig.client);
    return popup && popup->window.Get() && popup->window->activeInHierarchy();
  }, 10));
}

// Every page once, with real data, for the eye.
TEST_F(AdminPanelWorld, EveryPageDrawnWithRealData) {
  SetRole(StaffRole::Admin);
  d->Seconds(1.5);
  CloseOtherWindows();
  ASSERT_TRUE(d->Click("AdminButton")) << d->lastError();
  Act([&] {
    SetField(panel->searchInput.Get(), "7");
    panel->SearchPlayerById();
  }, 10);
  ASSERT_TRUE(d->WaitUntil([&] { return AdminSelectedPlayer::Ensure(*admin).HasPlayer(); }, 10));
  const char* tabs[] = {"PlayersButton", "EconomyButton", "InventoryButton", "BuffsButton", "PunishmentsButton",
                        "ViewStaffButton", "EventsButton", "BlackMarketButton", "VipMarketButton", "AnnounceButton"};
  for (const char* tab : tabs) {
    SCOPED_TRACE(tab);
    ASSERT_TRUE(d->Click(tab)) << d->lastError();
    d->Seconds(0.5);
    std::string file = std::string("admin-") + tab + ".png";
    Shot(file);
  }
}

// The icon upload: two matching pictures go in 16384-byte chunks; an unmatched name and a
// picture over 512 KB are named as skipped; the server's confirmations count to the end.
TEST_F(AdminPanelWorld, TheIconUploadSendsMatchingPicturesAndNamesTheRest) {
  SetRole(StaffRole::Admin);
  std::vector<std::string> ids;
  {
    engine::World::Scope s(*admin);
    for (const auto& def : InstalledTable<ItemDatabase>::Current()->items)
      if (!def.itemId.empty() && ids.size() < 2 && ItemImageOverrides::CleanKey(def.itemId) &&
          !ItemImageOverrides::Describe(*admin, def.itemId).empty())
        ids.push_back(def.itemId);
  }
  ASSERT_EQ(ids.size(), 2u);
  const fs::path folder = ItemImageOverrides::AdminSourceFolder(*admin);
  fs::create_directories(folder);
  auto noisy = [](int side, uint32_t seed) {
    auto tex = render::Texture::Create(side, side);
    uint32_t x = seed;
    for (int py = 0; py < side; ++py)
      for (int px = 0; px < side; ++px) {
        x = x * 1664525u + 1013904223u;
        tex->SetPixel(px, py, render::Color::FromBytes(x >> 24, (x >> 16) & 255, (x >> 8) & 255, 255));
      }
    tex->Apply();
    return tex;
  };
  ASSERT_TRUE(render::SavePng(*noisy(90, 1), folder / (ids[0] + ".png")));
  ASSERT_TRUE(render::SavePng(*noisy(40, 2), folder / (ids[1] + ".png")));
  ASSERT_TRUE(render::SavePng(*noisy(40, 3), folder / "no_such_thing.png"));
  ASSERT_TRUE(render::SavePng(*noisy(400, 4), folder / "too_large.png"));
  ASSERT_GT(fs::file_size(folder / (ids[0] + ".png")), 16384u) << "a picture of more than one chunk";
  ASSERT_GT(fs::file_size(folder / "too_large.png"), ItemImageOverrides::MaxImageBytes);
  Act([&] { panel->UploadItemImages(); }, 20);
  ASSERT_TRUE(d->WaitUntil([&] { return Has(Notices(), "görsel yüklendi"); }, 20));
  EXPECT_TRUE(Has(Notices(), "2 görsel gönderiliyor... Eşleşmeyen/geçersiz: no_such_thing.png (?), too_large.png (PNG/JPG ≤512KB)"));
  EXPECT_TRUE(Has(Notices(), "2 görsel yüklendi — tüm oyunculara gönderildi."));
  EXPECT_EQ(AdminPanelUI::Uploads(*admin).itemUploadDone, 2);
  engine::World::Scope s(*rig.server);
  auto& store = ItemImageOverrides::For(*rig.server);
  for (const auto& id : ids) {
    auto bytes = store.ServerGetBytes(id);
    ASSERT_TRUE(bytes) << id;
    std::string onDisk = *engine::ReadFileText(folder / (id + ".png"));
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), onDisk) << "the chunks joined whole";
  }
  EXPECT_FALSE(store.ServerGetBytes("no_such_thing"));
}

}  // namespace
}  // namespace tdw
