// The invite run on the real module list and "Player" template: three new test accounts and an
// old one over the in-memory transport, stepped with the world's clock.
#include <gtest/gtest.h>

#include "game/common/PlayerSaveUtility.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/load_test/InviteRun.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using test::RunReportRows;

// Covers the invite run in its two modes: the test mode plays the invite rules itself and reports
// a row for each step, the interface mode waits for a client to send a code and then reports the
// friends it prepared. InviteRunWorld ties a report directory to a server started with the run's
// switch; reports is declared before w because the initialiser of w reads its path. The bots have
// to be connected before StepUntilReported steps the world towards the finished report. The last
// test calls the code-mangling function directly.
struct InviteRunWorld {
  explicit InviteRunWorld(const char* runSwitch)
      : w(test::PlayerWorld::Sea::Quiet, {}, {"-loadtest", "-loadtestlog", reports.path().string(), runSwitch}) {}
  test::TempDir reports;
  test::PlayerWorld w;
};

TEST(InviteRun, EveryRowHasTheResultTheInviteRulesGive) {
  // The old bot's account is the run's own fixture: all four log in on fresh saves.
  InviteRunWorld s("-invitetest");
  for (const char* token : {"brixhuno:1", "brixhuno:2", "brixhuno:3", "brixhuno:1066"}) s.w.Connect(token);
  const RunReportRows rows = test::StepUntilReported(s.w, s.reports.path() / "invite_server.csv", 120);
  ASSERT_EQ(rows["done"], "True") << rows["error"];
  // The rows build on each other. B's code at row 5 and C's at row 9 bring A's pending to 2; B is
  // not counted at level 4 and moves over at level 5, leaving qualified=1 pending=1. \S+ stands
  // for text the test leaves open.
  const std::vector<std::pair<std::string, std::string>> expect{
      {"0_new_accounts", R"(^A canEnter=True B=True C=True \(expect True\) \| D\(old\)=False )"},
      {"1_decode", R"(^A decodes to 990000001 \(expect 990000001\) messy '[a-z0-9]{3}-[a-z0-9]+' -> 990000001$)"},
      {"2_old_account", "^INVITE_ERR_NOT_NEW "},
      {"3_bad_code", "^INVITE_ERR_BAD_CODE "},
      {"3_typo", "^INVITE_ERR_BAD_CODE "},
      {"3_unknown_account", "^INVITE_ERR_BAD_CODE "},
      {"4_own_code", "^INVITE_ERR_OWN_CODE "},
      {"5_enter_ok", R"(^INVITE_OK_ENTERED welcome pearl \+20 gold \+5000 \(expect \+20 / \+5000\) \| B invitedBy=\S+ )"
                     R"(canEnter=False \| A pending=1 qualified=0 friends=\[\S+\|0\]$)"},
      {"6_second_code", "^INVITE_ERR_ALREADY "},
      {"7_circular", "^INVITE_ERR_CIRCULAR "},
      {"8_window_expired", R"(^INVITE_ERR_TOO_LATE \(expect INVITE_ERR_TOO_LATE\) canEnter=False$)"},
      {"9_redeem_box", R"(^via CmdRedeemCode C invitedBy=\S+ \| A pending=2 \(expect 2\) friends=\[\S+\|0 \S+\|0\]$)"},
      {"10_level4", R"(^B level=4 A qualified=0 \(expect 0\) B counted=False$)"},
      {"11_level5", R"(^B level=5 A qualified=1 pending=1 \(expect 1/1\) B counted=True friends=\[\S+\|1 \S+\|0\]$)"},
      {"12_claim_tier1", R"(^INVITE_OK_CLAIMED pearl \+25 gold \+10000 \(expect \+25 / \+10000\)$)"},
      {"13_claim_again", R"(^INVITE_ERR_CLAIMED \(expect INVITE_ERR_CLAIMED\) pearl \+0$)"},
      {"14_claim_locked", R"(^INVITE_ERR_LOCKED \(expect INVITE_ERR_LOCKED — needs 3\)$)"},
      {"15_reload", R"(^A qualified=1 pending=1 claimedMask=1 \(expect 1/1/1\)$)"},
      {"16_fifty_friends", R"(^qualified=50 claims: 3=INVITE_OK_CLAIMED 5=INVITE_OK_CLAIMED 10=INVITE_OK_CLAIMED )"
                           R"(20=INVITE_OK_CLAIMED \| skin 51 before=False after=True \(expect True\)$)"},
      {"18_offline_qualified", R"(^C counted=True A save friends='.*990000003:1:.*' contains C:1=True$)"},
  };
  for (const auto& [key, pattern] : expect)
    EXPECT_TRUE(std::regex_search(rows[key], std::regex(pattern))) << key << ": " << rows[key];
  {
    engine::World::Scope scope(s.w.world());
    EXPECT_EQ(PlayerSaveUtility::LoadString(990000001, "Invite_Friends", "").find("Fake"), std::string::npos)
        << "the fifty-friends step puts the friend list back";
  }
}

TEST(InviteRun, InterfaceModeGivesThePreparedFriendsOnceTheClientEnteredACode) {
  InviteRunWorld s("-inviteuiserver");
  auto& a = s.w.Connect("brixhuno:1");
  auto& b = s.w.Connect("brixhuno:2");
  // Both logins and 2 s more come first, since the code is read from B's player and sent by A's.
  s.w.WaitForLogin(a, 990000001);
  s.w.WaitForLogin(b, 990000002);
  s.w.StepSeconds(2, 0.05);
  {
    // What the invite window sends when its code field is confirmed.
    const std::string code = test::Part<PlayerInviteOnline>(b.localPlayer())->myCode.Value();
    engine::World::Scope scope(*a.world);
    test::Part<PlayerInviteOnline>(a.localPlayer())->CmdEnterCode(code);
  }
  const RunReportRows rows = test::StepUntilReported(s.w, s.reports.path() / "inviteui_server.csv", 60);
  // Comparing the whole key list also proves the order and that there is no other row, such as
  // error.
  EXPECT_EQ(rows.keys, (std::vector<std::string>{"ui_joined", "ui_entered", "ui_friends", "done"}));
  EXPECT_TRUE(std::regex_search(rows["ui_joined"], std::regex(R"(^code=\w{7} canEnter=True$)"))) << rows["ui_joined"];
  // A bare invitedBy= would mean that no inviter was saved.
  EXPECT_NE(rows["ui_entered"], "invitedBy=");
  EXPECT_EQ(rows["ui_friends"], "qualified=5 pending=2");
}

TEST(InviteRun, TheMessyFormOfACode) {
  // AB1 keeps its 1, while behind the dash C10Z turns into cloz, 1 becoming l and 0 becoming o;
  // lower case and outer spaces come on top. The empty code gives just the two spaces, without a
  // dash.
  EXPECT_EQ(MessyInviteCode("AB1C10Z"), " ab1-cloz ");
  EXPECT_EQ(MessyInviteCode(""), "  ");
}

}  // namespace
}  // namespace tdw
