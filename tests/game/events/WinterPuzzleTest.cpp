// The winter puzzle and login calendar on a server of the real module list with logged-in
// clients of the "Player" template: pieces won in play, cookie trades and the claim of the
// design as the clients' commands reach the server, the login calendar day by day, and the
// calendar's shipped rewards.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/events/EventsModule.h"
#include "game/events/WinterEventManager.h"
#include "game/items/ChestOnline.h"
#include "game/items/ChestSpawnerOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "support/WriterStall.h"
#include "support/TempDir.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using State = WinterEventManager::PlayerState;
constexpr int64_t kHour = 3600, kDay = 24 * kHour;
// Midnight UTC of the test worlds' first day (their clock starts at 08:00).
constexpr int64_t kDay0 = test::PlayerWorld::kStartUnix - 8 * kHour;
int64_t TicksAt(int64_t unix) { return util::ToTicks(util::SysTime(std::chrono::seconds(unix))); }

// A logged-in client with what its notices said and the winter record it last received.
struct Sailor {
  int account = 0;
  test::PlayerWorld::Client* client = nullptr;
  engine::GameObject* ship = nullptr;
  std::vector<std::string> notices;
  ViewSubscription sub;
  double lastSent = -1;  // the server's unscaled time at the last command sent
};

// A server whose event runs since `startUnix` (an empty start: switched off, never started).
class WinterWorld {
 public:
  explicit WinterWorld(std::optional<int64_t> startUnix, test::PlayerWorld::Sea sea = test::PlayerWorld::Sea::Quiet)
      : w(sea) {
    if (startUnix) {
      test::WriteText(w.dir().path() / "data/winter/winter_state.txt", "1;" + std::to_string(TicksAt(*startUnix)));
      w.Restart();
    }
    engine::World::Scope s(w.world());
    m = WinterEventManager::Instance();
    // The block's floes and ships stay away: these tests are about the accounts.
    m->iceFloesPerMap = 0;
    for (auto& p : m->phases) p.miniShipsPerMap = 0;
  }
  Sailor& Add(int account) {
    auto sailor = std::make_unique<Sailor>();
    Sailor* s = sailor.get();
    s->account = account;
    s->client = &w.AddClient(account, [s](engine::World& cw) {
      EventsModule::InstallNeighbours(cw);
      s->sub = ViewEvent<ShortNotice>::Subscribe(cw, [s](const ShortNotice& e) { s->notices.push_back(e.text); });
    });
    s->ship = w.ServerShipOf(*s->client);
    // The day's login bonus is paid before the test counts the sailor's wallet.
    w.StepUntil([&] { return !test::Part<PlayerLoginBonusOnline>(s->ship)->lastDayKey.Value().empty(); });
    sailors_.push_back(std::move(sailor));
    return *s;
  }
  // The server's clock at `unix`, and the day and phase the tick reads from it; the new
  // day's login bonus is paid at once rather than at its next check, amid a count.
  void At(int64_t unix) {
    engine::World::Scope s(w.world());
    w.world().utc().SetFixedUnixSeconds(unix);
    m->ServerTick();
    for (const auto& sailor : sailors_) test::Part<PlayerLoginBonusOnline>(sailor->ship)->ServerProcessLogin();
  }
  // Sends what the client's winter window would, `gap` seconds after the sailor's last
  // command; the client's record is forgotten first, so `Sent` tells whether an answer came.
  void Send(Sailor& s, const std::function<void(WinterEventManager&)>& command, double gap = 0.5) {
    const auto now = [&] { return w.world().time().unscaledTime; };
    if (s.lastSent >= 0)
      while (now() < s.lastSent + gap - 1e-6) w.Step();
    s.lastSent = now();
    engine::World::Scope scope(*s.client->world);
    WinterEventManager::SetClientState(std::nullopt);
    auto* mine = test::On<WinterEventManager>(*s.client, &m->gameObject());
    if (!mine) throw std::logic_error("the client has no winter object");
    command(*mine);
  }
  // The answer to what was sent: the command reaches the server, a claim is answered once its
  // record is on disk (a step after the writer's flush delivers it), the answer reaches the client.
  std::optional<State> Sent(Sailor& s) {
    w.StepSeconds(0.1, 1.0 / 60);
    EXPECT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(20000));
    w.StepSeconds(0.1, 1.0 / 60);
    engine::World::Scope scope(*s.client->world);
    const State* state = WinterEventManager::ClientState();
    return state ? std::optional<State>(*state) : std::nullopt;
  }
  State Stored(const Sailor& s) {
    return State::Parse(PlayerSaveUtility::LoadString(s.account, WinterEventManager::SaveKey, ""));
  }
  void Store(const Sailor& s, State state) {
    state.run = m->runId.Value();
    PlayerSaveUtility::SaveString(s.account, WinterEventManager::SaveKey, state.Serialize());
  }

  test::PlayerWorld w;
  WinterEventManager* m = nullptr;

 private:
  std::vector<std::unique_ptr<Sailor>> sailors_;
};

// What the puzzle and the calendar said since `from` (the notices of chests, cookies, designs
// and announcements left out).
std::vector<std::string> WinterNotices(const Sailor& s, size_t from) {
  static const std::vector<std::string> kOpenings = {"Yapboz",          "Kış Sandığı'ndan", "Kardan Adam'a",
                                                     "Giriş takvimini", "Yeterli kurabiye", "Tasarım ödülü",
                                                     "Sadece bugünün",  "Kış Etkinliği şu an"};
  std::vector<std::string> out;
  for (size_t i = from; i < s.notices.size(); ++i)
    for (const auto& opening : kOpenings)
      if (s.notices[i].starts_with(opening)) {
        out.push_back(s.notices[i]);
        break;
      }
  return out;
}

// Trades cost their rising price, an owned piece nothing; the four pieces, one of them bought
// for coins, earn the design once, also after the event; the commands share one 0.4-s window.
TEST(WinterPuzzle, TradesRiseInPriceAndTheWholePuzzleEarnsItsDesignOnce) {
  WinterWorld world(kDay0 + kHour);
  auto& m = *world.m;
  Sailor& s = world.Add(71);
  engine::World::Scope scope(world.w.world());
  // Piece 4 came from a gift round: won pieces do not raise the price.
  world.Store(s, {.pieces = 0b1000, .cookies = 3000, .trades = 1});
  const auto trade = [](int piece) { return [piece](WinterEventManager& c) { c.CmdTradePiece(piece); }; };
  const auto claim = [](WinterEventManager& c) { c.CmdClaimPuzzle(); };
  {
    // A trade is told once its record is on disk.
    test::WriterStall stall(AtomicFileUtility::For(world.w.world()));
    world.Send(s, trade(2));
    world.w.Sync();
    EXPECT_EQ(world.Stored(s).trades, 2) << "carried out";
    {
      engine::World::Scope cs(*s.client->world);
      EXPECT_EQ(WinterEventManager::ClientState(), nullptr) << "told before the trade was on disk";
    }
    stall.Release();
    const auto told = world.Sent(s);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->trades, 2);
    world.Store(s, {.pieces = 0b1000, .cookies = 3000, .trades = 1});
  }
  struct Row {
    const char* what;
    std::function<void()> before;
    std::function<void(WinterEventManager&)> command;
    double gap;
    std::vector<std::string> said;
    bool answered;
    State stored;
  };
  const std::vector<Row> rows = {
      {"a missing piece for 3000 of 3000 cookies", {}, trade(2), 0.5, {"Yapboz parçası takas edildi! (2/4)"}, true,
       {.pieces = 0b1100, .cookies = 0, .trades = 2}},
      {"an owned piece costs nothing", {}, trade(2), 0.5, {}, true, {.pieces = 0b1100, .trades = 2}},
      {"too few cookies for the next, 4000", {}, trade(0), 0.5, {"Yeterli kurabiye adamın yok (0 / 4.000)."}, true,
       {.pieces = 0b1100, .trades = 2}},
      {"no such piece", {}, trade(4), 0.5, {}, false, {.pieces = 0b1100, .trades = 2}},
      {"while the event is off", [&] { m.eventActive = false; }, trade(0), 0.5, {"Kış Etkinliği şu an aktif değil."},
       false, {.pieces = 0b1100, .trades = 2}},
      {"a trade at 4000", [&] { m.eventActive = true; world.Store(s, {.pieces = 0b1100, .cookies = 9000, .trades = 2}); },
       trade(0), 0.5, {"Yapboz parçası takas edildi! (3/4)"}, true, {.pieces = 0b1101, .cookies = 5000, .trades = 3}},
      {"a trade 0.3 s after it", {}, trade(1), 0.3, {}, false, {.pieces = 0b1101, .cookies = 5000, .trades = 3}},
      {"a claim 0.5 s after the trade, with three pieces", {}, claim, 0.2, {}, true,
       {.pieces = 0b1101, .cookies = 5000, .trades = 3}},
      {"a calendar box 0.2 s after the claim",
       {},
       [&](WinterEventManager& c) { c.CmdOpenCalendarDay(m.currentDay.Value()); },
       0.2,
       {},
       false,
       {.pieces = 0b1101, .cookies = 5000, .trades = 3}},
      {"the fourth piece bought for coins; no design configured",
       [&] {
         test::Part<PlayerWalletOnline>(s.ship)->ServerAddCoin(10, TDW_CALLER);
         EXPECT_EQ(m.ServerBuyPiece(s.ship, "winter_puzzle_2", 10), "Yapboz parçası 2 satın alındı! (4/4)");
         m.puzzleRewardSkinId = 0;
       },
       claim, 0.5, {"Tasarım ödülü yakında eklenecek — parçaların kayıtlı."}, false,
       {.pieces = 0b1111, .cookies = 5000, .trades = 3}},
      {"the design, after the event ended",
       [&] {
         m.ServerSetActive(false);
         m.puzzleRewardSkinId = 53;
       },
       claim, 0.5, {"Yapboz tamamlandı — yeni gemi tasarımı kazandın!"}, true,
       {.pieces = 0b1111, .claimed = true, .cookies = 5000, .trades = 3}},
      {"claimed once", {}, claim, 0.5, {}, true, {.pieces = 0b1111, .claimed = true, .cookies = 5000, .trades = 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.before) r.before();
    const size_t heard = s.notices.size();
    world.Send(s, r.command, r.gap);
    const auto sent = world.Sent(s);
    EXPECT_EQ(WinterNotices(s, heard), r.said);
    State expected = r.stored;
    expected.run = m.runId.Value();
    EXPECT_EQ(world.Stored(s), expected);
    ASSERT_EQ(sent.has_value(), r.answered);
    if (sent) {
      EXPECT_EQ(*sent, expected);
    }
  }
  EXPECT_TRUE(test::Part<PlayerShipSkinOnline>(s.ship)->HasSpecialSkin(53)) << "the shipped design, Kış Yıldızı";
  EXPECT_EQ(m.TradePrice(State{.trades = 3}), 5000);
  EXPECT_EQ(m.TradePrice(State{.trades = -2}), 2000);
}

// Pieces won in play: the chest piece once however lucky the chests, the snowman piece for the
// shot that sank it and cookies only for the damage before; grants for the gift rounds pick a
// missing piece.
TEST(WinterPuzzle, TheChestPieceComesOnceAndTheSnowmansGoesToTheLastShot) {
  // Day 11: the snowmen's phase.
  WinterWorld world(kDay0 - 11 * kDay + kHour, test::PlayerWorld::Sea::Shipped);
  auto& m = *world.m;
  Sailor& a = world.Add(71);
  Sailor& b = world.Add(72);
  engine::World::Scope scope(world.w.world());
  m.chestPieceChance = 1;
  m.chestCookieChance = 0;
  ChestSpawnerOnline* winterChests = nullptr;
  for (auto* sp : world.w.world().FindObjectsOfType<ChestSpawnerOnline>(true))
    if (util::EqualsOrdinalIgnoreCase(sp->eventKey, WinterEventManager::EventKey)) winterChests = sp;
  ASSERT_NE(winterChests, nullptr);
  for (int chest = 0; chest < 3; ++chest) {
    const size_t heard = a.notices.size();
    engine::GameObject* g = winterChests->SpawnChest(winterChests->mapEntries.front());
    ASSERT_NE(g, nullptr);
    auto* opened = test::Part<ChestOnline>(g);
    ASSERT_EQ(opened->definition->chestId, WinterEventManager::ChestId);
    opened->OpenChest(test::Part<net::NetworkIdentity>(a.ship));
    world.w.Sync();
    EXPECT_EQ(world.Stored(a).pieces, 1 << WinterEventManager::PieceChest) << "chest " << chest;
    EXPECT_EQ(WinterNotices(a, heard),
              chest == 0 ? std::vector<std::string>{"Kış Sandığı'ndan yapboz parçası çıktı! Yapboz parçası kazandın! (1/4)"}
                         : std::vector<std::string>{})
        << "chest " << chest;
  }

  world.At(kDay0 + 12 * kHour);
  world.w.Sync();  // the wave's announcement
  ASSERT_EQ(m.currentPhase.Value(), m.snowmanPhase);
  ASSERT_FALSE(m.snowmen.empty());
  NpcIdentityOnline* snowman = m.snowmen.front().Get();
  const size_t heardA = a.notices.size(), heardB = b.notices.size();
  snowman->ServerTakeDamage(10, a.ship);
  snowman->ServerTakeDamage(snowman->currentHp.Value() + 10, b.ship);
  m.FlushAllCookies();
  world.w.Sync();
  EXPECT_EQ(world.Stored(b).pieces, 1 << WinterEventManager::PieceSnowman);
  EXPECT_EQ(WinterNotices(b, heardB),
            std::vector<std::string>{"Kardan Adam'a son vuruşu yaptın! Yapboz parçası kazandın! (1/4)"});
  EXPECT_EQ(world.Stored(a).pieces, 1 << WinterEventManager::PieceChest) << "damage alone wins no piece";
  EXPECT_GT(world.Stored(a).cookies, 0) << "but its share of the cookies";
  EXPECT_TRUE(WinterNotices(a, heardA).empty());

  // The gift rounds' grant: the gift piece when missing, else the lowest missing one; it works
  // while the event is off and tells nobody.
  struct Pick {
    int pieces, piece;
  };
  for (const Pick& p : std::vector<Pick>{{0, 3}, {0b1101, 1}, {0b1000, 0}, {0b1111, -1}})
    EXPECT_EQ(WinterEventManager::MissingPieceFor(State{.pieces = p.pieces}, WinterEventManager::PieceGift), p.piece)
        << p.pieces;
  m.ServerSetActive(false);
  const size_t heard = b.notices.size();
  const auto granted = m.ServerGrantPiece(72, WinterEventManager::PieceGift);
  ASSERT_TRUE(granted);
  EXPECT_EQ(granted->pieces, 0b1010);
  EXPECT_EQ(world.Stored(b).pieces, 0b1010);
  EXPECT_FALSE(m.ServerGrantPiece(72, WinterEventManager::PieceGift)) << "owned";
  EXPECT_FALSE(m.ServerGrantPiece(0, 0)) << "no account";
  world.w.Sync();
  EXPECT_TRUE(WinterNotices(b, heard).empty());
}

// The calendar day by day: today's box opens once and pays its reward, any other is refused;
// the tenth box earns the login piece unless it was bought; days past the reward list pay
// nothing and still count; from day 14 every box stays shut.
TEST(WinterCalendar, TodaysBoxOpensOnceAndTheTenthEarnsTheLoginPiece) {
  // The run starts at 10:00, after the game day's turn at 09:00; each day is read at noon.
  WinterWorld world(kDay0 + 10 * kHour);
  auto& m = *world.m;
  Sailor& a = world.Add(71);
  Sailor& b = world.Add(72);
  engine::World::Scope scope(world.w.world());
  // The second sailor bought the login piece.
  test::Part<PlayerWalletOnline>(b.ship)->ServerAddCoin(10, TDW_CALLER);
  ASSERT_EQ(m.ServerBuyPiece(b.ship, "winter_puzzle_3", 10), "Yapboz parçası 3 satın alındı! (1/4)");
  // A reward list of ten: the last four days pay nothing.
  ASSERT_EQ(m.calendarRewards.size(), 14u);
  m.calendarRewards.resize(10);
  const auto open = [](int day) { return [day](WinterEventManager& c) { c.CmdOpenCalendarDay(day); }; };
  // What the day's reward adds to the sailor's wallet or holds.
  const auto held = [&](const Sailor& s, const WinterEventManager::Reward& r) -> int64_t {
    switch (r.type) {
      case WinterEventManager::RewardType::Pearl: return test::Part<PlayerWalletOnline>(s.ship)->pearl.Value();
      case WinterEventManager::RewardType::Gold: return test::Part<PlayerWalletOnline>(s.ship)->gold.Value();
      case WinterEventManager::RewardType::Item: return test::Part<PlayerItemInventoryOnline>(s.ship)->GetItemAmount(r.id);
      case WinterEventManager::RewardType::Ammo: return test::Part<PlayerAmmoInventoryOnline>(s.ship)->GetAmmoAmount(r.id);
    }
    return 0;
  };
  const std::vector<WinterEventManager::Reward> shipped = m.calendarRewards;
  for (int day = 0; day < WinterEventManager::CalendarDays; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    world.At(kDay0 + day * kDay + 12 * kHour);
    ASSERT_EQ(m.currentDay.Value(), day);
    const WinterEventManager::Reward probe = day < 10 ? shipped[static_cast<size_t>(day)] : shipped[0];
    const int64_t before = held(a, probe);
    const size_t heard = a.notices.size(), heardB = b.notices.size();
    world.Send(a, open(day));
    world.Send(b, open(day), 0);
    const auto sent = world.Sent(a);
    EXPECT_EQ(held(a, probe) - before, day < 10 ? probe.amount : 0);
    const State stored = world.Stored(a);
    EXPECT_EQ(stored.loginMask, (1 << (day + 1)) - 1);
    EXPECT_EQ(stored.loginCount, day + 1);
    EXPECT_EQ(stored.pieces, day >= 9 ? 1 << WinterEventManager::PieceLogin : 0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, stored);
    EXPECT_EQ(WinterNotices(a, heard), day == 9 ? std::vector<std::string>{"Giriş takvimini 10 kez açtın! Yapboz "
                                                                           "parçası kazandın! (1/4)"}
                                                : std::vector<std::string>{});
    EXPECT_TRUE(WinterNotices(b, heardB).empty()) << "the bought piece is not granted again";
    EXPECT_EQ(world.Stored(b).pieces, 1 << WinterEventManager::PieceLogin);
    EXPECT_EQ(world.Stored(b).loginCount, day + 1);
    if (day == 0 || day == 5) {
      // Today's box again: the record only.
      world.Send(a, open(day));
      EXPECT_EQ(held(a, probe) - before, probe.amount);
      EXPECT_EQ(world.Sent(a), stored);
      // Any other box: refused, nothing opens and no record comes.
      for (int other : {day - 1, day + 1, -1, 14}) {
        const size_t said = a.notices.size();
        world.Send(a, open(other));
        EXPECT_FALSE(world.Sent(a)) << other;
        EXPECT_EQ(WinterNotices(a, said), std::vector<std::string>{"Sadece bugünün kutusunu açabilirsin."}) << other;
        EXPECT_EQ(world.Stored(a), stored) << other;
      }
    }
  }
  // Day 14: the calendar is shut for the rest of the run.
  world.At(kDay0 + 14 * kDay + 12 * kHour);
  for (int day : {13, 14}) {
    const size_t said = a.notices.size();
    world.Send(a, open(day));
    EXPECT_FALSE(world.Sent(a));
    EXPECT_EQ(WinterNotices(a, said), std::vector<std::string>{"Sadece bugünün kutusunu açabilirsin."}) << day;
  }
  m.ServerSetActive(false);
  const size_t said = a.notices.size();
  world.Send(a, open(14));
  EXPECT_FALSE(world.Sent(a));
  EXPECT_EQ(WinterNotices(a, said), std::vector<std::string>{"Kış Etkinliği şu an aktif değil."});
  EXPECT_EQ(world.Stored(a).loginCount, 14);
}

// The shipped calendar: fourteen boxes of modest rewards, each with its picture, each paying
// what it says; the texts of the rewards; a broken reward list is reported with its entry.
TEST(WinterCalendar, TheShippedBoxesPayTheirRewardsAndABrokenListIsReported) {
  WinterWorld world(kDay0 + kHour);
  auto& m = *world.m;
  Sailor& s = world.Add(71);
  engine::World::Scope scope(world.w.world());
  ASSERT_EQ(m.calendarRewards.size(), static_cast<size_t>(WinterEventManager::CalendarDays));
  ASSERT_EQ(m.loginOpensForPiece, 10);
  using Type = WinterEventManager::RewardType;
  auto* wallet = test::Part<PlayerWalletOnline>(s.ship);
  auto* items = test::Part<PlayerItemInventoryOnline>(s.ship);
  auto* ammo = test::Part<PlayerAmmoInventoryOnline>(s.ship);
  for (const auto& r : m.calendarRewards) {
    SCOPED_TRACE(r.id.empty() ? std::to_string(static_cast<int>(r.type)) : r.id);
    EXPECT_TRUE(engine::Resources::Exists(world.w.world(), r.icon)) << r.icon;
    const int64_t before[] = {wallet->pearl.Value(), wallet->gold.Value(), items->GetItemAmount(r.id),
                              ammo->GetAmmoAmount(r.id)};
    const std::string text = m.GiveReward(s.ship, &r);
    const int64_t after[] = {wallet->pearl.Value(), wallet->gold.Value(), items->GetItemAmount(r.id),
                             ammo->GetAmmoAmount(r.id)};
    EXPECT_EQ(after[static_cast<int>(r.type)] - before[static_cast<int>(r.type)], r.amount) << text;
  }
  struct Text {
    WinterEventManager::Reward reward;
    std::string text;
  };
  for (const Text& t : std::vector<Text>{{{Type::Gold, "", 1500}, "1.500 Altın"},
                                         {{Type::Pearl, "", 2}, "2 İnci"},
                                         {{Type::Item, "healing_potion", 2}, "Tamir İksiri x2"},
                                         {{Type::Ammo, "ice", 150}, "ice x150"},
                                         {{Type::Pearl, "", 0}, "-"}})
    EXPECT_EQ(m.GiveReward(s.ship, &t.reward), t.text);
  EXPECT_EQ(m.GiveReward(s.ship, nullptr), "-");

  // Faults of a reward are reported with their entry; the rest of the tuning reads fine.
  for (const char* bad : {R"({"calendarRewards": [{"type": "Coin", "amount": 1}]})",
                                 R"({"calendarRewards": [{"type": "Item", "id": "no_such_item", "amount": 1}]})",
                                 R"({"calendarRewards": [{"type": "Ammo", "id": "no_such_ammo", "amount": 1}]})",
                                 R"({"calendarRewards": [{"type": "Gold", "amount": 1, "icon": "Items/Icons/none.png"}]})",
                                 R"({"calendarRewards": [{"type": "Gold", "amount": 1, "colour": 3}]})"}) {
    world.w.world().ClearCapturedLogs();
    EXPECT_FALSE(m.ApplyTuning(bad)) << bad;
    EXPECT_TRUE(world.w.world().LogContains("winter.calendarRewards[0]")) << bad;
  }
  EXPECT_TRUE(m.ApplyTuning(*engine::Resources::LoadText(world.w.world(), WinterEventManager::kTuningFile)));
  EXPECT_EQ(m.puzzleRewardSkinId, 53);
}

}  // namespace
}  // namespace tdw
