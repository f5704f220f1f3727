// Targeting and click-to-move on a client world of the real template, logged in to a
// server: stand-in targets (a marker and a collider on the target layer) placed around the
// own ship, a main camera over it, and mouse input fed frame by frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/ClickSnapSystem.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/PredictionRig.h"
#include "game/maps/SeaGridNav.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/view/PlayerTargetingInput.h"
#include "game/maps/TargetableEntity.h"
#include "game/panels/combat/CombatInfoPanelUI.h"
#include "game/player/view/LocalPlayerVisuals.h"
#include "game/loadout/PlayerRepairmanJohnOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/shell/ClickToMoveHandler.h"
#include "game/shell/InputBlocker.h"
#include "net/NetworkTime.h"
#include "physics/CircleCollider2D.h"
#include "render/Camera.h"
#include "render/Cursor.h"
#include "render/Input.h"
#include "render/Screen.h"

namespace tdw {
namespace {

using engine::Vec2;

// Shared setup for the targeting tests. The helpers only queue input, which takes effect when the
// client world is stepped, so ClickAt and Wheel also run the frames they need. Offsets are
// measured from start, which SetUp fixes once, and not from wherever the ship has sailed since.
struct Targeting : testing::Test {
  test::PredictionRig rig{1};
  Vec2 start;
  render::Camera* cam = nullptr;
  PlayerTargeting* targeting = nullptr;
  PlayerTargetingInput* pointer = nullptr;
  ClickToMoveHandler* clicks = nullptr;
  // Read again by the lambda in SetUp at each query, so a test can change the sight in the middle
  // of its run.
  float visible = 30;
  std::vector<TargetDoubleClicked> doubleClicks;
  ViewSubscription doubleSub;

  void SetUp() override {
    start = IsoSeaGrid::Snap(rig.OnMap(1, 1, {60, 70}));
    rig.Teleport(start);
    engine::World& c = rig.client();
    engine::World::Scope s(c);
    // The screen shape and the orthographic size of 12 fix what the camera shows: 12 units up and
    // down, and 12 * 800 / 600 = 16 to either side. The wheel test places its targets by these
    // numbers.
    render::Screen::Of(c).width = 800;
    render::Screen::Of(c).height = 600;
    auto* camObj = c.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({start.x, start.y, -10});
    cam = camObj->AddComponent<render::Camera>();
    cam->orthographicSize = 12;
    targeting = rig.ClientShip()->GetComponent<PlayerTargeting>();
    pointer = rig.ClientShip()->GetComponent<PlayerTargetingInput>();
    clicks = rig.ClientShip()->GetComponent<ClickToMoveHandler>();
    // The visible distance, as the lookout vision would give it.
    c.Service<LocalVisibleDistanceSource>().get = [this](engine::World&) { return visible; };
    doubleSub = ViewEvent<TargetDoubleClicked>::Subscribe(c, [this](const TargetDoubleClicked& e) { doubleClicks.push_back(e); });
  }
  // A stand-in target `offset` from the own ship; `player` gives it player stats.
  TargetableEntity* Target(const char* name, Vec2 offset, bool player = false) {
    engine::World::Scope s(rig.client());
    auto* g = rig.client().CreateObject(name);
    g->transform().SetPosition({start.x + offset.x, start.y + offset.y, 0});
    if (player) g->AddComponent<PlayerStatsOnline>();
    auto* hit = rig.client().CreateObject("Hit", g);
    // The collider is on a child and the TargetableEntity on its parent, so a hit on the target
    // layer has to lead from the child up to the entity.
    hit->layer = TargetableEntity::Layer;
    hit->AddComponent<physics::CircleCollider2D>()->SetRadius(0.4f);
    return g->AddComponent<TargetableEntity>();
  }
  void Move(TargetableEntity* t, Vec2 offset) {
    // An absolute place measured from start: two calls in a row do not add up.
    t->transform().SetPosition({start.x + offset.x, start.y + offset.y, 0});
  }
  // Presses (and next frame releases) a mouse button over world point w.
  void ClickAt(Vec2 w, int button = 0, double dt = 0) {
    // dt is the length of the press frame and so the wait before this click is seen; the release
    // takes one more frame of rig.dt. The presses of two clicks in a row are therefore rig.dt plus
    // the second click's dt apart. A dt of zero means an ordinary frame.
    engine::World::Scope s(rig.client());
    auto& in = render::Input::Of(rig.client());
    in.QueueMouseMove(cam->WorldToScreenPoint({w.x, w.y, 0}));
    in.QueueMouseButton(button, true);
    rig.client().Step(dt > 0 ? dt : rig.dt);
    in.QueueMouseButton(button, false);
    rig.client().Step(rig.dt);
  }
  Vec2 At(const TargetableEntity* t) const { return t->transform().position().xy(); }
  void Wheel(float y) {
    engine::World::Scope s(rig.client());
    auto& in = render::Input::Of(rig.client());
    in.QueueMouseMove({-500, -500});  // off every target
    in.QueueScroll({0, y});
    rig.client().Step(rig.dt);
  }
  TargetableEntity* Current() const { return targeting->CurrentTarget(); }
  // Goes up by one when a click makes the ship sail, so tests compare it before and after a click
  // to learn whether a move was ordered.
  uint16_t Seq() { return rig.CI().clientMoveSeq; }
};

TEST_F(Targeting, TheTargetDistanceIsTheSmallerOfTheLimitAndTheSight) {
  struct Case {
    float visible, distance;
    bool selectable;
  };
  const Case cases[] = {{100, 35.1f, false}, {100, 34.9f, true}, {20, 19.9f, true}, {20, 20.1f, false}};
  TargetableEntity* t = Target("Far", {0, 0});
  // Widens the view to 40 units up and more to the sides, so a target 35.1 away is still on screen
  // and distance alone decides the result.
  cam->orthographicSize = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    visible = c.visible;
    Move(t, {c.distance, 0});
    engine::World::Scope s(rig.client());
    EXPECT_EQ(targeting->IsInTargetDistance(t->transform().position()), c.selectable);
    EXPECT_EQ(targeting->IsTargetInRange(&t->gameObject()), c.selectable);
  }
}

// Keeping a target is more lenient than picking one: with a sight of 10 the selection holds up to
// 10.5, so 10.4 stays and 10.6 goes. The drop happens in a plain frame without any input, and it
// also clears the marker on the target and the combat panel.
TEST_F(Targeting, ASelectionIsDroppedPastTheSightAndTheMarginOrInSmoke) {
  engine::World& c = rig.client();
  auto* panel = [&] {
    engine::World::Scope s(c);
    return c.CreateObject("CombatInfo")->AddComponent<CombatInfoPanelUI>();
  }();
  TargetableEntity* t = Target("Drifter", {3, 0}, true);
  visible = 10;
  ClickAt(At(t));
  ASSERT_EQ(Current(), t);
  EXPECT_TRUE(t->selectionShown);
  {
    engine::World::Scope s(c);
    panel->SetTarget(&t->gameObject());
  }
  Move(t, {10.4f, 0});
  rig.Step(1);
  EXPECT_EQ(Current(), t) << "within the 0.5 margin";
  Move(t, {10.6f, 0});
  rig.Step(1);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_FALSE(t->selectionShown);
  EXPECT_EQ(panel->currentTarget.Get(), nullptr) << "the combat panel forgets the target";

  Move(t, {3, 0});
  // The second of waiting keeps this from pairing with the earlier click as a double click.
  ClickAt(At(t), 0, 1.0);
  ASSERT_EQ(Current(), t);
  // Needs the player stats that Target adds when its last argument is true. The end time is on the
  // network clock, 30 seconds ahead, so the smoke is still active in the next frame; the target is
  // only 3 units away, so distance cannot be what drops it.
  t->GetComponent<PlayerStatsOnline>()->smokeEndTime = net::NetworkTime::time() + 30;
  rig.Step(1);
  EXPECT_EQ(Current(), nullptr) << "a smoked target is dropped";
}

// Two clicks on the same target count as a double click at a gap of 0.3 seconds and no longer at
// 0.4. Both rows leave the target selected; only the event differs.
TEST_F(Targeting, DoubleClicksAndClicksOnWater) {
  TargetableEntity* t = Target("Enemy", {4, 1}, true);
  struct Case {
    double gap;
    bool attack;
  };
  for (const Case& c : {Case{0.3, true}, Case{0.4, false}}) {
    SCOPED_TRACE(c.gap);
    doubleClicks.clear();
    ClickAt(start + Vec2{-3, -3}, 0, 1.0);  // water: a fresh start
    ClickAt(At(t), 0, c.gap);
    ClickAt(At(t), 0, c.gap - rig.dt);  // the release frame counts towards the gap
    EXPECT_EQ(Current(), t);
    ASSERT_EQ(doubleClicks.size(), c.attack ? 1u : 0u);
    if (c.attack) {
      EXPECT_EQ(doubleClicks[0].target, &t->gameObject());
    }
  }
  // After a double click a third click starts over; a click on water forgets the last target.
  doubleClicks.clear();
  // A long pause, then two quick clicks: the first two make the pair and use it up, so the third
  // counts as a first click and the event count stays at 1.
  ClickAt(At(t), 0, 1.0);
  ClickAt(At(t), 0, 0.1);
  ClickAt(At(t), 0, 0.1);
  EXPECT_EQ(doubleClicks.size(), 1u);
  // This click and the one two lines below are only 0.1 seconds and two release frames apart,
  // close enough to pair up. That they do not is due to the water click between them, which resets
  // lastClickedTarget.
  ClickAt(At(t), 0, 1.0);
  ClickAt(start + Vec2{-3, -3}, 0, 0.05);
  EXPECT_EQ(pointer->lastClickedTarget.Get(), nullptr);
  ClickAt(At(t), 0, 0.05);
  EXPECT_EQ(doubleClicks.size(), 1u) << "the click after water is a first click";
}

// The wheel walks a list sorted by distance, here Near at 2, Mid at 5 and Far at 8 units, and
// wraps at both ends. Up moves towards farther targets and down towards nearer ones.
TEST_F(Targeting, TheWheelCyclesThroughVisibleTargetsNearestFirst) {
  TargetableEntity* nearT = Target("Near", {2, 0});
  TargetableEntity* mid = Target("Mid", {0, 5});
  TargetableEntity* farT = Target("Far", {-8, 0});
  // The invisible and the smoked target are both about 1.41 units away, nearer than Near. If
  // either slipped through the filter it would head the list and change the wheel results below.
  TargetableEntity* invisible = Target("Invisible", {1, 1}, true);
  invisible->gameObject().AddComponent<PlayerItemInventoryOnline>();
  invisible->GetComponent<PlayerItemInventoryOnline>()->invisibleActive = true;
  TargetableEntity* smoked = Target("Smoked", {1, -1}, true);
  smoked->GetComponent<PlayerStatsOnline>()->smokeEndTime = net::NetworkTime::time() + 60;
  // At 13 units it is well within the sight of 30, so only the edge of the camera view keeps it
  // out of the list.
  TargetableEntity* outOfView = Target("OutOfView", {0, 13});  // beyond the camera's 12 units up
  (void)outOfView;
  {
    engine::World::Scope s(rig.client());
    const std::vector<TargetableEntity*> list = pointer->GetVisibleTargetsSortedByDistance();
    EXPECT_EQ(list, (std::vector<TargetableEntity*>{nearT, mid, farT}));
  }
  Wheel(-1);
  EXPECT_EQ(Current(), farT) << "down without a target takes the farthest";
  Wheel(1);
  EXPECT_EQ(Current(), nearT) << "up from the farthest wraps to the nearest";
  Wheel(1);
  EXPECT_EQ(Current(), mid);
  // Two steps down from Mid: the first reaches Near, the second wraps round to Far.
  Wheel(-1);
  Wheel(-1);
  EXPECT_EQ(Current(), farT) << "down from the nearest wraps to the farthest";
  {
    engine::World::Scope s(rig.client());
    // Without a selection the wheel has no place in the list to continue from, so the next step up
    // starts at the near end again.
    targeting->ClearTarget();
  }
  Wheel(1);
  EXPECT_EQ(Current(), nearT) << "up without a target takes the nearest";
}

// The cursor follows the hover target, which is worked out anew in the frame after the mouse
// moves. The pointer's own activeCursor and the client's Cursor service are both checked, since
// the first only names the picture and the second has to load it.
TEST_F(Targeting, TheHoverCursor) {
  TargetableEntity* t = Target("Enemy", {3, 0});
  EXPECT_EQ(pointer->activeCursor, pointer->normalCursor) << "set when the local player started";
  engine::World::Scope s(rig.client());
  auto& in = render::Input::Of(rig.client());
  in.QueueMouseMove(cam->WorldToScreenPoint({At(t).x, At(t).y, 0}));
  rig.client().Step(rig.dt);
  EXPECT_EQ(pointer->hoverTarget.Get(), t);
  EXPECT_EQ(pointer->activeCursor, "Targeting/cursor_target.png");
  // The pointer itself takes the picture (remembered only: the client draws no window).
  auto& cursor = render::Cursor::Of(rig.client());
  EXPECT_EQ(cursor.picture(), "Targeting/cursor_target.png");
  EXPECT_TRUE(cursor.custom()) << "the picture is readable";
  EXPECT_FALSE(cursor.shownOnWindow());
  // Three units to the other side of the ship, clear of the target, so the hover ends and the
  // normal picture returns.
  in.QueueMouseMove(cam->WorldToScreenPoint({start.x - 3, start.y, 0}));
  rig.client().Step(rig.dt);
  EXPECT_EQ(pointer->hoverTarget.Get(), nullptr);
  EXPECT_EQ(pointer->activeCursor, "Targeting/cursor_normal.png");
  EXPECT_EQ(cursor.picture(), "Targeting/cursor_normal.png");
  EXPECT_TRUE(cursor.custom());
  cursor.Set(rig.client(), "Targeting/no_such_cursor", {0, 0});
  EXPECT_FALSE(cursor.custom()) << "an unreadable picture brings the system pointer back";
}

// Sailing is seen as a change of the move sequence and selecting as a change of the current
// target, so a row can show that a click did one and not the other. The mover's own click handler
// has to be off, or one click could order two moves.
TEST_F(Targeting, ClicksSailSelectOrDoNothing) {
  EXPECT_FALSE(rig.CM().acceptPlayerInput) << "the mover's own click handler is off";
  const Vec2 water = start + Vec2{-3, 2};
  struct Case {
    const char* what;
    bool player;
    int button;
    bool moves, selects;
  };
  const Case cases[] = {
      {"left click on another ship selects it", true, 0, false, true},
      {"right click on another player's ship sails there", true, 1, true, false},
      {"right click on a computer ship does nothing", false, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TargetableEntity* t = Target("Other", {4, -2}, c.player);
    {
      engine::World::Scope s(rig.client());
      targeting->ClearTarget();
    }
    // Refills the move allowance, so a row that expects a move does not depend on how many were
    // sent before it.
    rig.CI().clientMoveTokens = ShipMovementInput::ClientMoveBurstTokens;
    const uint16_t seq = Seq();
    ClickAt(At(t), c.button, 1.0);
    EXPECT_EQ(Seq() != seq, c.moves);
    EXPECT_EQ(Current() == t, c.selects);
    // The next row puts its target on the same spot; one left over from this row would lie under
    // the same click.
    rig.client().DestroyImmediate(&t->gameObject());
  }
  rig.CI().clientMoveTokens = ShipMovementInput::ClientMoveBurstTokens;
  uint16_t seq = Seq();
  ClickAt(rig.ClientShip()->transform().position().xy(), 0, 1.0);
  // The cast matters at the wrap: seq + 1 is computed as an int, so after 65535 it would be 65536
  // while the counter itself is back at 0.
  EXPECT_EQ(Seq(), static_cast<uint16_t>(seq + 1)) << "a click on the own ship sails to that point";

  InputBlocker::SetTypingIn(rig.client(), true);
  seq = Seq();
  ClickAt(water, 0, 1.0);
  EXPECT_EQ(Seq(), seq) << "typing in a field blocks clicks";
  InputBlocker::SetTypingIn(rig.client(), false);
  // The same click on the same water as before. Only the typing flag has changed, so the flag was
  // what held the first one back.
  ClickAt(water, 0, 1.0);
  EXPECT_EQ(Seq(), static_cast<uint16_t>(seq + 1));
}

// Each row puts the ship in one state, asks the click handler, and undoes the state again, so the
// rows stay independent. A blocked ship must also refuse a typed destination with CannotMove,
// though the point itself is open water.
TEST_F(Targeting, WhoCanMoveAndTypedCoordinates) {
  engine::World::Scope s(rig.client());
  engine::GameObject* me = rig.ClientShip();
  auto* stats = me->GetComponent<PlayerStatsOnline>();
  auto* freeze = me->GetComponent<PlayerFreezeEffectOnline>();
  auto* dizzy = me->GetComponent<PlayerDizzyEffectOnline>();
  auto* repair = me->GetComponent<PlayerRepairOnline>();
  auto* buffs = me->GetComponent<PlayerTimedBuffOnline>();
  auto* john = me->GetComponent<PlayerRepairmanJohnOnline>();
  struct Case {
    const char* what;
    std::function<void()> set, undo;
    bool canMove;
  };
  // The John buff ends at a Unix time in seconds while smoke ends on the network clock, so the two
  // end times in the table come from different sources.
  const int64_t now = rig.client().utc().UnixSeconds();
  const Case cases[] = {
      {"ready", {}, {}, true},
      {"dead", [&] { stats->isDead = true; }, [&] { stats->isDead = false; }, false},
      {"frozen", [&] { freeze->isFrozen = true; }, [&] { freeze->isFrozen = false; }, false},
      {"dizzy", [&] { dizzy->isDizzy = true; }, [&] { dizzy->isDizzy = false; }, false},
      {"smoked", [&] { stats->smokeEndTime = net::NetworkTime::time() + 60; }, [&] { stats->smokeEndTime = 0; }, false},
      {"repairing", [&] { repair->isRepairing = true; }, [&] { repair->isRepairing = false; }, false},
      {"repairing with the John buff",
       [&] {
         // Repairing alone stops the ship, as the row above shows. Either the running buff here or
         // John's own repair in the next row lifts that, so both expect true.
         repair->isRepairing = true;
         buffs->repairmanJohnEndUnix = now + 3600;
       },
       [&] {
         repair->isRepairing = false;
         buffs->repairmanJohnEndUnix = 0;
       },
       true},
      {"repairing while John repairs",
       [&] {
         repair->isRepairing = true;
         john->johnRepairActive = true;
       },
       [&] {
         repair->isRepairing = false;
         john->johnRepairActive = false;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The "ready" row has no functions, and calling an empty std::function throws.
    if (c.set) c.set();
    EXPECT_EQ(clicks->CanMoveNow(), c.canMove);
    if (!c.canMove) {
      EXPECT_EQ(clicks->TryMoveToWorld(start + Vec2{-3, 2}), CoordMoveResult::CannotMove);
    }
    if (c.undo) c.undo();
  }
  const Vec2 land = rig.OnMap(1, 1, {26, 55});
  EXPECT_EQ(clicks->TryMoveToWorld(land), CoordMoveResult::Land);
  rig.CI().clientMoveTokens = ShipMovementInput::ClientMoveBurstTokens;
  const uint16_t seq = Seq();
  // The very point refused in the blocked rows is accepted now that their states are undone, and
  // exactly one move is counted.
  EXPECT_EQ(clicks->TryMoveToWorld(start + Vec2{-3, 2}), CoordMoveResult::Moved);
  EXPECT_EQ(Seq(), static_cast<uint16_t>(seq + 1));
}

TEST_F(Targeting, TheOwnShipRingShowsOnTheOwnersClientOnly) {
  auto* ring = rig.ClientShip()->GetComponent<LocalPlayerVisuals>()->localSelectionRing.Get();
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->activeSelf());
  engine::World::Scope s(*rig.server);
  // The network id is the link between the two worlds: it finds the server's own copy of the
  // client's ship.
  auto* serverShip = rig.S().FindSpawned(rig.ClientShip()->GetComponent<net::NetworkIdentity>()->netId())->Owner();
  // The dedicated server draws no ring at all.
  EXPECT_FALSE(serverShip->GetComponent<LocalPlayerVisuals>()->localSelectionRing);
}

// A click snaps to the centre of a free cell, picked from the 3 by 3 block around the clicked cell
// and only if that centre is within 0.6205 of the click. Otherwise there is no point at all.
TEST_F(Targeting, SnappingTestsNineCellsWithinReach) {
  engine::World::Scope s(rig.client());
  auto* snap = rig.ClientShip()->GetComponent<ClickSnapSystem>();
  const Vec2 centre = SeaGridNav::CellToWorld(SeaGridNav::WorldToCell(start));
  std::optional<Vec2> got = snap->GetSnappedPoint(centre + Vec2{0.1f, 0.05f});
  EXPECT_EQ(snap->lastCellsTested, 9);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, centre);
  // A blocked centre gives way to the nearest neighbour within 0.6205.
  auto* block = rig.client().CreateObject("Buoy");
  block->transform().SetPosition({centre.x, centre.y, 0});
  auto* collider = block->AddComponent<physics::CircleCollider2D>();
  collider->SetRadius(0.1f);
  snap->RegisterObstacles({collider});
  // Still inside the blocked cell, whose edge is at 0.5 cells, but only 0.55 cells from the centre
  // to the right. That is the nearest free centre, so the expected point is exactly one cell over.
  const Vec2 q = centre + Vec2{SeaGridNav::CellSize * 0.45f, 0};
  got = snap->GetSnappedPoint(q);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (centre + Vec2{SeaGridNav::CellSize, 0}));
  // Every neighbour but the blocked one lies farther than 0.6205 from this click.
  got = snap->GetSnappedPoint(centre + Vec2{0, 0.02f});
  EXPECT_FALSE(got.has_value());
  snap->ClearObstacles();
  // With the obstacle gone the centre itself is free again, so the earlier refusal came from the
  // registered collider.
  EXPECT_TRUE(snap->GetSnappedPoint(centre).has_value());
}

}  // namespace
}  // namespace tdw
