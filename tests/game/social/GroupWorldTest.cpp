// Player groups on the server world the module list builds, with up to six logged-in clients
// over the in-memory transport, each asking through its own client state and hearing the
// answers in it: the request and invite cooldowns, the ways of naming a target, accepting,
// expiry and the size limit, leaving and kicking, logouts and the offline drop, the name a
// returning mate shows, the mates' positions, the combat questions, and a connection whose
// login has not finished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ViewEvent.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerStatsOnline.h"
#include "support/PlayerWorld.h"
#include "game/social/GroupManager.h"
#include "game/social/SocialNet.h"

namespace tdw {
namespace {

using Client = test::PlayerWorld::Client;

// What one client heard, in order: "state[...]" for each group state (each member as
// id:name, "*" after the leader, "(off)" after an offline one), and each notice as its key
// with ":" and its arguments when they are not empty.
struct Heard {
  std::vector<std::string> log;
  int version = 0;
  ViewSubscription changed, notice;
};

std::string StateText() {
  const GroupStateMsg& g = SocialNet::Group();
  std::string out = "state[";
  const size_t n = g.ids ? g.ids->size() : 0;
  for (size_t i = 0; i < n; ++i) {
    const int id = (*g.ids)[i];
    if (i) out += ",";
    out += std::to_string(id) + ":" + (g.names && i < g.names->size() ? (*g.names)[i].value_or("?") : "?");
    if (id == g.leader) out += "*";
    if (g.online && i < g.online->size() && !(*g.online)[i]) out += "(off)";
  }
  return out + "]";
}

class GroupWorld : public ::testing::Test {
 protected:
  Client& Sailor(int id, const std::string& name) {
    Client& c = pw.AddClient(id, {}, name);
    Watch(c);
    pw.Step(3);
    Take(c);  // the empty state of the login
    return c;
  }
  void Watch(Client& c) {
    Heard& h = heard[c.world.get()];
    h = Heard{};
    engine::World::Scope s(*c.world);
    h.version = SocialNet::StateVersion();
    h.changed = ViewEvent<SocialNet::Changed>::Subscribe(*c.world, [&h](const SocialNet::Changed&) {
      if (SocialNet::StateVersion() == h.version) return;
      h.version = SocialNet::StateVersion();
      h.log.push_back(StateText());
    });
    h.notice = ViewEvent<SocialNet::Notice>::Subscribe(*c.world, [&h](const SocialNet::Notice& e) {
      std::string line = e.msg.key.value_or("");
      if (!e.msg.a.value_or("").empty()) line += ":" + *e.msg.a;
      if (!e.msg.b.value_or("").empty()) line += ":" + *e.msg.b;
      h.log.push_back(line);
    });
  }
  std::vector<std::string> Take(const Client& c) {
    auto& log = heard[c.world.get()].log;
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  // The client's request; the frames it takes to be answered.
  void Ask(const Client& c, GroupOp op, const std::string& arg = "") {
    {
      engine::World::Scope s(*c.world);
      SocialNet::Send(static_cast<uint8_t>(op), arg);
    }
    pw.Step(4);
  }
  // Past the request cooldown, and past the invite cooldown.
  void AfterRequest() { pw.StepSeconds(0.45, 1.0 / 60); }
  void AfterInvite() { pw.StepSeconds(1.55, 1.0 / 20); }
  // `leader` invites each of `joiners` in turn and each accepts; the logs are emptied.
  void Form(const Client& leader, std::initializer_list<std::pair<const Client*, std::string>> joiners) {
    for (const auto& [c, name] : joiners) {
      AfterInvite();
      Ask(leader, GroupOp::Invite, name);
      Ask(*c, GroupOp::Accept);
    }
    AfterInvite();
    ClearAll();
  }
  void ClearAll() {
    for (auto& [w, h] : heard) h.log.clear();
  }
  template <class F>
  auto On(const Client& c, F f) {
    engine::World::Scope s(*c.world);
    return f();
  }
  template <class F>
  auto OnServer(F f) {
    engine::World::Scope s(pw.world());
    return f();
  }
  void LogOut(Client& c, int accountId) {
    c.manager->StopClient();
    ASSERT_TRUE(pw.StepUntil([&] { return OnServer([&] { return !OnlineAccountRegistry::IsAccountCurrentlyOnline(accountId); }); }));
    pw.Step(3);
  }
  std::string Describe(int id) {
    return OnServer([&] { return GroupManager::Describe(id); });
  }

  test::PlayerWorld pw;
  std::map<engine::World*, Heard> heard;
};

using Log = std::vector<std::string>;

TEST_F(GroupWorld, RequestsKeepTheirCooldownsAndNameTheirTargetsByIdOrName) {
  Client& a = Sailor(501, "Alfa");
  Client& b = Sailor(502, "Bravo");
  Client& c = Sailor(503, "Charlie");
  AfterInvite();

  // A request within 0.4 s of the last is refused; Refresh is always answered, even inside
  // the wait, and starts the wait again; a refused request does not.
  Ask(a, GroupOp::Refresh);
  Ask(a, GroupOp::Leave);
  EXPECT_EQ(Take(a), (Log{"state[]", "GROUP_SLOW_DOWN"}));
  pw.StepSeconds(0.15, 1.0 / 60);
  Ask(a, GroupOp::Refresh);
  EXPECT_EQ(Take(a), (Log{"state[]"})) << "about 0.3 s after the first Refresh";
  pw.StepSeconds(0.2, 1.0 / 60);
  Ask(a, GroupOp::Leave);
  EXPECT_EQ(Take(a), (Log{"GROUP_SLOW_DOWN"})) << "over 0.4 s after the first request, not after the Refresh";
  AfterRequest();
  Ask(a, GroupOp::Leave);
  EXPECT_EQ(Take(a), (Log{"state[]"})) << "leaving without a group: the empty state alone";

  // A failed invite starts the invite wait all the same.
  AfterRequest();
  Ask(a, GroupOp::Invite, "nobody");
  EXPECT_EQ(Take(a), (Log{"GROUP_NOT_FOUND:nobody"}));
  AfterRequest();
  Ask(a, GroupOp::Invite, "Bravo");
  EXPECT_EQ(Take(a), (Log{"GROUP_SLOW_DOWN"}));
  EXPECT_EQ(On(b, [] { return SocialNet::State().invitesReceived; }), 0);
  AfterInvite();
  Ask(a, GroupOp::Invite, "Bravo");
  EXPECT_EQ(Take(a), (Log{"GROUP_INVITE_SENT:Bravo"}));
  On(b, [] {
    EXPECT_EQ(SocialNet::State().pendingInviteFrom, 501);
    EXPECT_EQ(SocialNet::State().pendingInviteName, "Alfa");
  });

  struct Case {
    std::string arg;
    std::string answer;
  };
  const Case cases[] = {
      {"503", "GROUP_INVITE_SENT:Charlie"},
      {"#503", "GROUP_INVITE_SENT:Charlie"},
      {"  ##503  ", "GROUP_INVITE_SENT:Charlie"},
      {"charlie", "GROUP_INVITE_SENT:Charlie"},
      {"  CHARLIE ", "GROUP_INVITE_SENT:Charlie"},
      {"501", "GROUP_SELF"},
      {" alfa", "GROUP_SELF"},
      {"  Bravo Zulu ", "GROUP_NOT_FOUND:Bravo Zulu"},
      {std::string(40, 'q') + "Bravo", "GROUP_NOT_FOUND:" + std::string(40, 'q')},
  };
  int invitesToCharlie = 0;
  for (const Case& k : cases) {
    AfterInvite();
    Ask(a, GroupOp::Invite, k.arg);
    EXPECT_EQ(Take(a), (Log{k.answer})) << "argument \"" << k.arg << "\"";
    invitesToCharlie += k.answer.find("Charlie") != std::string::npos;
  }
  EXPECT_EQ(On(c, [] { return SocialNet::State().invitesReceived; }), invitesToCharlie);
}

TEST_F(GroupWorld, AcceptingJoinsTheInvitersGroupUntilItIsFullAndOldInvitationsExpire) {
  Client& a = Sailor(501, "Alfa");
  Client& b = Sailor(502, "Bravo");
  Client& c = Sailor(503, "Charlie");
  Client& d = Sailor(504, "Delta");
  Client& e = Sailor(505, "Echo");
  Client& f = Sailor(506, "Foxtrot");

  // A player grouped with nobody invites; the accept makes a group of two that it leads.
  Ask(a, GroupOp::Invite, "Bravo");
  Ask(b, GroupOp::Accept);
  EXPECT_EQ(Take(a), (Log{"GROUP_INVITE_SENT:Bravo", "GROUP_JOINED:Bravo", "state[501:Alfa*,502:Bravo]"}));
  EXPECT_EQ(Take(b), (Log{"GROUP_JOINED:Bravo", "state[501:Alfa*,502:Bravo]"}));
  const std::string map = OnServer([&] { return pw.ServerShipOf(a)->GetComponent<MapLocationOnline>()->MapCode(); });
  On(b, [&] {
    const GroupStateMsg& g = SocialNet::Group();
    EXPECT_EQ(*g.online, (std::vector<bool>{true, true}));
    EXPECT_EQ(*g.maps, (std::vector<OptString>{map, map}));
    EXPECT_FALSE(SocialNet::IAmLeader());
  });
  EXPECT_TRUE(On(a, [] { return SocialNet::IAmLeader(); }));
  OnServer([] {
    ServerAuditLog::Filter filter;
    filter.kind = "group.join";
    const auto joins = ServerAuditLog::Latest(10, &filter);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].accountId, 502);
    EXPECT_EQ(joins[0].playerName.value_or(""), "Bravo");
    EXPECT_EQ(joins[0].message.value_or(""), "Gruba katıldı (lider Alfa, 2 kişi).");
    EXPECT_EQ(joins[0].actor.value_or(""), "group");
  });

  // No invitation, and one older than 60 s.
  AfterInvite();
  Ask(c, GroupOp::Accept);
  EXPECT_EQ(Take(c), (Log{"GROUP_INVITE_EXPIRED"}));
  Ask(a, GroupOp::Invite, "Charlie");
  pw.StepSeconds(60.5, 0.25);
  Ask(c, GroupOp::Accept);
  EXPECT_EQ(Take(c), (Log{"GROUP_INVITE_EXPIRED"}));

  // A newer invitation replaces the older one: Charlie joins Alfa, not Delta.
  Ask(d, GroupOp::Invite, "Charlie");
  AfterInvite();
  Ask(a, GroupOp::Invite, "Charlie");
  Ask(c, GroupOp::Accept);
  EXPECT_EQ(Take(c), (Log{"GROUP_JOINED:Charlie", "state[501:Alfa*,502:Bravo,503:Charlie]"}));
  EXPECT_EQ(Describe(504), "none");

  // Invitations to three while four are grouped: the fifth fills the group and the sixth is
  // refused, as is the leader's next invite.
  AfterInvite();
  Ask(a, GroupOp::Invite, "Delta");
  AfterInvite();
  Ask(a, GroupOp::Invite, "Echo");
  AfterInvite();
  Ask(a, GroupOp::Invite, "Foxtrot");
  Ask(d, GroupOp::Accept);
  Ask(e, GroupOp::Accept);
  Ask(f, GroupOp::Accept);
  EXPECT_EQ(Take(f), (Log{"GROUP_FULL:5"}));
  EXPECT_EQ(Describe(501), "g1[501*,502,503,504,505]");
  AfterInvite();
  Take(a);
  Ask(a, GroupOp::Invite, "Foxtrot");
  EXPECT_EQ(Take(a), (Log{"GROUP_FULL:5"}));

  // One leaves; invites of grouped players are refused with the reason.
  ClearAll();
  Ask(e, GroupOp::Leave);
  EXPECT_EQ(Take(e), (Log{"state[]", "GROUP_YOU_LEFT"}));
  EXPECT_EQ(Take(a), (Log{"GROUP_LEFT:Echo", "state[501:Alfa*,502:Bravo,503:Charlie,504:Delta]"}));
  AfterInvite();
  Ask(a, GroupOp::Invite, "Bravo");
  EXPECT_EQ(Take(a), (Log{"GROUP_ALREADY_MEMBER:Bravo"}));
  Ask(f, GroupOp::Invite, "Bravo");
  EXPECT_EQ(Take(f), (Log{"GROUP_TARGET_IN_GROUP:Bravo"}));

  // An inviter without a group who went offline: the invitation is void.
  AfterInvite();
  Ask(f, GroupOp::Invite, "Echo");
  Ask(e, GroupOp::Decline);
  EXPECT_EQ(Take(f), (Log{"GROUP_INVITE_SENT:Echo", "GROUP_DECLINED:Echo"}));
  AfterInvite();
  Ask(f, GroupOp::Invite, "Echo");
  LogOut(f, 506);
  Ask(e, GroupOp::Accept);
  EXPECT_EQ(Take(e), (Log{"GROUP_INVITE_EXPIRED"}));
  EXPECT_EQ(Describe(505), "none");
}

TEST_F(GroupWorld, LeavingAndKickingTellEachSideWhatItLost) {
  Client& a = Sailor(501, "Alfa");
  Client& b = Sailor(502, "Bravo");
  Client& c = Sailor(503, "Charlie");

  Form(a, {{&b, "Bravo"}});
  Ask(b, GroupOp::Leave);
  EXPECT_EQ(Take(b), (Log{"state[]", "GROUP_YOU_LEFT"}));
  EXPECT_EQ(Take(a), (Log{"GROUP_DISBANDED", "state[]"})) << "not GROUP_LEFT";

  Form(a, {{&b, "Bravo"}});
  Ask(a, GroupOp::Kick, "502");
  EXPECT_EQ(Take(a), (Log{"GROUP_DISBANDED", "state[]", "GROUP_KICKED_OTHER:Bravo"}));
  EXPECT_EQ(Take(b), (Log{"state[]", "GROUP_KICKED"}));

  Form(a, {{&b, "Bravo"}, {&c, "Charlie"}});
  for (const char* arg : {"501", "999", "#502", "abc", ""}) {
    AfterRequest();
    Ask(a, GroupOp::Kick, arg);
  }
  pw.Step(3);
  for (const Client* x : {&a, &b, &c}) EXPECT_EQ(Take(*x), Log{}) << "a kick of nobody sends nothing";
  Ask(b, GroupOp::Kick, "503");
  EXPECT_EQ(Take(b), (Log{"GROUP_NOT_LEADER"}));
  AfterRequest();
  Ask(a, GroupOp::Kick, " 503 ");
  EXPECT_EQ(Take(a), (Log{"GROUP_KICKED_OTHER:Charlie", "state[501:Alfa*,502:Bravo]"}));
  EXPECT_EQ(Take(b), (Log{"GROUP_KICKED_OTHER:Charlie", "state[501:Alfa*,502:Bravo]"}));
  EXPECT_EQ(Take(c), (Log{"state[]", "GROUP_KICKED"}));
}

TEST_F(GroupWorld, ALoggedOutMemberStaysListedUntilTheOfflineDropAndReturnsUnderItsOwnName) {
  Client& a = Sailor(501, "Alfa");
  Client& b = Sailor(502, "Bravo");
  Client& c = Sailor(503, "Charlie");
  Form(a, {{&b, "Bravo"}, {&c, "Charlie"}});

  // The leader logs out: listed offline, the first online member leads.
  LogOut(a, 501);
  EXPECT_EQ(Take(b), (Log{"state[501:Alfa(off),502:Bravo*,503:Charlie]"}));
  EXPECT_EQ(Take(c), (Log{"state[501:Alfa(off),502:Bravo*,503:Charlie]"}));
  On(b, [] { EXPECT_EQ(SocialNet::Group().maps->at(0).value_or("?"), ""); });
  EXPECT_EQ(Describe(501), "g1[501(off),502*,503]");

  // Back again: every state the mates receive carries its name, never the new ship's
  // placeholder.
  Client& back = pw.AddClient(501, {}, "Alfa");
  Watch(back);
  pw.Step(3);
  const Log seenByB = Take(b);
  ASSERT_FALSE(seenByB.empty());
  for (const std::string& s : seenByB) EXPECT_EQ(s, "state[501:Alfa,502:Bravo*,503:Charlie]");
  EXPECT_EQ(On(back, [] { return StateText(); }), "state[501:Alfa,502:Bravo*,503:Charlie]");

  // Away for more than 900 s: the next request drops it, and the others are told.
  LogOut(back, 501);
  Take(b);
  Take(c);
  pw.StepSeconds(901, 0.5);
  EXPECT_EQ(Take(c), Log{}) << "only a request or a login sweeps";
  EXPECT_EQ(Describe(501), "g1[501(off),502*,503]");
  Ask(c, GroupOp::Refresh);
  EXPECT_EQ(Take(c), (Log{"GROUP_LEFT:Alfa", "state[502:Bravo*,503:Charlie]", "state[502:Bravo*,503:Charlie]"}));
  EXPECT_EQ(Take(b), (Log{"GROUP_LEFT:Alfa", "state[502:Bravo*,503:Charlie]"}));
  EXPECT_EQ(Describe(501), "none");
}

TEST_F(GroupWorld, OnlineMembersHearTheirLivingMatesOnTheSameMapTwiceASecond) {
  Client& a = Sailor(501, "Alfa");
  Client& b = Sailor(502, "Bravo");
  Client& c = Sailor(503, "Charlie");
  engine::GameObject* shipA = pw.ServerShipOf(a);
  engine::GameObject* shipB = pw.ServerShipOf(b);
  auto lastAt = [&](const Client& x) { return On(x, [] { return SocialNet::State().matePositionsTime; }); };

  pw.StepSeconds(1.5, 1.0 / 20);
  for (const Client* x : {&a, &b, &c}) EXPECT_EQ(lastAt(*x), -100) << "nobody is grouped";

  Form(a, {{&b, "Bravo"}});
  std::vector<float> arrivals;
  for (int i = 0; i < 150; ++i) {
    const float before = lastAt(a);
    pw.Step();
    if (lastAt(a) != before) arrivals.push_back(lastAt(a));
  }
  ASSERT_GE(arrivals.size(), 4u);
  for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 0.5, 0.02);
  EXPECT_EQ(lastAt(c), -100) << "outside any group";
  const engine::Vec3 whereB = OnServer([&] { return shipB->transform().position(); });
  On(a, [&] {
    ASSERT_EQ(SocialNet::MatePositions().ids, std::vector<int32_t>{502});
    EXPECT_NEAR(SocialNet::MatePositions().positions.at(0).x, whereB.x, 1e-3);
    EXPECT_NEAR(SocialNet::MatePositions().positions.at(0).y, whereB.y, 1e-3);
    EXPECT_TRUE(SocialNet::HasFreshMatePositions());
  });
  OnServer([&] {
    EXPECT_FALSE(GroupManager::SameGroup(501, 501));
    EXPECT_TRUE(GroupManager::SameGroup(501, 502));
    EXPECT_FALSE(GroupManager::SameGroup(501, 503));
    EXPECT_EQ(GroupManager::ServerSameMapMates(501, shipA), std::vector<engine::GameObject*>{shipB});
  });

  // A dead mate is left out of the positions and of the kill's mates.
  OnServer([&] { shipB->GetComponent<PlayerStatsOnline>()->isDead = true; });
  pw.StepSeconds(0.6, 1.0 / 20);
  On(a, [] { EXPECT_TRUE(SocialNet::MatePositions().ids.empty()); });
  On(b, [] { EXPECT_EQ(SocialNet::MatePositions().ids, std::vector<int32_t>{501}); });
  OnServer([&] { EXPECT_TRUE(GroupManager::ServerSameMapMates(501, shipA).empty()); });

  // A mate on another map: both receive empty lists, still twice a second.
  OnServer([&] {
    shipB->GetComponent<PlayerStatsOnline>()->isDead = false;
    shipB->GetComponent<MapLocationOnline>()->ServerSetMap(3, 1);
  });
  pw.StepSeconds(0.6, 1.0 / 20);
  const float at = lastAt(b);
  pw.StepSeconds(0.6, 1.0 / 20);
  EXPECT_GT(lastAt(b), at);
  for (const Client* x : {&a, &b}) On(*x, [] { EXPECT_TRUE(SocialNet::MatePositions().ids.empty()); });
  OnServer([&] { EXPECT_TRUE(GroupManager::ServerSameMapMates(501, shipA).empty()); });
}

TEST_F(GroupWorld, AConnectionWhoseLoginHasNotFinishedIsNotAnswered) {
  Client& early = pw.Connect("slow-507:Golf");
  Watch(early);
  On(early, [] {
    EXPECT_EQ(SocialNet::GroupCount(), 0);
    EXPECT_FALSE(SocialNet::IsGroupMate(507));
    SocialNet::Send(static_cast<uint8_t>(GroupOp::Refresh), "");
  });
  pw.Step(10);
  EXPECT_EQ(Take(early), Log{});
  EXPECT_FALSE(On(early, [] { return SocialNet::State().hasGroupState; }));
  pw.site().ReleaseSlow();
  pw.WaitForLogin(early, 507);
  EXPECT_EQ(Take(early), (Log{"state[]"})) << "the login's own state";
}

}  // namespace
}  // namespace tdw
