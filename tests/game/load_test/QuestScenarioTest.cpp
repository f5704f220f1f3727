// The quest run on the real module list and "Player" template: a stale event quest planted
// before the bot's login, the ordinary quests and today's event quest accepted, the event
// quest's ship sunk, and the run's refusal without an event pool.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/events/EventQuestManager.h"
#include "game/load_test/RunReportRows.h"
#include "game/load_test/ServerLogger.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "net/NetworkIdentity.h"
#include "support/PlayerWorld.h"

namespace tdw {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

Rows Read(const std::filesystem::path& p) { return test::ReportLines(p); }

std::string ValueOf(const Rows& rows, std::string_view key) {
  for (const auto& [k, v] : rows)
    if (k == key) return v;
  return "<missing " + std::string(key) + ">";
}

struct QuestRun {
  explicit QuestRun(test::PlayerWorld::SetUp setUp = {})
      : w(test::PlayerWorld::Sea::Quiet, std::move(setUp),
          {"-loadtest", "-loadtestlog", reports.path().string(), "-questtest"}) {}
  std::filesystem::path report() const { return reports.path() / "quest_server.csv"; }
  bool Has(std::string_view key) {
    for (const auto& [k, v] : Read(report()))
      if (k == key) return true;
    return false;
  }
  // A computer ship of the shipped kind named `name`, on the map of `near` beside it.
  engine::GameObject* Ship(const std::string& kind, const std::string& name, engine::GameObject* near, engine::Vec2 offset) {
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(kind);
    test::Part<net::NetworkIdentity>(g)->SetPrefabId(kind);
    auto* loc = test::Part<MapLocationOnline>(near);
    test::Part<MapLocationOnline>(g)->mapNumber = loc->mapNumber.Value();
    test::Part<MapLocationOnline>(g)->mapLayer = loc->mapLayer.Value();
    const auto at = near->transform().position();
    g->transform().SetPosition({at.x + offset.x, at.y + offset.y, 0});
    w.server().Spawn(g);
    test::Part<NpcIdentityOnline>(g)->npcName = name;
    return g;
  }
  test::TempDir reports;
  test::PlayerWorld w;
};

TEST(QuestScenario, StaleEventQuestIsPrunedAndTheEventShipCounts) {
  QuestRun r;
  engine::World::Scope scope(r.w.world());
  // The run plants the save 2 s after the start; the bot logs in after that.
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has("setup"); }));
  EXPECT_EQ(ValueOf(Read(r.report()), "setup"), "today=event_pirate_sweep saved_active=event_glitter_rush=3");
  auto& bot = r.w.Connect("brixhuno:1");
  r.w.WaitForLogin(bot, 990000001);
  engine::GameObject* ship = r.w.ServerShipOf(bot);
  ASSERT_TRUE(r.w.StepUntil([&] { return test::Part<PlayerSessionSaveOnline>(ship)->IsSessionLoaded(); }));
  // The event quest's ship, and a nearer one whose name differs only in letter case.
  engine::Handle<engine::GameObject> target = r.Ship("NpcPirateSkiff", "Korsan Filikası", ship, {6, 0});
  engine::Handle<engine::GameObject> lookalike = r.Ship("NpcPirateSkiff", "korsan filikası", ship, {3, 0});
  for (int i = 0; i < 3000 && !r.Has("done"); ++i) r.w.Step(1, 0.05);
  const Rows rows = Read(r.report());
  ASSERT_EQ(rows.back().first, "done");

  // The stale event quest is dropped when the account loads: neither it nor anything else
  // is active after the login, and the first accepts make room for both ordinary quests.
  EXPECT_EQ(ValueOf(rows, "1_active_after_login"), "");
  EXPECT_EQ(ValueOf(rows, "2_accept_two_normal"), "active=l01_hunt l01_voyage count=2");
  EXPECT_EQ(ValueOf(rows, "3_event_accepted"), "active=event_pirate_sweep l01_hunt");
  EXPECT_EQ(ValueOf(rows, "3_korsan filikası_kill_progress"), "0 -> 1 (hpField=True)");
  EXPECT_EQ(ValueOf(rows, "4_level_set_2_with_active"), "event_pirate_sweep l01_hunt");
  EXPECT_TRUE(!target || test::Part<NpcIdentityOnline>(target.Get())->currentHp.Value() == 0);
  ASSERT_TRUE(lookalike);
  EXPECT_GT(test::Part<NpcIdentityOnline>(lookalike.Get())->currentHp.Value(), 1) << "the look-alike was not taken";
  EXPECT_EQ(PlayerSaveUtility::LoadString(990000001, "Quest_Active", "?").find("event_glitter_rush"), std::string::npos);
}

TEST(QuestScenario, WithoutTwoPooledQuestsTheAccountIsLeftAlone) {
  QuestRun r([](engine::World& world) {
    if (auto* m = EventQuestManager::Instance()) m->eventQuestPool = {"event_pirate_sweep"};
    (void)world;
  });
  engine::World::Scope scope(r.w.world());
  ASSERT_TRUE(r.w.StepUntil([&] { return r.Has("error"); }));
  r.w.StepSeconds(1);
  EXPECT_EQ(Read(r.report()), (Rows{{"error", "no event pool"}}));
  EXPECT_EQ(PlayerSaveUtility::LoadString(990000001, "Quest_Active", "untouched"), "untouched");
}

}  // namespace
}  // namespace tdw
