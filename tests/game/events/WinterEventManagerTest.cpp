// The winter event's account records and cookies: the record's text, the state file that
// switches the event on a server of the real module list, and the cookie spends and refunds
// and piece sales with what they store and send to the owner's client.
#include "game/events/WinterEventManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/common/PlayerSaveUtility.h"
#include "game/events/EventsModule.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using State = WinterEventManager::PlayerState;
constexpr int64_t kRun = 638700000000000000;

TEST(WinterRecord, ReadsWhatPartsExistAndWritesEveryField) {
  const State full{.run = kRun, .pieces = 5, .loginMask = 7, .loginCount = 3, .claimed = false, .cookies = 2450, .trades = 1};
  EXPECT_EQ(full.Serialize(), std::to_string(kRun) + "|5|7|3|0|0|2450|1");
  struct Case {
    std::string text;
    State expected;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {full.Serialize(), full},
      {std::to_string(kRun) + "|5", {.run = kRun, .pieces = 5}},
      {"x|abc|3||2|1|9223372036854775807|4|extra",
       {.loginMask = 3, .questCount = 2, .claimed = true, .cookies = INT64_MAX, .trades = 4}},
      {"1|1|0|0|0|true|-5", {.run = 1, .pieces = 1, .cookies = -5}},
      {"1|2|0|0|0| 1|99999999999999999999", {.run = 1, .pieces = 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(State::Parse(c.text), c.expected) << c.text;
  struct Pieces {
    int pieces;
    int total;
    std::vector<bool> has;
  };
  for (const Pieces& p : std::vector<Pieces>{{0, 0, {false, false, false, false}},
                                             {5, 2, {true, false, true, false}},
                                             {0x1F, 4, {true, true, true, true}},
                                             {-1, 4, {true, true, true, true}}}) {
    const State s{.pieces = p.pieces};
    EXPECT_EQ(s.PieceTotal(), p.total) << p.pieces;
    for (int n = 0; n < 4; ++n) EXPECT_EQ(s.Has(n), p.has[n]) << p.pieces << " piece " << n;
  }
  EXPECT_FALSE(State{.pieces = -1}.Has(-1));
  EXPECT_TRUE(State{.loginMask = 1 << 13}.DayOpened(13));
  EXPECT_FALSE(State{.loginMask = 1 << 13}.DayOpened(12));
}

// A server whose state file says what `line` says, and a logged-in client of account 71 with
// the game scene's event objects.
struct WinterServer {
  explicit WinterServer(const std::string& line) {
    if (!line.empty()) {
      test::WriteText(w.dir().path() / "data/winter/winter_state.txt", line);
      w.Restart();
    }
    client = &w.AddClient(71, [](engine::World& cw) { EventsModule::InstallNeighbours(cw); });
    ship = w.ServerShipOf(*client);
    engine::World::Scope s(w.world());
    winter = WinterEventManager::Instance();
  }
  // The record the owner's client holds, or none.
  std::optional<State> ClientRecord() {
    w.Sync();
    engine::World::Scope s(*client->world);
    const auto* state = WinterEventManager::ClientState();
    return state ? std::optional<State>(*state) : std::nullopt;
  }
  State Stored() { return State::Parse(PlayerSaveUtility::LoadString(71, WinterEventManager::SaveKey, "")); }
  test::PlayerWorld w;
  test::PlayerWorld::Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  WinterEventManager* winter = nullptr;
};

TEST(WinterEvent, TheStateFileSwitchesTheEventAndNamesTheRun) {
  struct Case {
    std::string line;
    bool active;
    int64_t run;
  };
  const std::vector<Case> cases = {
      {"", false, 0},
      {"1;" + std::to_string(kRun), true, kRun},
      {"  1;" + std::to_string(kRun) + "\n", true, kRun},
      {"0;" + std::to_string(kRun), false, kRun},  // off, the last run stays readable
      {"true;" + std::to_string(kRun), false, kRun},
      {"1;soon", false, 0},
      {"1", false, 0},
  };
  for (const auto& c : cases) {
    WinterServer s(c.line);
    engine::World::Scope scope(s.w.world());
    ASSERT_NE(s.winter, nullptr) << "the server places the manager";
    EXPECT_EQ(s.winter->eventActive.Value(), c.active) << c.line;
    EXPECT_EQ(s.winter->runId.Value(), c.run) << c.line;
    engine::World::Scope clientScope(*s.client->world);
    EXPECT_EQ(WinterEventManager::ClientActive(), c.active) << c.line << ": the client's manager mirrors it";
  }
}

TEST(WinterEvent, CookiesAreSpentAndRefundedOnTheRecordOfTheRun) {
  WinterServer s("1;" + std::to_string(kRun));
  engine::World::Scope scope(s.w.world());
  auto& m = *s.winter;
  // A record of an earlier run: its cookies are gone at the first load.
  PlayerSaveUtility::SaveString(71, WinterEventManager::SaveKey, "5|15|3|2|0|0|900|2");
  EXPECT_EQ(m.LoadPlayer(71), (State{.run = kRun}));
  PlayerSaveUtility::SaveString(71, WinterEventManager::SaveKey, State{.run = kRun, .pieces = 1, .cookies = 100}.Serialize());
  struct Case {
    const char* what;
    bool spend;
    int64_t amount;
    bool active;
    bool ok;
    int64_t after;
  };
  const std::vector<Case> cases = {
      {"a spend of what is held", true, 60, true, true, 40},
      {"too few", true, 41, true, false, 40},
      {"nothing", true, 0, true, false, 40},
      {"below nothing", true, -5, true, false, 40},
      {"a refund", false, 25, true, true, 65},
      {"a refund of nothing", false, 0, true, false, 65},
      {"a spend while the event is off", true, 10, false, false, 65},
      {"a refund while the event is off", false, 10, false, true, 75},
      {"the last cookie", true, 75, true, true, 0},
  };
  for (const auto& c : cases) {
    m.eventActive = c.active;
    bool ok = true;
    if (c.spend) {
      ok = m.ServerSpendCookies(s.ship, c.amount);
    } else {
      m.ServerRefundCookies(s.ship, c.amount);
    }
    if (c.spend) {
      EXPECT_EQ(ok, c.ok) << c.what;
    }
    const State stored = s.Stored();
    EXPECT_EQ(stored.cookies, c.after) << c.what;
    EXPECT_EQ(stored.pieces, 1) << c.what << ": the rest of the record stays";
    const auto sent = s.ClientRecord();
    ASSERT_TRUE(sent) << c.what;
    if (c.ok || (c.spend && c.amount >= 1 && c.active)) {
      EXPECT_EQ(*sent, stored) << c.what << ": the owner's client got the record";
    }
  }
  // A refund onto a full purse stops at the largest count instead of wrapping.
  PlayerSaveUtility::SaveString(71, WinterEventManager::SaveKey, State{.run = kRun, .cookies = INT64_MAX - 5}.Serialize());
  m.ServerRefundCookies(s.ship, 10);
  EXPECT_EQ(s.Stored().cookies, INT64_MAX);
  PlayerSaveUtility::SaveString(71, WinterEventManager::SaveKey, State{.run = kRun}.Serialize());
  // No player, or a player without an account, changes nothing.
  m.eventActive = true;
  EXPECT_FALSE(m.ServerSpendCookies(nullptr, 1));
  m.ServerRefundCookies(nullptr, 5);
  EXPECT_EQ(s.Stored().cookies, 0);
}

TEST(WinterEvent, PiecesAreSoldForCoinsOncePerRun) {
  WinterServer s("1;" + std::to_string(kRun));
  engine::World::Scope scope(s.w.world());
  auto& m = *s.winter;
  auto* wallet = test::Part<PlayerWalletOnline>(s.ship);
  wallet->ServerAddCoin(30, TDW_CALLER);
  struct Case {
    std::string id;
    int64_t price;
    bool active;
    std::string answer;
    int64_t coinsTaken;
    int pieces;
  };
  const std::vector<Case> cases = {
      {"winter_puzzle_2", 5, false, "Kış Etkinliği şu an aktif değil.", 0, 0},
      {"winter_puzzle_0", 5, true, "Hata!", 0, 0},
      {"winter_puzzle_5", 5, true, "Hata!", 0, 0},
      {"winter_puzzle_", 5, true, "Hata!", 0, 0},
      {"winter_puzzle_two", 5, true, "Hata!", 0, 0},
      {"winter_puzzle_2", 5, true, "Yapboz parçası 2 satın alındı! (1/4)", 5, 0b10},
      {"winter_puzzle_2", 5, true, "Bu yapboz parçası zaten sende.", 0, 0b10},
      {"winter_puzzle_4", 0, true, "Yapboz parçası 4 satın alındı! (2/4)", 10, 0b1010},
      {"winter_puzzle_1", 20, true, "Yetersiz bakiye!", 0, 0b1010},
      {"winter_puzzle_1", 15, true, "Yapboz parçası 1 satın alındı! (3/4)", 15, 0b1011},
  };
  for (const auto& c : cases) {
    m.eventActive = c.active;
    const int64_t coins = wallet->coin;
    EXPECT_EQ(m.ServerBuyPiece(s.ship, c.id, c.price), c.answer) << c.id;
    EXPECT_EQ(coins - wallet->coin, c.coinsTaken) << c.id;
    EXPECT_EQ(s.Stored().pieces, c.pieces) << c.id;
  }
  const auto sent = s.ClientRecord();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->pieces, 0b1011);
  EXPECT_EQ(sent->run, kRun);
}

}  // namespace
}  // namespace tdw
