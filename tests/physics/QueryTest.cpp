/*
 * Drives the scene's overlap, check, cast and ray queries against colliders placed by the fixture,
 * then the free-standing queries that go through the current world. Much of it is about timing:
 * the first query of a frame brings colliders in line with their transforms, so a later transform
 * change stays unseen until the next Step, a call to SyncTransforms or automatic syncing. Changes
 * made through a collider's setters or a body's move calls show at once. Flags set on the scene
 * last for the rest of that test, so they are changed near its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/Physics2D.h"
#include "physics/PhysicsFixture.h"

using namespace tdw::physics;
using namespace tdw::physics::test;

namespace {

// One row of the point table: a place and whether something should be found there. The same rows
// go through OverlapPoint and CheckPoint, which must agree.
struct PointCase {
  const char* what;
  Vec2 p;
  bool hit;
};

TEST_F(PhysicsTest, OverlapPointOnEachColliderKind) {
  auto* box = Box({0, 0}, {2, 1});
  auto* turned = Box({10, 0}, {2, 1}, 90);  // stands upright: 1 wide, 2 tall
  auto* circle = Circle({0, 10}, 1);
  // A U: the notch between the arms is water.
  auto* u = Polygon({10, 10}, {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
  // The circle rows tell the true shape from its bounding box: (0.7, 0.7) from the centre is 0.99
  // away and inside the radius of 1, while (0.8, 0.8) is 1.13 away but still inside the box.
  const PointCase cases[] = {
      {"box centre", {0, 0}, true},
      {"box edge", {1, 0}, true},
      {"just outside the box", {1.01f, 0}, false},
      {"above the box", {0, 0.6f}, false},
      {"turned box, along its new long side", {10, 0.9f}, true},
      {"turned box, along its old long side", {10.9f, 0}, false},
      {"circle", {0.7f, 10.7f}, true},
      {"outside the circle, inside its box", {0.8f, 10.8f}, false},
      {"arm of the U", {10.5f, 12.5f}, true},
      {"notch of the U", {11.5f, 12.5f}, false},
      {"bottom of the U", {11.5f, 10.5f}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(scene.OverlapPoint(c.p) != nullptr, c.hit) << c.what;
  // The table shows that something was hit; these lines show that it was the right collider.
  EXPECT_EQ(scene.OverlapPoint({0, 0}), box);
  EXPECT_EQ(scene.OverlapPoint({10, 0.9f}), turned);
  EXPECT_EQ(scene.OverlapPoint({0, 10}), circle);
  EXPECT_EQ(scene.OverlapPoint({10.5f, 12.5f}), u);
  EXPECT_GT(u->shapeCount(), 1) << "a concave outline becomes several convex parts";
  for (const auto& c : cases) EXPECT_EQ(scene.CheckPoint(c.p), c.hit) << c.what;
}

TEST_F(PhysicsTest, OverlapCircleHitsMissesAndTouches) {
  auto* box = Box({0, 0}, {2, 2});
  Circle({10, 0}, 1);
  EXPECT_EQ(scene.OverlapCircle({2.5f, 0}, 1.6f), box);
  EXPECT_EQ(scene.OverlapCircle({2.5f, 0}, 1.45f), nullptr) << "1.5 from the edge";
  // Corner: distance from (2, 2) to (1, 1) is sqrt 2.
  EXPECT_EQ(scene.OverlapCircle({2, 2}, 1.40f), nullptr);
  EXPECT_EQ(scene.OverlapCircle({2, 2}, 1.42f), box);
  // Circle against circle: centres 3 apart, radii 1 + r.
  EXPECT_FALSE(scene.CheckCircle({13, 0}, 1.9f));
  EXPECT_TRUE(scene.CheckCircle({13, 0}, 2.1f));
  // Radius 0 is a point test.
  EXPECT_TRUE(scene.CheckCircle({0.5f, 0.5f}, 0));
  // The query reaches from x = -0.5 to 10.5, past the box's edge at 1 and the circle's edge at 9,
  // so both are found.
  EXPECT_EQ(scene.OverlapCircleAll({5, 0}, 5.5f).size(), 2u);
  EXPECT_TRUE(scene.OverlapCircleAll({5, 20}, 1).empty());
}

// z is compared first, so b and c at -1 come before a at 2 although a is older. The tie between b
// and c goes to b, created earlier.
TEST_F(PhysicsTest, FirstAnswerIsTheLowestZThenTheOldest) {
  auto* a = Box({0, 0, 2}, {2, 2});
  auto* b = Box({0, 0, -1}, {2, 2});
  auto* c = Box({0, 0, -1}, {2, 2});
  EXPECT_EQ(scene.OverlapPoint({0, 0}), b);
  auto all = scene.OverlapCircleAll({0, 0}, 0.5f);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], b);
  EXPECT_EQ(all[1], c);
  EXPECT_EQ(all[2], a);
}

TEST_F(PhysicsTest, OverlapBoxHonoursItsAngle) {
  // Two small boxes on the diagonal of a query box at the origin.
  auto* ne = Box({2, 2}, {0.4f, 0.4f});
  EXPECT_FALSE(scene.CheckBox({0, 0}, {5, 0.5f}, 0)) << "a flat box misses the diagonal";
  // Turned by 45 degrees, the 6-long box reaches 3 along the diagonal, to about (2.12, 2.12). The
  // small box starts at (1.8, 1.8), so they overlap. At -45 degrees the query lies along the other
  // diagonal and misses.
  EXPECT_EQ(scene.OverlapBox({0, 0}, {6, 0.5f}, 45), ne);
  EXPECT_FALSE(scene.CheckBox({0, 0}, {6, 0.5f}, -45));
  // Zero-sized box: just its centre.
  EXPECT_TRUE(scene.CheckBox({2, 2}, {0, 0}, 0));
  EXPECT_FALSE(scene.CheckBox({3, 3}, {0, 0}, 0));
  EXPECT_EQ(scene.OverlapBoxAll({0, 0}, {100, 100}, 0).size(), 1u);
}

TEST_F(PhysicsTest, OverlapAreaTakesCornersInAnyOrder) {
  auto* box = Box({5, 5}, {1, 1});
  EXPECT_EQ(scene.OverlapArea({4, 4}, {6, 6}), box);
  // The box covers 4.5 to 5.5 on both axes, so corners at 4.6 still overlap it while the area
  // ending at 4.4 below stops 0.1 short.
  EXPECT_EQ(scene.OverlapArea({6, 6}, {4.6f, 4.6f}), box);
  EXPECT_EQ(scene.OverlapArea({6, 4}, {4, 6}), box);
  EXPECT_EQ(scene.OverlapArea({0, 0}, {4.4f, 4.4f}), nullptr);
  EXPECT_TRUE(scene.CheckArea({5.4f, 0}, {5.6f, 10}));
  EXPECT_EQ(scene.OverlapAreaAll({-10, -10}, {10, 10}).size(), 1u);
}

TEST_F(PhysicsTest, LayerMasksSelectColliders) {
  LayerTable& layers = scene.layers();
  ASSERT_TRUE(layers.SetLayerName(8, "Island"));
  const int island = layers.NameToLayer("Island");
  auto* land = Box({0, 0}, {2, 2}, 0, island);
  auto* ship = Circle({0, 0}, 0.5f, 0);
  auto* hidden = Circle({0, 0}, 0.5f, 2);  // "Ignore Raycast"
  const int landMask = layers.GetMask({"Island"});
  EXPECT_EQ(landMask, 1 << 8);
  // The three colliders share one spot, so the mask alone decides which of them is returned.
  EXPECT_EQ(scene.OverlapPointAll({0, 0}, landMask), std::vector<Collider2D*>{land});
  EXPECT_EQ(scene.OverlapPointAll({0, 0}, layers.GetMask({"Default"})), std::vector<Collider2D*>{ship});
  // The default mask leaves "Ignore Raycast" out; the full mask does not.
  EXPECT_EQ(scene.OverlapPointAll({0, 0}).size(), 2u);
  auto every = scene.OverlapPointAll({0, 0}, kAllLayers);
  EXPECT_EQ(every.size(), 3u);
  EXPECT_NE(std::find(every.begin(), every.end(), hidden), every.end());
  EXPECT_FALSE(scene.CheckPoint({0, 0}, 0)) << "an empty mask finds nothing";
  EXPECT_FALSE(scene.CheckPoint({0, 0}, layers.GetMask({"NoSuchLayer"})));
  // The layer is read at query time.
  land->gameObject().layer = 0;
  EXPECT_FALSE(scene.CheckPoint({0, 0}, landMask));
}

TEST_F(PhysicsTest, TriggersAreFoundUnlessTheSceneSaysNo) {
  auto* t = Circle({0, 0}, 1);
  // Set after the collider was created, and it stays findable: triggers are left out only when the
  // scene's flag is cleared.
  t->isTrigger = true;
  EXPECT_EQ(scene.OverlapPoint({0, 0}), t);
  scene.queriesHitTriggers = false;
  EXPECT_EQ(scene.OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(scene.CircleCast({-5, 0}, 0.1f, {1, 0}));
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedCollidersAreNotFound) {
  auto* c = Box({0, 0}, {1, 1});
  GameObject* parent = Object({0, 0});
  auto* child = Circle({5, 0}, 1);
  // The parent sits at the origin, so the child stays at (5, 0) and the points queried below
  // remain valid.
  child->gameObject().SetParent(parent);
  EXPECT_EQ(scene.ColliderCount(), 2);

  c->SetEnabled(false);
  EXPECT_FALSE(scene.CheckPoint({0, 0}));
  c->SetEnabled(true);
  EXPECT_TRUE(scene.CheckPoint({0, 0}));
  // Disabling the component and deactivating its object are separate switches, and either one
  // takes the collider out of queries.
  c->gameObject().SetActive(false);
  EXPECT_FALSE(scene.CheckPoint({0, 0}));
  c->gameObject().SetActive(true);
  EXPECT_TRUE(scene.CheckPoint({0, 0}));

  parent->SetActive(false);
  EXPECT_FALSE(scene.CheckPoint({5, 0})) << "deactivating a parent takes its children out";
  parent->SetActive(true);
  EXPECT_TRUE(scene.CheckPoint({5, 0}));

  // A collider added to an inactive object joins when the object wakes.
  GameObject* sleeper = Object({20, 0});
  sleeper->SetActive(false);
  sleeper->AddComponent<CircleCollider2D>();
  EXPECT_FALSE(scene.CheckPoint({20, 0}));
  sleeper->SetActive(true);
  EXPECT_TRUE(scene.CheckPoint({20, 0}));

  // Destroyed during the frame: gone from queries at once, from the scene at the frame's end.
  world->Destroy(&c->gameObject());
  EXPECT_FALSE(scene.CheckPoint({0, 0}));
  world->Destroy(parent);
  EXPECT_FALSE(scene.CheckPoint({5, 0}));
  // Ends the frame, which is when objects passed to Destroy leave the scene. The box and the
  // parent's child go, so the sleeper's circle is the one left.
  world->Step(0.02);
  EXPECT_EQ(scene.ColliderCount(), 1);
  // Unlike Destroy, this takes the collider out of the count without another Step.
  world->DestroyImmediate(sleeper);
  EXPECT_EQ(scene.ColliderCount(), 0);
  EXPECT_FALSE(scene.CheckPoint({20, 0}));
}

TEST_F(PhysicsTest, TemplatesAreNotFound) {
  auto* c = Box({0, 0}, {1, 1});
  // The box had already been placed in the scene when it was marked, so the mark has to be
  // honoured after creation too.
  c->gameObject().isTemplate = true;
  EXPECT_FALSE(scene.CheckPoint({0, 0}));
}

TEST_F(PhysicsTest, CollidersFollowTheirTransforms) {
  auto* c = Box({0, 0}, {1, 1});
  // More than a sanity check: this query uses up the frame's synchronisation, which is why the
  // move below needs a Step to be seen.
  EXPECT_TRUE(scene.CheckPoint({0, 0}));
  c->transform().localPosition = {10, 0, 0};
  // The frame's first query synchronised already; the move shows from the next frame or
  // after an explicit synchronisation.
  world->Step(0.02);
  EXPECT_FALSE(scene.CheckPoint({0, 0}));
  EXPECT_TRUE(scene.CheckPoint({10, 0}));
  c->transform().localPosition = {20, 0, 0};
  scene.SyncTransforms();
  EXPECT_TRUE(scene.CheckPoint({20, 0}));
  // With this set, a query picks up moved transforms by itself, so the next move needs neither
  // Step nor SyncTransforms.
  scene.autoSyncTransforms = true;
  c->transform().localPosition = {30, 0, 0};
  EXPECT_TRUE(scene.CheckPoint({30, 0}));

  // Parent rotation and scale carry down to a child's offset and size.
  GameObject* parent = Object({100, 0});
  parent->transform().localEulerAngles.z = 90;
  parent->transform().localScale = {2, 2, 1};
  auto* child = world->CreateObject("child", parent)->AddComponent<BoxCollider2D>();
  child->SetSize({1, 0.5f});
  child->SetOffset({1, 0});
  // Local (1, 0) scaled to (2, 0), turned 90 degrees: (0, 2) from the parent; size 2 x 1 turned.
  EXPECT_TRUE(scene.CheckPoint({100, 2.9f}));
  EXPECT_TRUE(scene.CheckPoint({100.45f, 2}));
  EXPECT_FALSE(scene.CheckPoint({100.6f, 2}));
  // Where the child would be if the parent's scale were applied but not its rotation.
  EXPECT_FALSE(scene.CheckPoint({102, 0}));
  // Centre (100, 2), 1 wide and 2 tall after the turn: x runs from 99.5 to 100.5 and y from 1 to
  // 3.
  Bounds2D b = child->bounds();
  EXPECT_NEAR(b.min.x, 99.5f, 1e-4f);
  EXPECT_NEAR(b.max.y, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, CollidersAddedOrChangedInTheFrameAreSeenAtOnce) {
  world->Step(0.02);
  EXPECT_FALSE(scene.CheckPoint({0, 0}));  // the frame's synchronisation has run
  auto* c = Box({0, 0}, {1, 1});
  EXPECT_TRUE(scene.CheckPoint({0, 0}));
  // The setters must refresh the shape themselves, as the frame's synchronisation has already run.
  // Width 4 reaches x = 2, so 1.9 is inside.
  c->SetSize({4, 4});
  EXPECT_TRUE(scene.CheckPoint({1.9f, 0}));
  c->SetOffset({10, 0});
  EXPECT_FALSE(scene.CheckPoint({0, 0}));
  EXPECT_TRUE(scene.CheckPoint({10, 0}));
  c->SetSize({0, 4});
  EXPECT_FALSE(scene.CheckPoint({10, 0})) << "a box of no width is no obstacle";
  // Either outcome is accepted, out of the scene or in it without shapes; what matters is that no
  // shape remains.
  EXPECT_FALSE(c->IsInScene() && c->shapeCount() > 0);
}

TEST_F(PhysicsTest, KinematicBodiesMoveAtOnceStaticOnesStay) {
  world->Step(0.02);
  auto* ship = Circle({0, 0, 3}, 0.5f);
  auto* body = ship->gameObject().AddComponent<Rigidbody2D>();
  // The hull has no body of its own and gets the one on its parent, so moving that body must carry
  // both colliders.
  auto* hull = world->CreateObject("hull", &ship->gameObject())->AddComponent<BoxCollider2D>();
  EXPECT_EQ(ship->attachedRigidbody(), body);
  EXPECT_EQ(hull->attachedRigidbody(), body);
  // Synchronises the frame before the move, so the results after MovePosition can't come from a
  // pending first synchronisation.
  EXPECT_TRUE(scene.CheckPoint({0, 0}));
  body->MovePosition({5, 5});
  EXPECT_EQ(body->position(), Vec2(5, 5));
  EXPECT_EQ(ship->transform().position().z, 3) << "z is kept";
  EXPECT_FALSE(scene.CheckPoint({0, 0}));
  EXPECT_EQ(scene.OverlapPointAll({5, 5}).size(), 2u) << "child colliders follow in the same frame";
  body->MoveRotation(30);
  EXPECT_FLOAT_EQ(body->rotation(), 30);

  // The type is read when the move is asked for: a static body ignores it and stays at (5, 5).
  body->bodyType = RigidbodyType2D::Static;
  body->MovePosition({9, 9});
  EXPECT_EQ(body->position(), Vec2(5, 5));
}

TEST_F(PhysicsTest, CircleCastReportsTheNearestHit) {
  auto* near = Box({5, 0}, {2, 2});
  auto* far = Box({10, 0}, {2, 2});
  // The direction has length 2 on purpose. It gives the way and not the distance, so the result is
  // still measured in world units.
  RaycastHit2D hit = scene.CircleCast({0, 0}, 0.5f, {2, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, near);
  // The box's left face is at x = 4 and the radius is 0.5, so the centre travels 3.5. The centroid
  // is that centre, while the point lies on the face. The fraction is 3.5 / 20 = 0.175.
  EXPECT_NEAR(hit.distance, 3.5f, 0.02f);  // the circle's edge reaches x = 4
  EXPECT_NEAR(hit.fraction, 3.5f / 20, 0.002f);
  EXPECT_NEAR(hit.point.x, 4, 0.02f);
  EXPECT_NEAR(hit.point.y, 0, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 0, 1e-3f);
  EXPECT_NEAR(hit.centroid.x, 3.5f, 0.02f);

  // All hits come back sorted by distance, so the first matches the single cast.
  auto all = scene.CircleCastAll({0, 0}, 0.5f, {1, 0}, 20);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, far);
  EXPECT_LT(all[0].distance, all[1].distance);

  EXPECT_FALSE(scene.CircleCast({0, 0}, 0.5f, {1, 0}, 3.4f)) << "stops short of the box";
  EXPECT_FALSE(scene.CircleCast({0, 0}, 0.5f, {-1, 0}, 20)) << "wrong way";
  EXPECT_FALSE(scene.CircleCast({0, 2}, 0.5f, {1, 0}, 20)) << "passes above (gap 0.5 > 0)";
  // The circle's lower edge runs at 1.4 - 0.5 = 0.9, just under the box's top at 1.
  EXPECT_TRUE(scene.CircleCast({0, 1.4f}, 0.5f, {1, 0}, 20)) << "grazes the top";
  EXPECT_FALSE(scene.CircleCast({0, 0}, 0.5f, {1, 0}, 20, 0)) << "empty mask";
  EXPECT_TRUE(scene.CircleCast({0, 0}, 0.5f, {1, 0}));  // no length given: unbounded
}

TEST_F(PhysicsTest, CastsStartingInsideAColliderHitAtZero) {
  auto* c = Circle({0, 0}, 1);
  RaycastHit2D hit = scene.CircleCast({0.5f, 0}, 0.2f, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, c);
  EXPECT_EQ(hit.distance, 0);
  EXPECT_EQ(hit.fraction, 0);
  // Starting inside gives no surface to take a normal from, so the expected normal points against
  // the cast direction.
  EXPECT_EQ(hit.normal, Vec2(-1, 0));
  EXPECT_TRUE(scene.CircleCast({0.5f, 0}, 0.2f, {0, 0}, 10)) << "a zero direction still sees the start";
  EXPECT_FALSE(scene.CircleCast({5, 0}, 0.2f, {0, 0}, 10));
  // Now a collider that contains the start is skipped altogether, for rays as well as circles, and
  // no hit on its far side is reported.
  scene.queriesStartInColliders = false;
  EXPECT_FALSE(scene.CircleCast({0.5f, 0}, 0.2f, {1, 0}, 10));
  EXPECT_FALSE(scene.Raycast({0, 0}, {1, 0}, 10));
}

TEST_F(PhysicsTest, RaycastHitsCirclesAndPolygons) {
  auto* circle = Circle({5, 0}, 1);
  auto* tri = Polygon({0, 5}, {{-1, -1}, {1, -1}, {0, 1}});
  RaycastHit2D hit = scene.Raycast({0, 0}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, circle);
  // The circle's near side is at 5 - 1 = 4. The triangle's base is also at 4, going up, since its
  // lowest corners are 1 below its centre at y = 5.
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
  hit = scene.Raycast({0, 0}, {0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, tri);
  EXPECT_NEAR(hit.point.y, 4, 1e-4f);
  EXPECT_NEAR(hit.normal.y, -1, 1e-4f);
  EXPECT_FALSE(scene.Raycast({0, 0}, {1, 0}, 3.9f));
  // The ray runs along y = 0, well below the triangle, so the circle is the single hit.
  EXPECT_EQ(scene.RaycastAll({-10, 0}, {1, 0}, 100).size(), 1u);
}

TEST_F(PhysicsTest, BadInputFindsNothing) {
  Box({0, 0}, {1, 1});
  EXPECT_FALSE(scene.CheckPoint({NAN, 0}));
  EXPECT_FALSE(scene.CheckCircle({0, 0}, NAN));
  EXPECT_FALSE(scene.CheckBox({0, 0}, {INFINITY, 1}, 0));
  EXPECT_FALSE(scene.CircleCast({0, NAN}, 1, {1, 0}));
  // The start and direction are fine here; an undefined length alone is enough to give no hit.
  EXPECT_FALSE(scene.CircleCast({-5, 0}, 1, {1, 0}, NAN));
  // A collider whose object has a broken transform drops out instead of poisoning the tree.
  auto* c = Box({5, 0}, {1, 1});
  c->transform().localPosition = {NAN, 0, 0};
  scene.SyncTransforms();
  // The search covers both boxes, so the count of 1 means that the broken one is out and the one
  // at the origin is still found.
  EXPECT_EQ(scene.OverlapAreaAll({-100, -100}, {100, 100}).size(), 1u);
  // Dropping out isn't final: the next synchronisation with a finite position puts the collider
  // back.
  c->transform().localPosition = {5, 0, 0};
  scene.SyncTransforms();
  EXPECT_TRUE(scene.CheckPoint({5, 0}));
  // Degenerate polygons make no shape (rather than some made-up one).
  auto* flat = Polygon({50, 0}, {{0, 0}, {1, 0}, {2, 0}});
  auto* tiny = Polygon({60, 0}, {{0, 0}, {0.001f, 0}, {0, 0.001f}});
  scene.SyncTransforms();
  EXPECT_EQ(flat->shapeCount(), 0);
  EXPECT_EQ(tiny->shapeCount(), 0);
  // The area spans both outlines at x = 50 and 60 but not the boxes at 0 and 5, so nothing may be
  // found.
  EXPECT_FALSE(scene.CheckArea({40, -5}, {70, 5}));
}

TEST(PhysicsWorlds, WorldsHaveTheirOwnScenesAndLayers) {
  auto server = MakeWorld("server");
  auto client = MakeWorld("client");
  PhysicsScene& s = PhysicsScene::Of(*server);
  PhysicsScene& c = PhysicsScene::Of(*client);
  ASSERT_NE(&s, &c);
  server->CreateObject("rock")->AddComponent<CircleCollider2D>();
  EXPECT_TRUE(s.CheckPoint({0, 0}));
  EXPECT_FALSE(c.CheckPoint({0, 0}));
  s.layers().SetLayerName(9, "Fog");
  EXPECT_EQ(s.layers().NameToLayer("Fog"), 9);
  EXPECT_EQ(c.layers().NameToLayer("Fog"), -1);

  // The free-standing queries use the current world; none current finds nothing.
  EXPECT_FALSE(Physics2D::CheckPoint({0, 0}));
  {
    // Makes the server current until the block ends. The static layer names follow it too, so
    // "Fog" resolves here and not under the client.
    World::Scope scope(*server);
    EXPECT_TRUE(Physics2D::CheckPoint({0, 0}));
    EXPECT_NE(Physics2D::OverlapCircle({0, 0}, 1), nullptr);
    EXPECT_EQ(LayerMask::NameToLayer("Fog"), 9);
  }
  {
    World::Scope scope(*client);
    EXPECT_FALSE(Physics2D::CheckPoint({0, 0}));
    EXPECT_EQ(LayerMask::NameToLayer("Fog"), -1);
  }
  // A world going away takes its colliders with it; the other is untouched.
  client->CreateObject("buoy")->AddComponent<CircleCollider2D>();
  server.reset();
  EXPECT_EQ(c.ColliderCount(), 1);
  EXPECT_TRUE(c.CheckPoint({0, 0}));
}

}  // namespace
