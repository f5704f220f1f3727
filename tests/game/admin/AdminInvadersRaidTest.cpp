// The staff switches of the invaders raid and the Champions event on the real server: the
// admin's raid command (refused from a moderator) with its status reply and the cleared
// calendar end, and the event switch's routing of both keys to their managers.
#include <gtest/gtest.h>

#include <string>

#include "game/admin/AdminEvents.h"
#include "game/admin/AdminRig.h"
#include "game/admin/AdminSystem.h"
#include "game/events/ChampionsLeagueEventManager.h"
#include "game/events/EventCalendar.h"
#include "game/events/InvadersRaidEventManager.h"
#include "game/events/WinterEventManager.h"

namespace tdw {
namespace {

using test::AdminRig;

// Runs one server through both switches in sequence, so each step starts from the state the
// previous one left: the raid has to be off again before the table of event keys begins.
TEST(AdminInvadersRaid, TheAdminSwitchesTheRaidAndTheEventSwitchRoutesBothKeys) {
  AdminRig rig("710");
  const size_t admin = rig.Add(710, "Amiral");
  const size_t moderator = rig.Add(711, "Gozcu");
  rig.SetRole(moderator, StaffRole::Moderator);
  auto* raid = rig.OnServer([] { return InvadersRaidEventManager::Instance(); });
  ASSERT_NE(raid, nullptr);
  // Gives the raid a calendar end before it is switched on. The check for more than 0 seconds left
  // proves there is an end to clear, so the later -1 must come from the admin's command.
  rig.OnServer([] {
    EventCalendar::ServerSetDuration("invaders", 2);
    return 0;
  });
  ASSERT_GT(rig.OnServer([] { return EventCalendar::ServerSecondsLeft("invaders"); }), 0);

  // The refused command goes first, while the raid is still off. Sent after the admin's, it would
  // find the flag already true and prove nothing.
  rig.Send(moderator, [](AdminSystem& a) { a.CmdAdminSetInvadersRaid(true); });
  EXPECT_FALSE(raid->eventActive.Value()) << "only an admin switches the raid";
  rig.Send(admin, [](AdminSystem& a) { a.CmdAdminSetInvadersRaid(true); });
  EXPECT_TRUE(raid->eventActive.Value());
  // back() on an empty vector is undefined behaviour, so an unanswered command has to end the test
  // here.
  ASSERT_FALSE(rig.seen[admin].notices.empty());
  EXPECT_EQ(rig.seen[admin].notices.back(), "İstilacılar Baskını BAŞLATILDI.");
  ASSERT_FALSE(rig.seen[admin].invaders.empty());
  EXPECT_TRUE(rig.seen[admin].invaders.back().on);
  EXPECT_EQ(rig.seen[admin].invaders.back().shipName, "İstilacı Öncü");
  EXPECT_EQ(rig.seen[admin].invaders.back().day, 1);
  EXPECT_EQ(rig.OnServer([] { return EventCalendar::ServerSecondsLeft("invaders"); }), -1) << "the calendar end is cleared";
  rig.Send(admin, [](AdminSystem& a) { a.CmdAdminSetInvadersRaid(false); });
  EXPECT_FALSE(raid->eventActive.Value());
  EXPECT_EQ(rig.seen[admin].notices.back(), "İstilacılar Baskını DURDURULDU.");
  // Stopping sends a status as well, with the ship name emptied and the day back at 0.
  EXPECT_FALSE(rig.seen[admin].invaders.back().on);
  EXPECT_EQ(rig.seen[admin].invaders.back().shipName, "");
  EXPECT_EQ(rig.seen[admin].invaders.back().day, 0);

  auto* champions = rig.OnServer([] { return ChampionsLeagueEventManager::Instance(); });
  ASSERT_NE(champions, nullptr);
  struct Row {
    const char* key;
    bool on;
    std::string reply;
    bool raidOn, championsOn;
  };
  // The rows share state and must keep their order: Champions starts with the raid off, the raid
  // joins it, then Champions stops and the raid stays on. Each row checks both flags, so a key
  // routed to the wrong manager shows. The padded, capitalised first key must still find its
  // event.
  for (const Row& r : {Row{" Champions ", true, "Şampiyonlar BAŞLATILDI.", false, true},
                       Row{"invaders", true, "İstilacılar Baskını BAŞLATILDI.", true, true},
                       Row{"champions", false, "Şampiyonlar DURDURULDU.", true, false}}) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(rig.OnServer([&] { return AdminEvents::ServerSet(r.key, r.on); }), r.reply);
    EXPECT_EQ(raid->eventActive.Value(), r.raidOn);
    EXPECT_EQ(champions->eventActive.Value(), r.championsOn);
  }
  EXPECT_EQ(rig.OnServer([] { return AdminEvents::ServerSet("winter", true); }), "Kış Etkinliği BAŞLATILDI.");
  EXPECT_TRUE(rig.OnServer([] { return WinterEventManager::Instance()->eventActive.Value(); }))
      << "the winter event's own switch";
  EXPECT_EQ(rig.OnServer([] { return AdminEvents::ServerSet("winter", false); }), "Kış Etkinliği DURDURULDU.");
}

}  // namespace
}  // namespace tdw
