// The winter event's account records and cookies: the record's text, the state file that
// switches the event on a server of the real module list, and the cookie spends and refunds
// and piece sales with what they store and send to the owner's client.
#include "game/events/WinterEventManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/events/EventsModule.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/GlitterSpawnerOnline.h"
#include "game/level/QuestDefinition.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkServer.h"
#include "support/PlayerWorld.h"
#include "util/DateFormat.h"
#include "util/Text.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using State = WinterEventManager::PlayerState;
// A run is named by the tick count of its start: later tests compare runId with TicksAt of the
// moment the event was switched on. This is a value of that size for the tests where the exact
// moment doesn't matter.
constexpr int64_t kRun = 638700000000000000;

TEST(WinterRecord, ReadsWhatPartsExistAndWritesEveryField) {
  const State full{.run = kRun, .pieces = 5, .loginMask = 7, .loginCount = 3, .claimed = false, .cookies = 2450, .trades = 1};
  // This fixes the field order of the stored text: run, pieces, loginMask, loginCount, questCount,
  // claimed, cookies, trades. questCount is left unset and still takes its place as 0. Parse goes
  // by position, so a field moved or left out would shift the meaning of records already saved.
  EXPECT_EQ(full.Serialize(), std::to_string(kRun) + "|5|7|3|0|0|2450|1");
  struct Case {
    std::string text;
    State expected;
  };
  // Parse reads part by part. In the fourth row "x", "abc" and the empty part become 0 while their
  // neighbours are still read, and the ninth part is ignored. claimed is true for exactly "1", so
  // "true" and " 1" read as false. A cookie count too large for int64_t reads as 0, but a negative
  // one is kept.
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
  // pieces is a bit mask with piece n at bit n, so 5 (0b101) holds pieces 0 and 2. Just the low
  // four bits count towards the total: 0x1F has five bits set and -1 has all of them, yet both
  // give 4.
  for (const Pieces& p : std::vector<Pieces>{{0, 0, {false, false, false, false}},
                                             {5, 2, {true, false, true, false}},
                                             {0x1F, 4, {true, true, true, true}},
                                             {-1, 4, {true, true, true, true}}}) {
    const State s{.pieces = p.pieces};
    EXPECT_EQ(s.PieceTotal(), p.total) << p.pieces;
    for (int n = 0; n < 4; ++n) EXPECT_EQ(s.Has(n), p.has[n]) << p.pieces << " piece " << n;
  }
  // A negative index must answer false even when every bit is set. It has to be refused before the
  // mask is looked at, since shifting by a negative count is undefined.
  EXPECT_FALSE(State{.pieces = -1}.Has(-1));
  // The day index is zero-based: the record with bit 13 set has day 13 opened and day 12 not.
  EXPECT_TRUE(State{.loginMask = 1 << 13}.DayOpened(13));
  EXPECT_FALSE(State{.loginMask = 1 << 13}.DayOpened(12));
}

// A server whose state file says what `line` says, and a logged-in client of account 71 with
// the game scene's event objects; what it is told as notices.
struct WinterServer {
  // An empty line writes no state file and leaves the server at its first start, with the event
  // off. The object must stay where it is built, because the client's notice subscription captures
  // this.
  explicit WinterServer(const std::string& line, test::PlayerWorld::Sea sea = test::PlayerWorld::Sea::Quiet,
                        test::PlayerWorld::SetUp setUp = {})
      : w(sea, std::move(setUp)) {
    if (!line.empty()) {
      test::WriteText(w.dir().path() / "data/winter/winter_state.txt", line);
      // The file goes into the data folder of a server that is already running, so a second start
      // is needed to read it. The client, ship and manager pointers below are taken after the
      // restart for the same reason: they have to belong to the world that stays.
      w.Restart();
    }
    client = &w.AddClient(71, [this](engine::World& cw) {
      EventsModule::InstallNeighbours(cw);
      subs.push_back(ViewEvent<ShortNotice>::Subscribe(cw, [this](const ShortNotice& e) { notices.push_back(e.text); }));
    });
    ship = w.ServerShipOf(*client);
    // Instance() is asked for inside the server world's scope, so the pointer is the server's
    // manager and not the client's mirror of it.
    engine::World::Scope s(w.world());
    winter = WinterEventManager::Instance();
  }
  // The record the owner's client holds, or none.
  std::optional<State> ClientRecord() {
    // Sync comes first, so that what the server has just sent is in the client's world before its
    // record is read. The result is a copy and stays valid after the client's scope has ended.
    w.Sync();
    engine::World::Scope s(*client->world);
    const auto* state = WinterEventManager::ClientState();
    return state ? std::optional<State>(*state) : std::nullopt;
  }
  // Reads the saved text directly instead of through LoadPlayer. LoadPlayer brings buffered
  // cookies into the record and replaces one of another run, so it would hide what is really
  // stored.
  State Stored() { return State::Parse(PlayerSaveUtility::LoadString(71, WinterEventManager::SaveKey, "")); }
  // Members are destroyed in reverse order. The subscriptions in subs therefore end before
  // notices, which their callbacks write to, and before the world w they were made on.
  test::PlayerWorld w;
  std::vector<std::string> notices;
  std::vector<ViewSubscription> subs;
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
  // Space and a line break around the line are tolerated, but the switch has to be the digit 1:
  // "true" leaves the event off while its run is still read. Without a readable run after the
  // semicolon the event stays off even when the line begins with 1.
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
    // From here calls resolve in the client's world, so ClientActive answers from the client's own
    // manager, while the checks above read the server's.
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
  // Written straight to the save after the manager has already loaded this account. The cases
  // below start from these 100 cookies, so the manager has to take the record from the save and
  // not from an earlier copy.
  PlayerSaveUtility::SaveString(71, WinterEventManager::SaveKey, State{.run = kRun, .pieces = 1, .cookies = 100}.Serialize());
  struct Case {
    const char* what;
    bool spend;
    int64_t amount;
    bool active;
    bool ok;
    int64_t after;
  };
  // The rows build on one another: 100 - 60 leaves 40, the three refused spends keep it, the
  // refund of 25 makes 65, the refund of 10 makes 75 and the last spend takes it to 0. Switching
  // the event off blocks spending but not refunds, so cookies already paid can still be given
  // back.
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
    // The flag is set directly instead of through ServerSetActive, which would also touch the run,
    // the spawns and the state file. The record keeps belonging to the same run through the table.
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
    // The client's record is compared after every change and also after a spend refused for too
    // few cookies, such as 41 out of 40, so a client with a stale count is corrected. For amounts
    // below 1 and spends while the event is off, nothing is claimed about a message.
    if (c.ok || (c.spend && c.amount >= 1 && c.active)) {
      EXPECT_EQ(*sent, stored) << c.what << ": the owner's client got the record";
    }
  }
  // A refund onto a full purse stops at the largest count instead of wrapping.
  PlayerSaveUtility::SaveString(71, WinterEventManager::SaveKey, State{.run = kRun, .cookies = INT64_MAX - 5}.Serialize());
  // The purse has room for 5 more. Adding 10 plainly would overflow the signed count, so the sum
  // has to be limited before it is made.
  m.ServerRefundCookies(s.ship, 10);
  EXPECT_EQ(s.Stored().cookies, INT64_MAX);
  // Starting again from zero cookies makes the last check meaningful: a refund of 5 booked to this
  // account by mistake would show there.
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
  // The 30 coins are just what the three successful rows take: 5 + 10 + 15. The refusal at price
  // 20 comes while 15 coins are left, and the final purchase at 15 shows that spending the very
  // last coin is allowed.
  wallet->ServerAddCoin(30, TDW_CALLER);
  struct Case {
    std::string id;
    int64_t price;
    bool active;
    std::string answer;
    int64_t coinsTaken;
    int pieces;
  };
  // Piece ids run from 1 to 4 and piece n is stored at bit n - 1, so piece 2 gives 0b10 and piece
  // 4 adds 0b1000. Ids outside that range or without a number get the general error. A price of 0
  // isn't free: the row for piece 4 takes 10 coins. The rows share one wallet and one record, so
  // their order matters.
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
    // The balance is read anew for every row, so that the difference below shows this purchase
    // alone and a refusal must leave it at exactly 0.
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

// ---- the switch, the days and the spawns ----

constexpr int64_t kHour = 3600, kDay = 24 * kHour;
// Midnight UTC of the test worlds' first day (their clock starts at 08:00).
constexpr int64_t kDay0 = test::PlayerWorld::kStartUnix - 8 * kHour;
util::SysTime Utc(int64_t unix) { return util::SysTime(std::chrono::seconds(unix)); }
int64_t TicksAt(int64_t unix) { return util::ToTicks(Utc(unix)); }

// Pins the server's UTC clock, which decides the game day, the phase and the snowman slots. The
// running time that StepSeconds advances is a separate clock, so a test can jump days without
// stepping through them.
void At(WinterServer& s, int64_t unix) { s.w.world().utc().SetFixedUnixSeconds(unix); }

MapId MapOf(const engine::Component& c) {
  const auto* loc = c.GetComponent<MapLocationOnline>();
  return {loc->mapNumber.Value(), loc->mapLayer.Value()};
}

// Returns the first ship still afloat on the map, or null when the map has no entry or no ship
// left. Handles to removed objects give null, and the check on currentHp passes over a wreck that
// is still present, so calling this again after a sinking finds the next ship.
NpcIdentityOnline* LiveMiniOn(WinterEventManager& m, MapId map) {
  const auto* e = m.miniShips.Find(map);
  if (!e) return nullptr;
  for (const auto& h : e->items)
    if (auto* npc = h.Get(); npc && npc->currentHp > 0) return npc;
  return nullptr;
}

// The damage exceeds the remaining hit points by 10, so one call sinks the ship and runs the same
// damage and kill path as a real hit.
void Sink(NpcIdentityOnline* npc, engine::GameObject* killer) { npc->ServerTakeDamage(npc->currentHp.Value() + 10, killer); }

std::pair<int, int> WinterSpawnersOn(engine::World& w) {
  int on = 0, all = 0;
  const auto count = [&](const auto& sp) {
    if (!util::EqualsOrdinalIgnoreCase(sp.eventKey, WinterEventManager::EventKey)) return;
    ++all;
    on += sp.spawningEnabled;
  };
  for (auto* g : w.FindObjectsOfType<GlitterSpawnerOnline>(true)) count(*g);
  for (auto* c : w.FindObjectsOfType<ChestSpawnerOnline>(true)) count(*c);
  return {on, all};
}

TEST(WinterEvent, TheDayBeginsAtTheRestartAndThePhasesFollowTheDays) {
  // 08:59 and 09:00 of one date lie on different game days with the restart at 09:00.
  const int64_t at0859 = kDay0 + 8 * kHour + 59 * 60, at0900 = kDay0 + 9 * kHour;
  EXPECT_EQ(WinterEventManager::DayNumber(Utc(at0900), 9, 0), WinterEventManager::DayNumber(Utc(at0859), 9, 0) + 1);
  EXPECT_EQ(WinterEventManager::DayNumber(Utc(at0859), 0, 0), WinterEventManager::DayNumber(Utc(at0900), 0, 0));
  // The day count starts at the midnight 946684800 plus the restart time: 09:30 that day is day 0
  // and 09:29 is day -1. The division has to round down, because rounding towards zero would put
  // both on day 0.
  EXPECT_EQ(WinterEventManager::DayNumber(Utc(946684800 + 9 * kHour + 30 * 60), 9, 30), 0) << "minutes count";
  EXPECT_EQ(WinterEventManager::DayNumber(Utc(946684800 + 9 * kHour + 29 * 60), 9, 30), -1);
  struct Row {
    int day, daysPerPhase, phaseCount, phase;
  };
  // The phase is the day divided by the days a phase lasts, held at the last phase: day 9 of 5-day
  // phases is phase 1, and day 40 would be 8 but stays at 2. A length of 0 counts as 1 day, and
  // with no phases the answer is 0, so the inputs can neither divide by zero nor give a negative
  // index.
  for (const Row& r : std::vector<Row>{{0, 5, 3, 0},  {4, 5, 3, 0},  {5, 5, 3, 1}, {9, 5, 3, 1}, {10, 5, 3, 2},
                                       {40, 5, 3, 2}, {0, 1, 3, 0},  {1, 1, 3, 1}, {2, 1, 3, 2}, {7, 1, 3, 2},
                                       {1, 0, 3, 1},  {2, 0, 3, 2},  {5, 0, 3, 2}, {3, 5, 0, 0}, {12, 5, 1, 0}})
    EXPECT_EQ(WinterEventManager::PhaseOfDay(r.day, r.daysPerPhase, r.phaseCount), r.phase)
        << "day " << r.day << ", " << r.daysPerPhase << " days a phase, " << r.phaseCount << " phases";

  // On a server with the daily restart, the tick moves the day at 09:00.
  WinterServer s("", test::PlayerWorld::Sea::Quiet, test::PlayerWorld::WithDailyRestart);
  engine::World::Scope scope(s.w.world());
  // The run starts at the first instant of a game day. At 08:59 the next morning, 23 h 59 min
  // later, it is still day 0, and a minute later day 1. Counting by calendar date would have moved
  // the day at midnight.
  At(s, at0900 - kDay);
  s.winter->ServerSetActive(true);
  At(s, at0859);
  s.winter->ServerTick();
  EXPECT_EQ(s.winter->currentDay.Value(), 0);
  At(s, at0900);
  s.winter->ServerTick();
  EXPECT_EQ(s.winter->currentDay.Value(), 1);
}

// Switching on again within 20 days carries on the run; later a new run starts; switching off
// empties the block and writes the state with the start kept.
TEST(WinterEvent, TheSwitchKeepsTheRunForTwentyDaysAndWritesTheStateFile) {
  WinterServer s("", test::PlayerWorld::Sea::Shipped);
  engine::World::Scope scope(s.w.world());
  auto& m = *s.winter;
  const int64_t t0 = kDay0 + 10 * kHour;
  const std::string path = "winter/winter_state.txt";
  EXPECT_EQ(WinterSpawnersOn(s.w.world()), std::pair(0, 2)) << "placed switched off";
  At(s, t0);
  m.ServerSetActive(true);
  EXPECT_EQ(s.w.ReadData(path), "1;" + std::to_string(TicksAt(t0)));
  EXPECT_EQ(m.runId.Value(), TicksAt(t0));
  EXPECT_EQ(WinterSpawnersOn(s.w.world()), std::pair(2, 2));
  EXPECT_NE(m.todaysQuestIds.Value(), "");
  // The spawns are spread over several ticks, so the manager is ticked in a row until the maps are
  // full. With ten floes and five mini ships a map, 160 and 80 both come to 16 maps.
  for (int tick = 0; tick < 8; ++tick) m.ServerTick();
  EXPECT_EQ(m.floes.Count(), 160u);
  EXPECT_EQ(m.miniShips.Count(), 80u);
  // Handles are kept instead of pointers because the objects are about to be destroyed. A handle
  // can still be asked afterwards, and the check below accepts both an object that is gone and one
  // merely marked as destroyed.
  std::vector<engine::Handle<engine::GameObject>> placed;
  m.floes.ForEach([&](const auto& h) { placed.emplace_back(&h->gameObject()); });
  m.miniShips.ForEach([&](const auto& h) { placed.emplace_back(&h->gameObject()); });
  // This record belongs to the run that started at t0. Its 50 cookies tell the two later switches
  // apart: they survive if the run is carried on and read as 0 once a new run has begun.
  PlayerSaveUtility::SaveString(71, WinterEventManager::SaveKey, State{.run = TicksAt(t0), .pieces = 3, .cookies = 50}.Serialize());

  At(s, t0 + kHour);
  m.ServerSetActive(false);
  EXPECT_EQ(s.w.ReadData(path), "0;" + std::to_string(TicksAt(t0)));
  EXPECT_EQ(m.todaysQuestIds.Value(), "");
  EXPECT_EQ(m.floes.Count() + m.miniShips.Count(), 0u);
  EXPECT_EQ(std::count_if(placed.begin(), placed.end(), [](const auto& h) { return h.Get() && !h->Destroyed(); }), 0)
      << "every floe and ship left the sea";
  EXPECT_EQ(WinterSpawnersOn(s.w.world()), std::pair(0, 2));
  s.w.StepSeconds(2);
  EXPECT_EQ(m.floes.Count() + m.miniShips.Count(), 0u) << "the maps stay empty while off";

  struct Row {
    int64_t at;
    int64_t run;
    int day;
    int64_t cookies;
  };
  // The 20 days count from the run's start. At t0 + 3 days the run is kept, so the day is 3 and
  // the 50 cookies load. At t0 + 21 days it is too old: the run gets the new moment as its name,
  // the day returns to 0 and the old record no longer counts. The event is still on from the first
  // row when the second switches it on.
  for (const Row& r : std::vector<Row>{{t0 + 3 * kDay, TicksAt(t0), 3, 50}, {t0 + 21 * kDay, TicksAt(t0 + 21 * kDay), 0, 0}}) {
    At(s, r.at);
    m.ServerSetActive(true);
    EXPECT_EQ(m.runId.Value(), r.run);
    EXPECT_EQ(m.currentDay.Value(), r.day);
    EXPECT_EQ(m.LoadPlayer(71).cookies, r.cookies);
    EXPECT_EQ(s.w.ReadData(path), "1;" + std::to_string(r.run));
  }
}

// A restart with the event on resumes its run without the 20-day rule; the first spawns come
// 10 s after the start; the clients see the synchronised state.
TEST(WinterEvent, ARestartResumesTheRunAndItsFirstSpawnsWaitTenSeconds) {
  const int64_t start = test::PlayerWorld::kStartUnix - 30 * kDay;
  WinterServer s("1;" + std::to_string(TicksAt(start)));
  auto& m = *s.winter;
  EXPECT_TRUE(m.eventActive.Value());
  EXPECT_EQ(m.runId.Value(), TicksAt(start)) << "a start older than 20 days is kept at a restart";
  EXPECT_EQ(m.currentDay.Value(), 30);
  EXPECT_EQ(m.currentPhase.Value(), 2);
  // Guards the next check: if the login had used up the wait, a floe count of 0 or more would say
  // nothing about it.
  ASSERT_LT(s.w.world().time().unscaledTime, 9.0) << "the login took less than the wait";
  EXPECT_EQ(m.floes.Count(), 0u);
  // Steps up to 10.5 s on the server's running time instead of adding a fixed amount, because the
  // login has already used an unknown part of the wait.
  s.w.StepSeconds(10.5 - s.w.world().time().unscaledTime);
  EXPECT_GT(m.floes.Count(), 0u);
  EXPECT_GT(m.miniShips.Count(), 0u);
  {
    engine::World::Scope scope(s.w.world());
    // The value is set by hand, so finding 1234 on the client shows that the field itself is
    // synchronised and not worked out there.
    m.giftRoundEndUnix = 1234;
  }
  s.w.Sync();
  const auto* seen = test::On<WinterEventManager>(*s.client, &m.gameObject());
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(seen->eventActive.Value());
  EXPECT_EQ(seen->runId.Value(), TicksAt(start));
  EXPECT_EQ(seen->currentDay.Value(), 30);
  EXPECT_EQ(seen->currentPhase.Value(), 2);
  EXPECT_EQ(seen->todaysQuestIds.Value(), m.todaysQuestIds.Value());
  EXPECT_EQ(seen->giftRoundEndUnix.Value(), 1234);
}

// Floes: ten a map, a destroyed one back 60 s later on its map at a new place.
TEST(WinterEvent, ADestroyedFloeComesBackAMinuteLaterOnItsMap) {
  WinterServer s("");
  auto& m = *s.winter;
  {
    engine::World::Scope scope(s.w.world());
    m.ServerSetActive(true);
    for (int tick = 0; tick < 8; ++tick) m.ServerTick();
  }
  const MapId map{1, 1};
  ASSERT_EQ(m.floes.Find(map)->items.size(), 10u);
  MonsterIdentityOnline* gone = m.floes.Find(map)->items.front().Get();
  // The position is copied before the floe is destroyed, since gone must not be followed after
  // that. It is needed at the end to show that the new floe lies elsewhere.
  const engine::Vec3 was = gone->transform().position();
  EXPECT_EQ(gone->sourcePrefab, m.iceFloePrefab);
  {
    engine::World::Scope scope(s.w.world());
    s.w.server().Destroy(&gone->gameObject());
  }
  s.w.StepSeconds(2);
  EXPECT_EQ(m.floes.Find(map)->items.size(), 9u);
  // Together with the 2 s before, 59 s have passed, so the floe is still missing. The next 2 s
  // make it 61 and cross the minute.
  s.w.StepSeconds(57);
  EXPECT_EQ(m.floes.Find(map)->items.size(), 9u) << "not before its minute";
  s.w.StepSeconds(2);
  ASSERT_EQ(m.floes.Find(map)->items.size(), 10u);
  // A replacement is added at the end of the map's list, so back() is the new floe. The destroyed
  // one was taken from the front.
  const MonsterIdentityOnline* back = m.floes.Find(map)->items.back().Get();
  EXPECT_EQ(MapOf(*back), map);
  EXPECT_NE(back->transform().position(), was);
}

// The 50th mini-ship kill on a map raises its admiral near the wreck; kills while it lives keep
// the count at 50; a restart's death counts nothing and pays nothing; a new phase clears it all.
TEST(WinterEvent, MiniShipKillsRaiseTheMapsAdmiralAndAPhaseChangeClearsTheShips) {
  WinterServer s("");
  auto& m = *s.winter;
  const MapId map{3, 2};
  const int64_t t0 = kDay0 + 10 * kHour;
  engine::World::Scope scope(s.w.world());
  At(s, t0);
  m.ServerSetActive(true);
  for (int tick = 0; tick < 4; ++tick) m.ServerTick();
  ASSERT_EQ(m.miniShips.Find(map)->items.size(), 5u);
  // One short of the threshold, so the single sinking below is the 50th. The admiral is raised
  // inside that kill, which is why it can be checked without a tick, and raising it sets the count
  // back to 0.
  m.killCounts[map] = 49;
  NpcIdentityOnline* wreck = LiveMiniOn(m, map);
  const engine::Vec3 at = wreck->transform().position();
  Sink(wreck, s.ship);
  ASSERT_TRUE(m.admirals.contains(map));
  NpcIdentityOnline* admiral = m.admirals[map].Get();
  EXPECT_EQ(admiral->npcName.Value(), "Buz Amirali");
  EXPECT_EQ(MapOf(*admiral), map);
  EXPECT_LT(std::hypot(admiral->transform().position().x - at.x, admiral->transform().position().y - at.y), 8.0f);
  EXPECT_EQ(m.killCounts[map], 0);
  // The admiral is alive and the count already at the threshold. Another kill must neither go on
  // to 51 nor raise a second admiral. Because the 50 is kept, the first kill after the admiral has
  // sunk is enough for the next one.
  m.killCounts[map] = 50;
  Sink(LiveMiniOn(m, map), s.ship);
  EXPECT_EQ(m.killCounts[map], 50) << "kills while the admiral lives stop at 50";
  EXPECT_EQ(m.admirals[map].Get(), admiral);
  Sink(admiral, s.ship);
  EXPECT_FALSE(m.admirals.contains(map));
  Sink(LiveMiniOn(m, map), s.ship);
  ASSERT_TRUE(m.admirals.contains(map)) << "the first kill after the admiral raises the next";
  EXPECT_EQ(m.killCounts[map], 0);
  s.w.Sync();
  EXPECT_NE(std::find(s.notices.begin(), s.notices.end(), "Kış Etkinliği! Buz Amirali görüldü: 3/2"), s.notices.end());

  // A mini ship exploded by the restart counts nothing and pays no cookies.
  m.cookiesPerHit = 1;
  // Empties the buffer of what the sinkings above earned, so that the difference measured next
  // comes from the one hit alone.
  m.FlushAllCookies();
  const int64_t cookies = s.Stored().cookies;
  NpcIdentityOnline* restarted = LiveMiniOn(m, map);
  restarted->ServerTakeDamage(10, s.ship);
  // The comma operator runs the flush first and then reads the save. Read the other way round, the
  // hit's cookie would still be in the buffer.
  const int64_t afterHit = (m.FlushAllCookies(), s.Stored().cookies);
  EXPECT_EQ(afterHit, cookies + m.cookiesPerHit) << "a hit earns the hit's cookies";
  ASSERT_TRUE(restarted->ServerForceExplodeForRestart());
  m.FlushAllCookies();
  EXPECT_EQ(s.Stored().cookies, afterHit);
  EXPECT_EQ(m.killCounts[map], 0);

  // Day 5: the second phase's ships in place of the first's; a damaged one paid its share.
  NpcIdentityOnline* damaged = LiveMiniOn(m, map);
  damaged->ServerTakeDamage(100, s.ship);
  // The phase change destroys both ships, so they are held by handle. The checks below ask Get()
  // first and Destroyed() second, because the object may already be gone.
  const engine::Handle<NpcIdentityOnline> oldShip(damaged), oldAdmiral(m.admirals[map]);
  auto* wallet = test::Part<PlayerWalletOnline>(s.ship);
  const int64_t gold = wallet->gold;
  At(s, t0 + 5 * kDay);
  m.ServerTick();
  EXPECT_EQ(m.currentPhase.Value(), 1);
  EXPECT_TRUE(!oldShip.Get() || oldShip->Destroyed());
  EXPECT_TRUE(!oldAdmiral.Get() || oldAdmiral->Destroyed());
  EXPECT_GT(wallet->gold, gold) << "the partial reward of the damaged ship";
  EXPECT_TRUE(m.admirals.empty());
  EXPECT_TRUE(m.killCounts.empty());
  // After one tick there are 20 ships, fewer than two for each of 16 maps: the new phase's ships
  // also return over several ticks.
  EXPECT_EQ(m.miniShips.Count(), 20u);
  m.miniShips.ForEach([&](const auto& h) { EXPECT_EQ(h->sourcePrefab, m.phases[1].miniShipPrefab); });
}

// Snowmen: one wave an hourly slot in the third phase, none around the daily restart, a slot
// skipped there served once on the first tick after it; never two on one map.
TEST(WinterEvent, SnowmanWavesComeHourlyOutsideTheRestartWindow) {
  // The file names a run that is off and began 11 days earlier at 10:00. Switching on within 20
  // days carries it on, and at 07:30, before the restart at 09:00, the game day is the tenth after
  // the start. That puts the event in the third phase without ticking through the days.
  WinterServer s("0;" + std::to_string(TicksAt(kDay0 - 11 * kDay + 10 * kHour)), test::PlayerWorld::Sea::Quiet,
                 test::PlayerWorld::WithDailyRestart);
  auto& m = *s.winter;
  engine::World::Scope scope(s.w.world());
  At(s, kDay0 + 7 * kHour + 30 * 60);
  m.ServerSetActive(true);
  ASSERT_EQ(m.currentPhase.Value(), m.snowmanPhase);
  struct Row {
    int64_t at;
    bool newWave;
  };
  std::vector<const NpcIdentityOnline*> last;
  // 07:30 serves the current hour's slot, so 07:59 brings nothing. 08:50 and 09:00 lie in the
  // restart window, which still holds at 09:00:09. At 09:00:10 one wave makes up for the skipped
  // slot, at 09:00:11 there is no second, and 10:00 opens the next slot.
  for (const Row& r : std::vector<Row>{{kDay0 + 7 * kHour + 30 * 60, true},
                                       {kDay0 + 7 * kHour + 59 * 60, false},
                                       {kDay0 + 8 * kHour + 50 * 60, false},
                                       {kDay0 + 9 * kHour, false},
                                       {kDay0 + 9 * kHour + 9, false},
                                       {kDay0 + 9 * kHour + 10, true},
                                       {kDay0 + 9 * kHour + 11, false},
                                       {kDay0 + 10 * kHour, true}}) {
    SCOPED_TRACE(util::FormatUtc(Utc(r.at), "u"));
    At(s, r.at);
    m.ServerTick();
    std::vector<const NpcIdentityOnline*> now;
    std::set<MapId> maps;
    for (const auto& h : m.snowmen) {
      now.push_back(h.Get());
      maps.insert(MapOf(*h));
      EXPECT_EQ(h->npcName.Value(), "Kardan Adam");
    }
    if (r.newWave) {
      EXPECT_EQ(now.size(), 3u);
      EXPECT_EQ(maps.size(), now.size()) << "one a map";
      // Waves are told apart by the addresses of their ships. The list still holds three after a
      // new wave, so a new wave replaces the old one and doesn't add to it.
      EXPECT_NE(now, last);
    } else {
      EXPECT_EQ(now, last);
    }
    last = now;
  }
  s.w.Sync();
  // Three of the eight ticks brought a wave of three snowmen each, and there are three notices:
  // one a wave, not one a snowman.
  EXPECT_EQ(std::count_if(s.notices.begin(), s.notices.end(),
                          [](const std::string& n) { return n.starts_with("Kış Etkinliği! Kardan Adam görüldü: "); }),
            3);
  // More snowmen are asked for than there are maps, so the wave stops at 16 with one on each. A
  // search for a free map must be able to end without finding one.
  m.snowmanCount = 20;
  At(s, kDay0 + 11 * kHour);
  m.ServerTick();
  std::set<MapId> maps;
  for (const auto& h : m.snowmen) maps.insert(MapOf(*h));
  EXPECT_EQ(m.snowmen.size(), 16u);
  EXPECT_EQ(maps.size(), 16u);
  m.ServerSetActive(false);
  EXPECT_TRUE(m.snowmen.empty());
}

// ---- cookies ----

TEST(WinterCookies, ASinkingPoolIsSharedByDamage) {
  struct Row {
    int64_t pool;
    std::vector<int64_t> damage, shares;
  };
  // Shares are proportional, with halves rounded to the even number: 1000 over 1, 3 and 12 gives
  // 62.5, 187.5 and 750, paid as 62, 188 and 750. Anyone who did damage gets at least 1, so 1 of
  // 100,000 earns 1 out of 400 and the shares may add up to slightly more than the pool. No damage
  // earns 0, and a total of 0 must not be divided by.
  for (const Row& r : std::vector<Row>{{1000, {1, 3, 12}, {62, 188, 750}},
                                       {400, {1, 99'999}, {1, 400}},
                                       {400, {0, 10}, {0, 400}},
                                       {400, {}, {}},
                                       {400, {0}, {0}}})
    EXPECT_EQ(WinterEventManager::SharePool(r.pool, r.damage), r.shares) << r.pool << " over " << r.damage.size();
}

TEST(WinterCookies, EarningsAreBufferedAndReachTheRecordAtTheFlushOrTheNextLoad) {
  WinterServer s("");
  auto& m = *s.winter;
  engine::World::Scope scope(s.w.world());
  m.ServerSetActive(true);
  for (int tick = 0; tick < 4; ++tick) m.ServerTick();
  for (const auto& [name, winter] : std::vector<std::pair<std::string, bool>>{
           {"Kar Sloopu", true}, {"KARDAN ADAM", true}, {"buz amirali", true}, {"Evil Snowman", true},
           {"Korsan Filikası", false}, {"", false}})
    EXPECT_EQ(WinterEventManager::IsWinterNpcName(name), winter) << name;

  // A sinking: the hits' cookies and the pool, with a notice, buffered until the flush.
  m.cookiesPerHit = 1;
  NpcIdentityOnline* mini = LiveMiniOn(m, {1, 1});
  const int hp = mini->currentHp.Value();
  mini->ServerTakeDamage(hp / 2, s.ship);
  NpcIdentityOnline::ServerDamaged(s.w.world()).Raise(*mini, s.ship, mini->currentHp.Value());  // a hit that took nothing
  Sink(mini, s.ship);
  EXPECT_EQ(s.Stored().cookies, 0) << "buffered";
  // Three hits count: the half damage, the raised hit that left the hit points unchanged, and the
  // sinking blow. As the ship's sole attacker the player also gets the whole pool,
  // cookiesOtherNpc. The notice checked below names the pool without the hits' cookies.
  const int64_t earned = m.cookiesOtherNpc + 3 * m.cookiesPerHit;
  // Makes the flush due at the very next tick, so the test needn't wait for its interval.
  m.nextCookieFlush = 0;
  m.ServerTick();
  EXPECT_EQ(s.Stored().cookies, earned);
  const auto sent = s.ClientRecord();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->cookies, earned);
  EXPECT_NE(std::find(s.notices.begin(), s.notices.end(), "+" + std::to_string(m.cookiesOtherNpc) + " Kurabiye Adam"),
            s.notices.end());

  // Floes roll once per account, chests and glitters by their chance; a spend sees the buffer.
  m.iceFloeCookieChance = 1;
  m.chestCookieChance = 1;
  MonsterIdentityOnline* floe = m.floes.Find({1, 1})->items.front().Get();
  // The same ship is listed twice among those who took part and must still be paid once. The
  // chance of 1 set above takes the luck out of the roll, so the exact amount can be checked.
  MonsterIdentityOnline::ServerKilled(s.w.world()).Raise(*floe, s.ship, std::vector<engine::GameObject*>{s.ship, s.ship});
  EXPECT_EQ(m.pendingCookies[71].amount, m.cookiesIceFloe);
  // The save holds just the earned cookies and the floe's are still buffered. The spend asks for
  // both together, so it succeeds only if the buffer is added to the record before the balance is
  // checked.
  EXPECT_TRUE(m.ServerSpendCookies(s.ship, earned + m.cookiesIceFloe)) << "the buffered cookies count";
  EXPECT_EQ(s.Stored().cookies, 0);
  m.AddCookies(s.ship, 7, false);
  m.ServerSetActive(false);
  m.AddCookies(s.ship, 5, false);
  // The 7 were earned before the switch and survive it in the buffer; the 5 came after it and are
  // dropped, so the load gives 7 and not 12.
  EXPECT_EQ(m.LoadPlayer(71).cookies, 7) << "nothing is earned while the event is off; the buffer waits for a load";
}

TEST(WinterCookies, BufferedCookiesAreWrittenAtTheServerStop) {
  WinterServer s("");
  {
    engine::World::Scope scope(s.w.world());
    s.winter->ServerSetActive(true);
    s.winter->AddCookies(s.ship, 33, true);
  }
  // The stop has to write the buffer, since no tick or load came between earning and restarting.
  // After this line the test reads the save alone and leaves the pointers of the earlier world
  // untouched.
  s.w.Restart();
  engine::World::Scope scope(s.w.world());
  EXPECT_EQ(s.Stored().cookies, 33);
}

// ---- quests ----

TEST(WinterQuests, TheDaysPickIsStableAndTakesOneQuestOfAKindFirst) {
  const auto quest = [](std::string id, std::vector<QuestGoal> goals, std::string raid = "winter") {
    QuestDefinition q;
    q.questId = std::move(id);
    q.raidEvent = std::move(raid);
    q.goals = std::move(goals);
    return q;
  };
  const QuestGoal kill{QuestGoalType::KillNPC, "Kar Sloopu"}, chest{QuestGoalType::OpenChest, "winter_chest"},
      damage{QuestGoalType::DamageNPC, "@winter"};
  const std::vector<QuestDefinition> all = {quest("w_a", {kill}), quest("w_b", {kill}), quest("w_c", {chest}),
                                            quest("w_d", {damage}), quest("other", {chest}, "invaders")};
  const auto ptrs = [&](std::vector<size_t> idx) {
    std::vector<const QuestDefinition*> out;
    for (size_t i : idx) out.push_back(&all[i]);
    return out;
  };
  // KillNPC, KillNPC and OpenChest: the OpenChest quest and one KillNPC quest, every day.
  for (int day = 0; day < 12; ++day) {
    // Index 4 belongs to another raid event and must not be picked. w_a and w_b share a kind, so
    // two quests of different kinds always means w_c and one of them, whatever the day.
    const auto pick = PickWinterQuests(ptrs({0, 1, 2, 4}), day, kRun, 2, true);
    ASSERT_EQ(pick.size(), 2u) << day;
    EXPECT_EQ(std::count(pick.begin(), pick.end(), "w_c"), 1) << day;
    // The candidates are given in another order with the same day and run. The choice may depend
    // on those values and the ids but not on the order in which quests were loaded, or a restart
    // could change the day's quests.
    EXPECT_EQ(pick, PickWinterQuests(ptrs({2, 1, 4, 0}), day, kRun, 2, true)) << "the same pick whatever the order";
  }
  std::set<std::string> seen;
  // Four quests are asked for but three qualify, because the last argument says there are no
  // winter ships and w_d aims at "@winter". Getting fewer than asked is allowed.
  for (int day = 0; day < 20; ++day)
    for (const auto& id : PickWinterQuests(ptrs({0, 1, 2, 3}), day, kRun, 4, false)) seen.insert(id);
  EXPECT_EQ(seen, (std::set<std::string>{"w_a", "w_b", "w_c"})) << "no @winter damage quest without winter ships";
  EXPECT_EQ(PickWinterQuests(ptrs({3}), 0, kRun, 2, true), std::vector<std::string>{"w_d"});
  EXPECT_TRUE(PickWinterQuests(ptrs({4}), 0, kRun, 2, true).empty());
  EXPECT_TRUE(PickWinterQuests({}, 0, kRun, 2, true).empty());

  // On the server: the shipped winter quests, the same ones after switching off and on.
  WinterServer s("");
  engine::World::Scope scope(s.w.world());
  s.winter->ServerSetActive(true);
  const std::string ids = s.winter->todaysQuestIds.Value();
  EXPECT_EQ(util::Split(ids, ';').size(), 2u) << ids;
  s.winter->ServerSetActive(false);
  EXPECT_EQ(WinterEventManager::QuestRunKey(), "");
  s.winter->ServerSetActive(true);
  // Switching off cleared the list, so equal ids show that the pick was worked out again from the
  // same day and run.
  EXPECT_EQ(s.winter->todaysQuestIds.Value(), ids);
}

TEST(WinterEvent, TheGiftRoundFileReadsItsLinesAndFallsBackToItsBackup) {
  using Score = WinterEventManager::GiftScore;
  const std::vector<Score> scores = {{0, 71, 12, "Ada;Deniz"}, {2, 9, 4, "Kaptan Ali"}};
  // Line breaks in a name become spaces because a line of the file is one score; otherwise a name
  // could start a line of its own. A semicolon may stay, since the name is the last field and
  // takes the rest of the line, as the first row below shows.
  EXPECT_EQ(WinterEventManager::GiftRoundText(41, {{1, 5, 7, "a\nb\rc"}}), "41\n1;5;7;a b c\n");
  struct Row {
    std::string text;
    int64_t round;
    std::vector<Score> scores;
  };
  // In the second text the round is read despite the spaces and \r, and bad lines are skipped one
  // by one: bracket 3, account 0, a score that is no number and a line with too few fields. A
  // missing name and a negative score are kept. Without a readable round in the first line the
  // scores are dropped too, because nothing says which round they belong to.
  for (const Row& r : std::vector<Row>{
           {WinterEventManager::GiftRoundText(41, scores), 41, scores},
           {" 41 \r\n0;71;12\n3;5;1;x\n1;0;2;y\n1;5;z;w\n1;5\n\n2;8;-3;\n", 41, {{0, 71, 12, ""}, {2, 8, -3, ""}}},
           {"soon\n0;71;12;Ada\n", INT64_MIN, {}},
           {"", INT64_MIN, {}}}) {
    int64_t round = 0;
    // The list starts with an old entry to show that parsing replaces its contents, also when the
    // text can't be read.
    std::vector<Score> read = {{1, 1, 1, "old"}};
    WinterEventManager::ParseGiftRound(r.text, round, read);
    EXPECT_EQ(round, r.round) << r.text;
    EXPECT_EQ(read, r.scores) << r.text;
  }
  // Only the backup is left: the server reads it at its start, and its first tick awards that
  // long-ended round and starts the current one.
  bool onlyBackup = false;
  // The set-up function runs at every start. At the first one onlyBackup is still false and
  // nothing is touched; it is set before Restart, so the second start finds the main file removed
  // and the backup in its place. Both captured variables are declared before the server and so
  // outlive it.
  WinterServer none("", test::PlayerWorld::Sea::Quiet, [&](engine::World& sw) {
    if (!onlyBackup) return;
    const auto file = sw.persistentDataPath() / "winter/gift_round.txt";
    std::filesystem::remove(file);
    test::WriteText(AtomicFileUtility::BakPath(file.string()), WinterEventManager::GiftRoundText(41, scores));
  });
  onlyBackup = true;
  none.w.Restart();
  engine::World::Scope scope(none.w.world());
  auto* m = WinterEventManager::Instance();
  EXPECT_EQ(m->giftRound, WinterEventManager::GiftRoundAt(none.w.world().utc().Now(), m->RestartOffsetHours()));
  EXPECT_TRUE(m->giftScores.empty());
  // The notice reads rank, bracket, whether a piece was given, and how many are now owned. Both
  // accounts were alone in their brackets and so came first. Account 9 never logged in here, so an
  // award doesn't need the player to be online.
  EXPECT_EQ(PlayerSaveUtility::LoadString(71, WinterEventManager::GiftNoticeKey, ""), "1:0:1:1");
  EXPECT_EQ(PlayerSaveUtility::LoadString(9, WinterEventManager::GiftNoticeKey, ""), "1:2:1:1");
}

}  // namespace
}  // namespace tdw
