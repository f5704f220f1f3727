/*
 * Checks how a ship crosses a map edge: first the edge and landing arithmetic alone, then whole
 * crossings between a server and a client world. A crossing test puts the ship near an edge,
 * presses for the change, steps both worlds, and then reads the map id on the server and the
 * notices or countdown on the client. An ordinary edge changes the map within a few frames, while
 * a safe haven first runs a ten-second countdown that can be cancelled. The rig's status switches
 * are set by hand to force refusals.
 */
#include "game/maps/MapTransitionOnline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/LocalizationManager.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MovementRig.h"
#include "game/maps/WorldBlocker.h"
#include "support/MapTransitionRig.h"

using namespace tdw;
using engine::Vec2;

namespace {

TEST(MapTransitionRules, EdgesAndLandingPoint) {
  const MapBox old = MapBox::FromMinMax({0, 0, 0}, {132, 132, 0});
  const MapBox next = MapBox::FromMinMax({132, 0, 0}, {264, 132, 0});
  // The point is 0.5 from both the right and the top edge, inside the margin of 1.2, so both flags
  // are set.
  auto e = MapTransitionOnline::EdgeFlags(old, {131.5f, 131.5f}, 1.2f);
  EXPECT_TRUE(e.right && e.top && !e.left && !e.bottom);
  int dc = 0, dr = 0;
  ASSERT_TRUE(e.Direction(dc, dr));
  EXPECT_EQ(dc, 1) << "right wins over top in a corner";
  EXPECT_EQ(dr, 0);
  EXPECT_FALSE(MapTransitionOnline::EdgeFlags(old, {66, 66}, 1.2f).Direction(dc, dr));
  // A quarter of the way up the right edge lands 2 inside the next map's left edge.
  EXPECT_EQ(MapTransitionOnline::LandingPoint(old, next, {131, 33}, 1, 0, 2), Vec2(134, 33));
  // Going left lands 2 inside the old map's right edge, 132 - 2 = 130, and the height is kept.
  EXPECT_EQ(MapTransitionOnline::LandingPoint(next, old, {133, 66}, -1, 0, 2), Vec2(130, 66));
  const MapBox up = MapBox::FromMinMax({0, 132, 0}, {132, 264, 0});
  EXPECT_EQ(MapTransitionOnline::LandingPoint(old, up, {99, 131}, 0, 1, 2), Vec2(99, 134));
}

struct Transition : testing::Test, test::MapTransitionRig<test::MovementRig> {};

TEST_F(Transition, SailsOverTheEdgeBehindTheLevelGate) {
  engine::World::Scope s(*rig.server);
  auto* table = rig.server->CreateObject("Levels")->AddComponent<MapLevelRequirementDatabase>();
  table->requirements.push_back({3, 5});
  table->BuildLookup();
  // The top edge of 1/1 leads to 3/1, which wants level 5.
  SailTo(rig.OnMap(1, 1, {66, 131.5f}), {0, 6}, 1);
  // 130.8 is 132 - 1.2, the edge margin used above. The ship must really be at the edge, or the
  // refusal below would say nothing about the level.
  ASSERT_GT(rig.SM().ServerBasePos().y, rig.OnMap(1, 1, {0, 130.8f}).y);
  Press();
  rig.Step(3);
  EXPECT_EQ(SLoc().MapCode(), "1/1");
  ASSERT_EQ(CMT().clientNotices.size(), 1u);
  EXPECT_EQ(CMT().clientNotices.back(), "Bu haritaya geçmek için seviyeniz yetmiyor!");

  rig.ServerShip()->GetComponent<PlayerLevelOnline>()->currentLevel = 5;
  // Kept to show that crossing the top edge leaves the sideways position as it was.
  const Vec2 before = rig.SM().ServerBasePos();
  Press();
  rig.Step(3);
  EXPECT_EQ(SLoc().MapCode(), "3/1");
  const Vec2 landed = rig.SM().ServerBasePos();
  EXPECT_NEAR(landed.y, rig.OnMap(3, 1, {0, 2}).y, 0.3f);
  EXPECT_NEAR(landed.x, before.x, 0.3f);
  EXPECT_FALSE(WorldBlocker::IsBlocked(landed));
  // Sixty frames of 1/50 s are 1.2 s, enough for the client to finish its side of the change and
  // settle on the server's exact position.
  rig.Step(60);
  EXPECT_EQ(CMT().clientMapChangesFinished, 1);
  EXPECT_FALSE(CMT().clientInTransition);
  EXPECT_EQ(rig.CM().basePos.Value(), landed);

  // Within the second after a change the next request does nothing; the ship can sail
  // back over the bottom edge after that.
  SMT().serverNextChangeAllowed = rig.server->time().unscaledTime + 0.2;
  SailTo(rig.OnMap(3, 1, {66, 0.5f}), {0, -6}, 2);
  // 0.06 s is three frames. The press and single step below fall inside it, and the ten further
  // steps, 0.2 s, go well past it.
  SMT().serverNextChangeAllowed = rig.server->time().unscaledTime + 0.06;
  Press();
  rig.Step(1);
  EXPECT_EQ(SLoc().MapCode(), "3/1") << "inside the cooldown";
  rig.Step(10);
  Press();
  rig.Step(3);
  EXPECT_EQ(SLoc().MapCode(), "1/1");
}

TEST_F(Transition, RefusedForAShipThatMayNotSail) {
  SailTo(rig.OnMap(1, 1, {131.5f, 80}), {6, 0}, 1);
  for (int k = 0; k < 5; ++k) {
    auto& st = rig.Status();
    // Each comparison sets one status and clears the one from the round before, so a refusal has a
    // single cause.
    st.dead = k == 0;
    st.doomed = k == 1;
    st.frozen = k == 2;
    st.dizzy = k == 3;
    st.smoked = k == 4;
    const size_t notices = CMT().clientNotices.size();
    Press();
    rig.Step(3);
    EXPECT_EQ(SLoc().MapCode(), "1/1") << k;
    if (k == 0) {
      EXPECT_EQ(CMT().clientNotices.size(), notices) << "a sunk ship has its death panel";
      continue;
    }
    // An assert, because back() on an empty list would be undefined.
    ASSERT_EQ(CMT().clientNotices.size(), notices + 1) << k;
    EXPECT_EQ(CMT().clientNotices.back(), MapTransitionOnline::HeldShipDeniedText) << k;
  }
  // Smoke is the last status still set. The ship hasn't been moved, so the crossing that now works
  // shows that the statuses caused the refusals.
  rig.Status().smoked = false;
  Press();
  rig.Step(3);
  EXPECT_EQ(SLoc().MapCode(), "1/2");
}

TEST(MapTransitionTexts, TheHeldShipRefusalIsInTheTableInTurkishAndEnglish) {
  engine::World w;
  std::vector<std::string> problems;
  auto db = LocalizationDatabase::Load(w, problems);
  ASSERT_TRUE(db);
  const auto it = std::find_if(db->entries.begin(), db->entries.end(),
                               [](const auto& e) { return e.key == MapTransitionOnline::HeldShipDeniedKey; });
  ASSERT_NE(it, db->entries.end());
  // The Turkish entry must equal the text in the code word for word; for English it's enough that
  // one exists.
  EXPECT_EQ(it->turkish, MapTransitionOnline::HeldShipDeniedText);
  EXPECT_FALSE(it->english.empty());
}

TEST_F(Transition, IntoASafeHavenThroughItsCountdown) {
  // Haven 31 hangs off the left edge of 3/1.
  {
    engine::World::Scope s(*rig.server);
    SLoc().ServerSetMap(3, 1);
  }
  // 0.75 from the left edge, inside the margin, so the press counts as a step towards haven 31.
  rig.Teleport(rig.OnMap(3, 1, {0.75f, 70}));
  rig.Step(5);
  Press();
  rig.Step(2);
  EXPECT_TRUE(SMT().ServerHavenEntryPending());
  EXPECT_EQ(CMT().ClientHavenCountdown, 10);
  // About three seconds pass, and the countdown goes from 10 to 7.
  rig.Step(static_cast<int>(3.05 / rig.dt));
  EXPECT_EQ(CMT().ClientHavenCountdown, 7);

  // The cancel of the countdown panel ends it.
  {
    // The cancel is a client command, so it's called in the client's world and needs the steps
    // below to reach the server.
    engine::World::Scope s(rig.client);
    CMT().CmdCancelHavenEntry();
  }
  rig.Step(2);
  EXPECT_FALSE(SMT().ServerHavenEntryPending());
  EXPECT_EQ(CMT().ClientHavenCountdown, -1);
  // With the three seconds already run this passes the ten-second mark, so a countdown still going
  // would have moved the ship by now.
  rig.Step(static_cast<int>(8 / rig.dt));
  EXPECT_EQ(SLoc().MapCode(), "3/1");

  // Damage after the start cancels with its reason.
  Press();
  rig.Step(static_cast<int>(1 / rig.dt));
  // The entry began about a second ago, so damage 0.1 s old falls after its start.
  rig.Status().secondsSinceDamage = 0.1;
  rig.Step(2);
  EXPECT_FALSE(SMT().ServerHavenEntryPending());
  EXPECT_EQ(CMT().ClientHavenLastCancel, "SAFEHAVEN_CANCEL_ATTACKED");
  // Set back to long ago, or the next entry could be cancelled for damage as well.
  rig.Status().secondsSinceDamage = 1e9;

  // Drifting off cancels by movement, with the two-part notice.
  Press();
  rig.Step(2);
  ASSERT_TRUE(SMT().ServerHavenEntryPending());
  {
    engine::World::Scope s(*rig.server);
    // From 0.75 this puts the ship at 1.06, still within 1.2 of the edge, so it's the movement
    // that cancels and not the lost edge.
    rig.SM().basePos = rig.SM().ServerBasePos() + Vec2{0.31f, 0};
  }
  rig.Step(2);
  EXPECT_EQ(CMT().ClientHavenLastCancel, "SAFEHAVEN_CANCEL_MOVING");
  EXPECT_EQ(CMT().clientNotices.back(), "Hareket ettin — haritaya giriş iptal edildi.");

  // Left alone, the countdown runs out and the ship enters the haven.
  rig.Teleport(rig.OnMap(3, 1, {0.75f, 70}));
  rig.Step(2);
  Press();
  rig.Step(static_cast<int>(10.2 / rig.dt));
  EXPECT_EQ(SLoc().MapCode(), "31/1");
  EXPECT_EQ(CMT().ClientHavenCountdown, -1);
  EXPECT_FALSE(WorldBlocker::IsBlocked(rig.SM().ServerBasePos()));
}

// A ship that may no longer sail when the countdown runs out stays, and its player is told.
TEST_F(Transition, AHavenEntryRefusedAtItsEndIsCancelledAloud) {
  {
    engine::World::Scope s(*rig.server);
    SLoc().ServerSetMap(3, 1);
  }
  rig.Teleport(rig.OnMap(3, 1, {0.75f, 70}));
  rig.Step(5);
  const char* names[] = {"doomed", "frozen", "dizzy", "smoked"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    Press();
    rig.Step(2);
    ASSERT_TRUE(SMT().ServerHavenEntryPending());
    // Stops half a second before the end. The status set below is then in force when the countdown
    // runs out during the next second.
    rig.Step(static_cast<int>(9.5 / rig.dt));
    ASSERT_TRUE(SMT().ServerHavenEntryPending()) << "nothing cancels it before its end";
    auto& st = rig.Status();
    st.doomed = k == 0;
    st.frozen = k == 1;
    st.dizzy = k == 2;
    st.smoked = k == 3;
    const size_t notices = CMT().clientNotices.size();
    rig.Step(static_cast<int>(1 / rig.dt));
    EXPECT_FALSE(SMT().ServerHavenEntryPending());
    EXPECT_EQ(SLoc().MapCode(), "3/1");
    // All four statuses give this same reason, the one worded as having left the edge, though the
    // ship never moved.
    EXPECT_EQ(CMT().ClientHavenLastCancel, "SAFEHAVEN_CANCEL_MOVED");
    EXPECT_EQ(CMT().ClientHavenCountdown, -1);
    ASSERT_EQ(CMT().clientNotices.size(), notices + 1);
    EXPECT_EQ(CMT().clientNotices.back(), "Harita kenarından ayrıldığın için Güvenli Liman'a giriş iptal edildi.");
    st.doomed = st.frozen = st.dizzy = st.smoked = false;
    {
      engine::World::Scope s(rig.client);
      // Cleared so that the next round can't pass on the reason left by this one.
      CMT().ClientHavenLastCancel.clear();
    }
    rig.Step(static_cast<int>(1.2 / rig.dt));
  }
}

}  // namespace
