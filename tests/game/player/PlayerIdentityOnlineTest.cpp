// Token login on the player object: a server world and client worlds over the in-memory
// transport, the server's token check against a scripted website on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <utility>

#include "game/common/GameEvent.h"
#include "game/common/ServerAuditLog.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/login_bonus/RewardUtil.h"
#include "game/player/PlayerEvents.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/network/SessionRig.h"
#include "game/network/HostWorld.h"

namespace tdw {
namespace {

using test::SessionRig;

// Enters the server world's scope before the static audit call, so the entries come from this
// rig's server and not from a client world. Returns at most 100 entries, all of the one kind,
// which lets the tests compare exact counts.
std::vector<ServerAuditLog::Entry> Audit(SessionRig& rig, std::string_view kind) {
  engine::World::Scope scope(*rig.server);
  ServerAuditLog::Filter f;
  f.kind = std::string(kind);
  return ServerAuditLog::Latest(100, &f);
}

TEST(PlayerIdentityOnline, AVerifiedTokenLogsInTheWebsitesAccountAndName) {
  SessionRig rig;
  auto& c = rig.Connect("Spoofed Name", "good-42");
  // Waits on the client's copy of the id, which arrives only after the server has accepted the
  // login. The null check covers the frames before the client has a player object.
  ASSERT_TRUE(rig.StepUntil([&] {
    auto* p = rig.ClientPlayerOf(c);
    return p && p->playerId.Value() == 42;
  }));
  rig.Step(2);
  PlayerIdentityOnline* sp = rig.ServerPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  EXPECT_EQ(sp->playerName.Value(), "Captain 42") << "the name comes from the verified answer";
  EXPECT_EQ(rig.ClientPlayerOf(c)->playerName.Value(), "Captain 42");
  EXPECT_EQ(sp->GetComponent<PlayerShipProfileOnline>()->accountId, 42);
  // The scripted website keeps the authorization header of its latest request, which shows that
  // the client's token was passed on unchanged as a bearer token.
  EXPECT_EQ(rig.site.lastAuthorization, "Bearer good-42");
  {
    engine::World::Scope scope(*rig.server);
    // The online table must point to the very connection that owns the player object, and it is
    // read inside the server's scope.
    EXPECT_EQ(TidewatchNetworkManager::GetOnlineConnection(42), sp->connectionToClient());
    EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 1);
  }
  auto logins = Audit(rig, "player.login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].accountId, 42);
  EXPECT_EQ(logins[0].message.value_or(""), "Oyuna giriş yaptı.");
  // Goes through the whole captured server log, so a new log line anywhere on the login path that
  // printed the token would fail here.
  for (const auto& e : rig.server->CapturedLogs())
    EXPECT_EQ(e.message.find("good-42"), std::string::npos) << "a token is never logged: " << e.message;
}

TEST(PlayerIdentityOnline, BadLoginsAreRejectedWithTheirReasonAuditedAndDropped) {
  struct Case {
    std::string token;
    std::string reason;
  };
  // Four rows are refused before a request is made: the empty, the blank, the 8192-character and
  // the line-break token. The other four (deny, zero, empty, brixhuno:5) are sent, which gives the
  // request count of 4 at the end. The token "empty" is an ordinary word, not an empty string.
  const Case cases[] = {
      {"", "token eksik"},
      {"   ", "token eksik"},
      {"deny", "token doğrulanamadı (HTTP 401)"},
      {"zero", "token doğrulandı ama kullanıcı verisi geçersiz"},
      {"empty", "token doğrulandı ama kullanıcı verisi geçersiz"},
      {std::string(8 * 1024, 'k'), "token çok uzun"},
      {"good-1\r\nX-Injected: yes", "token geçersiz karakter içeriyor"},
      {"brixhuno:5", "token doğrulanamadı (HTTP 401)"},  // no "-loadtest": an ordinary token
  };
  SessionRig rig;
  std::vector<SessionRig::Client*> clients;
  // All eight clients connect before the first frame is stepped, so their logins overlap. The list
  // keeps pointers to the rig's clients, so those must not move when more are connected.
  for (const auto& c : cases) clients.push_back(&rig.Connect("Someone", c.token));
  // A client that is still connecting also counts as unfinished; testing only for "not connected"
  // would be true at once, before a login had been tried.
  ASSERT_TRUE(rig.StepUntil([&] {
    for (auto* c : clients)
      if (c->Net().isConnected() || c->Net().isConnecting()) return false;
    return true;
  }));
  auto rejected = Audit(rig, "login.rejected");
  // The count and the search below work together. The eight rows share five different reasons, so
  // finding a message does not prove that each row made its own entry; the equal count does. The
  // search assumes no order, since the answers may arrive in a different one.
  EXPECT_EQ(rejected.size(), std::size(cases));
  for (const auto& c : cases) {
    std::string message = "Giriş reddedildi: " + c.reason;
    EXPECT_TRUE(std::any_of(rejected.begin(), rejected.end(),
                            [&](const auto& e) { return e.message.value_or("") == message; }))
        << c.reason;
    // The log line is worded differently from the audit message and is matched only up to the
    // connection id, whose value differs per client.
    EXPECT_TRUE(rig.ServerLogged("[PlayerIdentityOnline] Giriş reddedildi (" + c.reason + ") — connId="));
  }
  for (const auto& e : rejected) EXPECT_EQ(e.severity, AuditSeverity::Alert);
  engine::World::Scope scope(*rig.server);
  EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 0);
  EXPECT_EQ(rig.site.requests.load(), 4) << "only the well-formed, non-blank tokens reach the website";
}

TEST(PlayerIdentityOnline, ASecondLoginAttemptOnTheSameObjectDropsTheConnection) {
  SessionRig rig;
  auto& c = rig.Connect("Captain", "good-7");
  // The first login must be complete on the server, otherwise the second command would not be a
  // repeat on a logged-in object.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayerOf(c) && rig.ServerPlayerOf(c)->playerId.Value() == 7; }));
  {
    engine::World::Scope scope(*c.world);
    // Sends the same name and token that were accepted a moment ago, so the refusal can only come
    // from the repetition and not from the content. The command is sent from the client's own
    // world scope.
    rig.ClientPlayerOf(c)->CmdSetLoginInfo(std::string("Captain"), std::string("good-7"));
  }
  ASSERT_TRUE(rig.StepUntil([&] { return !c.Net().isConnected(); }));
  EXPECT_TRUE(rig.ServerLogged("Giriş reddedildi (tekrarlanan login denemesi (hesap degistirme girisimi))"));
  auto rejected = Audit(rig, "login.rejected");
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_EQ(rejected[0].accountId, 7) << "audited under the object's account";
}

TEST(PlayerIdentityOnline, CommandsWaitForTheLoginToFinish) {
  SessionRig rig;
  // The website holds back the answer to this token until ReleaseSlow is called. Until then the
  // player object exists on both sides but has no account.
  auto& c = rig.Connect("Captain", "slow-9");
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ClientPlayerOf(c) != nullptr; }));
  {
    engine::World::Scope scope(*c.world);
    rig.ClientPlayerOf(c)->GetComponent<PlayerOfflineKeeper>()->CmdRequestImmediateDestroy();
  }
  // A few frames carry the command to the server and let its refusal be logged, while the token
  // check is still open.
  rig.Step(3);
  EXPECT_TRUE(rig.ServerLogged("PlayerOfflineKeeper::CmdRequestImmediateDestroy reddedildi: giriş tamamlanmadı"));
  ASSERT_NE(rig.ServerPlayerOf(c), nullptr) << "the refused command changed nothing";
  rig.site.ReleaseSlow();
  // The refused command must not have spoiled the pending login: once the answer is released, the
  // same object gets its account and the connection stays.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayerOf(c)->playerId.Value() == 9; }));
  EXPECT_TRUE(c.Net().isConnected());

  // After the login, once the logout countdown could have run out in peace, the same
  // command runs: the ship is saved and removed at once.
  rig.dt = 0.25;
  // 125 frames of 0.25 s make 31.25 s of game time, which would take 1875 frames at 60 a second.
  rig.Step(125);
  {
    engine::World::Scope scope(*c.world);
    rig.ClientPlayerOf(c)->GetComponent<PlayerOfflineKeeper>()->CmdRequestImmediateDestroy();
  }
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayers().empty(); }));
  engine::World::Scope scope(*rig.server);
  EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 0);
}

TEST(PlayerIdentityOnline, TheStaggeredLoadRunsOneStepAFrameForSevenFrames) {
  SessionRig rig;
  auto& c = rig.Connect("Captain", "good-11");
  // The line of the last step is the signal that all seven have been logged, so the scan below
  // sees the full set.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerLogged("adım 7/7"); }));
  std::vector<uint64_t> frames;
  for (const auto& e : rig.server->CapturedLogs()) {
    auto at = e.message.find("Giriş yüklemesi adım ");
    // The frame number is the last word of the log line, so everything after the final space is
    // parsed.
    if (at != std::string::npos) frames.push_back(std::stoull(e.message.substr(e.message.rfind(' ') + 1)));
  }
  ASSERT_EQ(frames.size(), 7u);
  // Demands consecutive frames: if step 1 ran in frame 100, step 7 must have run in frame 106. Two
  // steps in one frame or a skipped frame both fail.
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[0] + i);
  // The routine handle goes back to 0 once the last step has run.
  EXPECT_EQ(rig.ServerPlayerOf(c)->serverLoginLoadRoutine, 0u);
}

// Each step loads its own part of the account through the module list's subscribers: the
// decks, then the cannons, the crew and the ships a frame apart; the last step pays what an
// earlier session kept back before the restored hit points stand.
TEST(PlayerIdentityOnline, EachLoginStepLoadsItsPartAndTheDeliveriesComeBeforeTheHitPointsStand) {
  SessionRig rig;
  {
    engine::World::Scope scope(*rig.server);
    // Stored for account 11 before anyone connects, so it is already there when the login loads
    // that account.
    PlayerSaveUtility::SaveString(11, RewardUtil::PendingKey, R"([{"type":0,"amount":40,"id":"","source":"daily"}])");
  }
  struct AtDelivery {
    int calls = 0;
    bool keptRewardPaid = false;
    bool loadsStillPending = false;
  } seen;
  // The handler only records what it sees at the moment of delivery. By the time the test can
  // look, step 7 is over and the pending flag has been cleared, so the order inside the step could
  // no longer be observed. An empty pending list means that the kept reward has been paid out.
  GameEvent<PlayerLoginDeliveries>::Subscribe(*rig.server, [&](const PlayerLoginDeliveries& e) {
    engine::World::Scope scope(*rig.server);
    ++seen.calls;
    seen.keptRewardPaid = RewardUtil::LoadPending(e.accountId).empty();
    seen.loadsStillPending = e.ship->GetComponent<PlayerIdentityOnline>()->serverLoginLoadsPending;
  });
  auto& c = rig.Connect("Captain", "good-11");
  // A lambda that is called on the spot. It returns a pointer, and a gtest ASSERT needs a void
  // function, so a failed wait comes back as null and is checked after it.
  auto* login = [&] {
    rig.StepUntil([&] { return rig.ServerPlayerOf(c) != nullptr; });
    return rig.ServerPlayerOf(c);
  }();
  ASSERT_NE(login, nullptr);
  auto* deck = login->GetComponent<PlayerDeckOnline>();
  auto* cannons = login->GetComponent<PlayerCannonInventoryOnline>();
  auto* crew = login->GetComponent<PlayerPirateInventoryOnline>();
  auto* ships = login->GetComponent<PlayerShipInventoryOnline>();
  ASSERT_TRUE(deck && cannons && crew && ships);

  // Each wait ends when its step is logged, and the steps are a frame apart. That is why the next
  // part can be expected to be still unloaded: step 3 has loaded the decks, and the cannons follow
  // in step 4.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerLogged("adım 3/7"); }));
  EXPECT_EQ(deck->loadedAccountId(), 11);
  EXPECT_FALSE(cannons->loadedForAccount());
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerLogged("adım 4/7"); }));
  EXPECT_TRUE(cannons->loadedForAccount());
  EXPECT_FALSE(crew->loadedForAccount());
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerLogged("adım 5/7"); }));
  EXPECT_TRUE(crew->loadedForAccount());
  EXPECT_FALSE(ships->loadedForAccount());
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerLogged("adım 6/7"); }));
  EXPECT_TRUE(ships->loadedForAccount());
  // After six of the seven steps nothing has been delivered and the login still counts as loading.
  EXPECT_EQ(seen.calls, 0);
  EXPECT_TRUE(login->serverLoginLoadsPending);

  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerLogged("adım 7/7"); }));
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.keptRewardPaid) << "the kept reward is paid by an earlier subscriber of the same step";
  EXPECT_TRUE(seen.loadsStillPending) << "the deliveries come before the restored hit points stand";
  // Cleared within the same step, but after the deliveries, which still saw it set.
  EXPECT_FALSE(login->serverLoginLoadsPending);
}

TEST(PlayerIdentityOnline, TestBotsLogInOnlyUnderLoadTestAndAfterTheLatency) {
  SessionRig rig({"-loadtest", "-loginlatency", "0.5"});
  auto& bot = rig.Connect("Bot 12", "brixhuno:12");
  auto& notBot = rig.Connect("Bot 0", "brixhuno:0");  // not a bot number: goes to the website
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayerOf(bot) != nullptr; }));
  // The clock starts when the ship is first seen on the server, which can be slightly after the
  // login began. The check below therefore accepts 0.45 s for the 0.5 s latency, a margin of three
  // frames at 60 a second.
  double start = rig.server->time().time;
  // The bot's number is added to a base of 990000000, so bot 12 gets account 990000012.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerPlayerOf(bot)->playerId.Value() == 990000012; }));
  EXPECT_GE(rig.server->time().time - start, 0.45);
  EXPECT_EQ(rig.ServerPlayerOf(bot)->playerName.Value(), "Bot 12");
  ASSERT_TRUE(rig.StepUntil([&] { return !notBot.Net().isConnected(); }));
  EXPECT_TRUE(rig.ServerLogged("Giriş reddedildi (token doğrulanamadı (HTTP 401))"));
}

TEST(PlayerIdentityOnline, TheHostsOwnConnectionLogsInAsTheHostAccount) {
  test::TempDir dir;
  auto hostWorld = test::MakeHostWorld(dir.path());
  engine::World& host = *hostWorld;
  // Stays entered for the whole test, as the static calls and the stepping all concern this one
  // world. The directory, the world and the scope are declared in this order so that they are
  // destroyed in reverse.
  engine::World::Scope scope(host);
  ASSERT_NE(test::StartTestHost(host), nullptr);
  for (int i = 0; i < 10; ++i) host.Step(1.0 / 60);
  auto players = host.FindObjectsOfType<PlayerIdentityOnline>();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0]->playerId.Value(), PlayerIdentityOnline::HostAccountId);
  EXPECT_EQ(players[0]->playerName.Value(), "Player");
  EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 1);
}

TEST(PlayerIdentityOnline, AnUnreadableAccountFileRefusesTheLoginAndStaysUntouched) {
  SessionRig rig;
  auto file = rig.dir.path() / "players" / "player_77.dat";
  // Creates the parent folder too. A directory at the file's path makes the account differ from a
  // new one, which simply has no file and may log in.
  std::filesystem::create_directories(file);  // exists, but cannot be read as a file
  auto& c = rig.Connect("Captain", "good-77");
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerLogged("Giriş reddedildi (hesap dosyası okunamadı)"); }));
  ASSERT_TRUE(rig.StepUntil([&] { return !c.Net().isConnected(); }));
  {
    engine::World::Scope scope(*rig.server);
    // Pushes out any save still waiting, so a write for the refused account would have happened
    // before the directory is inspected.
    PlayerSaveUtility::FlushAllAndWait(5000);
  }
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_TRUE(std::filesystem::is_empty(file));
}

// The account's file is read off the server's main thread; the session starts from it.
TEST(PlayerIdentityOnline, AnExistingAccountFileIsReadForTheLoginAndItsValuesStand) {
  SessionRig rig;
  std::filesystem::create_directories(rig.dir.path() / "players");
  // One key, a tab and its value per line. Written before the client connects, so the login finds
  // it.
  std::ofstream(rig.dir.path() / "players" / "player_61.dat") << "Wallet_Gold\t4321\n";
  auto& c = rig.Connect("Captain", "good-61");
  // The id alone is not enough, because it is set while the load steps are still pending; the gold
  // is compared only after they are done.
  ASSERT_TRUE(rig.StepUntil([&] {
    auto* p = rig.ServerPlayerOf(c);
    return p && p->playerId.Value() == 61 && !p->serverLoginLoadsPending;
  }));
  EXPECT_EQ(rig.ServerPlayerOf(c)->GetComponent<PlayerWalletOnline>()->gold.Value(), 4321);
  // The client gets the value by replication some frames after the server has it, hence a second
  // wait.
  ASSERT_TRUE(rig.StepUntil([&] {
    auto* p = rig.ClientPlayerOf(c);
    return p && p->GetComponent<PlayerWalletOnline>()->gold.Value() == 4321;
  }));
}

// The connection goes while the server's reader still holds its account's file: no login,
// nothing of the account kept in memory, and the next login of it reads the file again.
TEST(PlayerIdentityOnline, AConnectionThatLeavesWhileItsAccountIsReadIsNeverLoggedIn) {
  SessionRig rig;
  std::filesystem::create_directories(rig.dir.path() / "players");
  std::ofstream(rig.dir.path() / "players" / "player_62.dat") << "Wallet_Gold\t620\n";
  // Two promises work as gates between the threads: "read" tells the test that the reader has
  // reached the account, and "release" lets the reader go on. They and the flag are shared
  // pointers, so the hook's copies keep what they need alive.
  auto read = std::make_shared<std::promise<void>>();
  auto release = std::make_shared<std::promise<void>>();
  auto taken = std::make_shared<std::atomic<bool>>(false);
  std::shared_future<void> go = release->get_future().share();
  std::future<void> readDone = read->get_future();
  bool released = false;
  auto letGo = [&] {
    // Setting a promise twice throws, and this runs both by hand and from the guard below, so only
    // the first call does anything.
    if (!std::exchange(released, true)) release->set_value();
  };
  // Declared after the rig and therefore destroyed before it: when an ASSERT leaves the test
  // early, the reader is still released before the rig is torn down.
  struct LetGoAtEnd {
    std::function<void()> f;
    ~LetGoAtEnd() { f(); }
  } atEnd{letGo};
  {
    engine::World::Scope scope(*rig.server);
    PlayerSaveUtility::SetLoadReadHook([read, go, taken](int id) {
      // Only the first read of account 62 is held. The exchange returns true from the second read
      // on, so the later login passes straight through.
      if (id != 62 || taken->exchange(true)) return;
      read->set_value();
      go.wait();
    });
  }
  auto& c = rig.Connect("Captain", "good-62");
  // Polls with a zero timeout instead of blocking, because the worlds must keep stepping for the
  // login to reach the read.
  ASSERT_TRUE(rig.StepUntil([&] { return readDone.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  c.Net().Disconnect();
  // The reader is still held here, so the server must drop both the ship and the pending load
  // without waiting for the read to end.
  ASSERT_TRUE(rig.StepUntil([&] {
    engine::World::Scope scope(*rig.server);
    return rig.ServerPlayers().empty() && !PlayerSaveUtility::IsLoadInFlight(62);
  }));
  letGo();
  {
    engine::World::Scope scope(*rig.server);
    ASSERT_TRUE(PlayerSaveUtility::WaitForLoadReads(30000));
  }
  // The released read now ends with nobody waiting for it. These frames give the server's main
  // thread the chance to handle the late result; without them the checks below could pass too
  // early.
  rig.Step(2);
  {
    engine::World::Scope scope(*rig.server);
    EXPECT_FALSE(PlayerSaveUtility::IsLoaded(62));
    EXPECT_EQ(TidewatchNetworkManager::OnlineAccountCount(), 0);
  }
  EXPECT_TRUE(Audit(rig, "player.login").empty());

  auto& again = rig.Connect("Captain", "good-62");
  ASSERT_TRUE(rig.StepUntil([&] {
    auto* p = rig.ServerPlayerOf(again);
    return p && p->playerId.Value() == 62 && !p->serverLoginLoadsPending;
  }));
  // The gold from the file shows that the abandoned read did not block or spoil a later login of
  // the same account.
  EXPECT_EQ(rig.ServerPlayerOf(again)->GetComponent<PlayerWalletOnline>()->gold.Value(), 620);
}

}  // namespace
}  // namespace tdw
