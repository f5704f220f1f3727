// A player kill seen by a server and three clients (killer, victim and the killer's group mate
// on the same map) on the fake clock: the claim at fire time, one credit at the death with the
// shares paid in their activity contexts, the war board, the victory effect on the killer's
// observers (the sunk victim is none) and both notices;
// a victim healed out of doom; the daily limit's zero notice.
#include <gtest/gtest.h>

#include "CombatRig.h"
#include "game/common/ServerAuditLog.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/view/ShipVictoryEffect.h"
#include "game/common/GameMessages.h"
#include "game/common/GuildMembership.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "support/QuestProbe.h"
#include "game/social/GroupManager.h"
#include "game/social/SocialNet.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/trophy_room/TrophyTestKit.h"
#include "net/NetworkClient.h"

namespace tdw {
namespace {

using test::CombatRig;
using test::CombatShip;
using Client = test::PlayerWorld::Client;

using test::On;

// What one client was shown.
struct Seen {
  std::vector<KillRewardShown> rewards;
  std::vector<std::string> deaths;
  std::vector<std::pair<std::string, std::string>> warBoard;
  std::vector<std::string> groupNotices;  // key, then its arguments, ":" between
  ViewSubscription r, d, n;
};

class PvpKillWorld : public ::testing::Test {
 protected:
  PvpKillWorld()
      : k(rig.w.AddClient(301, rig.Scene(), "Killer")),
        v(rig.w.AddClient(302, rig.Scene(), "Victim")),
        m(rig.w.AddClient(303, rig.Scene(), "Mate")) {
    sk = test::CombatOf(rig.w.ServerShipOf(k));
    sv = test::CombatOf(rig.w.ServerShipOf(v));
    sm = test::CombatOf(rig.w.ServerShipOf(m));
    for (auto* s : {&sk, &sv, &sm}) rig.Veteran(s->go);
    rig.Place(sk, {0, 0});
    rig.Place(sv, {4, 0});
    rig.Place(sm, {-4, 0});
    rig.Equip(sk, "cannon_long", 10);
    test::CountDaily(sk.go, {}, 301);
    for (const Client* c : {&k, &v, &m}) Watch(*c);
    Join(k, m, "Mate");
    rig.w.Sync();
  }
  // `from` invites `to` by name and `to` accepts, as the group window sends them.
  void Join(const Client& from, const Client& to, const std::string& name) {
    Ask(from, GroupOp::Invite, name);
    Ask(to, GroupOp::Accept);
    rig.w.StepSeconds(1.6, 1.0 / 20);  // past the invite wait
  }
  void Ask(const Client& c, GroupOp op, const std::string& arg = "") {
    {
      engine::World::Scope s(*c.world);
      SocialNet::Send(static_cast<uint8_t>(op), arg);
    }
    rig.w.Step(4);
  }
  void Watch(const Client& c) {
    Seen& s = seen[&c];
    engine::World::Scope scope(*c.world);
    s.r = ViewEvent<KillRewardShown>::Subscribe(*c.world, [&s](const KillRewardShown& e) { s.rewards.push_back(e); });
    s.d = ViewEvent<DeathReasonShown>::Subscribe(*c.world, [&s](const DeathReasonShown& e) { s.deaths.push_back(e.killerName); });
    s.n = ViewEvent<SocialNet::Notice>::Subscribe(*c.world, [&s](const SocialNet::Notice& e) {
      s.groupNotices.push_back(e.msg.key.value_or("") + ":" + e.msg.a.value_or("") + ":" + e.msg.b.value_or(""));
    });
    net::NetworkClient::For(*c.world).RegisterHandler<WarBoardKillMsg>([&s](const WarBoardKillMsg& msg) {
      s.warBoard.emplace_back(msg.killer.value_or("?"), msg.victim.value_or("?"));
    });
    // The killer's ship as this client shows it carries a victory effect.
    On<net::NetworkIdentity>(c, sk.go)->Owner()->AddComponent<ShipVictoryEffect>();
  }
  int VictoryPlays(const Client& c) { return On<ShipVictoryEffect>(c, sk.go)->plays; }
  int64_t Points(const CombatShip& s) { return s.go->GetComponent<PlayerRankingStatsOnline>()->battlePoint; }
  // Probe quests on the killer's ship: its player kills, and its kills of a computer ship
  // named like the victim.
  void AddTrophiesAndQuests() {
    engine::World::Scope s(rig.w.world());
    playerKills_ = test::WatchQuestGoal(sk.go, QuestGoalType::KillPlayer);
    npcKills_ = test::WatchQuestGoal(sk.go, QuestGoalType::KillNPC, "Victim");
  }
  int QuestKills() { return test::QuestCount(sk.go, playerKills_); }
  int QuestNpcKills() { return test::QuestCount(sk.go, npcKills_); }
  std::string playerKills_, npcKills_;
  // What the killer's trophy sink counted (and forwarded to its daily missions) of a key.
  int64_t Trophy(const char* key) { return test::Forwarded(sk.go, key); }
  // The victim is left with so few hit points that the next salvo dooms it.
  void Weaken(int hp) {
    engine::World::Scope s(rig.w.world());
    sv.stats->currentHp = hp;
  }
  std::vector<ServerAuditLog::Entry> Audit(std::string_view kind) {
    engine::World::Scope s(rig.w.world());
    ServerAuditLog::Filter f;
    f.kind = std::string(kind);
    return ServerAuditLog::Latest(200, &f);
  }

  CombatRig rig;
  Client& k;
  Client& v;
  Client& m;
  CombatShip sk, sv, sm;
  std::map<const Client*, Seen> seen;
};

TEST_F(PvpKillWorld, ASalvoThatDoomsTheVictimIsCreditedOnceAtItsDeath) {
  AddTrophiesAndQuests();
  Weaken(50);
  rig.Attack(sk, sv);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_TRUE(sv.stats->IsDoomed());
  }
  rig.w.StepSeconds(0.5, 1.0 / 60);
  EXPECT_EQ(Points(sk), 0) << "the fire time only claims the kill";
  EXPECT_TRUE(seen[&v].deaths.empty());
  EXPECT_EQ(VictoryPlays(k), 0);
  rig.w.StepSeconds(1.5, 1.0 / 60);
  rig.w.Sync();
  ASSERT_TRUE(sv.stats->isDead);
  EXPECT_EQ(Points(sk), 10) << "shared by two";
  EXPECT_EQ(Points(sm), 10);
  EXPECT_EQ(Points(sv), 0);
  // The shares were paid inside their activity contexts.
  bool killLine = false, shareLine = false;
  for (const auto& e : Audit("money.bp")) {
    const std::string msg = e.message.value_or("");
    killLine |= e.accountId == 301 && msg.find("pvp_kill: Victim · 302") != std::string::npos;
    shareLine |= e.accountId == 303 && msg.find("group_bp_share: Killer → Victim · 302") != std::string::npos;
  }
  EXPECT_TRUE(killLine);
  EXPECT_TRUE(shareLine);
  EXPECT_EQ(seen[&m].groupNotices.back(), "GROUP_BP_SHARE:Killer:10") << "the mate is told its share";
  for (const Client* c : {&k, &v})
    for (const std::string& n : seen[c].groupNotices) EXPECT_EQ(n.rfind("GROUP_BP_SHARE", 0), std::string::npos) << n;
  for (const Client* c : {&k, &v, &m}) {
    ASSERT_EQ(seen[c].warBoard.size(), 1u) << "every ready client";
    EXPECT_EQ(seen[c].warBoard[0], (std::pair<std::string, std::string>{"Killer", "Victim"}));
  }
  // The killer's observers see his victory; the sunk victim observes nobody any more, so the
  // killer's ship has left its sea.
  EXPECT_EQ(VictoryPlays(k), 1);
  EXPECT_EQ(VictoryPlays(m), 1);
  EXPECT_EQ(On<net::NetworkIdentity>(v, sk.go), nullptr);
  ASSERT_EQ(seen[&k].rewards.size(), 1u);
  EXPECT_EQ(seen[&k].rewards[0].victimName, "Victim");
  EXPECT_EQ(seen[&k].rewards[0].awardedBp, 10);
  EXPECT_TRUE(seen[&m].rewards.empty());
  EXPECT_EQ(seen[&v].deaths, std::vector<std::string>{"Killer"});
  EXPECT_TRUE(seen[&k].deaths.empty());
  // The paid kill counted for the killer's trophies and its quests' kill goals.
  EXPECT_EQ(Trophy("pvp_kill"), 1);
  EXPECT_EQ(Trophy("pvp_kill_equal"), 1) << "the victim's level is the killer's";
  EXPECT_EQ(QuestKills(), 1);
  EXPECT_EQ(QuestNpcKills(), 0) << "a player kill is no computer-ship kill";

  // Three more kills of the pair today: the fourth pays nothing, its notice says 0, and
  // only it writes the audit signal.
  {
    engine::World::Scope s(rig.w.world());
    for (int i = 0; i < 4; ++i) sk.combat->ServerOnPlayerKilledByMe(sv.stats, false);
  }
  rig.w.Sync();
  EXPECT_EQ(Points(sk), 10 * 3) << "kills two and three paid";
  EXPECT_EQ(QuestKills(), 3) << "the refused kills count for no quest";
  EXPECT_EQ(Trophy("pvp_kill"), 3);
  ASSERT_EQ(seen[&k].rewards.size(), 5u);
  EXPECT_EQ(seen[&k].rewards[3].awardedBp, 0);
  EXPECT_EQ(seen[&k].rewards[4].awardedBp, 0);
  EXPECT_EQ(Audit("pvp.farmguard.blocked").size(), 1u);
  const auto blocked = Audit("combat.bp_blocked");
  ASSERT_EQ(blocked.size(), 2u);
  EXPECT_EQ(blocked[0].dataJson.value_or(""), R"({"victimAcc":302,"reason":"daily_pair_limit"})");
}

TEST_F(PvpKillWorld, AKillBetweenMatesPaysNothingAndSharesNothing) {
  Join(k, v, "Victim");
  Weaken(50);
  rig.Attack(sk, sv);
  rig.w.StepSeconds(2.0, 1.0 / 60);
  rig.w.Sync();
  ASSERT_TRUE(sv.stats->isDead);
  EXPECT_EQ(Points(sk), 0);
  EXPECT_EQ(Points(sm), 0);
  const auto blocked = Audit("combat.bp_blocked");
  ASSERT_EQ(blocked.size(), 1u);
  EXPECT_EQ(blocked[0].dataJson.value_or(""), R"({"victimAcc":302,"reason":"same_group"})");
  for (const std::string& n : seen[&m].groupNotices) EXPECT_EQ(n.rfind("GROUP_BP_SHARE", 0), std::string::npos) << n;
  for (const Client* c : {&k, &v, &m}) EXPECT_EQ(seen[c].warBoard.size(), 1u) << "the war board hears every kill";
}

TEST_F(PvpKillWorld, APaidKillCountsForTheTrophiesBeforeTheQuests) {
  AddTrophiesAndQuests();
  // The trophies' pair test asks for the players' guilds: the quests must not have heard the
  // kill yet when it does.
  std::vector<int> questKillsWhenAsked;
  {
    engine::World::Scope s(rig.w.world());
    GuildMembership::Set(rig.w.world(), [&](const engine::GameObject& player) {
      questKillsWhenAsked.push_back(QuestKills());
      auto* guild = player.GetComponent<PlayerGuildOnline>();
      return guild ? guild->guildId.Value() : 0;
    });
    sk.combat->ServerOnPlayerKilledByMe(sv.stats, false);
  }
  EXPECT_EQ(Trophy("pvp_kill"), 1);
  EXPECT_EQ(QuestKills(), 1);
  ASSERT_FALSE(questKillsWhenAsked.empty());
  EXPECT_EQ(questKillsWhenAsked.back(), 0) << "the trophies counted the kill first";
}

TEST_F(PvpKillWorld, AVictimHealedDuringTheFlightSurvivesAndNobodyIsPaid) {
  Weaken(50);
  rig.Attack(sk, sv);
  rig.w.StepSeconds(0.5, 1.0 / 60);
  {
    engine::World::Scope s(rig.w.world());
    ASSERT_GT(sv.stats->killCreditedAt, 0);
    sv.stats->ServerHeal(5000);
    sk.combat->StopAttackServer();
  }
  rig.w.StepSeconds(1.5, 1.0 / 60);
  rig.w.Sync();
  EXPECT_FALSE(sv.stats->isDead);
  EXPECT_EQ(sv.stats->killCreditedAt, -1) << "the claim ended with the landing it survived";
  EXPECT_EQ(Points(sk), 0);
  EXPECT_TRUE(seen[&v].deaths.empty());
  EXPECT_TRUE(seen[&k].rewards.empty());
  EXPECT_TRUE(seen[&m].warBoard.empty());
  // A later death from someone else is that ship's kill, not the old claimant's.
  {
    engine::World::Scope s(rig.w.world());
    sm.combat->ServerOnPlayerKilledByMe(sv.stats, false);
  }
  rig.w.Sync();
  EXPECT_EQ(seen[&m].rewards.size(), 1u) << "the mate's own kill";
  EXPECT_TRUE(seen[&k].rewards.empty());
  EXPECT_EQ(seen[&v].deaths, std::vector<std::string>{"Mate"});
}

TEST_F(PvpKillWorld, SinkingAShipOfOnesOwnAccountCreditsNothing) {
  {
    engine::World::Scope s(rig.w.world());
    sk.combat->ServerOnPlayerKilledByMe(sk.stats, false);
    sv.go->GetComponent<PlayerShipProfileOnline>()->accountId = 301;
    sk.combat->ServerOnPlayerKilledByMe(sv.stats, false);
  }
  rig.w.Sync();
  EXPECT_EQ(Points(sk), 0);
  EXPECT_TRUE(seen[&k].rewards.empty());
  EXPECT_TRUE(seen[&v].deaths.empty());
  EXPECT_TRUE(seen[&m].warBoard.empty());
  EXPECT_EQ(VictoryPlays(m), 0);
}

}  // namespace
}  // namespace tdw
