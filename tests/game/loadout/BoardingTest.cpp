// Boarding: the fight's numbers as tables, and attempts on a server world of the real
// template with two ships on a PvP map, the clock advanced by stepping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/common/ServerAuditLog.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/combat/CombatRange.h"
#include "game/combat/CombatRig.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/loadout/BoardingRules.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "game/login_bonus/LoginBonusTestKit.h"

namespace tdw {
namespace {

using Crew = std::vector<std::pair<std::string, int>>;

// Pure arithmetic without a world. The server tests below rely on the same numbers, so a failure
// here explains failures there.
TEST(BoardingRules, DefenceLossesAndLoot) {
  EXPECT_EQ(BoardingRules::DefendedPower(100, 15), 115) << "castle 10 % + skill 5 %";
  EXPECT_EQ(BoardingRules::DefendedPower(0, 50), 0) << "no crew gets no bonus";
  // A negative percentage does not weaken the defender; the power stays as it was.
  EXPECT_EQ(BoardingRules::DefendedPower(100, -10), 100);

  struct Fraction {
    int64_t own, other;
    float want;
  };
  // The share lost is the other side's power over one's own, capped at 1: 50 / 100 = 0.5, while
  // 100 / 50 = 2 becomes 1. A side without power loses 0, where the bare ratio would divide by
  // zero.
  for (const Fraction& f : {Fraction{100, 50, 0.5f}, {50, 100, 1.0f}, {100, 100, 1.0f}, {100, 0, 0.0f}, {0, 100, 0.0f}})
    EXPECT_FLOAT_EQ(BoardingRules::LossFraction(f.own, f.other), f.want) << f.own << " vs " << f.other;

  // Losses round up, so a fight that costs anything costs at least one pirate of a kind: 3 x 0.5 =
  // 1.5 gives 2 and 1 x 0.01 gives 1. Only a share of 0 spares them all.
  EXPECT_EQ(BoardingRules::KillCount(3, 0.5f), 2);
  EXPECT_EQ(BoardingRules::KillCount(1, 0.01f), 1);
  EXPECT_EQ(BoardingRules::KillCount(7, 1.0f), 7);
  EXPECT_EQ(BoardingRules::KillCount(7, 0.0f), 0);

  struct Loot {
    const char* what;
    // steal is a fraction of the gold, the other three are percentages: 0.1 with 5 and 5 makes 0.1
    // + 0.05 + 0.05 = 0.2.
    float steal, trophy, skin, goldBonus;
    int64_t gold, want;
  };
  const Loot loot[] = {
      {"the default tenth", 0.1f, 0, 0, 0, 1000, 100},
      {"20 % gold bonus", 0.1f, 0, 0, 20, 1000, 120},
      {"single-precision 0.1 of 1005 lies above 100.5", 0.1f, 0, 0, 0, 1005, 101},
      {"trophy and skin percents add to the share", 0.1f, 5, 5, 0, 1000, 200},
      {"the share never passes all", 0.9f, 50, 0, 0, 1000, 1000},
      {"the gold bonus never takes more than there is", 0.9f, 0, 0, 50, 1000, 1000},
      {"nothing to take", 0.1f, 0, 0, 0, 0, 0},
  };
  for (const Loot& l : loot) {
    SCOPED_TRACE(l.what);
    // The share is capped first, then the gold bonus multiplies the loot, then the gold present
    // caps that. 1000 x 0.1 x 1.2 = 120; 0.9 with 50 % would be 1350 and stops at 1000.
    EXPECT_EQ(BoardingRules::LootAmount(BoardingRules::StealFraction(l.steal, l.trophy, l.skin), l.gold, l.goldBonus),
              l.want);
  }
  // A count of 0 leaves its line out, and each line brings its own leading line break, so the
  // result can be hung on any message, even when it is empty.
  EXPECT_EQ(PlayerBoardingOnline::CasualtyLines(0, 0), "");
  EXPECT_EQ(PlayerBoardingOnline::CasualtyLines(3, 2),
            "\n3 korsanın çatışmada öldü.\n2 korsan depodan gemiye geçti.");
  EXPECT_EQ(PlayerBoardingOnline::CasualtyLines(0, 2), "\n2 korsan depodan gemiye geçti.");
}

// Pointers to the parts of one ship, gathered once by Make. They own nothing and hold only while
// the ship is in the rig's world.
struct BoardShip {
  engine::GameObject* go = nullptr;
  PlayerBoardingOnline* board = nullptr;
  PlayerPirateInventoryOnline* crew = nullptr;
  PlayerWalletOnline* wallet = nullptr;
  PlayerStatsOnline* stats = nullptr;
  PlayerLevelOnline* level = nullptr;
  int account = 0;
};

class BoardingServer : public ::testing::Test {
 protected:
  // The table is installed before any ship is made, since Make looks its pirates up by id. The
  // powers 10, 50 and 70 are the ones all sums in these tests use.
  BoardingServer() {
    PirateDatabase table;
    table.pirates = {test::Pirate("deckhand", 10), test::Pirate("brute", 50), test::Pirate("captain", 70)};
    PirateDatabase::Install(rig.w.world(), std::move(table));
  }

  // The order matters: the account's data is loaded first, and gold, level and crew are set
  // afterwards, so that a load cannot put stored values over them.
  BoardShip Make(int account, const Crew& aboard, const Crew& depot = {}, int64_t gold = 0) {
    test::CombatShip s = rig.MakeShip(account);
    engine::World::Scope scope(rig.w.world());
    BoardShip b{s.go,
                test::Part<PlayerBoardingOnline>(s.go),
                test::Part<PlayerPirateInventoryOnline>(s.go),
                test::Part<PlayerWalletOnline>(s.go),
                s.stats,
                test::Part<PlayerLevelOnline>(s.go),
                account};
    test::Part<PlayerIdentityOnline>(s.go)->playerId = account;
    // The ships stay where the test puts them: no last session is restored over them.
    test::Part<PlayerSessionSaveOnline>(s.go)->sessionLoaded = true;
    // The day's login bonus was paid in an earlier session: the gold read here is the boarding's.
    test::CountedToday(rig.w.world(), account);
    b.wallet->ServerSetAccountIdAndLoad(account);
    test::CountDaily(s.go);
    b.wallet->ServerSetCurrencies(gold, 0, "Make", __FILE__);
    b.crew->ServerSetAccountIdAndLoad(account);
    // One level past the novice limit, because a protected novice cannot be boarded; tests about
    // the protection lower the level again.
    b.level->currentLevel = PlayerLevelOnline::NoviceMaxLevel + 1;  // the loads above reset it
    // Pirates reach the ship through the depot, so exactly as many are added as are then equipped.
    // The spare depot crew comes after this loop and therefore stays ashore.
    for (const auto& [id, n] : aboard) {
      if (!b.crew->ServerAddPirateToDepot(id, n)) throw std::runtime_error("no pirate " + id);
      b.crew->ServerEquipPirate(id, n);
    }
    for (const auto& [id, n] : depot)
      if (!b.crew->ServerAddPirateToDepot(id, n)) throw std::runtime_error("no pirate " + id);
    return b;
  }
  // Attacker at the map's centre, victim `gap` to the right, both on `map`, the victim at
  // 30 % of its hit points.
  void Pair(const BoardShip& a, const BoardShip& v, float gap = 2, int map = test::CombatRig::kPvpMap) {
    const engine::Vec3 pa = rig.Place(test::CombatOf(a.go), {0, 0}, map);
    const engine::Vec3 pv = rig.Place(test::CombatOf(v.go), {gap, 0}, map);
    // Taken from the positions Place returned, so the reach test can check the real distance and
    // not the gap it asked for.
    distance = CombatRange::Distance(pa, pv);
    engine::World::Scope scope(rig.w.world());
    v.stats->maxHp = 1000;
    // 300 of 1000 is the highest value that still allows boarding; 301 is among the refusals
    // below.
    v.stats->currentHp = 300;
  }
  // Calls the server's attempt directly. The helper enters the world's scope itself, so tests can
  // call it from outside.
  void Board(const BoardShip& a, const BoardShip& v) {
    engine::World::Scope scope(rig.w.world());
    a.board->ServerAttemptBoard(v.go);
  }
  bool CoolingDown(const BoardShip& s) {
    engine::World::Scope scope(rig.w.world());
    return s.board->BoardCooldownRemaining() > 0;
  }
  bool Immune(const BoardShip& s) {
    engine::World::Scope scope(rig.w.world());
    return s.board->IsImmuneToBoarding();
  }

  test::CombatRig rig;
  float distance = 0;
};

// One fight followed through every step: losses on both sides, refill from the depots, gold,
// immunity and cooldown. The attacker loses 50 / 100 = half of each kind, rounded up: 2 deckhands
// and the captain.
TEST_F(BoardingServer, CrewsFightByPowerAndBothRefill) {
  // A = 3 x 10 + 1 x 70 = 100 against D = 5 x 10 = 50.
  BoardShip a = Make(1, {{"deckhand", 3}, {"captain", 1}}, {{"brute", 1}, {"deckhand", 9}}, 0);
  BoardShip v = Make(2, {{"deckhand", 5}}, {{"deckhand", 2}}, 1000);
  Pair(a, v);
  Board(a, v);
  EXPECT_EQ(a.crew->equippedPirates.CountOf("deckhand"), 1 + 2) << "2 of 3 die, then the strongest-first refill";
  EXPECT_EQ(a.crew->equippedPirates.CountOf("brute"), 1) << "the refill takes the strongest first";
  EXPECT_EQ(a.crew->equippedPirates.CountOf("captain"), 0) << "ceil(0.5 x 1) = 1 dies";
  // Three died and three came aboard, although the depot held ten: the refill replaces the losses
  // and no more.
  EXPECT_EQ(a.crew->GetTotalEquippedPirates(), 4);
  EXPECT_EQ(v.crew->equippedPirates.CountOf("deckhand"), 2) << "the whole crew dies, the depot's two go aboard";
  EXPECT_EQ(v.crew->depotPirates.CountOf("deckhand"), 0);
  // The default tenth of 1000.
  EXPECT_EQ(v.wallet->gold, 900);
  EXPECT_EQ(a.wallet->gold, 100);
  EXPECT_TRUE(Immune(v));
  EXPECT_TRUE(CoolingDown(a));
}

TEST_F(BoardingServer, OutcomesAsATable) {
  // Bonuses are percentages, the defence ones for the victim and the gold one for the attacker;
  // the last two fields count the pirates left aboard on each side.
  struct Case {
    const char* what;
    Crew attacker, defender;
    float castleDefence, skillDefence, goldBonus;
    int64_t victimGold;
    bool win;
    int64_t stolen;
    int attackerLeft, defenderLeft;
  };
  // The attacker must be strictly stronger, so 100 against 100 fails. With bonuses 2 x 50 + 10 =
  // 110 meets 100 x 1.15 = 115 and loses a fight it would otherwise win. In the gold bonus row 150
  // meets 10, so ceil(3 x 10 / 150) = 1 brute dies and 2 remain.
  const Case cases[] = {
      {"equal powers wipe out both and fail", {{"brute", 2}}, {{"deckhand", 10}}, 0, 0, 0, 1000, false, 0, 0, 0},
      {"a defender without crew loses nobody", {{"deckhand", 1}}, {}, 0, 0, 0, 1000, true, 100, 1, 0},
      {"defence bonuses make 100 fight as 115", {{"brute", 2}, {"deckhand", 1}}, {{"brute", 2}}, 10, 5, 0, 1000,
       false, 0, 0, 0},
      {"20 % gold bonus", {{"brute", 3}}, {{"deckhand", 1}}, 0, 0, 20, 1000, true, 120, 2, 0},
      {"1005 gold gives 101", {{"brute", 3}}, {}, 0, 0, 0, 1005, true, 101, 3, 0},
      {"no gold is still a win", {{"brute", 1}}, {}, 0, 0, 0, 0, true, 0, 1, 0},
  };
  int account = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh accounts for each case, so no cooldown, immunity or gold carries over from the one
    // before.
    BoardShip a = Make(++account, c.attacker);
    BoardShip v = Make(++account, c.defender, {}, c.victimGold);
    {
      engine::World::Scope scope(rig.w.world());
      // Written straight into the totals, which stands in for the buildings and skills that would
      // give them.
      test::Part<PlayerCastleOnline>(v.go)->statTotals[CastleStat::BoardingDefensePercent] = c.castleDefence;
      test::Part<PlayerSkillTreeOnline>(v.go)->statTotals[SkillStat::BoardingDefensePercent] = c.skillDefence;
      test::Part<PlayerCastleOnline>(a.go)->statTotals[CastleStat::BoardingGoldPercent] = c.goldBonus;
    }
    Pair(a, v);
    Board(a, v);
    EXPECT_TRUE(CoolingDown(a)) << "every fight starts the cooldown";
    // Only a lost defence brings immunity; a victim that beat the attacker off can be boarded
    // again.
    EXPECT_EQ(Immune(v), c.win);
    EXPECT_EQ(a.wallet->gold, c.stolen);
    EXPECT_EQ(v.wallet->gold, c.victimGold - c.stolen);
    EXPECT_EQ(a.crew->GetTotalEquippedPirates(), c.attackerLeft);
    EXPECT_EQ(v.crew->GetTotalEquippedPirates(), c.defenderLeft);
    // Each fight is counted for one side only: the attacker when it wins, the defender when it
    // holds.
    EXPECT_EQ(test::Forwarded(a.go, "boarding_win"), c.win ? 1 : 0);
    EXPECT_EQ(test::Forwarded(v.go, "boarding_defend"), c.win ? 0 : 1);
  }
}

// Each case spoils one condition of an attempt that would otherwise succeed, so the refusal can be
// put down to that condition.
TEST_F(BoardingServer, RefusalsChangeNothingAndStartNoCooldown) {
  struct Case {
    const char* what;
    std::function<void(BoardShip& a, BoardShip& v)> set;
    bool breaksNovice = false;
  };
  const Case cases[] = {
      {"30.1 % of the hit points", [](BoardShip&, BoardShip& v) { v.stats->currentHp = 301; }},
      {"a dead target", [](BoardShip&, BoardShip& v) { v.stats->isDead = true; }},
      {"a crew of unknown ids has no power",
       [](BoardShip& a, BoardShip&) {
         // Five pirates are aboard by count, but the table does not know the id, so they add no
         // power.
         a.crew->equippedPirates.Clear();
         a.crew->equippedPirates.Set("ghost", 5);
       }},
      {"same guild",
       [](BoardShip& a, BoardShip& v) {
         a.go->GetComponent<PlayerGuildOnline>()->guildId = 7;
         v.go->GetComponent<PlayerGuildOnline>()->guildId = 7;
       }},
      {"another map", [](BoardShip&, BoardShip& v) { test::Part<MapLocationOnline>(v.go)->ServerSetMap(4, 1); }},
      {"an immune target", [](BoardShip&, BoardShip& v) { v.board->lastBoardedTime = NetworkTimeNow() - 10; }},
      {"a dead attacker", [](BoardShip& a, BoardShip&) { a.stats->isDead = true; }},
      {"an attacker below 1 hit point", [](BoardShip& a, BoardShip&) { a.stats->currentHp = 0; }},
      {"a smoked attacker", [](BoardShip& a, BoardShip&) { a.stats->smokeEndTime = NetworkTimeNow() + 10; }},
      {"a dizzy attacker", [](BoardShip& a, BoardShip&) { test::Part<PlayerDizzyEffectOnline>(a.go)->isDizzy = true; }},
      {"a protected novice target", [](BoardShip&, BoardShip& v) { v.level->currentLevel = 1; }},
  };
  int account = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three brutes against an empty ship with 1000 gold would win 100 if nothing stood in the way.
    BoardShip a = Make(++account, {{"brute", 3}});
    BoardShip v = Make(++account, {}, {}, 1000);
    Pair(a, v);
    {
      engine::World::Scope scope(rig.w.world());
      // Has to come after Pair, which sets the victim's map and hit points and would undo several
      // of these changes.
      c.set(a, v);
    }
    // Remembered because one case starts with an immune target; a refusal must leave that as it
    // was, too.
    const bool immuneBefore = Immune(v);
    Board(a, v);
    EXPECT_FALSE(CoolingDown(a));
    EXPECT_EQ(Immune(v), immuneBefore);
    EXPECT_EQ(v.wallet->gold, 1000);
    EXPECT_EQ(a.wallet->gold, 0);
  }
}

TEST_F(BoardingServer, ReachPvpMapsAndNoviceProtection) {
  // In reach at 4 + 0.45, beyond it refused; a refusal for reach leaves the attacker a novice.
  BoardShip a = Make(201, {{"brute", 3}});
  // Make lifted the ship above the novice levels; this puts the protection back.
  a.level->currentLevel = 1;
  BoardShip v = Make(202, {}, {}, 1000);
  Pair(a, v, 4.5f);
  // Makes sure the ships really lie beyond 4 + 0.45, or the refusal would prove nothing about
  // reach.
  ASSERT_GT(distance, 4.45f);
  Board(a, v);
  EXPECT_FALSE(CoolingDown(a));
  EXPECT_TRUE(a.level->HasNoviceProtection()) << "only a fight breaks the protection";

  Pair(a, v, 1, 1);  // map 1 is a PvE map
  Board(a, v);
  EXPECT_FALSE(CoolingDown(a)) << "boarding is a player attack and needs a PvP map";
  EXPECT_TRUE(a.level->HasNoviceProtection());

  // The same two ships now succeed, which also shows that the two refusals left no cooldown
  // behind.
  Pair(a, v, 4.0f);
  ASSERT_LE(distance, 4.45f);
  Board(a, v);
  EXPECT_TRUE(CoolingDown(a));
  EXPECT_FALSE(a.level->HasNoviceProtection()) << "the fight counts as an attack on a player";
  EXPECT_EQ(a.wallet->gold, 100);
}

TEST_F(BoardingServer, TrophyShelvesRaiseTheShareTaken) {
  BoardShip a = Make(401, {{"brute", 3}});
  BoardShip v = Make(402, {}, {}, 1000);
  {
    engine::World::Scope scope(rig.w.world());
    ASSERT_NE(a.go->GetComponent<TrophyBonusManager>(), nullptr) << "the player template carries the trophy shelves' bonuses";
    // The ten points add to the share, 0.1 + 0.1 = 0.2, and so take 200. Raising the share itself
    // by a tenth would take only 110.
    test::SlotTestBonus(a.go, TrophyStat::BoardingSteal, 10);
  }
  Pair(a, v);
  Board(a, v);
  EXPECT_EQ(a.wallet->gold, 200) << "a tenth of the gold and ten points more";
  EXPECT_EQ(v.wallet->gold, 800);
}

TEST_F(BoardingServer, CooldownAndImmunityRunOnTheNetworkClock) {
  BoardShip a = Make(301, {{"brute", 3}}, {{"brute", 10}});
  BoardShip v = Make(302, {}, {}, 1000);
  BoardShip w2 = Make(303, {}, {}, 1000);
  Pair(a, v);
  Board(a, v);
  ASSERT_EQ(a.wallet->gold, 100);
  // Put on the attacker's other side at the same distance, so the attacker can board either ship
  // without moving.
  rig.Place(test::CombatOf(w2.go), {-2, 0});
  {
    engine::World::Scope scope(rig.w.world());
    w2.stats->maxHp = 1000;
    w2.stats->currentHp = 100;
  }
  rig.w.StepSeconds(29.5, 0.5);
  Board(a, w2);
  EXPECT_EQ(w2.wallet->gold, 1000) << "still cooling down at 29.5 s";
  // 30.5 s after the fight. The refused attempt at 29.5 s must not have started the cooldown
  // again, or this one would fail as well.
  rig.w.StepSeconds(1, 0.5);
  Board(a, w2);
  EXPECT_EQ(w2.wallet->gold, 900) << "ready again after 30 s";

  // The first victim stays immune for an hour.
  rig.w.StepSeconds(31, 0.5);
  // The attacker's second cooldown has run out by now, so what refuses this attempt is the
  // victim's immunity.
  Board(a, v);
  EXPECT_EQ(v.wallet->gold, 900);
  rig.w.StepSeconds(3600, 5);
  {
    engine::World::Scope scope(rig.w.world());
    // An hour of world time has gone by, so the hit points are put back to a value that allows
    // boarding.
    v.stats->currentHp = 300;
  }
  EXPECT_FALSE(Immune(v));
  Board(a, v);
  // A tenth of the 900 that were left, 90, is taken this time.
  EXPECT_EQ(v.wallet->gold, 810);
}

TEST_F(BoardingServer, TheGoldMovesInsideTheBoardingContextWithItsAuditEvent) {
  BoardShip a = Make(401, {{"brute", 3}});
  BoardShip v = Make(402, {}, {}, 1000);
  {
    engine::World::Scope scope(rig.w.world());
    test::Part<PlayerShipProfileOnline>(a.go)->playerName = "Barbarossa";
    // The quotes and the Turkish letter test the escaping in the audit texts checked at the end.
    test::Part<PlayerShipProfileOnline>(v.go)->playerName = "Kadırga \"K\"";
  }
  Pair(a, v);
  Board(a, v);
  ASSERT_EQ(a.wallet->gold, 100);
  ServerAuditLog::Entry spend, gain, event;
  for (auto& e : ServerAuditLog::ForAccount(402, 1000))
    if (e.kind == "money.gold" && e.delta == -100) spend = e;
  for (auto& e : ServerAuditLog::ForAccount(401, 1000)) {
    if (e.kind == "money.gold" && e.delta == 100) gain = e;
    if (e.kind == "pvp.boarding") event = e;
  }
  ASSERT_GT(spend.id, 0);
  ASSERT_GT(gain.id, 0);
  EXPECT_LT(spend.id, gain.id) << "the victim pays before the attacker is paid";
  // Missing data reads as empty text, so the searches below fail with a message instead of
  // throwing.
  const std::string spendData = spend.dataJson.value_or(""), gainData = gain.dataJson.value_or("");
  EXPECT_NE(spendData.find(R"("src":"boarding")"), std::string::npos) << spendData;
  // Each side's entry names the other: the victim's the attacker, the attacker's the target.
  EXPECT_NE(spendData.find("saldıran: Barbarossa"), std::string::npos) << spendData;
  EXPECT_NE(gainData.find(R"("src":"boarding")"), std::string::npos) << gainData;
  EXPECT_NE(gainData.find("hedef: Kadırga"), std::string::npos) << gainData;
  EXPECT_EQ(gainData.find("refund"), std::string::npos) << "the gain is no refund of the spend";
  EXPECT_EQ(event.severity, AuditSeverity::Notice);
  EXPECT_EQ(event.message.value_or(""), "Gemiye çıktı: Kadırga \"K\" (100 altın aldı)");
  // The readable message keeps the quotes as they are, while the JSON has to escape them.
  EXPECT_EQ(event.dataJson.value_or(""), R"({"target":"Kadırga \"K\"","gold":100})");
}

}  // namespace
}  // namespace tdw
