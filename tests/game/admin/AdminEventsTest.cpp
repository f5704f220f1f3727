// The staff front of the world events: the list's composition, the display names and the
// switch's messages as tables, and the event commands on the real server and template (the
// invaders raid on for three days, missing managers, hidden and unknown keys, running times,
// the clash switch and multipliers) with the replies the admin panel is handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/admin/AdminEvents.h"
#include "game/admin/AdminRig.h"
#include "game/admin/AdminSystem.h"
#include "game/combat/ClashEventSettings.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/EventCalendar.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/WinterEventManager.h"

namespace tdw {
namespace {

using test::AdminRig;
using Entry = AdminEvents::Entry;
using Source = AdminEvents::Source;

// Each expected list is compared as a whole vector, so the order of the rows counts as much as
// their content. A manager's state is an optional: nullopt drops its row, a value keeps the row
// with that state. Clash is a plain bool and has its row in every case.
TEST(AdminEventsRules, TheListPutsTheManagersFirstAndTheSwitchboardKeysSortedOnce) {
  struct Case {
    const char* name;
    std::optional<bool> invaders;
    bool clash;
    std::optional<bool> winter, champions;
    // Switchboard keys as the pieces carry them, in mixed letter case and with blanks around them.
    // The composed entries hold them trimmed and in lower case.
    std::vector<Source> sources;
    std::vector<Entry> want;
  };
  // The second row traced: "Freedom", " freedom " and "FREEDOM" all become freedom, and off, on,
  // off combine to on, which leaves one entry. In the third row a source called CLASH is on, yet
  // the clash row stays off, because that row takes its state from the clash argument alone.
  const std::vector<Case> cases = {
      {"no managers: clash first, then the keys ordinally ignoring case",
       std::nullopt,
       false,
       std::nullopt,
       std::nullopt,
       {{"marduk", true}, {"Double_Gold", false}, {"freedom", false}},
       {{"clash", false}, {"double_gold", false}, {"freedom", false}, {"marduk", true}}},
      {"one key from several pieces is on when any piece is",
       std::nullopt,
       true,
       std::nullopt,
       std::nullopt,
       {{"Freedom", false}, {" freedom ", true}, {"FREEDOM", false}},
       {{"clash", true}, {"freedom", true}}},
      {"hidden, blank and manager keys are left out",
       std::nullopt,
       false,
       std::nullopt,
       std::nullopt,
       {{"Republic", true}, {"halloween", true}, {"  ", true}, {"", true}, {"Winter", true}, {"CLASH", true},
        {"treasure", false}},
       {{"clash", false}, {"treasure", false}}},
      {"every manager in its place",
       true,
       false,
       false,
       true,
       {{"treasure", true}},
       {{"invaders", true}, {"clash", false}, {"winter", false}, {"champions", true}, {"treasure", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AdminEvents::ComposeList(c.invaders, c.clash, c.winter, c.champions, c.sources), c.want);
  }
}

// A key without a name of its own gets a derived one: underscores turn into spaces and only the
// first letter is raised, so xp_Day_two gives "Xp Day two" with the inner D as it was. A key with
// no text gives a dash.
TEST(AdminEventsRules, DisplayNamesAndSwitchMessages) {
  // No world: the Turkish fallbacks.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"invaders", "İstilacılar Baskını"}, {"clash", "Clash Event"},   {"winter", "Kış Etkinliği"},
      {"champions", "Şampiyonlar Ligi"},   {"freedom", "Freedom"},     {"marduk", "Marduk"},
      {"double_gold", "Double gold"},      {"xp_Day_two", "Xp Day two"}, {"", "-"}};
  for (const auto& [key, want] : names) EXPECT_EQ(AdminEvents::DisplayName(key), want) << key;

  // The report's first character decides what the admin reads. Without an exclamation mark the
  // report is dropped, as "[Events] fine; " is. With one, the mark moves to the front of the whole
  // message and the rest of the report follows the switch text.
  struct Msg {
    bool on;
    const char* report;
    const char* want;
  };
  for (const Msg& m : {Msg{true, "", "Freedom BAŞLATILDI."}, Msg{false, "[Events] fine; ", "Freedom DURDURULDU."},
                       Msg{true, "!nothing found", "!Freedom BAŞLATILDI. nothing found"}})
    EXPECT_EQ(AdminEvents::SwitchMessage("Freedom", m.on, m.report), m.want) << m.report;
}

// An admin and a player on the real server.
class AdminEventCommands : public ::testing::Test {
 protected:
  // The rig is a member and so exists before this body runs. What Add returns is a position in
  // r.seen and r.clients and the sender for Send; it must not be mixed up with the account number.
  AdminEventCommands() {
    admin = r.Add(601, "Amiral");
    player = r.Add(603, "Kaptan");
  }
  // Clearing first means that the records in r.seen afterwards stem from this one command, so the
  // tests can count lists and statuses. It also ends the use of references taken into those
  // records: a test has to be done with them before it calls Replies again.
  std::vector<std::string> Replies(const std::function<void(AdminSystem&)>& send) {
    r.ClearSeen();
    r.Send(admin, send);
    return r.seen[admin].notices;
  }
  // Seconds until the key's end on the server's calendar. The tests read -1 as a key without an
  // end, whether none was set or it was removed.
  double ServerLeft(const char* key) {
    return r.OnServer([&] { return EventCalendar::ServerSecondsLeft(key); });
  }
  // The text carries the account that the constructor adds as the admin; change one and the other
  // has to follow, or the replies stay away.
  AdminRig r{"601\n"};
  size_t admin = 0, player = 0;
};

TEST_F(AdminEventCommands, TheCalendarRequestIsAnsweredOnceASecondAndALaterOneWaitsForTheGate) {
  // Puts a key into the calendar, because the test takes a non-empty key list on the client as its
  // sign that an answer arrived.
  r.OnServer([] {
    EventCalendar::ServerSetDuration("invaders", 2);
    return 0;
  });
  r.pw.StepSeconds(1.5);  // past the gate of the login's own request
  // The calendar's client calls are static and work on the current world, so the scope makes the
  // player's client world current while the keys are read.
  const auto held = [&] {
    engine::World::Scope s(*r.clients[player]->world);
    return !EventCalendar::ClientKeys().empty();
  };
  const auto forget = [&] {
    engine::World::Scope s(*r.clients[player]->world);
    EventCalendar::ClientApply("");
  };
  // The client may already hold the key from the duration set above. Wiping its copy before each
  // request ties the keys seen afterwards to an answer.
  forget();
  ASSERT_FALSE(held());
  r.Send(player, [](AdminSystem& a) { a.CmdRequestEventCalendar(); });
  ASSERT_TRUE(held()) << "the first request is answered at once";
  forget();
  r.Send(player, [](AdminSystem& a) { a.CmdRequestEventCalendar(); });
  // 0.3 seconds stays inside the one-second gate. No third request is sent afterwards, so the
  // answer that the last line waits for shows the second request was held back and not dropped.
  r.pw.StepSeconds(0.3);
  EXPECT_FALSE(held()) << "a second request inside the second waits";
  EXPECT_TRUE(r.pw.StepUntil(held)) << "and is answered once the gate opens";
}

TEST_F(AdminEventCommands, InvadersOnForThreeDaysStartsTheRaidWithAnEndAndBothReplies) {
  auto* raid = r.OnServer([] { return InvadersRaidEventManager::Instance(); });
  ASSERT_NE(raid, nullptr);
  // The key goes out with a capital letter, while the calendar, the list and the audit line below
  // all know it as "invaders": the command brings it to one form before using it.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminSetEvent("Invaders", true, 3); }),
            std::vector<std::string>{"İstilacılar Baskını BAŞLATILDI."});
  EXPECT_TRUE(raid->eventActive.Value());
  // Three days are 259200 seconds. The tolerance of one second leaves room for the time that
  // passes while the command is carried out.
  EXPECT_NEAR(ServerLeft("invaders"), 3 * 86400, 1);
  const auto& seen = r.seen[admin];
  // In a list, keys, active and secondsLeft run in parallel: index 0 is the invaders in each of
  // them, index 1 is clash. The assertions on size stop the test before it would index into an
  // empty vector.
  ASSERT_EQ(seen.events.size(), 1u);
  const auto& list = seen.events[0];
  ASSERT_FALSE(list.keys.empty());
  EXPECT_EQ(list.keys[0], "invaders");
  EXPECT_TRUE(list.active[0]);
  EXPECT_NEAR(list.secondsLeft[0], 3 * 86400, 1);
  EXPECT_EQ(list.keys[1], "clash");
  EXPECT_FLOAT_EQ(list.secondsLeft[1], -1) << "no end";
  ASSERT_EQ(seen.invaders.size(), 1u);
  EXPECT_TRUE(seen.invaders[0].on);
  EXPECT_EQ(seen.invaders[0].day, 1);
  EXPECT_EQ(seen.invaders[0].shipName, "İstilacı Öncü");
  {
    engine::World::Scope s(*r.clients[player]->world);
    EXPECT_NEAR(EventCalendar::ClientSecondsLeft("invaders"), 3 * 86400, 1) << "every client holds the calendar";
  }
  const auto audit = r.Audit("staff.event");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(*audit[0].message, "Amiral (#601) → event: invaders on 3d") << "the key as the switchboard reads it";

  // Off removes the end; on with days 0 leaves it without one.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminSetEvent("invaders", false, 3); }),
            std::vector<std::string>{"İstilacılar Baskını DURDURULDU."});
  // The switch-off above still passes 3 days. They are ignored: the end is removed, not set anew.
  EXPECT_FALSE(raid->eventActive.Value());
  EXPECT_EQ(ServerLeft("invaders"), -1);
  EXPECT_FALSE(r.seen[admin].invaders.back().on);
  // The end was removed by the switch-off, so the -1 read after this start shows that 0 days wrote
  // none.
  Replies([](AdminSystem& a) { a.CmdAdminSetEvent("invaders", true, 0); });
  EXPECT_TRUE(raid->eventActive.Value());
  EXPECT_EQ(ServerLeft("invaders"), -1);
}

TEST_F(AdminEventCommands, MissingManagersHiddenAndUnknownKeysAreReportedAndChangeNothing) {
  // A missing manager: its text, and the calendar keeps the key's end.
  struct Missing {
    const char* key;
    std::string want;
  };
  // Each text begins with the exclamation mark by which ServerSet flags a failure. It is compared
  // whole where ServerSet is called directly, and through substr(1) where the text comes by a
  // command, which strips the mark before the admin gets it.
  const std::vector<Missing> missing = {
      {"champions", "!Şampiyonlar Ligi yöneticisi sahnede yok (Champions League > Setup çalıştırılmamış)."},
      {"winter", "!Kış Etkinliği yöneticisi sahnede yok (Winter Event > Setup çalıştırılmamış)."},
      {"invaders", "!İstilacılar Baskını yöneticisi sahnede yok (Setup çalıştırılmamış)."}};
  r.OnServer([&] {
    if (auto* m = ChampionsLeagueEventManager::Instance()) r.pw.server().Destroy(&m->gameObject());
    if (auto* m = WinterEventManager::Instance()) r.pw.server().Destroy(&m->gameObject());
    if (auto* m = InvadersRaidEventManager::Instance()) r.pw.server().Destroy(&m->gameObject());
    return 0;
  });
  r.pw.Step(2);
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.key);
    // The key gets an end two days away before the switch is tried; otherwise a refused switch
    // would have nothing to leave untouched.
    r.OnServer([&] {
      EventCalendar::ServerSetDuration(m.key, 2);
      return 0;
    });
    EXPECT_EQ(r.OnServer([&] { return AdminEvents::ServerSet(m.key, true); }), m.want);
    EXPECT_NEAR(ServerLeft(m.key), 2 * 86400, 1);
  }
  EXPECT_EQ(r.OnServer([] { return AdminEvents::ServerList(); }).front(), (Entry{"clash", false}))
      << "without the managers the list begins with clash";
  // Through the command: the reply without its mark, and no running time.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminSetEvent("champions", true, 5); }),
            std::vector<std::string>{missing[0].want.substr(1)});
  // The command asked for 5 days, which would be 432000 seconds. The end still lies near 172800,
  // so a failed switch keeps the command from writing its running time.
  EXPECT_NEAR(ServerLeft("champions"), 2 * 86400, 1);
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminSetInvadersRaid(true); }),
            std::vector<std::string>{missing[2].want.substr(1)});

  // A hidden key: its display name alone.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminSetEvent("Halloween", true, 2); }),
            std::vector<std::string>{r.OnServer([] { return AdminEvents::DisplayName("halloween"); })});
  // The refusal of a hidden key differs from a missing manager's: the reply holds the display name
  // without a started or stopped text, and no end is stored.
  EXPECT_EQ(ServerLeft("halloween"), -1);
  // A key with nothing behind it: started, then the switchboard's report; no running time.
  const auto unknown = Replies([](AdminSystem& a) { a.CmdAdminSetEvent("nosuch_event", true, 2); });
  // The report here is one that starts with the failure mark, so it is appended to the started
  // text. The assertion on the size guards the index below it.
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_TRUE(unknown[0].starts_with("Nosuch event BAŞLATILDI. [Events] admin panel: nosuch_event ON;")) << unknown[0];
  EXPECT_EQ(ServerLeft("nosuch_event"), -1);
  // Blank keys.
  EXPECT_EQ(r.OnServer([] { return AdminEvents::ServerSet("  ", true); }), "!");
  // ServerSet answers a blank key with the mark alone. Once the command has stripped it, one
  // notice with no text remains, which is not the same as no notice.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminSetEvent(" ", true, 2); }), std::vector<std::string>{""});
}

TEST_F(AdminEventCommands, RunningTimesAreSetWithoutSwitchingAndTheReplyNamesWhatTheCalendarKeeps) {
  struct Case {
    float days;
    std::vector<std::string> reply;
    double left;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The rows run in order on one key, and the middle ones depend on it. 500 days are cut to 365,
  // so 31536000 seconds are stored; NaN and infinity then get no reply and leave exactly that end
  // in place. The last row, 0 days, removes it.
  const std::vector<Case> cases = {
      {1.5f, {"Etkinlik süresi: 1.5 gün — süre dolunca kendiliğinden kapanır."}, 1.5 * 86400},
      {500, {"Etkinlik süresi: 365 gün — süre dolunca kendiliğinden kapanır."}, 365 * 86400.0},
      {nan, {}, 365 * 86400.0},
      {inf, {}, 365 * 86400.0},
      {0, {"Etkinlik süresiz açık (kendiliğinden kapanmaz)."}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(Replies([&](AdminSystem& a) { a.CmdAdminSetEventDuration("Freedom", c.days); }), c.reply);
    EXPECT_NEAR(ServerLeft("freedom"), c.left, 1);
  }
  EXPECT_TRUE(Replies([](AdminSystem& a) { a.CmdAdminSetEventDuration("  ", 2); }).empty());
  // The extra one is the blank key. Refused requests are audited as well: NaN, infinity and the
  // blank key have no reply but count here, which makes 5 + 1 = 6.
  EXPECT_EQ(r.Audit("staff.event_duration").size(), cases.size() + 1);
}

TEST_F(AdminEventCommands, TheClashSwitchAndMultipliersAnswerWithTheStatus) {
  // The swords' own notices follow the reply.
  EXPECT_EQ(Replies([](AdminSystem& a) { a.CmdAdminToggleClashEvent(true); }).front(), "Clash Event BAŞLATILDI.");
  EXPECT_TRUE(r.OnServer([] { return ClashEventSettings::Enabled(); }));
  ASSERT_EQ(r.seen[admin].clash.size(), 1u);
  // This reference points into records that the next Replies call clears, so its last use has to
  // come before the table of multipliers below.
  const auto& status = r.seen[admin].clash[0];
  EXPECT_TRUE(status.enabled);
  ASSERT_FALSE(status.ammoIds.empty());
  EXPECT_EQ(status.ammoIds[0], "ball");
  EXPECT_EQ(status.ammoNames[0], "Demir Gülle");
  for (const auto& id : status.ammoIds) EXPECT_FALSE(id.starts_with("heal")) << "healing ammunition is left out";

  struct Case {
    const char* ammo;
    float npc, player;
    std::string reply;
    float storedNpc, storedPlayer;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The order matters: the first row stores 100 for the NPC side, cut from 250, and the second
  // sets it back to 1. The refused rows then read 1, the value of a missing entry. With NaN on the
  // NPC side the valid 2 for the player is not stored either: a pair is taken whole or not at all.
  const std::vector<Case> cases = {
      {"ball", 250, 1.5f, "Demir Gülle: NPC x100, oyuncu x1.5", 100, 1.5f},
      {"ball", 1, 1.0000004f, "Demir Gülle: NPC x1, oyuncu x1", 1, 1},
      {"heal_light", 2, 2, "Geçersiz gülle ya da çarpan.", 1, 1},
      {"no_such_ammo", 2, 2, "Geçersiz gülle ya da çarpan.", 1, 1},
      {"hollow_shot", nan, 2, "Geçersiz gülle ya da çarpan.", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ammo);
    EXPECT_EQ(Replies([&](AdminSystem& a) { a.CmdAdminSetClashMultiplier(c.ammo, c.npc, c.player); }),
              std::vector<std::string>{c.reply});
    EXPECT_FLOAT_EQ(r.OnServer([&] { return ClashEventSettings::GetStoredMultiplier(c.ammo, ClashTarget::Npc); }), c.storedNpc);
    EXPECT_FLOAT_EQ(r.OnServer([&] { return ClashEventSettings::GetStoredMultiplier(c.ammo, ClashTarget::Player); }),
                    c.storedPlayer);
  }
  EXPECT_TRUE(r.OnServer([] { return ClashEventSettings::Table(ClashTarget::Npc).empty(); }))
      << "a multiplier of 1 removes the entry";

  // The query: clash status, then the invaders status; the list, then the clash status.
  r.ClearSeen();
  r.Send(admin, [](AdminSystem& a) { a.CmdAdminGetClash(); });
  EXPECT_EQ(r.seen[admin].clash.size(), 1u);
  EXPECT_EQ(r.seen[admin].invaders.size(), 1u);
  // Nothing is cleared between the two queries, so the second clash status adds to the first and
  // the count below is 2.
  r.Send(admin, [](AdminSystem& a) { a.CmdAdminGetEvents(); });
  ASSERT_EQ(r.seen[admin].events.size(), 1u);
  EXPECT_EQ(r.seen[admin].clash.size(), 2u);
  const auto& keys = r.seen[admin].events[0].keys;
  for (const char* hidden : {"republic", "halloween"})
    EXPECT_EQ(std::find(keys.begin(), keys.end(), hidden), keys.end()) << hidden;
  // The offset of 4 holds only in a world where invaders, clash, winter and champions all have
  // their rows; fewer rows would move switchboard keys out of the checked range.
  EXPECT_TRUE(std::is_sorted(keys.begin() + 4, keys.end())) << "switchboard keys after the four managers";
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// Each event command from a moderator or a player: nothing answered or changed, one denied
// entry for the audited ones.
TEST_F(AdminEventCommands, EveryEventCommandNeedsAnAdmin) {
  // The role has to be saved before the account is added, so that its login finds it. The comma
  // runs the save first and makes the flush result the value that OnServer hands back.
  r.OnServer([] { return PlayerSaveUtility::SaveInt(602, "StaffRole", 1), PlayerSaveUtility::FlushAllAndWait(15000); });
  const size_t mod = r.Add(602, "Gozcu");
  struct Case {
    const char* op;
    std::function<void(AdminSystem&)> send;
  };
  const std::vector<Case> cases = {
      {"", [](AdminSystem& a) { a.CmdAdminGetEvents(); }},
      {"event", [](AdminSystem& a) { a.CmdAdminSetEvent("clash", true, 2); }},
      {"event_duration", [](AdminSystem& a) { a.CmdAdminSetEventDuration("clash", 2); }},
      {"", [](AdminSystem& a) { a.CmdAdminGetClash(); }},
      {"invaders", [](AdminSystem& a) { a.CmdAdminSetInvadersRaid(true); }},
      {"clash", [](AdminSystem& a) { a.CmdAdminToggleClashEvent(true); }},
      {"clash_mult", [](AdminSystem& a) { a.CmdAdminSetClashMultiplier("ball", 3, 3); }},
  };
  // Counts up over the whole table, because ClearSeen does not touch the audit. Rows without an op
  // are not audited and leave it as it is; the five others count once for each of the two senders,
  // which ends at 10.
  size_t denied = 0;
  for (const Case& c : cases) {
    for (size_t sender : {player, mod}) {
      SCOPED_TRACE(std::string(c.op) + (sender == mod ? " by a moderator" : " by a player"));
      r.ClearSeen();
      r.Send(sender, c.send);
      const auto& seen = r.seen[sender];
      EXPECT_TRUE(seen.notices.empty() && seen.events.empty() && seen.clash.empty() && seen.invaders.empty());
      if (*c.op) ++denied;
      EXPECT_EQ(r.Audit("security.staff_denied").size(), denied);
    }
  }
  // The commands asked for clash on, the raid on, an end for clash and a multiplier of 3. These
  // four reads show that none of it got through.
  EXPECT_FALSE(r.OnServer([] { return ClashEventSettings::Enabled(); }));
  EXPECT_FALSE(r.OnServer([] { return InvadersRaidEventManager::Instance()->eventActive.Value(); }));
  EXPECT_EQ(ServerLeft("clash"), -1);
  EXPECT_FLOAT_EQ(r.OnServer([] { return ClashEventSettings::GetStoredMultiplier("ball", ClashTarget::Npc); }), 1);
}

}  // namespace
}  // namespace tdw
