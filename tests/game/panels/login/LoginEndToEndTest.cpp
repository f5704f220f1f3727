// From the login screen to the game scene: a website stand-in, a server world and a client
// world showing the login scene, over the in-memory transport.
#include <gtest/gtest.h>

#include "ClientDriver.h"
#include "game/login_bonus/LoginBonusDefinition.h"
#include "game/panels/login/LoginRig.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "support/GameServerStart.h"
#include "game/panels/login/LoginScreenSkin.h"
#include "render/Graphics.h"
#include "ui/Toggle.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/quests/QuestTrackerUI.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "ui/InputField.h"

namespace tdw {
namespace {

// A server world over the in-memory transport, stepped beside the client.
struct GameServer {
  // The transport is taken by value so the caller keeps its own reference and can hand the same
  // one to the client; server and client meet only through that shared object.
  GameServer(const test::TempDir& dir, const std::string& website, std::shared_ptr<net::MemoryTransport> transport)
      : world(Options(dir, website)) {
    engine::World::Scope scope(world);
    auto* m = world.CreateObject("NetworkManager")->AddComponent<TidewatchNetworkManager>();
    m->transport = std::move(transport);
    m->playerPrefab = "Player";
    // The result is stored, not asserted, because GoogleTest's ASSERT macros cannot be used in a
    // constructor. The test that builds a GameServer has to check started itself.
    started = m->StartServer();
  }
  // Static because it runs in the initializer of world, before the body of the constructor and
  // before any member is ready to use.
  static engine::WorldOptions Options(const test::TempDir& dir, const std::string& website) {
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    // A folder of its own under the test's directory; the client gets "client" beside it, so the
    // two worlds never share saved data.
    so.persistentDataPath = dir / "server";
    so.args = engine::CommandLine({"-batchmode", "-website", website});
    return so;
  }
  engine::World world;
  bool started = false;
};

// Draws the rig's current state at one size. The ASSERT inside leaves only this helper, so a
// failed opening marks the test as failed but the test itself runs on.
void Picture(test::ClientRig& rig, int w, int h, const std::string& file) {
  engine::World::Scope scope(rig.w());
  auto* g = render::Graphics::Open(rig.w(), render::GraphicsOptions{.width = w, .height = h, .headless = true});
  ASSERT_TRUE(g);
  rig.w().Step(1.0 / 60);
  rig.w().Step(1.0 / 60);
  g->RenderFrame();
  auto dir = std::filesystem::current_path() / "login-look";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(g->SaveScreenshot(dir / file));
  std::printf("picture: %s\n", (dir / file).string().c_str());
  // Closed again because the caller takes a second picture of the same world at another size,
  // which opens graphics anew.
  g->Close();
}

// As a new player would: the top ten read from the website, a new account registered on
// the banner with pointer and keys, and a login with it into the game scene.
TEST(LoginEndToEnd, ANewAccountFromTheBannerLogsInAndReachesTheGame) {
  // The directory, website and transport are declared before the two worlds that use them, so they
  // are destroyed after them.
  test::TempDir dir;
  test::Website web;
  web.site.SetLeaderboard({{"Anne Bonny", 48200}, {"Mary Read", 31950}, {"Calico Jack", 12000}});
  auto transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  GameServer server(dir, web.site.BaseUrl(), transport);
  ASSERT_TRUE(server.started);
  test::ClientRig client(dir / "client", web.site.BaseUrl(), transport);
  // Capture starts before anything is typed; the search for the password at the end of the test
  // covers only lines logged from here on.
  client.w().EnableLogCapture(true);
  auto* ui = client.ui();
  auto* skin = client.w().FindObjectOfType<LoginScreenSkin>();
  ASSERT_TRUE(skin);
  ASSERT_TRUE(client.StepUntil([&] { return skin->topRows[0].row->activeSelf(); })) << "the website's top ten";
  EXPECT_EQ(skin->topRows[0].name->text, "Anne Bonny");
  // The website sends the plain number 48200 and the row groups it with a dot, giving 48.200.
  EXPECT_EQ(skin->topRows[0].score->text, "48.200");

  const size_t accounts = web.site.AccountCount();
  client.Click("RegUsername");
  // The blanks around the name are deliberate: the form must keep them as typed, while the login
  // field must receive the trimmed "Newcomer".
  client.Type("  Newcomer ");
  // Each Return moves the focus one field on: name, password, repeated password, mail. Typing goes
  // to the focused field, so the order of these lines is the order of the form.
  client.Key(render::Key::Return);
  ASSERT_TRUE(skin->regPass->isFocused()) << "Enter moves on";
  client.Type("ropes&rigging");
  client.Key(render::Key::Return);
  client.Type("ropes&rigging");
  client.Key(render::Key::Return);
  ASSERT_TRUE(skin->regMail->isFocused());
  client.Type("newcomer@example.org");
  client.Key(render::Key::Return);
  // Return in the last field of the form must not set off a login on the same screen.
  EXPECT_FALSE(ui->isLoggingIn);
  client.Click("AgreeToggle");
  EXPECT_TRUE(skin->agreeToggle->isOn());
  client.Click(&skin->regButton->gameObject());
  ASSERT_TRUE(skin->registering) << skin->regStatus->text;
  EXPECT_EQ(skin->regStatus->text, "Kayıt yapılıyor...");
  client.Click(&skin->regButton->gameObject());  // while the first is outstanding: nothing more is sent
  ASSERT_TRUE(client.StepUntil([&] { return !skin->registering; }));
  // The extra steps come before the account count, so a second registration sent by the repeated
  // click would have some frames to show up.
  client.Step(10);
  EXPECT_EQ(skin->regStatus->text,
            "Kayıt başarılı! Mailine gelen bağlantıyla hesabını doğrula, sonra giriş yap.");
  EXPECT_EQ(web.site.AccountCount(), accounts + 1) << "the website saw one registration";
  EXPECT_EQ(ui->usernameInput->text(), "Newcomer");
  EXPECT_EQ(skin->regPass->text(), "");
  EXPECT_EQ(skin->regPass2->text(), "");
  EXPECT_EQ(skin->regUser->text(), "  Newcomer ") << "the form keeps the name and the mail";
  EXPECT_EQ(skin->regMail->text(), "newcomer@example.org");
  Picture(client, 1920, 1080, "login-registered-1920.png");
  Picture(client, 1280, 720, "login-registered-1280.png");

  // Only the password is typed, since a successful registration has already filled in the login
  // name.
  client.Click("PasswordInput");
  client.Type("ropes&rigging");
  client.Click(client.LoginButton());
  // Both worlds run by turns on this thread. The server's scope closes before the client steps, so
  // neither runs inside the other's scope.
  auto stepBoth = [&] {
    {
      engine::World::Scope s(server.world);
      server.world.Step(1.0 / 60);
    }
    client.Step();
  };
  // The limit is real time, not world time. With a sleep of 1 ms a pass, 30 seconds allow at most
  // 30000 passes, or 500 seconds of server time at 1/60 each.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (client.w().ActiveScene() != kGameSceneName && std::chrono::steady_clock::now() < end) {
    stepBoth();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(client.w().ActiveScene(), kGameSceneName) << client.Status();
  {
    // Instance() takes no world, and two worlds live in this process, so the scope says whose
    // login data is meant.
    engine::World::Scope s(client.w());
    EXPECT_EQ(ClientLoginData::Instance()->playerName, "Newcomer");
  }
  // The password was typed, sent and kept nowhere in the client's log.
  for (const auto& line : client.w().CapturedLogs()) EXPECT_EQ(line.message.find("ropes&rigging"), std::string::npos) << line.message;
}

// Uses an account the website already holds and sets the fields directly, since typing is covered
// above. The server starts with its full module list because the test goes on into quests, the
// login calendar and trophies.
TEST(LoginEndToEnd, ALoginOnTheScreenReachesTheGameSceneAndTheServerKnowsTheAccount) {
  test::TempDir dir;
  test::Website web;
  auto network = std::make_shared<net::MemoryNetwork>();
  auto transport = std::make_shared<net::MemoryTransport>(network);

  engine::WorldOptions so;
  so.name = "server";
  so.batchMode = true;
  so.persistentDataPath = dir / "server";
  so.args = engine::CommandLine({"-batchmode", "-website", web.site.BaseUrl()});
  engine::World server(so);
  server.EnableLogCapture(true);
  // As the dedicated server starts: the module list, on a sea without its populations.
  ASSERT_NO_THROW(test::StartGameServer(server, transport));
  test::QuietSea(server);

  test::ClientRig client(dir / "client", web.site.BaseUrl(), transport);
  {
    // Drawn in memory, so that the game scene gets its interface.
    engine::World::Scope s(client.w());
    ASSERT_TRUE(render::Graphics::Open(client.w(), {.width = 1280, .height = 720, .headless = true}));
  }
  auto* ui = client.ui();
  ui->usernameInput->SetText("Seafarer");
  ui->passwordInput->SetText("topsail9");
  client.Click(client.LoginButton());

  auto stepBoth = [&] {
    {
      engine::World::Scope s(server);
      server.Step(1.0 / 60);
    }
    client.Step();
  };
  // Tests the condition before stepping, so one that already holds costs no step. It returns false
  // after 15 seconds instead of asserting, which lets each caller add its own message.
  auto until = [&](const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      stepBoth();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  ASSERT_TRUE(until([&] { return client.w().ActiveScene() == kGameSceneName; })) << client.Status();
  EXPECT_TRUE(client.Find("LoadingScreen")->activeSelf()) << "the loading screen covers the way in";

  // The server verified the token at the website and logged the account in.
  PlayerIdentityOnline* onServer = nullptr;
  // The player object can exist before its login is finished, so the wait is for an id above 0,
  // not just for the object. Taking the first player is enough with a single client.
  ASSERT_TRUE(until([&] {
    auto players = server.FindObjectsOfType<PlayerIdentityOnline>();
    onServer = players.empty() ? nullptr : players[0];
    return onServer && onServer->playerId.Value() > 0;
  }));
  EXPECT_EQ(onServer->playerId.Value(), web.account->account.id);
  EXPECT_EQ(onServer->playerName.Value(), "Seafarer");
  {
    engine::World::Scope s(client.w());
    EXPECT_TRUE(net::NetworkClient::For(client.w()).isConnected());
    EXPECT_EQ(ClientLoginData::Instance()->accountId, web.account->account.id);
  }

  // In the game: the top bar's quest button opens the window on the shipped level-1 quests,
  // and the hunt accepted there goes into the tracker and into the server's quest state.
  auto* serverQuests = onServer->GetComponent<PlayerQuestOnline>();
  // Waits for both sides: the server has loaded the quest state, and the client has its player and
  // top bar. A loading screen that is missing counts as gone, just like an inactive one.
  ASSERT_TRUE(until([&] {
    engine::World::Scope s(client.w());
    auto* loading = client.Find("LoadingScreen");
    return serverQuests->loaded && net::NetworkClient::For(client.w()).localPlayer() && TopPanelUI::Find(client.w()) &&
           !(loading && loading->activeInHierarchy());
  }));
  clientdriver::ClientDriver driver(client.w(), {.width = 1280, .height = 720});
  // The driver advances only the client. Without this callback the server would stand still during
  // its waits, and the accepted quest would never arrive there.
  driver.beside = [&server](double dt) {
    engine::World::Scope s(server);
    server.Step(dt);
  };
  engine::World::Scope cs(client.w());
  QuestPanelUI* panel = QuestPanelUI::Find(client.w());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(driver.Click("QuestButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsShown());
  std::vector<std::string> rows;
  for (const auto& r : panel->listRows) rows.push_back(r->name());
  // Compares the whole list in order, so an added, missing or moved quest in the shipped data
  // fails here.
  EXPECT_EQ(rows, (std::vector<std::string>{"Quest_l01_hunt", "Quest_l01_voyage", "Quest_event_glitter_rush",
                                            "Quest_event_chest_hunter"}))
      << "the level's quests, then the day's event quests";
  ASSERT_TRUE(driver.Click("Quest_l01_hunt")) << driver.lastError();
  driver.Frames(1);
  ASSERT_TRUE(driver.Click("QuestAcceptButton")) << driver.lastError();
  // Read from the server's component, which shows that the click travelled there; the tracker on
  // the client is waited for separately.
  ASSERT_TRUE(driver.WaitUntil([&] { return serverQuests->IsQuestActive("l01_hunt"); }, 15));
  auto* tracker = client.w().FindObjectOfType<QuestTrackerUI>(true);
  ASSERT_TRUE(driver.WaitUntil([&] { return tracker->questBlocks.count("l01_hunt") == 1; }, 15));
  EXPECT_TRUE(tracker->IsShown());

  // The account's first login of the game day opens the login calendar on day 1, as the
  // shipped calendar asks; the top bar's trophy button opens the room with every trophy.
  ASSERT_TRUE(driver.WaitUntil([&] { return LoginBonusPanelUI::ShownIn(client.w()); }, 60));
  ASSERT_TRUE(LoginBonusDefinition::Load() && LoginBonusDefinition::Load()->data.autoOpenOnNewDay);
  EXPECT_EQ(LoginBonusPanelUI::Instance()->highlightDay, 1);
  TopPanelUI* top = TopPanelUI::Find(client.w());
  ASSERT_TRUE(top && top->trophyButton.Get());
  // Click looks objects up by name, so the name is taken from the button the top bar really holds.
  // Nothing has closed the login calendar, so the button must work while it is open.
  ASSERT_TRUE(driver.Click(top->trophyButton->Owner()->name())) << driver.lastError();
  driver.Frames(2);
  TrophyRoomPanelUI* room = TrophyRoomPanelUI::Find(client.w());
  ASSERT_TRUE(room && room->IsShown());
  // Counts only active children that carry a row component, so hidden rows and other objects in
  // the list do not add to the total.
  size_t trophyRows = 0;
  for (engine::GameObject* c : room->trophyListContent->Owner()->children())
    trophyRows += c->activeSelf() && c->GetComponent<TrophyListRowUI>() ? 1 : 0;
  EXPECT_EQ(trophyRows, TrophyDatabase::Instance()->allTrophies.size());
  // Without this, an empty trophy table and an empty list would agree at 0 and the comparison
  // above would pass.
  EXPECT_GT(trophyRows, 0u);
}

}  // namespace
}  // namespace tdw
