// The game scene at sea drawn headless to PNG files for a person to look at: the own ship on
// its map seen through the sea camera under the fog, with the zoom slider on the HUD, once
// full screen and once inside the first screen frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "game/guild/IslandRuntime.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/player/PlayerStatsOnline.h"
#include "physics/PolygonCollider2D.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/IslandShape.h"
#include "game/shell/ScreenFrameManager.h"
#include "render/Graphics.h"

namespace tdw {
namespace {

using engine::Vec2;

std::filesystem::path PictureDir() {
  auto d = std::filesystem::temp_directory_path() / "tidewatch-camera";
  std::filesystem::create_directories(d);
  return d;
}

std::shared_ptr<render::Texture> Render(test::CameraRig& rig, const std::string& file) {
  engine::World::Scope scope(*rig.client);
  auto* g = render::Graphics::Of(*rig.client);
  if (!g) return nullptr;
  g->RenderFrame();
  const auto path = PictureDir() / file;
  std::printf("picture: %s\n", path.string().c_str());
  EXPECT_TRUE(g->SaveScreenshot(path));
  return g->renderer().Capture();
}

float Brightness(render::Color32 c) { return (c.r + c.g + c.b) / (3.0f * 255); }

TEST(GameSceneRender, SeaUnderTheFogWithAndWithoutAFrame) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the picture
  rig.StartClient(1920, 1080);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  {
    engine::World::Scope scope(*rig.server);
    const Vec2 open = WorldBlocker::GetNearestWater(rig.OnMap(1, 1, {60, 70}));
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({open.x, open.y, 0});
  }
  rig.Step(120);
  ASSERT_TRUE(FogOfWar::EnabledIn(*rig.client)) << "the fog is on by default";

  auto full = Render(rig, "game-sea-fog.png");
  ASSERT_TRUE(full);
  const auto& cam = rig.Cam();
  const Vec2 ship = cam.WorldToScreenPoint(rig.ClientShip()->transform().position());
  ASSERT_GT(ship.x, 0);
  ASSERT_LT(ship.x, full->width());
  ASSERT_GT(ship.y, 0);
  ASSERT_LT(ship.y, full->height());
  // Open sea beside the ship (the hull itself sits on the centre).
  const float clear = Brightness(full->GetPixel32(static_cast<int>(ship.x) + 80, static_cast<int>(ship.y)));
  // Inside the grid labels along the view's top and left edges.
  const float fogged = Brightness(full->GetPixel32(80, 80));
  EXPECT_GT(clear, fogged + 0.05f) << "a clear circle around the ship, fog at the edge of the view";

  auto* frames = [&] {
    engine::World::Scope scope(*rig.client);
    return ScreenFrameManager::Instance();
  }();
  ASSERT_TRUE(frames) << "the game scene has its screen frames";
  {
    engine::World::Scope scope(*rig.client);
    frames->ApplyFrame(1);
  }
  rig.Step(30);
  auto framed = Render(rig, "game-sea-fog-frame1.png");
  ASSERT_TRUE(framed);
  const auto view = cam.pixelRect();
  EXPECT_LT(view.width, framed->width());
  const Vec2 shipFramed = cam.WorldToScreenPoint(rig.ClientShip()->transform().position());
  EXPECT_TRUE(view.Contains(shipFramed)) << "the camera keeps the ship in its framed view";
  const render::Color32 besideShip =
      framed->GetPixel32(static_cast<int>(shipFramed.x) + 40, static_cast<int>(shipFramed.y));
  EXPECT_NEAR(Brightness(besideShip), clear, 0.05f) << "the clear circle in the framed view";
  EXPECT_LT(Brightness(framed->GetPixel32(static_cast<int>(view.x) + 10, static_cast<int>(view.y) + 10)), clear - 0.05f)
      << "and the fog at its edge";
}

// The sea picture, an island and the own ship's hit-point bar as a player sees them, the
// fog switched off so every pixel read is the scene's own. Positions come from the map data.
TEST(GameSceneRender, SeaIslandsAndTheHitPointBar) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the picture
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);

  // A point inside the first island of map 1/1 (the centre of its first convex part), and
  // open water a few units beside it for the ship.
  Vec2 land, berth;
  {
    engine::World::Scope scope(*rig.server);
    auto* map = MapGridLayout::Instance()->GetMap(1, 1);
    ASSERT_TRUE(map);
    auto* island = map->gameObject().GetComponentInChildren<physics::PolygonCollider2D>();
    ASSERT_TRUE(island);
    Vec2 c;
    for (const auto& p : island->GetPath(0)) c = c + p;
    c = c * (1.0f / static_cast<float>(island->GetPath(0).size()));
    land = island->transform().TransformPoint({c.x, c.y, 0}).xy();
    ASSERT_TRUE(WorldBlocker::IsBlocked(land)) << "the server's land test holds inside the island";
    berth = WorldBlocker::GetNearestWater(land + Vec2{9, 0});
    rig.ServerShip()->GetComponent<ShipMovement>()->ServerClearTargetPosition({berth.x, berth.y, 0});
  }
  rig.Step(240);

  auto shot = Render(rig, "game-sea-island-hpbar.png");
  ASSERT_TRUE(shot);
  const auto& cam = rig.Cam();
  auto at = [&](Vec2 world) {
    const Vec2 s = cam.WorldToScreenPoint({world.x, world.y, 0});
    return shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  const Vec2 ship = rig.ShipPos();

  // Land is drawn where the server has land: green or sand, never the sea's blue.
  const render::Color32 ground = at(land);
  EXPECT_LT(ground.b, ground.g) << "land pixels at the island's centre";

  // Open sea around the ship: blue, and textured (the picture's waves, not one flat tone).
  int lo = 255, hi = 0, seaSamples = 0;
  for (int k = 0; k < 16; ++k) {
    const float a = static_cast<float>(k) * 0.3927f;
    const Vec2 p = ship + Vec2{3.0f * std::cos(a), -2.5f + 1.5f * std::sin(a)};
    engine::World::Scope scope(*rig.server);
    if (!WorldBlocker::IsWater(p)) continue;
    const render::Color32 c = at(p);
    EXPECT_GT(c.b, c.r) << "sea at " << p.x << "," << p.y;
    EXPECT_GT(c.b, c.g) << "sea at " << p.x << "," << p.y;
    lo = std::min<int>(lo, c.b);
    hi = std::max<int>(hi, c.b);
    ++seaSamples;
  }
  ASSERT_GE(seaSamples, 8);
  EXPECT_GE(hi - lo, 12) << "the sea picture shows its waves";

  // The bar over the ship: full and green at full health...
  const Vec2 bar = ship + Vec2{0, 0.85f};
  const render::Color32 full = at(bar);
  EXPECT_GT(full.g, 200);
  EXPECT_LT(full.r, 80);
  // ...red and shorter once most hit points are gone: a fifth of the maximum is left (the worn
  // skin's hit points raised the maximum above what the ship started with).
  {
    engine::World::Scope scope(*rig.server);
    auto* stats = rig.ServerShip()->GetComponent<PlayerStatsOnline>();
    stats->ServerTakeDamage(stats->currentHp - stats->maxHp / 5);
    ASSERT_FALSE(stats->isDead);
  }
  rig.Step(10);
  shot = Render(rig, "game-sea-island-hpbar-low.png");
  ASSERT_TRUE(shot);
  const render::Color32 low = at(bar);
  EXPECT_GT(low.r, 200);
  EXPECT_LT(low.g, 80);
  const render::Color32 end = at(bar + Vec2{0.5f, 0});
  EXPECT_FALSE(end.r > 200 && end.g < 80) << "a fifth of the fill is left, the bar's end shows the backing";
}

// A guild island that brings its own outline (the obsidian rocks) shows its land like any
// island: the shore band along that outline, land inside it, sea just outside.
TEST(GameSceneRender, AGuildIslandWithItsOwnOutlineShowsItsLand) {
  test::CameraRig rig;
  test::CountedToday(*rig.server, 7);  // no login calendar over the picture
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  FogOfWar::SetEnabledIn(*rig.client, false);

  // The rock island of map 6/1, as both worlds build it from the island list.
  auto rock = [](engine::World& w) -> engine::GameObject* {
    for (IslandRuntime* r : w.FindObjectsOfType<IslandRuntime>(true))
      if (r->spriteName == "obsidanguild_rock" && r->GetComponent<physics::PolygonCollider2D>() &&
          MapGridLayout::Instance()->GetMapBounds(6, 1).Contains2D(r->transform().position().xy()))
        return &r->gameObject();
    return nullptr;
  };
  std::vector<Vec2> outline;
  Vec2 centre, berth;
  {
    engine::World::Scope scope(*rig.server);
    engine::GameObject* island = rock(*rig.server);
    ASSERT_TRUE(island) << "map 6/1 holds a rock island with its own outline";
    for (const auto& p : island->GetComponent<physics::PolygonCollider2D>()->GetPath(0))
      outline.push_back(island->transform().TransformPoint({p.x, p.y, 0}).xy());
    for (const auto& p : outline) centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(outline.size()));
    berth = WorldBlocker::GetNearestWater(centre + Vec2{0, -9});
    engine::GameObject* ship = rig.ServerShip();
    ship->GetComponent<MapLocationOnline>()->ServerSetMap(6, 1);
    ship->GetComponent<ShipMovement>()->ServerClearTargetPosition({berth.x, berth.y, 0});
  }
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ClientMap() == "6/1"; }, 600));
  rig.Step(240);
  {
    engine::World::Scope scope(*rig.client);
    engine::GameObject* island = rock(*rig.client);
    ASSERT_TRUE(island);
    EXPECT_TRUE(island->GetComponent<IslandShape>()) << "the client gives the rock island its land";
  }

  auto shot = Render(rig, "game-sea-rock-island.png");
  ASSERT_TRUE(shot);
  const auto& cam = rig.Cam();
  auto at = [&](Vec2 world) {
    const Vec2 s = cam.WorldToScreenPoint({world.x, world.y, 0});
    return shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  // Along the outline's southern half (facing the ship): just inside it the shore's sand (red
  // above blue), just outside it the sea (blue above red).
  int shore = 0, sea = 0, samples = 0;
  for (size_t k = 0; k < outline.size(); k += 6) {
    const Vec2 p = outline[k];
    if (p.y > centre.y) continue;
    const Vec2 in = p + (centre - p) * (0.3f / engine::Vec2::Distance(centre, p));
    const Vec2 out = p - (centre - p) * (0.4f / engine::Vec2::Distance(centre, p));
    const render::Color32 a = at(in), b = at(out);
    shore += a.r > a.b + 20;
    sea += b.b > b.r + 20;
    ++samples;
  }
  ASSERT_GE(samples, 6);
  EXPECT_GE(shore * 4, samples * 3) << shore << " of " << samples << " points just inside the outline show the shore";
  EXPECT_GE(sea * 4, samples * 3) << sea << " of " << samples << " points just outside it show the sea";
}

}  // namespace
}  // namespace tdw
