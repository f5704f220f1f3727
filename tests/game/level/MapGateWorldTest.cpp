// The map gate on the shipped level table: a level-2 ship logged in on the real maps sails
// into map 2 and is refused at the edge of map 3.
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/MovementRig.h"
#include "support/MapTransitionRig.h"

namespace tdw {
namespace {

using engine::Vec2;

struct MapGate : testing::Test, test::MapTransitionRig<test::MovementRig> {};

TEST_F(MapGate, ALevelTwoShipEntersMapTwoAndStopsAtMapThree) {
  TableErrors errors;
  auto data = MapLevelRequirementDatabase::Parse(
      engine::ReadFileText(engine::SourceDataDir() / MapLevelRequirementDatabase::kFile), errors);
  ASSERT_TRUE(data);
  MapLevelRequirementDatabase::Build(*rig.server, *data);
  MapLevelRequirementDatabase::Build(rig.client, *data);
  {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<PlayerLevelOnline>()->currentLevel = 2;
  }
  rig.Step(10);
  ASSERT_EQ(rig.ClientShip()->GetComponent<PlayerLevelOnline>()->currentLevel, 2);
  // The right edge of 1/2 leads into 2/1.
  {
    engine::World::Scope s(*rig.server);
    SLoc().ServerSetMap(1, 2);
  }
  SailTo(rig.OnMap(1, 2, {131.5f, 80}), {6, 0}, 1);
  Press();
  rig.Step(3);
  EXPECT_EQ(SLoc().MapCode(), "2/1");
  // Back into 1/2, whose top edge leads to 3/2: closed below level 3.
  rig.Step(60);
  SailTo(rig.OnMap(2, 1, {0.5f, 80}), {-6, 0}, 2);
  Press();
  rig.Step(3);
  ASSERT_EQ(SLoc().MapCode(), "1/2");
  rig.Step(60);
  SailTo(rig.OnMap(1, 2, {66, 131.5f}), {0, 6}, 3);
  const size_t before = CMT().clientNotices.size();
  Press();
  rig.Step(3);
  EXPECT_EQ(SLoc().MapCode(), "1/2");
  ASSERT_EQ(CMT().clientNotices.size(), before + 1);
  EXPECT_EQ(CMT().clientNotices.back(), "Bu haritaya geçmek için seviyeniz yetmiyor!");
  // At level 3 the same edge opens.
  {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<PlayerLevelOnline>()->currentLevel = 3;
  }
  rig.Step(60);
  Press();
  rig.Step(3);
  EXPECT_EQ(SLoc().MapCode(), "3/2");
}

}  // namespace
}  // namespace tdw
