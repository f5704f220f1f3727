// The client's social state as the server's messages reach a logged-in client: the group
// queries before and after a state, the war board's last 30 kill lines, the age of the mate
// positions, the invitation, the notices in the notice area, and what a reconnect clears and
// keeps. The notice texts: the Turkish texts without a localisation manager, and a
// translation whose holes the arguments cannot fill.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <optional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/common/GameMessages.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/player/OnlineAccountRegistry.h"
#include "support/PlayerWorld.h"
#include "game/social/SocialNet.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

class SocialNetClient : public ::testing::Test {
 protected:
  SocialNetClient() : c(pw.AddClient(7, {}, "Sailor")) {
    engine::World::Scope s(*c.world);
    shown = ViewEvent<ShortNotice>::Subscribe(*c.world, [this](const ShortNotice& e) { notices.push_back(e.text); });
  }
  // A message from the server to this client, as the groups and the kill crediting send it.
  template <class T>
  void Tell(const T& msg) {
    {
      engine::World::Scope s(pw.world());
      net::NetworkConnection* conn = OnlineAccountRegistry::GetOnlineConnection(7);
      ASSERT_NE(conn, nullptr);
      conn->Send(msg);
    }
    pw.Step(3);
  }
  template <class F>
  auto Here(F f) {
    engine::World::Scope s(*c.world);
    return f();
  }

  test::PlayerWorld pw;
  test::PlayerWorld::Client& c;
  std::vector<std::string> notices;
  ViewSubscription shown;
};

TEST_F(SocialNetClient, KeepsWhatTheServerSentUntilTheNextClientStart) {
  // The login's state says: no group.
  Here([] {
    EXPECT_TRUE(SocialNet::State().hasGroupState);
    EXPECT_EQ(SocialNet::GroupCount(), 0);
    EXPECT_FALSE(SocialNet::IsGroupMate(7));
    EXPECT_FALSE(SocialNet::IAmLeader());
  });

  GroupStateMsg g;
  g.leader = 7;
  g.ids = std::vector<int32_t>{7, 8};
  g.names = std::vector<OptString>{"Sailor", "Mate"};
  g.online = std::vector<bool>{true, true};
  g.maps = std::vector<OptString>{"1/1", "1/1"};
  const int version = Here([] { return SocialNet::StateVersion(); });
  Tell(g);
  Here([&] {
    EXPECT_EQ(SocialNet::StateVersion(), version + 1);
    EXPECT_EQ(SocialNet::GroupCount(), 2);
    EXPECT_TRUE(SocialNet::IsGroupMate(8));
    EXPECT_TRUE(SocialNet::IsGroupMate(7)) << "the player counts as a member";
    EXPECT_FALSE(SocialNet::IsGroupMate(9));
    EXPECT_FALSE(SocialNet::IsGroupMate(0));
    EXPECT_TRUE(SocialNet::IAmLeader());
    EXPECT_FALSE(SocialNet::HasFreshMatePositions()) << "no positions yet";
  });

  // Positions count as fresh for less than 2.5 s.
  GroupPositionsMsg p;
  p.ids = std::vector<int32_t>{8};
  p.positions = std::vector<engine::Vec3>{{3, 4, 0}};
  Tell(p);
  pw.StepSeconds(2.4, 0.05);
  EXPECT_TRUE(Here([] { return SocialNet::HasFreshMatePositions(); }));
  pw.StepSeconds(0.15, 0.05);
  EXPECT_FALSE(Here([] { return SocialNet::HasFreshMatePositions(); }));

  // 31 kills: the oldest is pushed out; an absent name reads "?".
  for (int i = 1; i <= 31; ++i) {
    WarBoardKillMsg k;
    k.killer = "K" + std::to_string(i);
    if (i != 31) k.victim = "V" + std::to_string(i);
    Tell(k);
  }
  Here([] {
    const auto& kills = SocialNet::Kills();
    ASSERT_EQ(kills.size(), 30u);
    EXPECT_EQ(kills.front().killer, "K2");
    EXPECT_EQ(kills.back().killer, "K31");
    EXPECT_EQ(kills.back().victim, "?");
    EXPECT_EQ(SocialNet::State().killsReceived, 31);
  });

  // An invitation without a name, and two notices: a known key reaches the notice area, an
  // unknown one only the group window's event.
  GroupInviteMsg inv;
  inv.fromId = 8;
  Tell(inv);
  Here([] {
    EXPECT_EQ(SocialNet::State().pendingInviteFrom, 8);
    EXPECT_EQ(SocialNet::State().pendingInviteName, "?");
  });
  std::vector<std::string> keys;
  ViewSubscription heard = Here([&] {
    return ViewEvent<SocialNet::Notice>::Subscribe(
        *c.world, [&](const SocialNet::Notice& e) { keys.push_back(e.msg.key.value_or("")); });
  });
  notices.clear();  // the login's own notices
  GroupNoticeMsg n;
  n.key = "GROUP_JOINED";
  n.a = "Mate";
  n.ok = true;
  Tell(n);
  n.key = "GROUP_SOMETHING_ELSE";
  Tell(n);
  EXPECT_EQ(keys, (std::vector<std::string>{"GROUP_JOINED", "GROUP_SOMETHING_ELSE"}));
  EXPECT_EQ(notices, std::vector<std::string>{"Mate gruba katıldı."});
  Here([] {
    EXPECT_EQ(SocialNet::State().noticesReceived, 2);
    EXPECT_EQ(SocialNet::State().lastNoticeKey, "GROUP_SOMETHING_ELSE");
  });

  // A reconnect starts the client afresh; the counters and the state version run on.
  const int before = Here([] { return SocialNet::StateVersion(); });
  Here([&] {
    c.manager->StopClient();
    c.manager->StartClient();
    const SocialNet::ClientState& s = SocialNet::State();
    EXPECT_TRUE(s.kills.empty());
    EXPECT_FALSE(s.hasGroupState);
    EXPECT_EQ(SocialNet::GroupCount(), 0);
    EXPECT_FALSE(SocialNet::IsGroupMate(8));
    EXPECT_TRUE(s.matePositions.ids.empty());
    EXPECT_EQ(s.matePositionsTime, -100);
    EXPECT_EQ(s.pendingInviteFrom, 0);
    EXPECT_EQ(s.stateVersion, before);
    EXPECT_EQ(s.killsReceived, 31);
    EXPECT_EQ(s.invitesReceived, 1);
  });
  pw.WaitForLogin(c, 7);
  EXPECT_EQ(Here([] { return SocialNet::StateVersion(); }), before + 1) << "the new login's state";
}

struct NoticeCase {
  const char* key;
  const char* text;  // with a = "Mate" and b = "7"
};

TEST(SocialNetNotices, EachGroupKeyHasItsTurkishTextAndABrokenTranslationIsShownAsItStands) {
  const NoticeCase cases[] = {
      {"GROUP_SLOW_DOWN", "Biraz bekle."},
      {"GROUP_FULL", "Grup dolu (en fazla Mate kişi)."},
      {"GROUP_NOT_FOUND", "Oyuncu bulunamadı ya da çevrimiçi değil: Mate"},
      {"GROUP_SELF", "Kendini davet edemezsin."},
      {"GROUP_ALREADY_MEMBER", "Mate zaten grubunda."},
      {"GROUP_TARGET_IN_GROUP", "Mate zaten bir grupta."},
      {"GROUP_INVITE_SENT", "Mate oyuncusuna grup daveti gönderildi."},
      {"GROUP_INVITE_EXPIRED", "Davetin süresi doldu."},
      {"GROUP_ALREADY_IN", "Zaten bir gruptasın. Önce gruptan ayrıl."},
      {"GROUP_JOINED", "Mate gruba katıldı."},
      {"GROUP_DECLINED", "Mate grup davetini reddetti."},
      {"GROUP_YOU_LEFT", "Gruptan ayrıldın."},
      {"GROUP_LEFT", "Mate gruptan ayrıldı."},
      {"GROUP_NOT_LEADER", "Bunu sadece grup lideri yapabilir."},
      {"GROUP_KICKED", "Gruptan çıkarıldın."},
      {"GROUP_KICKED_OTHER", "Mate gruptan çıkarıldı."},
      {"GROUP_DISBANDED", "Grup dağıldı."},
      {"GROUP_BP_SHARE", "Grup: Mate bir düşman batırdı — +7 BP"},
  };
  test::TempDir dir;
  engine::World plain({.name = "plain", .persistentDataPath = dir.path() / "plain"});
  engine::World::Scope scope(plain);
  auto notice = [](const std::string& key) {
    GroupNoticeMsg m;
    m.key = key;
    m.a = "Mate";
    m.b = "7";
    return m;
  };
  for (const NoticeCase& k : cases) EXPECT_EQ(SocialNet::NoticeText(notice(k.key)), std::optional<std::string>(k.text));
  EXPECT_EQ(SocialNet::NoticeText(notice("group_full")), std::nullopt) << "keys match exactly";
  EXPECT_EQ(SocialNet::NoticeText(GroupNoticeMsg{}), std::nullopt);

  // A shipped table with a hole the two arguments cannot fill, and one with a broken hole,
  // booted the way the game boots its table.
  const auto tableDir = dir.path() / "table";
  std::filesystem::create_directories(tableDir / "localization");
  {
    std::ofstream out(tableDir / LocalizationDatabase::kResourcePath);
    out << R"({"entries": [
      {"key": "GROUP_FULL", "turkish": "Grup dolu: {2} kişi"},
      {"key": "GROUP_JOINED", "turkish": "{0 katıldı"},
      {"key": "GROUP_LEFT", "turkish": "{0} ayrıldı"}]})";
  }
  engine::World translated({.name = "translated", .persistentDataPath = dir.path() / "translated", .dataPath = tableDir});
  engine::World::Scope translatedScope(translated);
  ASSERT_TRUE(LocalizationManager::Boot(translated));
  EXPECT_EQ(SocialNet::NoticeText(notice("GROUP_FULL")), "Grup dolu: {2} kişi");
  EXPECT_EQ(SocialNet::NoticeText(notice("GROUP_JOINED")), "{0 katıldı");
  EXPECT_EQ(SocialNet::NoticeText(notice("GROUP_LEFT")), "Mate ayrıldı");
}

}  // namespace
}  // namespace tdw
