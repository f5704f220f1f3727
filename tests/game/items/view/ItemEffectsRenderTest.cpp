// The item effects drawn headless to PNG files for a person to look at: the scout rings and
// hit-point labels around the own ship among computer ships and a sea monster, a ship sailing
// with its bloodlust trail and its snowman, a ship in a smoke cloud, and the green number of
// a repair potion over the ship that drank it. Each picture is also
// checked where its effect should be.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "game/items/ItemRig.h"
#include "game/combat/CombatRig.h"
#include "game/common/ServerGuard.h"
#include "game/data/HarpoonDatabase.h"
#include "game/items/view/BloodlustEffect.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/items/view/ScoutHpLabels.h"
#include "game/items/view/ScoutRangeRings.h"
#include "game/items/SmokeBomb.h"
#include "game/items/view/SmokeBombEffect.h"
#include "game/items/view/SnowmanFollowerEffect.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

std::shared_ptr<render::Texture> Render(test::CameraRig& rig, Vec2 centre, float size, const std::string& file) {
  return rig.RenderView(centre, size, "tidewatch-items", file);
}

// The brightest pixel within two pixels of a world point (r + g + b).
int Brightest(test::CameraRig& rig, const render::Texture& t, Vec3 world) {
  const Vec2 p = rig.Cam().WorldToScreenPoint(world);
  int best = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const auto c = t.GetPixel32(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
      best = std::max(best, c.r + c.g + c.b);
    }
  return best;
}

HarpoonDatabase Harpoons() {
  HarpoonDatabase table;
  HarpoonDefinition h;
  h.harpoonId = "harpoon_basic";
  h.range = 4.3f;
  table.harpoons.push_back(h);
  return table;
}

// Puts the own ship on open water of map 1/1 and returns where it stands.
Vec2 OpenWater(test::CameraRig& rig) {
  engine::World::Scope scope(*rig.server);
  const Vec2 open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
  rig.ServerShip()->transform().SetPosition({open.x, open.y, 0});
  rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
  return open;
}

TEST(ItemEffectsRender, ScoutRingsAndLabelsAmongComputerShipsAndAMonster) {
  test::CameraRig rig;
  rig.StartClient(800, 600);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  for (engine::World* w : {rig.client.get(), rig.server.get()}) {
    engine::World::Scope scope(*w);
    ASSERT_TRUE(NpcShipKinds::Ensure(*w));
    test::InstallShippedCombatTables(*w);
  }
  const Vec2 open = OpenWater(rig);
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerShip()->GetComponent<PlayerCannonInventoryOnline>()->loadedForAccount(); }));
  {
    engine::World::Scope scope(*rig.server);
    auto* cannons = rig.ServerShip()->GetComponent<PlayerCannonInventoryOnline>();
    for (const char* id : {"cannon_bronze", "cannon_iron"}) {
      cannons->ServerAddCannonToDepot(id, 1);
      cannons->ServerEquipCannon(id, 1);
    }
    const Vec2 offsets[] = {{4.5f, 2.5f}, {-6, -3}, {2, -7}};
    int hp = 1999999;
    for (Vec2 o : offsets) {
      engine::GameObject* npc = rig.server->Instantiate("NpcMorvessa");
      ASSERT_TRUE(npc);
      auto* loc = npc->GetComponent<MapLocationOnline>();
      loc->mapNumber = 1;
      loc->mapLayer = 1;
      npc->transform().SetPosition({open.x + o.x, open.y + o.y, 0});
      npc->GetComponent<NpcIdentityOnline>()->currentHp = hp;
      hp /= 37;
      net::NetworkServer::For(*rig.server).Spawn(npc);
    }
    rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>()->scoutEndTime = NetworkTimeNow() + 120;
    HarpoonDatabase::Install(*rig.server, Harpoons());
    rig.ServerShip()->GetComponent<PlayerHarpoonOnline>()->selectedHarpoonId = "harpoon_basic";
  }
  rig.Step(30);
  {
    engine::World::Scope scope(*rig.client);
    HarpoonDatabase::Install(*rig.client, Harpoons());
    // A sea monster as the client sees one: its picture and its hit points.
    auto* kraken = rig.client->CreateObject("Kraken");
    kraken->transform().SetPosition({open.x - 3, open.y + 3.5f, 0});
    auto* sr = kraken->AddComponent<render::SpriteRenderer>();
    sr->sprite = rig.ClientShip()->GetComponentInChildren<render::SpriteRenderer>(true)->sprite;
    sr->color = {0.6f, 1, 0.6f, 1};
    kraken->AddComponent<MonsterIdentityOnline>()->currentHp = 12345;
  }
  rig.Step(90);
  auto* rings = rig.ClientShip()->GetComponent<ScoutRangeRings>();
  auto* labels = rig.ClientShip()->GetComponent<ScoutHpLabels>();
  ASSERT_TRUE(rings && rings->IsShowing());
  EXPECT_EQ(rings->CannonRingCount(), 2);
  EXPECT_GE(labels->ShownCount(), 3);
  const Vec3 ship = rig.ClientShip()->transform().position();
  auto picture = Render(rig, {ship.x, ship.y}, 8.5f, "scout-rings.png");
  ASSERT_TRUE(picture);
  // The cannon ring's rightmost point is white over the sea.
  const float r = rings->CannonRadius();
  EXPECT_GT(Brightest(rig, *picture, {ship.x + r, ship.y, 0}), 3 * 170) << "the ring is drawn at its radius";
  EXPECT_LT(Brightest(rig, *picture, {ship.x + r + 0.4f, ship.y, 0}), 3 * 170) << "and nowhere else";
}

// The pixel at a world point.
render::Color32 PixelAt(test::CameraRig& rig, const render::Texture& t, Vec3 world) {
  const Vec2 p = rig.Cam().WorldToScreenPoint(world);
  return t.GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST(ItemEffectsRender, AShipSailingWithItsBloodlustTrailAndItsSnowman) {
  test::CameraRig rig;
  rig.StartClient(640, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  const Vec2 open = OpenWater(rig);
  Vec2 goal, way;
  {
    engine::World::Scope scope(*rig.server);
    // Towards the middle of the map, away from its edges.
    const Vec3 mid = MapGridLayout::Instance()->GetMapBounds(1, 1).center;
    way = Vec2{mid.x - open.x, mid.y - open.y}.Normalized();
    goal = WorldBlocker::GetNearestWater({open.x + way.x * 6, open.y + way.y * 6});
    auto* items = rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>();
    items->bloodlustEndTime = NetworkTimeNow() + 60;
    items->snowmanEndTime = NetworkTimeNow() + 60;
  }
  rig.Step(10);
  {
    engine::World::Scope scope(*rig.client);
    auto* mover = rig.ClientShip()->GetComponent<ShipMovement>();
    mover->CmdMoveToWorld(Vec3{goal.x, goal.y, 0}, mover->basePos.Value(), uint16_t{1});
  }
  // Drawn under way, a couple of units out.
  ASSERT_TRUE(rig.StepUntil([&] { return engine::Vec2::Distance(rig.ShipPos(), open) > 2.5f; }, 600))
      << "the ship sails";
  auto* blood = rig.ClientShip()->GetComponent<BloodlustEffect>();
  auto* snow = rig.ClientShip()->GetComponent<SnowmanFollowerEffect>();
  ASSERT_TRUE(blood && snow);
  ASSERT_TRUE(blood->shown());
  ASSERT_TRUE(snow->shown());
  EXPECT_GE(blood->AliveCount(), 3) << "the trail lies along the way";
  const Vec3 ship = rig.ClientShip()->transform().position();
  const Vec3 follower = snow->follower()->transform().position();
  auto picture = Render(rig, {ship.x - way.x, ship.y - way.y}, 2.0f, "bloodlust-snowman.png");
  ASSERT_TRUE(picture);
  // A live piece of middle age, well behind the hull and not yet faded, is red over the sea.
  // The snowman sails over the trail and the hull over its newest pieces, so the piece is
  // taken from those that neither covers.
  float oldestAge = 0;
  for (const auto& p : blood->pieces())
    if (p.alive) oldestAge = std::max(oldestAge, p.age);
  const auto uncovered = [&](const BloodlustEffect::TrailPiece& p) {
    const Vec3 at = p.renderer->transform().position();
    return Vec2::Distance(at.xy(), follower.xy()) > 0.5f && Vec2::Distance(at.xy(), ship.xy()) > 1.0f;
  };
  const BloodlustEffect::TrailPiece* middle = nullptr;
  for (const auto& p : blood->pieces())
    if (p.alive && uncovered(p) &&
        (!middle || std::fabs(p.age - oldestAge / 2) < std::fabs(middle->age - oldestAge / 2)))
      middle = &p;
  ASSERT_TRUE(middle) << "some of the trail lies clear of the ship and the snowman";
  const auto red = PixelAt(rig, *picture, middle->renderer->transform().position());
  EXPECT_GT(red.r, red.g + 40) << "a trail piece is drawn where it lies";
  const auto white = PixelAt(rig, *picture, {follower.x, follower.y + 0.05f, 0});
  EXPECT_GT(std::min({white.r, white.g, white.b}), 200) << "the snowman is drawn behind the ship";
}

TEST(ItemEffectsRender, AShipInASmokeCloud) {
  test::CameraRig rig;
  rig.StartClient(640, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  OpenWater(rig);
  rig.Step(30);
  const Vec3 ship = rig.ClientShip()->transform().position();
  auto clear = Render(rig, {ship.x, ship.y}, 1.8f, "smoke-cloud-before.png");
  ASSERT_TRUE(clear);
  {
    engine::World::Scope scope(*rig.server);
    ASSERT_TRUE(SmokeBomb::ServerApply(rig.ServerShip(), 5));
  }
  rig.Step(20);
  auto* fx = rig.ClientShip()->GetComponent<SmokeBombEffect>();
  ASSERT_TRUE(fx && fx->shown());
  auto picture = Render(rig, {ship.x, ship.y}, 1.8f, "smoke-cloud.png");
  ASSERT_TRUE(picture);
  const Vec3 centre = fx->fxRenderer()->transform().position();
  const auto before = PixelAt(rig, *clear, centre);
  const auto grey = PixelAt(rig, *picture, centre);
  EXPECT_GT(std::min({grey.r, grey.g, grey.b}), 150) << "light smoke over the hull";
  EXPECT_LT(std::max({grey.r, grey.g, grey.b}) - std::min({grey.r, grey.g, grey.b}), 30) << "grey";
  EXPECT_NE(before.r + before.g + before.b, grey.r + grey.g + grey.b) << "the cloud changed the picture";
}

// The own client uses a repair potion on a damaged ship: the server heals it and the client's
// scene shows the hit points gained in green over the ship.
TEST(ItemEffectsRender, ARepairPotionShowsItsHealNumberOverTheShip) {
  test::CameraRig rig;
  rig.StartClient(640, 480);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);
  OpenWater(rig);
  int hpBefore = 0;
  {
    engine::World::Scope scope(*rig.server);
    // The server's item table, as the dedicated server loads it.
    ItemDatabase::Install(*rig.server, test::ShippedItemTable());
    auto* stats = rig.ServerShip()->GetComponent<PlayerStatsOnline>();
    stats->currentHp = stats->maxHp.Value() - 450;
    hpBefore = stats->currentHp.Value();
    ASSERT_TRUE(rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>()->ServerAddItem("healing_potion", 1));
  }
  rig.Step(20);
  const Vec3 ship = rig.ClientShip()->transform().position();
  // Pixels of the heal number's green (darker than the hit-point bar's) around the point just
  // above the hull where the number rises.
  const auto greenNearShip = [&](const render::Texture& t) {
    const Vec2 at = rig.Cam().WorldToScreenPoint({ship.x, ship.y + 0.6f, 0});
    int n = 0;
    for (int y = static_cast<int>(at.y) - 60; y <= static_cast<int>(at.y) + 60; ++y)
      for (int x = static_cast<int>(at.x) - 80; x <= static_cast<int>(at.x) + 80; ++x) {
        if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) continue;
        const auto p = t.GetPixel32(x, y);
        n += p.r < 70 && p.g > 140 && p.g < 215 && p.b < 80;
      }
    return n;
  };
  auto before = Render(rig, {ship.x, ship.y}, 1.6f, "repair-potion-before.png");
  ASSERT_TRUE(before);
  {
    engine::World::Scope scope(*rig.client);
    rig.ClientShip()->GetComponent<PlayerItemInventoryOnline>()->CmdUseItem("healing_potion");
  }
  rig.Step(12);
  {
    engine::World::Scope scope(*rig.server);
    EXPECT_EQ(rig.ServerShip()->GetComponent<PlayerStatsOnline>()->currentHp.Value(), hpBefore + 450);
  }
  auto picture = Render(rig, {ship.x, ship.y}, 1.6f, "repair-potion-heal.png");
  ASSERT_TRUE(picture);
  EXPECT_GT(greenNearShip(*picture), greenNearShip(*before) + 300) << "the heal number is drawn over the ship";
}

}  // namespace
}  // namespace tdw
