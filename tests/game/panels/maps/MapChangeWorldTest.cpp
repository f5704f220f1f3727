// A server and a client over the in-memory transport: the owner sails to an edge, the
// map-change key jumps the ship onto the next map, and a safe-haven entry counts down in
// the panel until the leave button, turned cancel, ends it on the server. Pictures of the
// controls in each state go to the build folder.
#include <gtest/gtest.h>

#include "game/maps/MapGridLayout.h"
#include "game/maps/SafeHavens.h"
#include "game/shell/InputBlocker.h"
#include "game/panels/maps/MapControlsRig.h"

namespace tdw {
namespace {

using engine::Vec2;

TEST(MapChangeWorld, TheKeyJumpsAtAnEdgeAndTheCancelButtonEndsAHavenEntry) {
  test::MapControlsRig r;
  // The top edge of 1/1 leads to 3/1.
  const Vec2 edge = r.rig.OnMap(1, 1, {33, 131.5f});
  r.SailTo(edge, {0, 6}, 1);
  ASSERT_TRUE(r.ChangeRoot()->activeSelf()) << "the button shows at a passable edge";
  r.Picture("map-change-button.png");

  // The key does nothing while the player types.
  InputBlocker::SetTypingIn(r.client(), true);
  r.PressKey(render::Key::G);
  r.Step(5);
  EXPECT_EQ(r.ServerMap(), "1/1");
  InputBlocker::SetTypingIn(r.client(), false);

  ASSERT_TRUE(r.ClientHull()->enabled());
  r.PressKey(render::Key::G);
  auto& ct = r.ClientTransition();
  bool hullHidden = false;
  for (int i = 0; i < 120 && ct.clientMapChangesFinished == 0; ++i) {
    hullHidden = hullHidden || (ct.clientInTransition && !r.ClientHull()->enabled());
    r.Step();
  }
  ASSERT_EQ(r.ServerMap(), "3/1");
  ASSERT_EQ(ct.clientMapChangesFinished, 1);
  EXPECT_TRUE(hullHidden) << "the ship is hidden while it jumps";
  EXPECT_TRUE(r.ClientHull()->enabled());
  EXPECT_FALSE(r.ClientHit()->enabled()) << "the hit visual is left to its effect";
  const Vec2 landing = r.rig.SM().ServerBasePos();
  // A quarter of the way along the crossed edge, two units inside the new map.
  EXPECT_NEAR(landing.x, r.rig.OnMap(3, 1, {33, 0}).x, 0.3f);
  EXPECT_NEAR(landing.y, r.rig.OnMap(3, 1, {0, 2}).y, 0.3f);
  r.Step(10);
  const Vec2 shown = r.rig.ClientShip()->transform().position().xy();
  EXPECT_LT(Vec2::Distance(shown, landing), 0.01f) << "the own ship stands at the landing point";
  EXPECT_FALSE(r.ChangeRoot()->activeSelf());

  // The left edge of 3/1 borders its safe haven: the press starts the entry countdown.
  r.StepSeconds(1.2);
  r.SailTo(r.rig.OnMap(3, 1, {0.6f, 66}), {6, 0}, 2);
  ASSERT_TRUE(r.ChangeRoot()->activeSelf());
  r.PressKey(render::Key::G);
  r.Step(3);
  ASSERT_TRUE(r.ServerTransition().ServerHavenEntryPending());
  EXPECT_EQ(r.ServerTransition().havenTarget, 31);
  ASSERT_TRUE(r.CountdownRoot()->activeSelf());
  EXPECT_EQ(r.CountdownLine(), "GÜVENLİ LİMANA GİRİLİYOR: 10 SANİYE");
  r.StepSeconds(1.0);
  EXPECT_EQ(r.CountdownLine(), "GÜVENLİ LİMANA GİRİLİYOR: 9 SANİYE");
  ASSERT_TRUE(r.LeaveRoot()->activeSelf()) << "the leave button shows as the cancel button";
  EXPECT_EQ(r.LeaveCaption(), "İPTAL");
  r.Picture("cancel-button-and-countdown.png");

  r.Click(r.LeaveRoot());
  r.Step(3);
  EXPECT_FALSE(r.ServerTransition().ServerHavenEntryPending()) << "the cancel ends the entry on the server";
  EXPECT_EQ(r.ServerItems().DebugCancelRequests, 1);
  EXPECT_FALSE(r.CountdownRoot()->activeSelf());
  EXPECT_FALSE(r.LeaveRoot()->activeSelf()) << "3/1 offers no leaving";
  EXPECT_EQ(ct.ClientHavenCountdown, -1);
  EXPECT_TRUE(ct.clientNotices.empty() || ct.clientNotices.back().find("Güvenli Liman") == std::string::npos)
      << "a cancel of one's own shows no refusal";
  r.StepSeconds(11);
  EXPECT_EQ(r.ServerMap(), "3/1") << "no entry after the countdown's time";

  // A countdown left to run takes the ship into the haven.
  r.PressKey(render::Key::G);
  r.StepSeconds(10.5);
  EXPECT_EQ(r.ServerMap(), "31/1");
  EXPECT_FALSE(r.CountdownRoot()->activeSelf());

  // The leave state, as the hunt map shows it.
  r.ServerSetMap(0, 0);
  r.Step(5);
  ASSERT_TRUE(r.LeaveRoot()->activeSelf());
  EXPECT_EQ(r.LeaveCaption(), "HARİTADAN AYRIL");
  r.Picture("leave-button.png");
}

}  // namespace
}  // namespace tdw
