// The admin panel's moderation commands on the real server: what each answers, what it writes,
// the disconnect a kick or ban leaves behind even when the acting admin goes first, and the
// staff authority table (a sender below the needed role changes nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/admin/AdminRig.h"
#include "game/player/OnlineAccountRegistry.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using test::AdminRig;
using Lines = std::vector<std::string>;

// Formats in local time, as a literal date in the expected replies would hold in one time zone
// only.
std::string Stamp(int64_t unix) {
  return util::FormatLocal(util::SysTime{std::chrono::seconds(unix)}, "dd.MM.yyyy HH:mm");
}

// An admin (default admin), a moderator and a player; account 450 played here once and is offline.
class Moderation : public ::testing::Test {
 protected:
  // The moderator's role is saved and flushed before account 402 joins, so the join finds it in
  // place. Saving a name for 450 is what makes it an existing account that can be banned while
  // offline; 777, which has no save, is answered as not found.
  Moderation() {
    r.OnServer([] {
      PlayerSaveUtility::SaveInt(402, "StaffRole", 1);
      PlayerSaveUtility::FlushNow(402);
      PlayerSaveUtility::SaveString(450, "PlayerName", "Uzakta");
      PlayerSaveUtility::FlushNow(450);
      return PlayerSaveUtility::FlushAllAndWait(15000);
    });
    admin = r.Add(401, "Amiral");
    mod = r.Add(402, "Gozcu");
    player = r.Add(403, "Kaptan");
    now = test::PlayerWorld::kStartUnix;
  }
  // Empties the list before sending, so the returned copy holds this command's answers alone.
  // Comparing it with a one-element list therefore also proves that exactly one notice came.
  Lines Replies(size_t who, const std::function<void(AdminSystem&)>& send) {
    r.seen[who].notices.clear();
    r.Send(who, send);
    return r.seen[who].notices;
  }
  // The text lists account 401 as an admin, which is why the constructor saves a role for 402 but
  // none for 401.
  AdminRig r{"401\n"};
  size_t admin = 0, mod = 0, player = 0;
  // Start time of the test world in unix seconds; expected ends are computed from it, to the exact
  // second.
  int64_t now = 0;
};

TEST_F(Moderation, ThePanelsCommandsGiveTheOperationsReplies) {
  // One command with its reply and the saved value it must leave. An empty key means that there is
  // no saved value to compare, as for the offline kick.
  struct Case {
    const char* what;
    std::function<void(AdminSystem&)> send;
    std::string reply;
    int account;
    const char* key;
    int64_t stored;
  };
  // The cases run in order on the same accounts, so the unmute and the unban have something to
  // lift. Durations are in minutes and are stored as an end in unix seconds: a mute of 0 becomes 1
  // minute, thus now + 60, and anything above 525600 (365 * 24 * 60) is cut to that. For a ban, 0
  // or less is stored as -1, without end, while a stored 0 means no ban.
  const std::vector<Case> cases = {
      {"a mute of 0 minutes lasts one", [](AdminSystem& a) { a.CmdAdminMute(403, 0, "  "); },
       "Account 403 1 dakika susturuldu. Bitiş: " + Stamp(now + 60), 403, "StaffMuteUntil", now + 60},
      {"a mute of 10,000,000 minutes lasts a year", [](AdminSystem& a) { a.CmdAdminMute(403, 10'000'000, "x"); },
       "Account 403 525600 dakika susturuldu. Bitiş: " + Stamp(now + 525600LL * 60), 403, "StaffMuteUntil",
       now + 525600LL * 60},
      {"unmute", [](AdminSystem& a) { a.CmdAdminUnmute(403); }, "Account 403 mute kaldırıldı.", 403, "StaffMuteUntil",
       0},
      {"a ban of 0 minutes is for ever", [](AdminSystem& a) { a.CmdAdminBan(450, 0, ""); },
       "Account 450 süresiz banlandı.", 450, "StaffBanUntil", -1},
      {"a ban of -5 minutes is for ever", [](AdminSystem& a) { a.CmdAdminBan(450, -5, "x"); },
       "Account 450 süresiz banlandı.", 450, "StaffBanUntil", -1},
      {"a ban of 600000 minutes lasts a year", [](AdminSystem& a) { a.CmdAdminBan(450, 600000, "x"); },
       "Account 450 525600 dakika banlandı. Bitiş: " + Stamp(now + 525600LL * 60), 450, "StaffBanUntil",
       now + 525600LL * 60},
      {"unban", [](AdminSystem& a) { a.CmdAdminUnban(450); }, "Account 450 ban kaldırıldı.", 450, "StaffBanUntil", 0},
      {"an offline kick", [](AdminSystem& a) { a.CmdAdminKick(450, "x"); }, "Oyuncu online değil veya bulunamadı.", 450,
       "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Replies(admin, c.send), Lines{c.reply});
    if (*c.key) {
      EXPECT_EQ(r.Long(c.account, c.key), c.stored);
    }
  }
  EXPECT_EQ(r.Str(403, "StaffMuteReason"), "") << "cleared by the unmute";
  EXPECT_EQ(r.Long(403, "ChatIpMuteExempt"), 1);

  // Deleting: count 0 asks for one line, 200 for at most 50 (the chat's record keeps the lines
  // it deleted, so the second finds all three).
  for (const char* line : {"bir", "iki", "uc"}) r.Say(player, line);
  // Sent by the moderator, whose role is enough for deleting messages.
  EXPECT_EQ(Replies(mod, [](AdminSystem& a) { a.CmdAdminDeleteRecentMessages(403, 0); }),
            Lines{"Account 403 kullanıcısının son 1 mesajı silindi."});
  EXPECT_EQ(Replies(mod, [](AdminSystem& a) { a.CmdAdminDeleteRecentMessages(403, 200); }),
            Lines{"Account 403 kullanıcısının son 3 mesajı silindi."});
  // The admin has written no chat line in this test, so the answer is the separate text for
  // nothing found and not a count of 0.
  EXPECT_EQ(Replies(mod, [](AdminSystem& a) { a.CmdAdminDeleteRecentMessages(401, 200); }),
            Lines{"Account 401 için silinecek yakın zamanlı mesaj bulunamadı."});

  // An account that never played: nothing is written, not even its file.
  for (auto send : std::vector<std::function<void(AdminSystem&)>>{
           [](AdminSystem& a) { a.CmdAdminMute(777, 5, "x"); }, [](AdminSystem& a) { a.CmdAdminBan(777, 5, "x"); },
           [](AdminSystem& a) { a.CmdAdminSetStaffRole(777, 1); }})
    EXPECT_EQ(Replies(admin, send), Lines{"Hesap bulunamadı: #777"});
  // Flushes first, so that a write still waiting in memory would reach the disk and be caught by
  // the checks below.
  r.OnServer([] { return PlayerSaveUtility::FlushAllAndWait(15000); });
  EXPECT_FALSE(r.OnServer([] { return PlayerSaveUtility::SaveFileExists(777); }));
  EXPECT_FALSE(std::filesystem::exists(r.Data("players/player_777.dat")));
  EXPECT_EQ(test::ReadText(r.Data("staff_list.txt")).find("777|"), std::string::npos);
}

// Follows two disconnects that are already pending when the admin who ordered them leaves. The
// connection count tells the stages apart: before - 1 once the admin is gone, before - 3 when the
// kicked and the banned player have followed.
TEST_F(Moderation, AKickAndABanDisconnectAfterTheDelayEvenWhenTheAdminLeavesFirst) {
  // A second player is needed because the kick and the ban are to be pending at the same time; it
  // joins before the connections are counted.
  const size_t second = r.Add(404, "Ikinci");
  const size_t before = r.Connections();
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminKick(403, "kural"); }),
            Lines{"Kaptan oyundan atıldı. Sebep: kural"});
  EXPECT_NE(std::find(r.seen[player].system.begin(), r.seen[player].system.end(),
                      "<color=#FF5555>Sunucudan çıkarıldın.</color> Sebep: kural"),
            r.seen[player].system.end());
  EXPECT_EQ(Replies(admin, [](AdminSystem& a) { a.CmdAdminBan(404, 60, "hile"); }),
            Lines{"Account 404 60 dakika banlandı. Bitiş: " + Stamp(now + 3600)});
  // The banned player is told through its own ban lock message, and exactly once.
  ASSERT_EQ(r.seen[second].banLock.size(), 1u);
  // The admin leaves at once; its ship goes with its connection.
  r.clients[admin]->manager->StopClient();
  // Waiting for exactly before - 1 also shows that the other two are still connected at this
  // moment, so their delay is still running.
  ASSERT_TRUE(r.pw.StepUntil([&] { return r.Connections() == before - 1; }));
  // Meanwhile the kicked player's commands count no more: the line reaches nobody.
  r.seen[mod].system.clear();
  {
    // The chat line is sent from the kicked player's own client, so that client's world is made
    // the current one for the call. The braces end the scope before the worlds are stepped again.
    engine::World::Scope s(*r.clients[player]->world);
    r.clients[player]->localPlayer()->GetComponent<PlayerChatOnline>()->SendChatMessage("hala buradayim", 0);
  }
  // 1.4 s is longer than the 1.25 s delay on its own; the time already spent waiting for the admin
  // only adds to it.
  r.pw.StepSeconds(1.4);
  EXPECT_EQ(r.Connections(), before - 3) << "both dropped 1.25 s after their notice";
  EXPECT_FALSE(r.OnServer([] { return OnlineAccountRegistry::IsAccountCurrentlyOnline(403); }));
  // The moderator's list was emptied just before the line was sent, so whatever it holds now
  // arrived afterwards.
  for (const std::string& line : r.seen[mod].system) EXPECT_EQ(line.find("hala buradayim"), std::string::npos);
}

// Every moderation and staff-list command of a sender below the needed role changes nothing;
// the audited ones leave the denied entry.
TEST_F(Moderation, ASenderBelowTheNeededRoleChangesNothing) {
  // A command, the operation name expected in its audit entry, and whether a moderator's role is
  // enough for it.
  struct Case {
    const char* op;  // "" for the queries, which are not audited
    std::function<void(AdminSystem&)> send;
    bool moderatorMay;
  };
  const std::vector<Case> cases = {
      {"", [](AdminSystem& a) { a.CmdAdminSearchPlayer(403); }, true},
      {"", [](AdminSystem& a) { a.CmdAdminListStaff(); }, true},
      {"", [](AdminSystem& a) { a.CmdRequestOnlineCount(); }, true},
      {"set_role", [](AdminSystem& a) { a.CmdAdminSetStaffRole(403, 2); }, false},
      {"kick", [](AdminSystem& a) { a.CmdAdminKick(403, "x"); }, false},
      {"mute", [](AdminSystem& a) { a.CmdAdminMute(450, 5, "x"); }, true},
      {"unmute", [](AdminSystem& a) { a.CmdAdminUnmute(450); }, true},
      {"ban", [](AdminSystem& a) { a.CmdAdminBan(450, 5, "x"); }, false},
      {"unban", [](AdminSystem& a) { a.CmdAdminUnban(450); }, false},
      {"delete_messages", [](AdminSystem& a) { a.CmdAdminDeleteRecentMessages(401, 5); }, true},
  };
  // Account 450 starts both banned and muted, so that a command wrongly let through would show: an
  // unban or unmute would clear a value, and a new ban or mute would replace it.
  r.OnServer([] {
    PlayerSaveUtility::SaveLong(450, "StaffBanUntil", -1);
    PlayerSaveUtility::SaveLong(450, "StaffMuteUntil", test::PlayerWorld::kStartUnix + 600);
    return 0;
  });
  const size_t connections = r.Connections();
  // Running total of audited refusals. The player causes seven and the moderator four, eleven in
  // all, so each connection stays within the ten entries a minute after which refusals are only
  // summed up.
  size_t denied = 0;
  for (const Case& c : cases) {
    for (size_t sender : {player, mod}) {
      // An allowed command would take effect and spoil the state that the later rows compare with.
      if (sender == mod && c.moderatorMay) continue;
      SCOPED_TRACE(std::string(c.op) + (sender == mod ? " by a moderator" : " by a player"));
      r.ClearSeen();
      r.Send(sender, c.send);
      const AdminRig::Seen& s = r.seen[sender];
      EXPECT_TRUE(s.notices.empty() && s.searches.empty() && s.staffLists.empty() && s.counts.empty()) << "no answer";
      EXPECT_EQ(r.Staff(player)->role.Value(), StaffRole::Player);
      EXPECT_EQ(r.Long(450, "StaffBanUntil"), -1);
      EXPECT_EQ(r.Long(450, "StaffMuteUntil"), test::PlayerWorld::kStartUnix + 600);
      EXPECT_EQ(r.Connections(), connections);
      if (*c.op) {
        const auto entries = r.Audit("security.staff_denied");
        // The macro evaluates its arguments once, so the increment counts one refusal. Comparing
        // the whole total also catches an entry written for one of the unaudited queries before
        // it.
        ASSERT_EQ(entries.size(), ++denied);
        // The leading colon and space keep the names apart: without them, "ban (hedef " would also
        // be found in an entry for "unban".
        EXPECT_NE(entries.back().message->find(std::string(": ") + c.op + " (hedef "), std::string::npos)
            << *entries.back().message;
      }
    }
  }
  EXPECT_TRUE(r.Audit("staff.ban").empty() && r.Audit("staff.set_role").empty() && r.Audit("staff.kick").empty());
}

TEST_F(Moderation, RefusalsOfOneConnectionAreSummedUpAfterTenAMinute) {
  // Of 14 refusals in one minute, ten are written and four only counted.
  for (int i = 0; i < 14; ++i) r.Send(player, [](AdminSystem& a) { a.CmdAdminUnban(450); });
  EXPECT_EQ(r.Audit("security.staff_denied").size(), 10u) << "ten entries in the minute";
  // Passing the minute is enough to write the summary, without a further refusal: the eleventh
  // entry carries the count 14 - 10 = 4.
  r.pw.StepSeconds(60);
  const auto entries = r.Audit("security.staff_denied");
  ASSERT_EQ(entries.size(), 11u);
  EXPECT_EQ(entries.back().severity, AuditSeverity::Alert);
  EXPECT_EQ(*entries.back().dataJson, R"({"suppressed":4})");
  r.Send(player, [](AdminSystem& a) { a.CmdAdminUnban(450); });
  EXPECT_EQ(r.Audit("security.staff_denied").size(), 12u) << "a new minute writes again";
}

}  // namespace
}  // namespace tdw
