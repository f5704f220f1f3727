// Targets and rings: who may be targeted, the list of targets, the selection's word to the
// combat panel's enemy ring, the picture keys of the ring-centre table, and the rings moved to
// a computer ship's visual centre (on the body or a child, flipped, without an entry), where
// its sinking explosion is placed too.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/network/GameModules.h"
#include "game/common/ViewEvent.h"
#include "game/combat/view/FlameBreathFx.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "game/npc/view/NpcClientVisuals.h"
#include "game/npc/view/NpcRingCenterer.h"
#include "game/npc/view/NpcViews.h"
#include "game/npc/NpcShipKinds.h"
#include "game/maps/TargetableEntity.h"
#include "render/Texture.h"

namespace tdw {
namespace {

// The name is set because the centre table finds a picture by its name, width and height together.
std::shared_ptr<render::Sprite> Picture(const char* name, int w, int h) {
  auto s = render::Sprite::Create(render::Texture::Create(w, h, render::FilterMode::Bilinear, render::WrapMode::Clamp),
                                  render::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
  s->name = name;
  return s;
}

TEST(RingCenters, KeysRoundHalfToEvenAndTellSizesApart) {
  // Sizes are rounded to whole numbers and, in the next case, the folder and extension are dropped
  // from the name. There 127.5 goes up to 128 but 126.5 down to 126, each to its even neighbour.
  EXPECT_EQ(NpcRingCenterData::Key("ship_a", 128.0f, 96.4f), "ship_a|128|96");
  EXPECT_EQ(NpcRingCenterData::Key("Ships/ship_a.png", 127.5f, 126.5f), "ship_a|128|126");
  EXPECT_NE(NpcRingCenterData::Key(*Picture("hull", 128, 128)), NpcRingCenterData::Key(*Picture("hull", 96, 128)));
  // Three rows leave one entry: the row with an empty key is skipped and the other two share a
  // key.
  const auto rows = NpcRingCenterData::Parse(R"({"items":[{"k":"a|1|1","x":1,"y":2},{"k":"","x":5,"y":5},{"k":"a|1|1","x":3,"y":4}]})");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_FLOAT_EQ(rows.at("a|1|1").x, 3) << "a later row replaces an earlier one";
  EXPECT_TRUE(NpcRingCenterData::Parse("not json").empty());
  EXPECT_TRUE(NpcRingCenterData::Parse(R"({"rows":[]})").empty());
}

class RingStage : public ::testing::Test {
 protected:
  RingStage() : scope(w) { GameModules::InstallTemplates(w); }
  // Builds a ship with its picture on the ship itself or on a child, and the rings as the ship's
  // children. Each call points body at the new ship's renderer, so after a second call the first
  // ship's picture can no longer be changed through it.
  engine::GameObject* Ship(bool bodyChild) {
    engine::GameObject* ship = w.CreateObject("Npc");
    ship->transform().SetPosition({10, 20, 0});
    engine::GameObject* holder = ship;
    if (bodyChild) {
      holder = w.CreateObject("Body", ship);
      // The offset, the unequal scale and a depth unlike the rings' 0.3 show in the result, so a
      // test can tell which of them went into a ring's place.
      holder->transform().localPosition = {0.5f, 0.25f, -0.1f};
      holder->transform().localScale = {2, 3, 1};
    }
    body = holder->AddComponent<render::SpriteRenderer>();
    body->sprite = wide;
    for (const char* name : NpcRingCenterer::RingNames) {
      auto* ring = w.CreateObject(name, ship);
      ring->transform().localPosition = {0, 0, 0.3f};
    }
    return ship;
  }
  engine::Vec3 Ring(engine::GameObject* ship, int i) { return ship->FindChild(NpcRingCenterer::RingNames[static_cast<size_t>(i)])->transform().localPosition; }

  engine::World w{{.name = "client", .noGraphics = true}};
  engine::World::Scope scope;
  std::shared_ptr<render::Sprite> wide = Picture("drake_topright", 128, 96), plain = Picture("drake_other", 64, 64);
  render::SpriteRenderer* body = nullptr;
};

TEST_F(RingStage, RingsFollowTheVisualCentreFlippedOnAChildAndStayWithoutAnEntry) {
  // Only the wide picture gets a row; plain is left out so that it can serve as the picture
  // without a centre.
  NpcRingCenterData::Install(w, {{"drake_topright|128|96", {0.2f, -0.1f}}});
  engine::GameObject* ship = Ship(false);
  auto* rings = NpcRingCenterer::Ensure(ship);
  ASSERT_TRUE(rings);
  EXPECT_EQ(NpcRingCenterer::Ensure(ship), rings) << "one per ship";
  EXPECT_EQ(rings->WorldCenter(), (engine::Vec3{10, 20, 0})) << "the object's position before a centre";
  w.Step(0.01);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(Ring(ship, i).x, 0.2f, 1e-6f);
    EXPECT_NEAR(Ring(ship, i).y, -0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(Ring(ship, i).z, 0.3f) << "each ring keeps its own depth";
  }
  EXPECT_NEAR(rings->WorldCenter().x, 10.2f, 1e-5f);
  // A flip alone does not move the rings, but a new picture does. Swapping to plain and back, with
  // a step after each, makes the centring look again and read the flip. Without the step on plain
  // it would find the same picture as before.
  body->flipX = true;
  w.Step(0.01);
  EXPECT_NEAR(Ring(ship, 0).x, 0.2f, 1e-6f) << "nothing changed that the centring watches";
  body->sprite = plain;
  w.Step(0.01);
  body->sprite = wide;
  w.Step(0.01);
  EXPECT_NEAR(Ring(ship, 0).x, -0.2f, 1e-6f) << "a flipped body mirrors x";
  body->sprite = plain;
  w.Step(0.01);
  EXPECT_NEAR(Ring(ship, 2).x, -0.2f, 1e-6f) << "a picture without an entry leaves the rings";
  EXPECT_TRUE(rings->hasCenter());

  // Worked through, x is 0.5 + 2 * 0.2 = 0.9 and y is 0.25 - 3 * 0.1 = -0.05. This ship has a
  // renderer of its own that is not flipped, so x keeps its sign.
  engine::GameObject* other = Ship(true);
  NpcRingCenterer::Ensure(other);
  w.Step(0.01);
  // On a child: its position plus its scale times the centre, at the child's depth.
  EXPECT_EQ(other->GetComponent<NpcRingCenterer>()->centerLocal(), (engine::Vec3{0.5f + 2 * 0.2f, 0.25f - 3 * 0.1f, -0.1f}));
  EXPECT_NEAR(Ring(other, 1).x, 0.9f, 1e-6f);
  EXPECT_FLOAT_EQ(Ring(other, 1).z, 0.3f);
}

TEST_F(RingStage, TargetsAreListedOnceAndSelectionTellsTheEnemyRing) {
  engine::GameObject* ship = Ship(false);
  auto* t = ship->AddComponent<TargetableEntity>();
  auto* circle = w.CreateObject("TargetSelectionCircle", ship);
  t->selectionCircle = circle;
  // Coming back after being switched off must list the target again, and enabling it when it is
  // already enabled must not list it twice.
  t->SetEnabled(false);
  t->SetEnabled(true);
  t->SetEnabled(true);
  EXPECT_EQ(std::count(TargetableEntity::All(w).begin(), TargetableEntity::All(w).end(), t), 1);
  int hidden = 0, reshown = 0;
  auto a = ViewEvent<EnemyRingHidden>::Subscribe(w, [&](const EnemyRingHidden&) { ++hidden; });
  auto b = ViewEvent<EnemyRingReshown>::Subscribe(w, [&](const EnemyRingReshown&) { ++reshown; });
  // Selecting shows the target's own circle and has the enemy ring hidden; dropping the selection
  // hides the circle and has the ring shown again.
  t->ShowSelection();
  EXPECT_TRUE(circle->activeSelf());
  EXPECT_EQ(hidden, 1);
  t->HideSelection();
  EXPECT_FALSE(circle->activeSelf());
  EXPECT_EQ(reshown, 1);
  // Who may target it.
  engine::GameObject* other = w.CreateObject("Other");
  // A null asker passes while the target may be targeted at all, and is refused like the rest once
  // canBeTargeted is off.
  EXPECT_TRUE(t->IsValidTargetFor(nullptr));
  EXPECT_TRUE(t->IsValidTargetFor(other));
  EXPECT_FALSE(t->IsValidTargetFor(ship)) << "nobody targets himself";
  t->canBeTargeted = false;
  EXPECT_FALSE(t->IsValidTargetFor(nullptr));
  t->SetEnabled(false);
  EXPECT_EQ(std::count(TargetableEntity::All(w).begin(), TargetableEntity::All(w).end(), t), 0);
}

// The shipped kinds on a client: every picture they show has a centre in the shipped table, and
// the drake breathes fire from its mouths.
TEST_F(RingStage, EveryShippedComputerShipPictureHasAVisualCentre) {
  NpcViews::Install(w);
  // The kinds must be in the world before Of is dereferenced below; each kind's id is also the
  // name its ship is instantiated by.
  ASSERT_TRUE(NpcShipKinds::Ensure(w));
  int pictures = 0;
  for (const NpcShipKind& kind : NpcShipKinds::Of(w)->kinds) {
    engine::GameObject* ship = w.Instantiate(kind.id);
    ASSERT_TRUE(ship) << kind.id;
    auto* anim = ship->GetComponent<NpcAnimatedSpriteController>();
    ASSERT_TRUE(anim);
    // The facings run 0 bottom right, 1 top right, 2 top left and 3 bottom left.
    for (int facing = 0; facing < 4; ++facing) {
      const auto& frames = anim->GetQuadrantFrames(facing);
      EXPECT_EQ(frames.size(), 3u) << kind.id;
      for (const auto& f : frames) {
        engine::Vec2 c;
        ASSERT_TRUE(f) << kind.id;
        EXPECT_TRUE(NpcRingCenterData::TryGet(w, f, c)) << NpcRingCenterData::Key(*f);
        EXPECT_LT(c.Magnitude(), 0.3f) << "within the picture";
        ++pictures;
      }
    }
    engine::Vec2 c;
    EXPECT_TRUE(NpcRingCenterData::TryGet(w, anim->damagedSprite, c)) << kind.id;
    ASSERT_TRUE(ship->GetComponent<NpcAppearSound>()) << kind.id;
    // Comparing the two truths checks both directions: it fails if this kind lacks the fire and
    // also if another kind has it.
    EXPECT_EQ(ship->GetComponent<FlameBreathSource>() != nullptr, kind.id == "NpcMorvessa") << kind.id;
  }
  // Three frames on four facings make 12 for a kind, so two kinds would give 24. The damaged
  // picture is looked up above but not counted.
  EXPECT_EQ(pictures, static_cast<int>(NpcShipKinds::Of(w)->kinds.size()) * 12) << "every kind: three frames on four facings";
}

}  // namespace
}  // namespace tdw
