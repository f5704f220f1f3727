// Founding, applications, leaving, kicking, ranks and the hand-over, with their refusals in
// the order the checks run, the apply block and the audit events.
#include <gtest/gtest.h>

#include <functional>

#include "game/common/PlayerSaveUtility.h"
#include "game/guild/GuildManagerOnline.h"
#include "GuildWorld.h"

using namespace tdw;
using test::GuildWorld;

namespace {
// Guild A (Harbor, HB): leader 1, officers 2 and 4, member 3. Guild B (Reef, RF): leader 10.
struct Guilds : GuildWorld {
  GuildData* a = nullptr;
  GuildData* b = nullptr;
  // The promotions come last because a rank change finds only people who are already members.
  // Their results are not checked here, so a failed promotion would first show up in the officer
  // cases below.
  Guilds() {
    a = Found(1, "Harbor", "HB", "Ann");
    b = Found(10, "Reef", "RF", "Dan");
    Join(a, 2, "Bo");
    Join(a, 3, "Cy");
    Join(a, 4, "Di");
    std::string e;
    store().ServerChangeRank(1, 2, GuildRank::Officer, e);
    store().ServerChangeRank(1, 4, GuildRank::Officer, e);
  }
};
}  // namespace

// Several cases break two rules at once, and the text that comes back tells which check ran first.
// Account 2 founding with the name "ab" is both in a guild and too short, and must hear "Zaten bir
// filodasın."; account 3 kicking itself must hear "Yetki yok." before anything about kicking
// oneself.
TEST(GuildMembership, EveryRefusalInTheOrderOfItsChecks) {
  Guilds t;
  auto& s = t.store();
  GuildData* made = nullptr;
  std::string e;
  // Eve's open application at guild B feeds the later cases: applying twice, applying to A while B
  // is pending, withdrawing from A, and an officer of A accepting someone A's list does not hold.
  ASSERT_TRUE(s.ServerApplyToGuild(20, "Eve", 2, t.b->guildId, e)) << e;
  using Op = std::function<bool(std::string&)>;
  // Each op takes the error string as a parameter, so the loop can hand in a prepared one. The
  // lambdas capture by reference, so whatever they use must be declared before the table and
  // outlive it.
  struct Case {
    const char* what;
    Op op;
    const char* error;
  };
  const int A = t.a->guildId, B = t.b->guildId;
  // The cases share one world and run from top to bottom. That works only because each call is
  // refused: one that went through would change the ground for those after it. Keep a new case
  // free of side effects, or give it its own test.
  const Case cases[] = {
      {"found: no account", [&](std::string& x) { return s.ServerCreateGuild(0, "X", 1, "", "", made, x); },
       "Hesap bulunamadı."},
      {"found: in a guild before a short name", [&](std::string& x) { return s.ServerCreateGuild(2, "Bo", 1, "ab", "", made, x); },
       "Zaten bir filodasın."},
      {"found: two letters in blanks", [&](std::string& x) { return s.ServerCreateGuild(21, "Fay", 1, "  ab  ", "", made, x); },
       "Filo adı en az 3 karakter."},
      {"found: one-letter tag", [&](std::string& x) { return s.ServerCreateGuild(21, "Fay", 1, "Bay", " a ", made, x); },
       "Filo tagı en az 2 karakter."},
      {"found: a name in other case, before the tag",
       [&](std::string& x) { return s.ServerCreateGuild(21, "Fay", 1, "HARBOR", "rf", made, x); }, "Bu filo adı kullanımda."},
      {"found: a taken tag", [&](std::string& x) { return s.ServerCreateGuild(21, "Fay", 1, "Bay", "hb", made, x); },
       "Bu tag kullanımda."},
      {"apply: in a guild before an unknown guild", [&](std::string& x) { return s.ServerApplyToGuild(3, "Cy", 99, x); },
       "Zaten bir filodasın."},
      {"apply: unknown guild", [&](std::string& x) { return s.ServerApplyToGuild(21, "Fay", 99, x); }, "Filo bulunamadı."},
      {"apply: twice", [&](std::string& x) { return s.ServerApplyToGuild(20, "Eve", B, x); }, "Zaten başvurdun."},
      {"apply: pending elsewhere", [&](std::string& x) { return s.ServerApplyToGuild(20, "Eve", A, x); },
       "Zaten başka bir filoya başvurdun — önce onu iptal etmen gerekiyor."},
      {"withdraw: nothing pending", [&](std::string& x) { return s.ServerCancelApplication(21, 0, x); },
       "Başvuru bulunamadı."},
      {"withdraw: not in that guild", [&](std::string& x) { return s.ServerCancelApplication(20, A, x); },
       "Başvuru bulunamadı."},
      {"accept: no guild", [&](std::string& x) { return s.ServerAcceptApplication(21, 20, x); }, "Filo bulunamadı."},
      {"accept: a plain member", [&](std::string& x) { return s.ServerAcceptApplication(3, 20, x); }, "Yetki yok."},
      {"accept: no such application", [&](std::string& x) { return s.ServerAcceptApplication(2, 20, x); },
       "Başvuru bulunamadı."},
      {"kick: no guild", [&](std::string& x) { return s.ServerKickMember(21, 3, x); }, "Filo bulunamadı."},
      {"kick: a plain member before self", [&](std::string& x) { return s.ServerKickMember(3, 3, x); }, "Yetki yok."},
      {"kick: self", [&](std::string& x) { return s.ServerKickMember(2, 2, x); }, "Kendini atamazsın."},
      {"kick: no member", [&](std::string& x) { return s.ServerKickMember(2, 10, x); }, "Üye bulunamadı."},
      {"kick: an officer kicks an officer", [&](std::string& x) { return s.ServerKickMember(2, 4, x); },
       "Bu üyeyi atma yetkin yok."},
      {"kick: the leader", [&](std::string& x) { return s.ServerKickMember(2, 1, x); }, "Bu üyeyi atma yetkin yok."},
      {"rank: no guild", [&](std::string& x) { return s.ServerChangeRank(21, 3, GuildRank::Officer, x); }, "Filo yok."},
      {"rank: an officer", [&](std::string& x) { return s.ServerChangeRank(2, 3, GuildRank::Officer, x); },
       "Sadece lider yapabilir."},
      {"rank: Leader is no rank to give", [&](std::string& x) { return s.ServerChangeRank(1, 1, GuildRank::Leader, x); },
       "Geçersiz rütbe."},
      {"rank: own", [&](std::string& x) { return s.ServerChangeRank(1, 1, GuildRank::Member, x); },
       "Kendi rütbeni değiştiremezsin."},
      {"rank: no member", [&](std::string& x) { return s.ServerChangeRank(1, 10, GuildRank::Member, x); },
       "Üye bulunamadı."},
      {"transfer: no guild", [&](std::string& x) { return s.ServerTransferLeadership(21, 2, x); }, "Filo yok."},
      {"transfer: an officer", [&](std::string& x) { return s.ServerTransferLeadership(2, 4, x); },
       "Sadece lider yapabilir."},
      {"transfer: to self", [&](std::string& x) { return s.ServerTransferLeadership(1, 1, x); },
       "Kendi rütbeni değiştiremezsin."},
      {"transfer: no member", [&](std::string& x) { return s.ServerTransferLeadership(1, 10, x); }, "Üye bulunamadı."},
      {"transfer: a plain member", [&](std::string& x) { return s.ServerTransferLeadership(1, 3, x); },
       "Liderlik sadece Yardımcı'ya devredilebilir."},
  };
  // Taken after Eve's application, so the comparison at the end also notices if a refused
  // withdrawal or accept dropped it.
  const std::string before = test::Members(*t.a) + "/" + test::Applications(*t.b);
  for (const auto& c : cases) {
    // Refilled on each turn, so an operation that returns false without writing its reason fails
    // here and cannot pass on the text of the case before.
    std::string error = "stale";
    EXPECT_FALSE(c.op(error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  EXPECT_EQ(test::Members(*t.a) + "/" + test::Applications(*t.b), before) << "refusals change nothing";
  // Catches a refused founding that still left a guild in the store, which the two snapshots would
  // not show.
  EXPECT_EQ(s.guilds.size(), 2u);
}

// The steps build on each other in one world: account 30 is the last to fit, then loses its link,
// is taken back, kicked and applies again. Moving a step changes what the later ones start from.
TEST(GuildMembership, CapSuccessionKicksBlocksAndDissolving) {
  GuildWorld t;
  auto& s = t.store();
  GuildData* g = t.Found(1, "Harbor", "HB", "Ann");
  // Accounts 2 to 29 are 28 joins; with the leader that makes 29 members, one below the limit of
  // 30.
  for (int id = 2; id <= 29; ++id) t.Join(g, id, "M" + std::to_string(id));
  ASSERT_EQ(g->members.size(), 29u);
  std::string e;
  // The thirtieth member still fits, so the limit is inclusive. Account 31 is in no guild and has
  // nothing pending, which leaves the full guild as the ground for its refusal.
  t.Join(g, 30, "M30");
  EXPECT_EQ(g->members.size(), 30u);
  EXPECT_FALSE(s.ServerApplyToGuild(31, "M31", g->guildId, e));
  EXPECT_EQ(e, "Bu filo dolu (30/30). Başvuru yapılamaz.");
  // An applicant the full guild still lists (its key names no guild) joins without a second
  // record.
  t.prefs().DeleteKey("Season_1_Player_Guild_30");
  // The file goes along with the key, and the lookup must then return null; otherwise account 30
  // would still count as a member and the accept below would prove nothing.
  std::filesystem::remove(t.Data("player_guild_30.dat"));
  ASSERT_EQ(s.ServerGetPlayerGuild(30), nullptr);
  // Written straight into the list, since applying the regular way is refused while the guild is
  // full.
  g->applications.emplace_back(30, "M30", 3, GuildRank::Member);
  EXPECT_TRUE(s.ServerAcceptApplication(1, 30, e)) << e;
  // Still 30: the accept neither turns the account away for the full guild nor lists it twice, and
  // the lookup by account finds the guild again.
  EXPECT_EQ(g->members.size(), 30u);
  EXPECT_EQ(s.ServerGetPlayerGuild(30), g);

  // Kicked with the block on: one second later the text reads 24 h 0 min; 61 s reads 0 h 2 min.
  ASSERT_TRUE(s.ServerKickMember(1, 30, e)) << e;
  // Of 24 hours, 86399 seconds are left, which is 1439.98 minutes. Rounding up gives 1440, so 24 h
  // 0 min; rounding down would show 23 h 59 min. In the same way 61 seconds count as two minutes.
  t.w.world().utc().Advance(std::chrono::seconds(1));
  EXPECT_FALSE(s.ServerApplyToGuild(30, "M30", g->guildId, e));
  EXPECT_EQ(e, "Filodan ayrıldığın ya da atıldığın için 24 saat 0 dakika boyunca hiçbir filoya başvuramazsın.");
  EXPECT_EQ(GuildManagerOnline::ApplyCooldownMessage(61),
            "Filodan ayrıldığın ya da atıldığın için 0 saat 2 dakika boyunca hiçbir filoya başvuramazsın.");
  EXPECT_EQ(GuildManagerOnline::ServerRecentFormerGuildId(30), g->guildId);
  // The newest log line stands at the front of the list.
  EXPECT_EQ(g->logs.front().action, "Filodan atıldı");
  // With the block off a kicked account applies at once.
  s.leaveApplyCooldownHours = 0;
  EXPECT_TRUE(s.ServerApplyToGuild(30, "M30", g->guildId, e)) << e;
  // Back to 24 because the last part of this test expects the block text with 24 hours in it.
  s.leaveApplyCooldownHours = 24;

  // The leader leaving passes the lead to the member who joined first, not to a later officer.
  GuildData* h = t.Found(40, "Reef", "RF", "Lea");
  t.Join(h, 41, "First");
  t.Join(h, 42, "Second");
  // The promotion makes join order and rank point to different members, so the succession below
  // can tell the two rules apart.
  ASSERT_TRUE(s.ServerChangeRank(40, 42, GuildRank::Officer, e));
  const int hid = h->guildId;
  // Without this check, the missing backup after dissolving could simply mean that none was ever
  // written.
  ASSERT_TRUE(std::filesystem::exists(t.Data("guild_" + std::to_string(hid) + ".dat.bak")));
  s.ServerLeaveGuild(40);
  EXPECT_EQ(h->leaderAccountId, 41);
  EXPECT_EQ(h->leaderName, "First");
  // The third field is the rank: 2 for the leader and 1 for an officer. Account 41 rises to 2
  // while 42 keeps its 1; after the transfer below the two numbers swap and the order of the list
  // stays.
  EXPECT_EQ(test::Members(*h), "41:First:2:3 42:Second:1:3");
  EXPECT_EQ(s.ServerGetPlayerGuild(40), nullptr);
  EXPECT_FALSE(t.prefs().HasKey("Season_1_Player_Guild_40"));
  // A transfer makes the old leader an officer; the last member leaving dissolves the guild.
  ASSERT_TRUE(s.ServerTransferLeadership(41, 42, e)) << e;
  EXPECT_EQ(test::Members(*h), "41:First:1:3 42:Second:2:3");
  // Account 41 leaves as an officer, so the lead stays with 42, who then leaves with nobody to
  // succeed.
  s.ServerLeaveGuild(41);
  s.ServerLeaveGuild(42);
  EXPECT_EQ(s.ServerGetGuildById(hid), nullptr);
  EXPECT_EQ(t.prefs().GetString(GuildManagerOnline::GuildListKey), std::to_string(g->guildId));
  EXPECT_FALSE(std::filesystem::exists(t.Data("guild_" + std::to_string(hid) + ".dat")));
  EXPECT_FALSE(std::filesystem::exists(t.Data("guild_" + std::to_string(hid) + ".dat.bak")))
      << "no backup is left to restore the dissolved guild from";
  // The record of the former guild outlives the guild itself.
  EXPECT_EQ(GuildManagerOnline::ServerRecentFormerGuildId(42), hid);

  // Applied to one guild, founded another and left it: the first guild's accept gives the
  // block text and drops the application.
  ASSERT_TRUE(s.ServerApplyToGuild(50, "Pat", 1, g->guildId, e)) << e;
  GuildData* own = t.Found(50, "Own Fleet", "OF", "Pat");
  ASSERT_NE(own, nullptr);
  // Pat is the only member, so this dissolves the new guild and also starts the 24-hour block.
  s.ServerLeaveGuild(50);
  EXPECT_FALSE(s.ServerAcceptApplication(1, 50, e));
  EXPECT_EQ(e, "Filodan ayrıldığın ya da atıldığın için 24 saat 0 dakika boyunca hiçbir filoya başvuramazsın.");
  // Unlike the refusals in the first test, this one does change the guild: the application is gone
  // although the call returned false.
  EXPECT_FALSE(g->HasApplication(50));
}

// The calls below are ordered so that one short history yields each wanted kind. Ann hands over
// before she leaves, so her leaving brings no succession of its own.
TEST(GuildMembership, AuditEventsCarryTheirData) {
  GuildWorld t;
  GuildData* g = t.Found(1, "Harbor", "HB", "Ann");
  const std::string id = std::to_string(g->guildId);
  t.Join(g, 2, "Bo");
  std::string e;
  ASSERT_TRUE(t.store().ServerChangeRank(1, 2, GuildRank::Officer, e));
  ASSERT_TRUE(t.store().ServerTransferLeadership(1, 2, e));
  t.store().ServerLeaveGuild(1);
  // Missing optional fields read as empty text in the loop. The table wants no empty text, so a
  // field that was never filled in fails the comparison.
  struct Want {
    const char* kind;
    AuditSeverity severity;
    int account;
    std::string name, message, data;
  };
  // The data is compared as plain text, so the order of the keys, the spacing and the unquoted
  // numbers all count. The guild.log event carries account 0 and names the player by name alone.
  const Want wants[] = {
      {"guild.create", AuditSeverity::Notice, 1, "Ann", "Filo kurdu: [HB] Harbor", "{\"guildId\":" + id + ",\"tag\":\"HB\"}"},
      {"guild.join", AuditSeverity::Info, 2, "Bo", "Filoya katıldı: [HB] (kabul eden #1)",
       "{\"guildId\":" + id + ",\"officer\":1}"},
      {"guild.leader_transfer", AuditSeverity::Info, 1, "Ann", "Liderliği devretti: [HB] -> Bo",
       "{\"guildId\":" + id + ",\"newLeader\":2}"},
      {"guild.leave", AuditSeverity::Info, 1, "Ann", "Filodan ayrıldı: [HB]", "{\"guildId\":" + id + "}"},
      {"guild.log", AuditSeverity::Info, 0, "Bo", "[HB] Filo lideri oldu", "{\"guildId\":" + id + ",\"tag\":\"HB\"}"},
  };
  for (const auto& want : wants) {
    // The newest event of the kind is checked, and the assertion keeps back() off an empty list.
    // For guild.log this also means that Ann's leaving, which comes after the transfer, adds no
    // later event of that kind.
    auto events = GuildWorld::Audit(want.kind);
    ASSERT_FALSE(events.empty()) << want.kind;
    const auto& got = events.back();
    EXPECT_EQ(got.severity, want.severity) << want.kind;
    EXPECT_EQ(got.accountId, want.account) << want.kind;
    EXPECT_EQ(got.playerName.value_or(""), want.name) << want.kind;
    EXPECT_EQ(got.message.value_or(""), want.message) << want.kind;
    EXPECT_EQ(got.dataJson.value_or(""), want.data) << want.kind;
  }
}
