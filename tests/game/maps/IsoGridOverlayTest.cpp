// The lattice overlay on a client world (its switch, the preference, the tile texture, the
// quad following the camera, a picture for a person to look at) and the tile-grid bridge.
#include "game/maps/view/IsoGridOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/maps/IsoGridBridge.h"
#include "game/maps/view/IsoGridDebugTester.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/ShipMovement.h"
#include "net/NetworkServer.h"
#include "physics/CircleCollider2D.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Input.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"
#include "render/TiledQuadRenderer.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

// Checks when the lattice overlay exists and shows, whether its tile and drawn lines match the
// lattice, and how the tile-grid bridge maps points, caches blocked cells and answers clicks. The
// static object here picks SDL's dummy video driver before the tests run, and keeps a driver
// already named in the environment. The tests that need a world build their own, enter its scope
// and step it by hand. Destroyed objects, moved colliders, camera moves and queued input are
// followed by a step before their effect is checked.
struct HeadlessVideo {
  HeadlessVideo() { setenv("SDL_VIDEODRIVER", "dummy", 0); }
} gHeadlessVideo;

// The data path lies in the test's temporary directory, so no stored preference from elsewhere can
// change the defaults.
engine::WorldOptions ClientOptions(const std::filesystem::path& dir) {
  engine::WorldOptions o;
  o.name = "client";
  o.persistentDataPath = dir;
  return o;
}

TEST(IsoGridOverlay, StaysDormantWhileItsSwitchIsOffAndThePreferenceOnlyStoresItsValue) {
  test::TempDir dir;
  engine::World w(ClientOptions(dir.path()));
  engine::World::Scope scope(w);
  auto* seaObject = w.CreateObject("Sea");
  auto* sea = seaObject->AddComponent<render::SpriteRenderer>();
  // The lines are still switched off, so this call must leave no object behind.
  IsoGridOverlay::EnsureCreated(w, sea);
  EXPECT_EQ(w.Find(IsoGridOverlay::ObjectName), nullptr);
  EXPECT_EQ(IsoGridOverlay::Instance(w), nullptr);
  EXPECT_TRUE(IsoGridOverlay::UserEnabled(w)) << "shown by default";
  IsoGridOverlay::SetUserEnabled(w, false);
  EXPECT_FALSE(IsoGridOverlay::UserEnabled(w));
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(w.prefs().GetInt("Graphics_IsoGrid", -1), 0);
  EXPECT_FALSE(w.prefs().Dirty()) << "saved at once";
  EXPECT_EQ(w.Find(IsoGridOverlay::ObjectName), nullptr);

  // Switched on: made once, hidden by the stored preference until the player shows it.
  IsoGridOverlay::SetShowLines(w, true);
  // Set before the overlay is made, because the quad's order is expected to be one above it: 3
  // gives 4.
  sea->sortingOrder = 3;
  IsoGridOverlay::EnsureCreated(w, sea);
  // A repeated call must keep the existing overlay, which the count of one below confirms.
  IsoGridOverlay::EnsureCreated(w, sea);
  ASSERT_NE(IsoGridOverlay::Instance(w), nullptr);
  EXPECT_EQ(w.FindObjectsOfType<IsoGridOverlay>().size(), 1u);
  render::TiledQuadRenderer* quad = IsoGridOverlay::Instance(w)->Quad();
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->sortingOrder, 4) << "just above the sea";
  // The preference hides the quad but leaves the object alive, so showing it again only clears
  // this flag.
  EXPECT_TRUE(quad->forceRenderingOff);
  IsoGridOverlay::SetUserEnabled(w, true);
  EXPECT_FALSE(quad->forceRenderingOff);
  EXPECT_EQ(w.prefs().GetInt("Graphics_IsoGrid", -1), 1);
  w.Destroy(w.Find(IsoGridOverlay::ObjectName));
  // Destruction is completed by the step; only then is the instance expected to be gone.
  w.Step(0.02);
  EXPECT_EQ(IsoGridOverlay::Instance(w), nullptr);

  // Never with the lattice off, nor on a dedicated server.
  IsoSeaGrid::SetEnabled(w, false);
  IsoGridOverlay::EnsureCreated(w, sea);
  EXPECT_EQ(IsoGridOverlay::Instance(w), nullptr);
  engine::WorldOptions so;
  so.batchMode = true;
  so.noGraphics = true;
  engine::World server(so);
  ASSERT_TRUE(net::NetworkServer::For(server).Listen(nullptr, 0));
  engine::World::Scope serverScope(server);
  // Turns the lines on for the server too, so the refusal comes from the kind of world and not
  // from the switch.
  IsoGridOverlay::SetShowLines(server, true);
  IsoGridOverlay::EnsureCreated(server, nullptr);
  EXPECT_EQ(IsoGridOverlay::Instance(server), nullptr);
}

TEST(IsoGridOverlay, TileBytesMatchTheGoldenFile) {
  // Written from the formula alone by tools/make_iso_grid_tile_golden.py.
  std::ifstream in(engine::SourceDataDir().parent_path() / "tests" / "game" / "maps" / "golden" / "IsoGridTile.rgba",
                   std::ios::binary);
  ASSERT_TRUE(in) << "golden file missing";
  std::vector<unsigned char> golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto tex = IsoGridOverlay::MakeTexture();
  ASSERT_EQ(tex->width(), 128);
  ASSERT_EQ(tex->height(), 128);
  // Checked before the loop, which indexes the golden bytes without a bound of its own: 128 x 128
  // pixels of four bytes, 65536 in all.
  ASSERT_EQ(golden.size(), 128u * 128u * 4u);
  EXPECT_EQ(tex->name, "IsoGridTile");
  EXPECT_EQ(tex->wrapMode, render::WrapMode::Repeat);
  int mismatches = 0, maxAlpha = 0;
  for (int i = 0; i < 128 * 128; ++i) {
    const render::Color32 c = tex->pixels()[static_cast<size_t>(i)];
    // Four bytes per pixel in the order r, g, b, a. Pixel 200 starts at byte 800 and is reported
    // as 72,1.
    const unsigned char* g = &golden[static_cast<size_t>(i) * 4];
    maxAlpha = std::max(maxAlpha, static_cast<int>(c.a));
    if (c.r != g[0] || c.g != g[1] || c.b != g[2] || c.a != g[3]) {
      // Only the first five mismatches are printed, but the count goes on for the check after the
      // loop.
      if (mismatches++ < 5) ADD_FAILURE() << "pixel " << i % 128 << "," << i / 128 << " alpha " << int(c.a) << " != " << int(g[3]);
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(tex->pixels()[0].r, 158);
  EXPECT_EQ(tex->pixels()[0].g, 209);
  EXPECT_EQ(tex->pixels()[0].b, 255);
  EXPECT_EQ(maxAlpha, 33);
  // The diagonals run along x = y and x + y = 127. The point (64, 30) is more than 30 pixels from
  // both, (30, 30) lies on the first and (30, 97) on the second.
  EXPECT_EQ(tex->GetPixel32(64, 30).a, 0) << "between the diagonals";
  EXPECT_GT(tex->GetPixel32(30, 30).a, 25) << "on the rising diagonal";
  EXPECT_GT(tex->GetPixel32(30, 97).a, 25) << "on the falling diagonal";
}

TEST(IsoGridOverlay, TheQuadFollowsTheCameraAndItsLinesFallOnTheLattice) {
  test::TempDir dir;
  engine::World w(ClientOptions(dir.path()));
  render::GraphicsOptions go;
  go.width = 400;
  go.height = 300;
  go.headless = true;
  auto* g = render::Graphics::Open(w, go);
  ASSERT_NE(g, nullptr);
  engine::World::Scope scope(w);
  auto* cam = w.CreateObject("Cam")->AddComponent<render::Camera>();
  cam->orthographicSize = 1.5f;  // 100 pixels per unit
  cam->backgroundColor = render::Color::FromBytes(25, 62, 96);
  cam->transform().localPosition = {3.1f, -0.7f, -10};
  IsoGridOverlay::SetShowLines(w, true);
  IsoGridOverlay::EnsureCreated(w, nullptr);
  auto* quad = IsoGridOverlay::Instance(w)->Quad();
  w.Step(0.02);
  // Half the view plus a margin of one unit: 1.5 * 400 / 300 + 1 = 3 wide and 1.5 + 1 = 2.5 high.
  // With the camera at (3.1, -0.7), corner 0 comes to (0.1, -3.2).
  const float hw = 1.5f * 400.0f / 300.0f + 1.0f, hh = 1.5f + 1.0f;
  EXPECT_NEAR(quad->corners[0].x, 3.1f - hw, 1e-4f);
  EXPECT_NEAR(quad->corners[0].y, -0.7f - hh, 1e-4f);
  EXPECT_NEAR(quad->corners[2].x, 3.1f + hw, 1e-4f);
  EXPECT_NEAR(quad->corners[1].y, -0.7f + hh, 1e-4f);
  // At a left edge of 0.1 the coordinate is 0.2, so one tile spans half a world unit. Tying the
  // texture to world positions keeps the lines still on the sea while the quad moves with the
  // camera.
  EXPECT_NEAR(quad->uv.xMin(), 2 * (3.1f - hw), 1e-4f) << "texture coordinates twice the world position";
  EXPECT_NEAR(quad->uv.yMax(), 2 * (-0.7f + hh), 1e-4f);
  // Centres the view on the origin, which the world-to-pixel formula below relies on; the step
  // moves the quad before the frame is drawn.
  cam->transform().localPosition = {0, 0, -10};
  w.Step(0.02);
  EXPECT_NEAR(quad->corners[0].x, -hw, 1e-4f) << "followed";

  g->RenderFrame();
  const auto out = std::filesystem::temp_directory_path() / "tidewatch-render-tests";
  std::filesystem::create_directories(out);
  ASSERT_TRUE(g->SaveScreenshot(out / "iso_grid_overlay.png"));
  auto frame = g->renderer().Capture();
  // World (x, y) at screen (200 + 100 x, 150 + 100 y). Lattice nodes (on both line families)
  // against the middles of the diamonds between them.
  auto brightness = [&](Vec2 world) {
    // World (0.5, -0.25) becomes pixel (250, 125). Rounding rather than truncating keeps the
    // sample on the thin line.
    const int px = static_cast<int>(std::lround(200 + 100 * world.x)), py = static_cast<int>(std::lround(150 + 100 * world.y));
    const render::Color32 c = frame->GetPixel32(px, py);
    return c.r + c.g + c.b;
  };
  int brighter = 0, checked = 0;
  for (int u = -3; u <= 3; ++u)
    for (int v = -3; v <= 3; ++v) {
      const Vec2 node = IsoSeaGrid::NodeToWorld({u, v});
      // The view reaches 2 units sideways and 1.5 up and down; nodes close to its edge are left
      // out so that samples stay inside the frame.
      if (std::fabs(node.x) > 1.8f || std::fabs(node.y) > 1.3f) continue;
      const Vec2 middle = node + Vec2{0.25f, 0};
      ++checked;
      // Compares the sums of three colour channels; the margin of 20 keeps a tiny colour
      // difference from counting as a line.
      if (brightness(node) > brightness(middle) + 20) ++brighter;
    }
  // Without this, a loop that skipped every node would pass the next check with 0 == 0.
  EXPECT_GT(checked, 10);
  EXPECT_EQ(brighter, checked) << "every lattice node lies on a drawn line, no diamond middle does";
  const render::Color32 bg = cam->backgroundColor.To32();
  EXPECT_EQ(frame->GetPixel32(225, 150), bg) << "the middle of a diamond shows the sea";
}

TEST(IsoGridBridge, MapsPointsToTileCentresCachesBlockedCellsAndWarnsOfASecondBridge) {
  engine::World w;
  w.EnableLogCapture(true);
  engine::World::Scope scope(w);
  auto* noGrid = w.CreateObject("Bare")->AddComponent<IsoGridBridge>();
  EXPECT_TRUE(w.LogContains("[IsoGridBridge] 'grid' alanı boş"));
  // Without a grid the bridge still answers, with the zero cell and the zero point, instead of
  // failing.
  EXPECT_EQ(noGrid->WorldToCell({3, 4, 0}), IsoCell{});
  EXPECT_EQ(noGrid->CellToWorldCenter({2, 1, 0}), Vec3{});
  // The bridge without a grid holds the instance, so it has to go before the next one can
  // register.
  w.Destroy(&noGrid->gameObject());
  w.Step(0.02);
  EXPECT_EQ(IsoGridBridge::Instance(w), nullptr);

  auto* tiles = w.CreateObject("Tiles");
  auto* grid = tiles->AddComponent<IsoTileGrid>();
  grid->cellSize = {1.0f, 0.5f};
  auto* bridge = tiles->AddComponent<IsoGridBridge>();
  ASSERT_EQ(IsoGridBridge::Instance(w), bridge);
  EXPECT_EQ(bridge->grid.Get(), grid) << "the tile grid of its own object";
  auto* second = w.CreateObject("Second")->AddComponent<IsoGridBridge>();
  EXPECT_TRUE(w.LogContains("[IsoGridBridge] Sahnede birden fazla instance var, ikincisi göz ardı ediliyor."));
  // The first bridge stays in charge; the later one only causes the warning.
  EXPECT_EQ(IsoGridBridge::Instance(w), bridge);
  (void)second;

  struct Case {
    Vec3 p;
    IsoCell cell;
  };
  // Tiles are 1 wide and 0.5 high. From the centre of {0, 0} at (0, 0.25), a step in the first
  // coordinate leads to (0.5, 0.5) and one in the second to (-0.5, 0.5). The last point lies
  // slightly off its tile's centre, so it also tests points that are not centres.
  for (const Case c : {Case{{0, 0.25f, 0}, {0, 0, 0}}, Case{{0.5f, 0.5f, 0}, {1, 0, 0}}, Case{{-0.5f, 0.5f, 0}, {0, 1, 0}},
                       Case{{0, 0.8f, 0}, {1, 1, 0}}}) {
    EXPECT_EQ(bridge->WorldToCell(c.p), c.cell) << c.p.x << "," << c.p.y;
    // The centre of a cell must map back to that same cell, whichever point led to it.
    EXPECT_EQ(bridge->WorldToCell(bridge->CellToWorldCenter(c.cell)), c.cell);
  }
  EXPECT_EQ(bridge->SnapWorldToTileCenter({0.45f, 0.55f, 0}), Vec3(0.5f, 0.5f, 0));

  // Blocked answers come from the cache until it is invalidated.
  bridge->obstacleMask = 1;
  bridge->checkRadius = 0.2f;
  auto* rock = w.CreateObject("Rock");
  rock->transform().localPosition = {0.5f, 0.5f, 0};
  auto* collider = rock->AddComponent<physics::CircleCollider2D>();
  collider->SetRadius(0.1f);
  EXPECT_TRUE(bridge->IsBlocked({1, 0, 0}));
  // Asking about the free cell matters too: its negative answer is now cached and must outlive the
  // rock's move onto it.
  EXPECT_FALSE(bridge->IsBlocked({0, 0, 0}));
  // Moves the rock from the centre of {1, 0} to the centre of {0, 0}, so the true answers for both
  // cells swap.
  rock->transform().localPosition = {0, 0.25f, 0};
  w.Step(0.02);
  EXPECT_TRUE(bridge->IsBlocked({1, 0, 0})) << "cached";
  EXPECT_FALSE(bridge->IsBlocked({0, 0, 0})) << "cached";
  bridge->InvalidateCache();
  EXPECT_FALSE(bridge->IsBlocked({1, 0, 0}));
  EXPECT_TRUE(bridge->IsBlocked({0, 0, 0}));

  // The ship mover snaps to the bridge's tile centres while one is registered.
  auto* ship = w.CreateObject("Ship")->AddComponent<ShipMovement>();
  EXPECT_EQ(ship->SnapToMicro({0.45f, 0.55f}), Vec2(0.5f, 0.5f));
  w.Destroy(tiles);
  w.Step(0.02);
  EXPECT_EQ(ship->SnapToMicro({0.45f, 0.55f}), Vec2(0.5f, 0.5f)) << "micro-cells of 0.5";
  // The previous point snaps alike with and without a bridge; this one tells them apart. Rounding
  // to steps of 0.5 turns 0.8 into 1.0, whereas the tile centre there is at y = 0.75.
  EXPECT_EQ(ship->SnapToMicro({0.2f, 0.8f}), Vec2(0.0f, 1.0f));
}

TEST(IsoGridBridge, TheDebugTesterAsksTheBridgeOnAClick) {
  engine::World w;
  w.EnableLogCapture(true);
  engine::World::Scope scope(w);
  auto* tester = w.CreateObject("Tester")->AddComponent<IsoGridDebugTester>();
  // Press and release get a step each, so the tester can see the press and the next click starts
  // from a released button.
  auto click = [&](Vec2 screen) {
    render::Input::Of(w).QueueMouseMove(screen);
    render::Input::Of(w).QueueMouseButton(0, true);
    w.Step(0.02);
    render::Input::Of(w).QueueMouseButton(0, false);
    w.Step(0.02);
  };
  w.Step(0.02);
  EXPECT_FALSE(w.LogContains("[IsoGridDebugTester]")) << "nothing without a click";
  click({10, 10});
  EXPECT_TRUE(w.LogContains("[IsoGridDebugTester] IsoGridBridge.Instance yok"));
  auto* tiles = w.CreateObject("Tiles");
  tiles->AddComponent<IsoTileGrid>();
  tiles->AddComponent<IsoGridBridge>();
  click({10, 10});
  // With a bridge present the missing camera is reported, so the bridge is looked for before the
  // camera.
  EXPECT_TRUE(w.LogContains("[IsoGridDebugTester] Kamera bulunamadı."));
  auto* cam = w.CreateObject("Cam")->AddComponent<render::Camera>();
  cam->transform().localPosition = {0.5f, 0.5f, -10};
  tester->cam = cam;
  // Goes through the camera's own projection, so the click lands on world (0.5, 0.5), the centre
  // of cell {1, 0}, whatever the screen size.
  click(cam->WorldToScreenPoint({0.5f, 0.5f, 0}));
  EXPECT_EQ(tester->lastCell, (IsoCell{1, 0, 0}));
}

}  // namespace
}  // namespace tdw
