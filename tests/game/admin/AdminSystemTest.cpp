// The staff role a login gets, the refusal of banned accounts before anything of their login
// happens, the staff list the rankings read, and the staff audit frame with the first staff
// commands (search, roles, the staff list, the online count), on the real server world.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/admin/AdminRig.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/StaffDirectory.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/network/HostWorld.h"
#include "game/player/LoginRules.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/common/StaffQuery.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "support/AuditFixture.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::AdminRig;
using Lines = std::vector<std::string>;

// Runs the same account id through two worlds. In a host process the login arrives on the
// process's own connection and gets Admin; on a dedicated server a connecting client with that id
// stays Player. The inner block destroys the host world before the second world is built, so the
// two never run side by side.
TEST(AdminSystem, TheHostAccountIsAdminOnlyOnTheHostsOwnConnection) {
  {
    test::TempDir dir;
    auto hostWorld = test::MakeHostWorld(dir.path());
    engine::World& host = *hostWorld;
    // IsAccountAdmin takes no world argument, so the scope has to name the current world before
    // that static query is made.
    engine::World::Scope scope(host);
    ASSERT_NE(test::StartTestHost(host), nullptr);
    for (int i = 0; i < 10; ++i) host.Step(1.0 / 60);
    auto players = host.FindObjectsOfType<PlayerIdentityOnline>();
    ASSERT_EQ(players.size(), 1u);
    ASSERT_EQ(players[0]->playerId.Value(), login::kHostAccountId);
    EXPECT_EQ(players[0]->GetComponent<AdminSystem>()->role.Value(), StaffRole::Admin);
    EXPECT_TRUE(AdminSystem::IsAccountAdmin(login::kHostAccountId)) << "the host's own process counts it as staff";
    // The host's own staff commands run at once and their answers reach its own client side.
    std::vector<int> counts;
    std::vector<AdminStaffListShown> lists;
    // Both subscriptions stand before the commands are sent; an answer that arrived earlier than
    // its listener would be missed by the exact-count checks.
    auto countSub = ViewEvent<AdminOnlineCountShown>::Subscribe(
        host, [&](const AdminOnlineCountShown& e) { counts.push_back(e.count); });
    auto listSub =
        ViewEvent<AdminStaffListShown>::Subscribe(host, [&](const AdminStaffListShown& e) { lists.push_back(e); });
    auto* staff = players[0]->GetComponent<AdminSystem>();
    staff->CmdRequestOnlineCount();
    staff->CmdAdminListStaff();
    for (int i = 0; i < 5; ++i) host.Step(1.0 / 60);
    EXPECT_EQ(counts, (std::vector<int>{1}));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].accountIds, (std::vector<int32_t>{login::kHostAccountId}));
    // Roles travel as plain numbers in this event, and 2 is the one for Admin.
    EXPECT_EQ(lists[0].roles, (std::vector<int32_t>{2}));
  }
  // A website account with the same id, logging in to a dedicated server.
  test::PlayerWorld w;
  auto& c = w.AddClient(login::kHostAccountId);
  auto* ship = w.ServerShipOf(c);
  EXPECT_EQ(test::Part<AdminSystem>(ship)->role.Value(), StaffRole::Player);
  auto* seen = test::On<AdminSystem>(c, ship);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(seen->IsAdmin()) << "nor does the client take it for one";
  // Again a static query: without this scope IsDefaultAdmin would have no current world to answer
  // for.
  engine::World::Scope scope(w.world());
  EXPECT_FALSE(AdminSystem::IsDefaultAdmin(login::kHostAccountId));
}

// A line counts when it is a whole number above zero once surrounding spaces and the carriage
// return are stripped. So " 42 \r" gives 42 and "+7" gives 7, while "4x" is dropped entirely
// instead of being read as 4. The ids keep the order of the lines.
TEST(AdminSystem, DefaultAdminLinesCountOnlyWholeIdsAboveZero) {
  EXPECT_EQ(StaffDirectory::ParseDefaultAdminIds("0\n-3\nabc\n 42 \r\n4x\n\n+7\n"), (std::vector<int>{42, 7}));
  EXPECT_TRUE(StaffDirectory::ParseDefaultAdminIds("0\n-3\nletters\n").empty());
}

// The login check, one account per row, all logging in to one server.
TEST(AdminSystem, TheLoginCheckDecidesTheRoleAndRefusesBannedAccountsBeforeTheLoginRuns) {
  // Of these five lines only 42 and 203 survive as default admins. 203 is also given a ban below,
  // which shows that the ban is decided ahead of the default admin rule.
  AdminRig r("0\n-3\nletters\n 42 \n203\n");
  const int64_t now = test::PlayerWorld::kStartUnix;
  struct Row {
    int account;
    // In Unix seconds: 0 means no ban, -1 a ban without end, and other values the moment the ban
    // ends.
    int64_t banUntil;
    // The raw number put into the save, deliberately outside 0 to 2 in two rows to exercise the
    // clamping.
    int storedRole;
    bool refused;
    StaffRole role;
    const char* why;
  };
  const std::vector<Row> rows = {
      {201, -1, 2, true, StaffRole::Player, "banned for ever"},
      {202, now - 1, 1, false, StaffRole::Moderator, "a ban ended a second ago: cleared, the stored role holds"},
      {203, now + 3600, 0, true, StaffRole::Player, "a banned default admin is refused"},
      {204, 0, 5, false, StaffRole::Admin, "a stored 5 is clamped to Admin"},
      {205, 0, -2, false, StaffRole::Player, "a stored -2 is clamped to Player"},
      {42, 0, 0, false, StaffRole::Admin, "\" 42 \" in the default admins"},
  };
  // The saves are written and flushed before any of these accounts connects, because the role and
  // the ban are decided during the login itself.
  r.OnServer([&] {
    for (const Row& row : rows) {
      PlayerSaveUtility::SaveLong(row.account, "StaffBanUntil", row.banUntil);
      // Reason and issuer are filled for every row with a nonzero ban, including the expired one
      // of 202, so the checks after the loop can prove that they were cleared and not merely
      // absent.
      PlayerSaveUtility::SaveString(row.account, "StaffBanReason", row.banUntil ? "hile" : "");
      PlayerSaveUtility::SaveString(row.account, "StaffBannedBy", row.banUntil ? "Amiral" : "");
      PlayerSaveUtility::SaveInt(row.account, "StaffRole", row.storedRole);
      PlayerSaveUtility::FlushNow(row.account);
    }
    return 0;
  });
  // A stale line of 205 (lowered while offline) and an unrelated one.
  test::WriteText(r.Data("staff_list.txt"), "205|Eski|2\n77|Diger|1\n");

  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Taken anew for each row, since accepted clients stay connected and the count grows. A
    // refused client adds one and must bring the count back to this value when it is dropped.
    const size_t before = r.Connections();
    // The last argument is false for a refused account, whose login never completes.
    const size_t i = r.Add(row.account, "Kaptan" + std::to_string(row.account), !row.refused);
    if (!row.refused) {
      EXPECT_EQ(r.Staff(i)->role.Value(), row.role);
      EXPECT_EQ(test::On<AdminSystem>(*r.clients[i], r.Ship(i))->role.Value(), row.role) << "synchronised";
      continue;
    }
    ASSERT_TRUE(r.pw.StepUntil([&] { return !r.seen[i].banLock.empty(); })) << "the ban notice";
    // The endless ban is compared with its literal text. The timed one is compared with what
    // BuildBanChatMessage returns for the same values, so row 203 checks that this message is the
    // one sent, not its wording.
    EXPECT_EQ(r.seen[i].banLock[0],
              row.banUntil == -1
                  ? "<color=#FF5555>Süresiz yasaklandın.</color> Sebep: hile | Yetkili: Amiral"
                  : r.OnServer([&] { return AdminSystem::BuildBanChatMessage(row.banUntil, "hile", "Amiral"); }));
    auto* login = test::Part<PlayerIdentityOnline>(r.Ship(i));
    // The ship exists for the refused connection, but its id is still 0: the account was never
    // bound to it, and the registry below does not count it as online either.
    EXPECT_EQ(login->playerId.Value(), 0) << "never logged in";
    EXPECT_FALSE(r.OnServer([&] { return OnlineAccountRegistry::IsAccountCurrentlyOnline(row.account); }));
    EXPECT_EQ(r.Staff(i)->role.Value(), StaffRole::Player);
    EXPECT_TRUE(r.pw.StepUntil([&] { return r.Connections() == before; })) << "dropped";
  }
  // Six rows less the two refused ones, 201 and 203, leaves four entries.
  EXPECT_EQ(r.Audit("player.login").size(), rows.size() - 2) << "no \"player.login\" for a refused account";
  for (const auto& e : r.Audit("player.login")) EXPECT_TRUE(e.accountId != 201 && e.accountId != 203) << e.accountId;
  // An expired ban is wiped as a whole, so all three keys of 202 go back to zero or empty.
  EXPECT_EQ(r.Long(202, "StaffBanUntil"), 0);
  EXPECT_EQ(r.Str(202, "StaffBanReason"), "");
  EXPECT_EQ(r.Str(202, "StaffBannedBy"), "");
  EXPECT_EQ(r.Long(201, "StaffBanUntil"), -1) << "a ban for ever stays";
  // The staff list follows the decided roles: 205's stale line is gone, the staff are listed.
  EXPECT_EQ(test::ReadText(r.Data("staff_list.txt")), "77|Diger|1\n202|Kaptan202|1\n204|Kaptan204|2\n42|Kaptan42|2\n");

  // Years later the ban for ever still holds.
  r.OnServer([&] {
    // Moves the clock on by twenty years of 365 days. The stored -1 has to be treated as a marker
    // and not as a time: compared as a time it would lie in the past, like the ban of 202, and
    // would be cleared.
    r.pw.world().utc().SetFixedUnixSeconds(now + 20LL * 365 * 86400);
    return 0;
  });
  const size_t i = r.Add(201, "Yine", false);
  ASSERT_TRUE(r.pw.StepUntil([&] { return !r.seen[i].banLock.empty(); }));
  EXPECT_EQ(test::Part<PlayerIdentityOnline>(r.Ship(i))->playerId.Value(), 0);
}

// Timeline counted from the notice: chatting takes 1.1 s and the client is still connected, then
// 0.3 s more makes 1.4 s, which is past the 1.25 s delay. A change to the delay or to the time Say
// takes must keep the two checks on either side of the drop.
TEST(AdminSystem, ABannedLoginIsDroppedAfterTheDelayAndNothingItSendsCounts) {
  AdminRig r;
  // The witness is added first and so has index 0; its empty system messages below show that the
  // banned client's chat reached nobody else.
  r.Add(211, "Tanik");
  r.OnServer([] {
    PlayerSaveUtility::SaveLong(212, "StaffBanUntil", -1);
    PlayerSaveUtility::FlushNow(212);
    return 0;
  });
  const size_t before = r.Connections();
  const size_t b = r.Add(212, "Yasakli", false);
  ASSERT_TRUE(r.pw.StepUntil([&] { return !r.seen[b].banLock.empty(); }));
  EXPECT_EQ(r.Connections(), before + 1);
  // Must come after the wait for the notice, and before the chat, so that the witness's list holds
  // only what arrives from here on.
  r.ClearSeen();
  r.Say(b, "beni duyan var mi");  // 1.1 s of steps
  EXPECT_TRUE(r.seen[0].system.empty());
  EXPECT_EQ(r.Connections(), before + 1) << "still connected a second after the notice";
  r.pw.StepSeconds(0.3);
  EXPECT_EQ(r.Connections(), before) << "dropped 1.25 s after the notice";
  for (const auto& e : r.Audit("player.login")) EXPECT_NE(e.accountId, 212);
}

// Calls the check directly on a spawned ship with no login behind it. The role is set to Admin
// beforehand, so ending as Player proves that the check wrote it, and the two last lines prove
// that neither the save nor the staff list was touched on the way.
TEST(AdminSystem, AnAccountIdBelowOneIsAPlayerWithoutReadingAnything) {
  test::PlayerWorld w;
  auto* ship = w.NewShip();
  w.Spawn(ship);
  engine::World::Scope s(w.world());
  auto* admin = test::Part<AdminSystem>(ship);
  admin->role = StaffRole::Admin;
  admin->ServerCheckAdmin(0);
  EXPECT_EQ(admin->role.Value(), StaffRole::Player);
  EXPECT_FALSE(PlayerSaveUtility::IsLoaded(0)) << "no key read";
  EXPECT_FALSE(std::filesystem::exists(w.dir().path() / "data" / "staff_list.txt"));
}

// The staff list, as its one writer and the queries of the rankings see it.
class StaffList : public test::AuditTest {
 protected:
  StaffDirectory& dir() { return StaffDirectory::For(world_); }
  // Reads the raw text, so the tests also pin the line format and the order of the lines, not just
  // the parsed entries.
  std::string File() { return test::ReadText(dir_.path() / "staff_list.txt"); }
};

// The steps share one file: the text expected after one step is the starting point of the next, so
// their order matters.
TEST_F(StaffList, UpsertsReplacesRemovesAndKeepsTheStoredName) {
  test::WriteText(dir_.path() / "staff_list.txt", "5|Old|1\n9|two fields\n6|Six|2\n");
  struct Step {
    int account;
    std::string name;
    int role;
    // The complete file after the step, not only the line of the account concerned.
    std::string file;
  };
  const std::vector<Step> steps = {
      {7, "Yedi", 1, "5|Old|1\n6|Six|2\n7|Yedi|1\n"},               // added; the two-field line is dropped
      {5, "New", 2, "6|Six|2\n7|Yedi|1\n5|New|2\n"},                // replaced, moved to the end
      {6, "  ", 1, "7|Yedi|1\n5|New|2\n6|Six|1\n"},                 // a blank name keeps the stored one
      {8, "a|b\nc", 2, "7|Yedi|1\n5|New|2\n6|Six|1\n8|a b c|2\n"},  // no bar or line break in a name
      {7, "Yedi", 0, "5|New|2\n6|Six|1\n8|a b c|2\n"},              // Player removes the line
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.account);
    ASSERT_TRUE(dir().Upsert(world_, s.account, s.name, s.role));
    EXPECT_EQ(File(), s.file);
  }
  // The parsed view must agree with the last file text, in the same order.
  EXPECT_EQ(dir().StaffList(world_),
            (std::vector<StaffDirectory::Entry>{{5, "New", 2}, {6, "Six", 1}, {8, "a b c", 2}}));
}

// Role 1 makes an account staff, role 2 staff and admin. Lines that do not parse are skipped
// without spoiling the others: 13 has too few fields, "x" is no id, and the role of 14 is no
// number. Ids 0 and 99 have no line at all.
TEST_F(StaffList, QueriesReadTheRolesAndSeeAHandEditAtTheNextQuery) {
  test::WriteText(dir_.path() / "staff_list.txt", "11|Mod|1\n12|Adm|2\n13|broken\nx|Bad|2\n14|Bad|y\n");
  struct Q {
    int account;
    bool staff, admin;
  };
  for (const Q& q : std::vector<Q>{{11, true, false},
                                   {12, true, true},
                                   {13, false, false},
                                   {14, false, false},
                                   {0, false, false},
                                   {99, false, false}}) {
    EXPECT_EQ(AdminSystem::IsAccountStaff(q.account), q.staff) << q.account;
    EXPECT_EQ(AdminSystem::IsAccountAdmin(q.account), q.admin) << q.account;
  }
  // A hand edit (another size) is read at the next query.
  test::WriteText(dir_.path() / "staff_list.txt", "11|Mod|2\n");
  // The new text raises 11 from 1 to 2 and leaves 12 out, so both a changed and a vanished line
  // must show without any reload call.
  EXPECT_TRUE(AdminSystem::IsAccountAdmin(11));
  EXPECT_FALSE(AdminSystem::IsAccountStaff(12));
  std::filesystem::remove(dir_.path() / "staff_list.txt");
  EXPECT_FALSE(AdminSystem::IsAccountStaff(11)) << "a missing file lists nobody";
}

// The directory created below occupies the temporary file's name, so opening a file there fails.
// Only the list may suffer from that: the role is still given, the failure is logged, and the
// login runs on to its audit entry.
TEST(AdminSystem, AFailedStaffListWriteIsLoggedAndTheLoginCompletes) {
  AdminRig r("42\n");
  // The atomic writer's temporary file cannot be made.
  std::filesystem::create_directories(r.Data("staff_list.txt.tmp"));
  const size_t i = r.Add(42, "Amiral");
  EXPECT_EQ(r.Staff(i)->role.Value(), StaffRole::Admin);
  EXPECT_TRUE(r.pw.world().LogContains("staff_list.txt yazılamadı")) << "reported in the log";
  EXPECT_EQ(r.Audit("player.login").size(), 1u);
}

// A server and three clients: an admin (default admin), a moderator and a player.
class StaffCommands : public ::testing::Test {
 protected:
  StaffCommands() {
    // The moderator's role is stored before 302 connects, as it is read at login. 301 needs no
    // stored role because the rig's default admin list names it, and 303 has neither, so it
    // becomes a Player.
    r.OnServer([] {
      PlayerSaveUtility::SaveInt(302, "StaffRole", 1);
      PlayerSaveUtility::FlushNow(302);
      return 0;
    });
    admin = r.Add(301, "Amiral");
    mod = r.Add(302, "Gozcu");
    player = r.Add(303, "Kaptan");
  }
  // The default initialiser builds the rig before the constructor body runs, which the body relies
  // on when it saves and adds clients.
  AdminRig r{"301\n"};
  size_t admin = 0, mod = 0, player = 0;
};

// One continuous scenario: audit entries pile up across the steps, and the role of 303 is raised
// and then lowered again. Moving or removing a command changes the counts and states expected
// further down.
TEST_F(StaffCommands, RolesReachEveryClientAndTheAuditFrameRecordsEveryAttempt) {
  for (size_t viewer : {admin, mod, player}) {
    EXPECT_EQ(test::On<AdminSystem>(*r.clients[viewer], r.Ship(admin))->role.Value(), StaffRole::Admin);
    EXPECT_EQ(test::On<AdminSystem>(*r.clients[viewer], r.Ship(mod))->role.Value(), StaffRole::Moderator);
    EXPECT_EQ(test::On<AdminSystem>(*r.clients[viewer], r.Ship(player))->role.Value(), StaffRole::Player);
  }
  EXPECT_TRUE(r.Own(admin)->CanOpenAdminPanel());
  EXPECT_FALSE(r.Own(mod)->CanOpenAdminPanel()) << "a moderator gets no admin panel";

  // A moderator's ban: refused, audited as an alert, no reply.
  r.Send(mod, [](AdminSystem& a) { a.CmdAdminBan(303, 60, "x"); });
  auto denied = r.Audit("security.staff_denied");
  ASSERT_EQ(denied.size(), 1u);
  EXPECT_EQ(denied[0].severity, AuditSeverity::Alert);
  // A refusal is filed under the account that tried, 302, with the target only in the message and
  // the data. The accepted mutes below are filed the other way round, under the target 303 with
  // the staff member as actor.
  EXPECT_EQ(denied[0].accountId, 302);
  EXPECT_EQ(*denied[0].message, "YETKİSİZ yetkili komutu denemesi: ban (hedef 303)");
  EXPECT_EQ(*denied[0].actor, "system");
  EXPECT_EQ(*denied[0].dataJson, R"({"op":"ban","staffAcc":302,"staffName":"Gozcu","target":303,"detail":"60 dk: x"})");
  EXPECT_TRUE(r.seen[mod].notices.empty());
  // The refused ban must leave no trace in the target's save.
  EXPECT_EQ(r.Long(303, "StaffBanUntil"), 0);

  // A moderator's mute, from the panel and from the chat: a notice entry each.
  r.Send(mod, [](AdminSystem& a) { a.CmdAdminMute(303, 5, "flood"); });
  r.Say(mod, "/mute 303 10 spam");
  auto mutes = r.Audit("staff.mute");
  ASSERT_EQ(mutes.size(), 2u);
  EXPECT_EQ(mutes[0].severity, AuditSeverity::Notice);
  EXPECT_EQ(mutes[0].accountId, 303);
  EXPECT_EQ(*mutes[0].playerName, "Kaptan");
  EXPECT_EQ(*mutes[0].message, "Gozcu (#302) → mute: 5 dk: flood");
  EXPECT_EQ(*mutes[0].actor, "staff:Gozcu");
  EXPECT_EQ(*mutes[1].message, "Gozcu (#302) → mute: 10 dk: spam") << "the chat's command is audited alike";

  // An admin's role change is an alert; role 9 stores 2 and says "Admin".
  r.Send(admin, [](AdminSystem& a) { a.CmdAdminSetStaffRole(303, 9); });
  auto roles = r.Audit("staff.set_role");
  ASSERT_EQ(roles.size(), 1u);
  EXPECT_EQ(roles[0].severity, AuditSeverity::Alert);
  // The audit keeps the role as requested, 9, while the notice and the save show the clamped
  // result, 2.
  EXPECT_EQ(*roles[0].message, "Amiral (#301) → set_role: role=9");
  EXPECT_EQ(r.seen[admin].notices, Lines{"Account ID 303 yetkisi Admin yapıldı."});
  EXPECT_EQ(r.OnServer([] { return PlayerSaveUtility::LoadInt(303, "StaffRole", 0); }), 2);
  // The badge under the ship's nameplate follows on every client.
  auto badgeShown = [&](size_t viewer) {
    engine::GameObject* g =
        test::On<AdminSystem>(*r.clients[viewer], r.Ship(player))->gameObject().FindChild("Nameplate/StaffBadge");
    // A missing badge object counts as not shown, so the lambda never dereferences null.
    return g && g->activeSelf();
  };
  for (size_t viewer : {admin, mod, player}) {
    EXPECT_EQ(test::On<AdminSystem>(*r.clients[viewer], r.Ship(player))->role.Value(), StaffRole::Admin);
    EXPECT_TRUE(badgeShown(viewer)) << viewer;
  }
  EXPECT_TRUE(r.OnServer([] { return AdminSystem::IsAccountAdmin(303); }));
  EXPECT_EQ(test::Part<PlayerRankOnline>(r.Ship(player))->rankId.Value(), RankingManagerOnline::StaffFixedRankId)
      << "the daily rank is read again: staff rank apart";
  // Back to Player: the list and the rankings forget it.
  r.Send(admin, [](AdminSystem& a) { a.CmdAdminSetStaffRole(303, 0); });
  EXPECT_EQ(r.Staff(player)->role.Value(), StaffRole::Player);
  for (size_t viewer : {admin, mod, player}) EXPECT_FALSE(badgeShown(viewer)) << "lowered: no badge on " << viewer;
  EXPECT_FALSE(r.OnServer([] { return AdminSystem::IsAccountStaff(303); }));
  EXPECT_NE(test::Part<PlayerRankOnline>(r.Ship(player))->rankId.Value(), RankingManagerOnline::StaffFixedRankId);
  EXPECT_FALSE(r.OnServer([&] { return StaffQuery::IsStaff(r.pw.world(), 303); }));
  // The positive answer for 302 shows that the query still works, so the negative one for 303
  // really comes from its removal.
  EXPECT_TRUE(r.OnServer([&] { return StaffQuery::IsStaff(r.pw.world(), 302); })) << "the rankings ask the staff list";

  // A default admin cannot be lowered; nothing is stored.
  r.ClearSeen();
  r.Send(admin, [](AdminSystem& a) { a.CmdAdminSetStaffRole(301, 0); });
  EXPECT_EQ(r.seen[admin].notices, Lines{"Ana admin hesabının yetkisi düşürülemez."});
  // Account 301 is Admin through the default list alone and never had a stored role; the refused
  // command must not create one.
  EXPECT_FALSE(r.OnServer([] { return PlayerSaveUtility::HasKey(301, "StaffRole"); }));
  EXPECT_EQ(r.Staff(admin)->role.Value(), StaffRole::Admin);

  // A detail of 300 characters stands whole in the message and cut to 160 in the data; the
  // reason passed the player-text gate first (the direction override is gone).
  const std::string reason = std::string(150, 'x') + "\u202E" + std::string(150, 'y');
  const std::string kept = std::string(150, 'x') + std::string(150, 'y');
  r.Send(mod, [&](AdminSystem& a) { a.CmdAdminMute(303, 1, reason); });
  mutes = r.Audit("staff.mute");
  // Two mutes from earlier in the test plus this one, since ClearSeen empties what the clients saw
  // and not the audit.
  ASSERT_EQ(mutes.size(), 3u);
  EXPECT_EQ(*mutes[2].message, "Gozcu (#302) → mute: 1 dk: " + kept);
  // The prefix "1 dk: " takes 6 of the 160 characters, so the clipped detail holds all 150 x and
  // the first 4 y.
  const std::string clipped = ("1 dk: " + kept).substr(0, 160);
  // The closing quote and brace belong to the searched text: without them a detail that was not
  // cut at all would match as well.
  EXPECT_NE(mutes[2].dataJson->find("\"detail\":\"" + clipped + "\"}"), std::string::npos) << *mutes[2].dataJson;
  EXPECT_EQ(r.Str(303, "StaffMuteReason"), kept);
}

TEST_F(StaffCommands, SearchFindsOnlineOfflineAndNeverPlayedAccounts) {
  r.OnServer([&] {
    // These values are set on the live components of the online player, and the search has to
    // return them: level 17, elite level 3 and map "2/1".
    auto* g = test::Part<PlayerGuildOnline>(r.Ship(player));
    g->guildId = 4;
    g->guildTag = "ARX";
    test::Part<PlayerLevelOnline>(r.Ship(player))->currentLevel = 17;
    test::Part<PlayerStatsOnline>(r.Ship(player))->eliteLevel = 3;
    test::Part<MapLocationOnline>(r.Ship(player))->ServerSetMap(2, 1);
    // An offline account with two pending grants and one line that is no grant.
    PlayerSaveUtility::SaveString(350, "PlayerName", "Uzakta");
    PlayerSaveUtility::FlushNow(350);
    PlayerSaveUtility::SaveString(351, "PlayerName", "Seviyeli");
    PlayerSaveUtility::SaveInt(351, "Level", 12);
    PlayerSaveUtility::FlushNow(351);
    return 0;
  });
  test::WriteText(r.Data("admin_pending/350.txt"),
                  "currency|gold|500|Amiral|1\nitem|ball|0|Amiral|1\nbuff|xp|3|Amiral|1\n");
  // Everything is on disk before the first search, so the offline accounts can be found from their
  // save files.
  r.OnServer([] { return PlayerSaveUtility::FlushAllAndWait(15000); });
  // One search per id, and each gets exactly one answer in the same order, so got[0] to got[4]
  // match this list. Even id 0 is answered, as not found.
  for (int id : {303, 350, 351, 360, 0}) r.Send(mod, [id](AdminSystem& a) { a.CmdAdminSearchPlayer(id); });
  const auto& got = r.seen[mod].searches;
  ASSERT_EQ(got.size(), 5u);
  // Joins the fields with bars so that one comparison covers them all; an empty guild tag shows as
  // two bars in a row.
  auto row = [](const AdminSearchResultShown& s) {
    return std::to_string(s.found) + "|" + std::to_string(s.accountId) + "|" + s.playerName + "|" + s.guildTag + "|" +
           std::to_string(s.level) + "|" + std::to_string(s.eliteLevel) + "|" + s.mapText;
  };
  EXPECT_EQ(row(got[0]), "1|303|Kaptan|ARX|17|3|2/1");
  EXPECT_EQ(row(got[1]), "1|350|Uzakta||1|0|Çevrimdışı (2 bekleyen)") << "level 1 when none is stored";
  EXPECT_EQ(row(got[2]), "1|351|Seviyeli||12|0|Çevrimdışı");
  EXPECT_EQ(row(got[3]), "0|360|||0|0|") << "never played";
  EXPECT_EQ(row(got[4]), "0|0|||0|0|");
  EXPECT_FALSE(r.OnServer([] { return PlayerSaveUtility::IsLoaded(350); })) << "released after reading";
  // Looking up an unknown account must not leave an empty save behind, or the next search would
  // have something to find.
  EXPECT_FALSE(r.OnServer([] { return PlayerSaveUtility::SaveFileExists(360); })) << "searching writes nothing";
  EXPECT_TRUE(r.Audit("staff.search").empty()) << "a search is not audited";

  // The staff list: the default admin and the moderator, in file order.
  r.Send(mod, [](AdminSystem& a) { a.CmdAdminListStaff(); });
  ASSERT_EQ(r.seen[mod].staffLists.size(), 1u);
  EXPECT_EQ(r.seen[mod].staffLists[0].accountIds, (std::vector<int32_t>{301, 302}));
  EXPECT_EQ(r.seen[mod].staffLists[0].names, (std::vector<std::string>{"Amiral", "Gozcu"}));
  EXPECT_EQ(r.seen[mod].staffLists[0].roles, (std::vector<int32_t>{2, 1}));
}

// The count is sent on request and also unasked when an account comes or goes. The request is
// tested first and then cleared away, so the lists at the end hold only the unasked ones: 4 when
// 304 joins, 3 when it leaves.
TEST_F(StaffCommands, StaffClientsGetTheOnlineCountAtEveryLoginAndLogout) {
  r.ClearSeen();
  r.Send(mod, [](AdminSystem& a) { a.CmdRequestOnlineCount(); });
  EXPECT_EQ(r.seen[mod].counts, (std::vector<int>{3}));
  r.ClearSeen();
  const size_t late = r.Add(304, "Gecikmis");
  // Lets the count of 4 reach the clients before the newcomer leaves again.
  r.pw.Sync();
  r.clients[late]->manager->StopClient();
  // The server learns of the departure only some steps later, so the test waits for the registry
  // to be back at 3 before the final sync delivers that count.
  ASSERT_TRUE(
      r.pw.StepUntil([&] { return r.OnServer([] { return OnlineAccountRegistry::OnlineAccountCount(); }) == 3; }));
  r.pw.Sync();
  EXPECT_EQ(r.seen[mod].counts, (std::vector<int>{4, 3}));
  EXPECT_EQ(r.seen[admin].counts, (std::vector<int>{4, 3}));
  EXPECT_TRUE(r.seen[player].counts.empty()) << "a player's client never gets it";
}

}  // namespace
}  // namespace tdw
