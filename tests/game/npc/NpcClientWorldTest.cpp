// A server and a client on the real templates: the parts of the computer-ship and sea-monster
// templates (the network parts in their order, the drawn parts the npc views add), the small
// template parts of a computer ship (its kind number picks the picture a client shows, the
// started ships are listed on each side), and a sinking played through the client call, whose
// explosion sits on the hull's visual centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "NpcRig.h"
#include "game/combat/view/ShipExplosionEffect.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/TargetableEntity.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcPatrolController.h"
#include "game/npc/view/MonsterHitEffect.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "game/npc/NpcBrain.h"
#include "game/npc/NpcNetwork.h"
#include "game/npc/view/NpcRingCenterer.h"
#include "game/npc/view/NpcVisual.h"
#include "net/NetworkClient.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using test::Part;

// Makes an 8 by 8 sprite that covers its whole texture. The name is what tells one from another,
// so the tests compare sprite names and never look at pixels.
std::shared_ptr<render::Sprite> Picture(std::string name) {
  auto s = render::Sprite::Create(render::Texture::Create(8, 8, render::FilterMode::Point, render::WrapMode::Clamp),
                                  render::Rect{0, 0, 8, 8});
  s->name = std::move(name);
  return s;
}

// The pack expands in argument order, so the result is an ordered list of type names that compares
// directly with what NetworkParts returns.
template <typename... T>
std::vector<std::string> NamesOf() {
  return {typeid(T).name()...};
}

// typeid is applied to the dereferenced pointer, so it yields the concrete part and not
// NetworkBehaviour. The order is the one GetComponents gives, which is what the tests pin.
std::vector<std::string> NetworkParts(engine::GameObject& g) {
  std::vector<std::string> out;
  for (net::NetworkBehaviour* b : g.GetComponents<net::NetworkBehaviour>()) out.push_back(typeid(*b).name());
  return out;
}

// Lists direct children only. A grandchild such as HpFill under HpBar does not appear and is
// looked up separately.
std::vector<std::string> ChildNames(const engine::GameObject& g) {
  std::vector<std::string> out;
  for (const engine::GameObject* c : g.children()) out.push_back(c->name());
  return out;
}

// The dedicated server's copies: the sync and the net ids read the network parts in this order
// on both sides, and the server carries the drawn parts too (bar, hull, effects, rings, flash),
// linked to the state that drives them; only the names and the click colliders are the clients'.
TEST(NpcTemplateParts, NetworkPartsKeepTheirOrderAndTheViewsDressTheServersCopies) {
  test::NpcRig rig;
  engine::World& w = rig.w.world();
  engine::World::Scope scope(w);
  // The expectations below, the missing name text above all, are those of a batch-mode world, so
  // the test stops here if the rig's world is not one.
  ASSERT_TRUE(w.isBatchMode());

  engine::GameObject* ship = w.Instantiate(NpcShipPrefab::kName);
  ASSERT_TRUE(ship);
  // The whole list is compared, so an added part, a missing part or two swapped parts all fail
  // here.
  EXPECT_EQ(NetworkParts(*ship), (NamesOf<MapLocationOnline, ShipNetworkSync, ShipMovement, NpcIdentityOnline,
                                          NpcCombatController, NpcPatrolController>()));
  EXPECT_EQ(ChildNames(*ship), (std::vector<std::string>{"HpBar", "ShipFire", "ShipHit", "ShipExplosion", "ShipVictory",
                                                         "TargetSelectionCircle", "EnemyAttackRing"}));
  auto* npc = Part<NpcIdentityOnline>(ship);
  // Compared by pointer: the identity must hold the HpFill of this very copy, not merely some
  // object of that name.
  EXPECT_EQ(npc->hpBarFill.Get(), ship->FindChild("HpBar")->FindChild("HpFill"));
  EXPECT_FALSE(npc->nameText.Get()) << "no name on the dedicated server";
  EXPECT_TRUE(ship->GetComponent<render::SpriteRenderer>());
  EXPECT_TRUE(ship->GetComponent<NpcAnimatedSpriteController>());
  EXPECT_EQ(Part<TargetableEntity>(ship)->selectionCircle.Get(), ship->FindChild("TargetSelectionCircle"));

  engine::GameObject* monster = w.Instantiate(MonsterKinds::kBasePrefab);
  ASSERT_TRUE(monster);
  // A monster carries just these two network parts. The movement, combat and patrol parts of a
  // ship are absent.
  EXPECT_EQ(NetworkParts(*monster), (NamesOf<MapLocationOnline, MonsterIdentityOnline>()));
  EXPECT_EQ(ChildNames(*monster), (std::vector<std::string>{"HpBar", "HitFlash", "SelectionCircle"}));
  auto* m = Part<MonsterIdentityOnline>(monster);
  EXPECT_EQ(m->spriteRenderer.Get(), monster->GetComponent<render::SpriteRenderer>());
  EXPECT_EQ(m->hpBarFill.Get(), monster->FindChild("HpBar")->FindChild("HpFill"));
  EXPECT_TRUE(monster->FindChild("HitFlash")->GetComponent<MonsterHitEffect>());
  EXPECT_EQ(Part<TargetableEntity>(monster)->selectionCircle.Get(), monster->FindChild("SelectionCircle"));
  w.DestroyImmediate(ship);
  w.DestroyImmediate(monster);
}

// With three pictures the usable numbers are 0 to 2: 7 is pulled down to the last picture "c" and
// -3 up to the first, "a".
TEST(NpcTemplateParts, TheKindNumberIsClampedIntoThePictures) {
  const std::vector<std::shared_ptr<render::Sprite>> pictures{Picture("a"), Picture("b"), Picture("c")};
  const struct {
    int32_t npcType;
    const char* shown;
  } cases[] = {{0, "a"}, {1, "b"}, {2, "c"}, {7, "c"}, {-3, "a"}};
  for (const auto& c : cases) {
    auto s = NpcVisual::SpriteFor(pictures, c.npcType);
    ASSERT_TRUE(s) << c.npcType;
    EXPECT_EQ(s->name, c.shown) << c.npcType;
  }
  // An empty list has no last index to clamp to, so the answer must be null and not a read outside
  // the list.
  EXPECT_FALSE(NpcVisual::SpriteFor({}, 1)) << "an empty list shows nothing";
}

// One name serves as the template key, the object's name and the prefab id given to the spawned
// ships.
constexpr const char* kLookTemplate = "NpcLookTest";

// Called for the server's world and again for the client's, because each world keeps its own
// templates and the client must be able to build the ship under the same name.
void RegisterLookTemplate(engine::World& w) {
  w.RegisterPrefab(kLookTemplate, [](engine::World& world) {
    auto* g = world.CreateObject(kLookTemplate);
    g->AddComponent<net::NetworkIdentity>();
    // The starting picture has a name outside the three looks, so the test can tell a renderer
    // that NpcVisual changed from one left alone.
    g->AddComponent<render::SpriteRenderer>()->sprite = Picture("template");
    g->AddComponent<NpcBrain>();
    g->AddComponent<NpcVisual>()->sprites = {Picture("look0"), Picture("look1"), Picture("look2")};
    g->AddComponent<NpcNetwork>();
    return g;
  });
}

TEST(NpcTemplateWorld, TheKindNumberPicksTheClientsPictureAndStartedShipsAreListedOnEachSide) {
  test::NpcRig rig;
  RegisterLookTemplate(rig.w.world());
  auto& c = rig.w.AddClient(731, [&](engine::World& cw) {
    rig.Scene()(cw);
    RegisterLookTemplate(cw);
  });
  // Counted before the spawns, so the later checks speak of the difference and do not depend on
  // the list starting empty.
  const size_t serverBefore = NpcNetwork::All(rig.w.world()).size();
  std::vector<engine::GameObject*> ships;
  // One number inside the range, one above and one below. With three looks they should show look1,
  // look2 and look0, in that order.
  for (const int32_t npcType : {1, 9, -2}) {
    engine::World::Scope s(rig.w.world());
    auto* g = rig.w.world().Instantiate(kLookTemplate);
    Part<net::NetworkIdentity>(g)->SetPrefabId(kLookTemplate);
    // Set before Spawn, so the ship already has its kind when it starts and is first sent to the
    // client.
    Part<NpcBrain>(g)->npcType = npcType;
    rig.w.server().Spawn(g);
    ships.push_back(g);
  }
  rig.w.Sync();
  const char* shown[] = {"look1", "look2", "look0"};
  for (size_t i = 0; i < ships.size(); ++i) {
    auto* visual = test::On<NpcVisual>(c, ships[i]);
    ASSERT_TRUE(visual) << i;
    ASSERT_TRUE(visual->Renderer()) << "its own renderer";
    ASSERT_TRUE(visual->Renderer()->sprite);
    EXPECT_EQ(visual->Renderer()->sprite->name, shown[i]) << i;
    EXPECT_EQ(Part<render::SpriteRenderer>(ships[i])->sprite->name, "template") << "the server shows nothing";
  }
  // Counts the entries that point at this exact object. A result of 1 therefore proves both that
  // the ship is listed and that it is not listed twice.
  auto listed = [](engine::World& w, const engine::GameObject* g) {
    const auto& all = NpcNetwork::All(w);
    return std::count_if(all.begin(), all.end(), [g](const NpcNetwork* n) { return &n->gameObject() == g; });
  };
  EXPECT_EQ(NpcNetwork::All(rig.w.world()).size(), serverBefore + 3);
  for (auto* g : ships) {
    EXPECT_EQ(listed(rig.w.world(), g), 1);
    // The client's list holds the client's own copies, so the server object is first translated to
    // its copy through On.
    EXPECT_EQ(listed(*c.world, test::On<NpcNetwork>(c, g)->Owner()), 1) << "a client lists it too";
  }
  // Taken after the three ships have arrived, so one removal must show as exactly one less.
  const size_t clientBefore = NpcNetwork::All(*c.world).size();
  rig.DestroyShip(ships[0]);
  rig.w.Sync();
  EXPECT_EQ(NpcNetwork::All(rig.w.world()).size(), serverBefore + 2) << "stopped on the server";
  EXPECT_EQ(NpcNetwork::All(*c.world).size(), clientBefore - 1) << "stopped on the client";
}

// The sea drake's pictures sit off its pivot; its sinking explosion on a client must not.
TEST(NpcSinkingWorld, TheClientsExplosionSitsOnTheHullsVisualCentre) {
  test::NpcRig rig;
  {
    // The error_code overload reports a failed link instead of throwing, and the assertion then
    // prints the system's message.
    std::error_code ec;
    // The clients' pictures, sounds and ring-centre table from the shipped data.
    std::filesystem::create_directory_symlink(engine::SourceDataDir(), rig.w.dir().path() / "res", ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  // The kinds go into the server's world here and into the client's world in its setup below, so
  // both sides can build the drake.
  test::InstallShippedNpcKinds(rig.w.world());
  auto& c = rig.w.AddClient(741, [&](engine::World& cw) {
    rig.Scene()(cw);
    test::InstallShippedNpcKinds(cw);
  });
  rig.Place(test::CombatOf(rig.w.ServerShipOf(c)), {0, 0});
  NpcIdentityOnline* npc = nullptr;
  {
    engine::World::Scope s(rig.w.world());
    auto* g = rig.w.world().Instantiate("NpcMorvessa");
    ASSERT_TRUE(g);
    // A zero interval lets changed state go out without waiting, so the checks need not allow for
    // a send delay.
    for (auto* b : g->GetComponents<net::NetworkBehaviour>()) b->syncInterval = 0;
    Part<MapLocationOnline>(g)->mapNumber = test::CombatRig::kPvpMap;
    Part<MapLocationOnline>(g)->mapLayer = 1;
    const auto centre = MapGridLayout::Instance()->GetMapBounds(test::CombatRig::kPvpMap, 1).center;
    g->transform().SetPosition({centre.x + 3, centre.y, 0});
    rig.w.server().Spawn(g);
    npc = Part<NpcIdentityOnline>(g);
    npc->ServerSetData("Morvessa", 1000, 0, 0, 0);
  }
  // 900 of 1000 leaves the ship afloat with 100, and the later hit of 100 brings it to exactly
  // zero.
  rig.Hit(npc, 900, nullptr);  // damaged: the damaged picture shows, with its own centre
  rig.w.Sync();
  auto* view = test::On<NpcIdentityOnline>(c, npc->Owner());
  ASSERT_TRUE(view);
  auto* rings = view->GetComponent<NpcRingCenterer>();
  ASSERT_TRUE(rings) << "added when the ship starts on the client";
  ASSERT_TRUE(rings->hasCenter()) << "the shipped table knows the drake's pictures";
  // Reads pivot and centre anew at each call, so the offset can be measured again after the
  // sinking. Depth is left out.
  auto offPivot = [&] {
    const engine::Vec3 pivot = view->Owner()->transform().position(), centre = rings->WorldCenter();
    return engine::Vec2{centre.x - pivot.x, centre.y - pivot.y}.Magnitude();
  };
  // Without a real offset an explosion placed on the pivot would also pass the last checks, so the
  // offset is asserted first.
  ASSERT_GT(offPivot(), 0.05f) << "the drake's centre is off its pivot";

  {
    // A client without a graphics device loads no effect strips; give this one a frame.
    auto* effect = view->Owner()->GetComponentInChildren<ShipExplosionEffect>(true);
    ASSERT_TRUE(effect);
    effect->explosionFrames = {Picture("boom")};
  }
  rig.Hit(npc, 100, nullptr);
  engine::GameObject* explosion = nullptr;
  // Stops at the first step that shows the explosion, before it can play out. The limit of 30
  // steps makes a missing explosion fail the assertion instead of looping forever.
  for (int i = 0; i < 30 && !explosion; ++i) {
    rig.w.Step();
    explosion = c.world->Find("DetachedExplosion");
  }
  ASSERT_TRUE(explosion) << "the client call plays the sinking";
  EXPECT_EQ(view->clientExplosionsPlayed, 1);
  // The centre is read again here, because the one measured before the final hit may belong to
  // another picture.
  const engine::Vec3 at = explosion->transform().position(), centre = rings->WorldCenter();
  EXPECT_GT(offPivot(), 0.05f);
  EXPECT_NEAR(at.x, centre.x, 1e-4f);
  EXPECT_NEAR(at.y, centre.y, 1e-4f);
  EXPECT_FALSE(rig.w.world().Find("DetachedExplosion")) << "the server shows nothing";
}

}  // namespace
}  // namespace tdw
