// The minimap: its chart mapping and camera rectangle as tables, the object kinds, the skin
// and the panel on the HUD.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/combat/CombatRig.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldMapData.h"
#include "game/social/SocialNet.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/maps/MinimapController.h"
#include "game/panels/maps/MinimapSkin.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/SeaCameraController.h"
#include "game/panels/HudRigs.h"
#include "game/panels/maps/MapControlsRig.h"
#include "net/MemoryTransport.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"
#include "support/TestNetworkManager.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;
using MC = MinimapController;
using ui::RectTransform;

// Works from plain numbers outwards: the chart mapping, the view rectangle's size and the choice
// of dots are static functions, tested without a world. After them come the controller the HUD
// builds, a pointer press on it, and a server world where it must stay idle. Chart positions count
// from the chart's centre, so a chart of 126 x 126 runs from -63 to 63 on both axes. A press
// travels from screen position to a clamped view rectangle, and from that rectangle to the camera,
// which then stops following.
TEST(Minimap, ChartMappingTables) {
  // The map is 100 x 100 but not centred on the origin, so a mapping that forgot to subtract the
  // minimum would fail the table.
  const Vec3 lo{-50, -20, 0}, hi{50, 80, 0};
  const Vec2 chart{126, 126};
  struct Case {
    const char* what;
    Vec3 world;
    Vec2 local;
  };
  // For "a quarter in", x is (-25 + 50) / 100 = 0.25 of the map, and 0.25 * 126 - 63 = -31.5. The
  // outside point is clamped on each axis by itself, which gives the bottom-right corner.
  for (const Case& c : {Case{"bottom-left corner", lo, {-63, -63}}, Case{"top-right corner", hi, {63, 63}},
                        Case{"centre", {0, 30, 0}, {0, 0}}, Case{"a quarter in", {-25, 5, 0}, {-31.5f, -31.5f}},
                        Case{"outside: on the edge", {400, -300, 0}, {63, -63}}}) {
    const Vec2 p = MC::WorldToChart(c.world, lo, hi, chart);
    EXPECT_NEAR(p.x, c.local.x, 1e-4) << c.what;
    EXPECT_NEAR(p.y, c.local.y, 1e-4) << c.what;
    // Clamping loses the original position, so the outside case cannot be mapped back.
    if (std::string(c.what).rfind("outside", 0) == 0) continue;
    const Vec3 back = MC::ChartToWorld(p, lo, hi, chart);
    EXPECT_NEAR(back.x, c.world.x, 1e-3) << c.what;
    EXPECT_NEAR(back.y, c.world.y, 1e-3) << c.what;
  }
  const Vec3 far = MC::ChartToWorld({500, -500}, lo, hi, chart);
  EXPECT_FLOAT_EQ(far.x, 50);
  EXPECT_FLOAT_EQ(far.y, -20) << "the inverse clamps to the map";
  // The minimum equals the maximum here, so there is no extent to divide by; the result must still
  // be a finite position.
  const Vec2 flat = MC::WorldToChart({7, 7, 0}, {5, 5, 0}, {5, 5, 0}, chart);
  EXPECT_FLOAT_EQ(flat.x, -63) << "a degenerate map puts everything at its minimum";
  EXPECT_FLOAT_EQ(flat.y, -63);

  struct RectCase {
    const char* what;
    float ortho, aspect;
    Vec2 size;
  };
  // The orthographic size is half the view's height: 10 shows 20 of 100 units, and 0.2 * 126 =
  // 25.2. Aspect 2 doubles only the width. Size 0.5 would give 1.26 and is raised to 12; size 500
  // would give 1260 and is cut to the chart's 126.
  for (const RectCase& c : {RectCase{"a fifth of the map", 10, 1, {25.2f, 25.2f}},
                            RectCase{"wider than tall", 10, 2, {50.4f, 25.2f}},
                            RectCase{"at least 12", 0.5f, 1, {12, 12}},
                            RectCase{"at most the chart", 500, 1.5f, {126, 126}}}) {
    const Vec2 s = MC::ViewRectSize(c.ortho, c.aspect, {100, 100}, chart);
    EXPECT_NEAR(s.x, c.size.x, 1e-3) << c.what;
    EXPECT_NEAR(s.y, c.size.y, 1e-3) << c.what;
  }
}

TEST(Minimap, WhichDotsShow) {
  using K = MC::ObjectKind;
  struct Case {
    const char* what;
    K kind;
    bool own, hasLocal, mate;
    Vec2 offset;
    bool shown;
  };
  const float sight = 10;  // offsets of 6 and 8 lie exactly at it
  // Towers, the own ship and group mates show at any distance; other ships and glitter only up to
  // the sight distance, which itself still counts as visible. The offset {6, 8.01} is about 10.008
  // long and falls just outside. Without a local ship there is nothing to measure from, so even
  // far objects show.
  for (const Case& c : {Case{"a tower far away", K::Tower, false, true, false, {400, 0}, true},
                        Case{"the own ship", K::Player, true, true, false, {0, 0}, true},
                        Case{"a group mate far away", K::Player, false, true, true, {0, 300}, true},
                        Case{"a ship at exactly the visible distance", K::Player, false, true, false, {6, 8}, true},
                        Case{"a ship just beyond it", K::Player, false, true, false, {6, 8.01f}, false},
                        Case{"a computer ship beyond it", K::Npc, false, true, false, {-11, 0}, false},
                        Case{"glitter within it", K::Glitter, false, true, false, {0, -9.9f}, true},
                        Case{"glitter beyond it", K::Glitter, false, true, false, {0, -10.1f}, false},
                        Case{"no local ship: a far ship", K::Player, false, false, false, {900, 900}, true},
                        Case{"no local ship: far glitter", K::Glitter, false, false, false, {-900, 0}, true}}) {
    EXPECT_EQ(MC::IsDotShown(c.kind, c.own, c.hasLocal, c.mate, c.offset, sight), c.shown) << c.what;
  }
}

TEST(Minimap, KindsTheSkinAndAHeadlessWorld) {
  test::HudWorld hud{false};
  hud.Build();
  engine::World& w = hud.w();
  engine::World::Scope s(w);
  struct Case {
    const char* what;
    std::function<void(engine::GameObject*)> add;
    MC::ObjectKind kind;
  };
  // The kind follows from the component an object carries. An object with none of these components
  // gives None.
  const Case cases[] = {
      {"glitter", [](engine::GameObject* g) { g->AddComponent<GlitterPickupOnline>(); }, MC::ObjectKind::Glitter},
      {"tower", [](engine::GameObject* g) { g->AddComponent<IslandTowerIdentity>(); }, MC::ObjectKind::Tower},
      {"computer ship", [](engine::GameObject* g) { g->AddComponent<NpcIdentityOnline>(); }, MC::ObjectKind::Npc},
      {"player", [](engine::GameObject* g) { g->AddComponent<PlayerStatsOnline>(); }, MC::ObjectKind::Player},
      {"anything else", [](engine::GameObject*) {}, MC::ObjectKind::None},
  };
  for (const Case& c : cases) {
    engine::GameObject* g = w.CreateObject(c.what);
    c.add(g);
    EXPECT_EQ(MC::ResolveKind(*g), c.kind) << c.what;
  }

  auto* m = w.FindObjectOfType<MC>(true);
  ASSERT_NE(m, nullptr) << "the HUD builds the minimap";
  engine::GameObject* panel = &m->gameObject();
  ASSERT_NE(panel->FindChild("MinimapFrame"), nullptr) << "the skin was applied when the controller woke";
  EXPECT_FLOAT_EQ(ui::RectTransform::Of(panel)->sizeDelta.x, 300);
  auto* content = ui::RectTransform::Of(panel->FindChild("MinimapContent"));
  // The chart is 126 wide inside a panel of 300, the same chart size the mapping tables use.
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -5.1f);
  EXPECT_FLOAT_EQ(content->sizeDelta.x, 126);
  EXPECT_NEAR(ui::RectTransform::Of(panel->FindChild("SpyButton"))->anchoredPosition.x, 83.1f, 1e-4);
  EXPECT_NEAR(ui::RectTransform::Of(panel->FindChild("MapButton"))->anchoredPosition.y, -90.7f, 1e-4);
  EXPECT_NEAR(ui::RectTransform::Of(panel->FindChild("MinimapRibbon"))->anchoredPosition.y, 106.3f, 1e-4);
  // Counted after the controller's own application of the skin, so a second frame or ribbon added
  // by the repeated call would show up here.
  const size_t children = panel->children().size();
  MinimapSkin::Apply(ui::RectTransform::Of(panel));
  EXPECT_EQ(panel->children().size(), children) << "applying the skin twice changes nothing";

}

TEST(Minimap, APressNearTheEdgeClampsTheRectangleAndStopsTheCameraFollowing) {
  test::HudWorld hud{false};
  hud.Build();
  engine::World& w = hud.w();
  engine::World::Scope s(w);
  // The sea map is created and made the active one by hand, as this world has no ship that could
  // bring one.
  auto* map = w.CreateObject("SeaMap")->AddComponent<OnlineSeaMap>();
  OnlineSeaMap::SetActiveInstance(map);
  render::Camera* cam = render::Camera::Main(w);
  ASSERT_NE(cam, nullptr);
  cam->orthographicSize = 10;
  auto* follow = cam->gameObject().AddComponent<SeaCameraController>();
  // Following is switched on first, so that the press has something to switch off.
  follow->followPlayer = true;
  auto* m = w.FindObjectOfType<MC>(true);
  ASSERT_NE(m, nullptr);
  hud.Step(30);
  EXPECT_EQ(m->mapCodeText->text, "1/1") << "no ship yet";
  // The layout is brought up to date before the corners are read, because the press position is
  // worked out from them.
  ui::Canvas::ForceUpdateCanvases(w);
  RectTransform* content = m->minimapContent.Get();
  content->SyncChain();
  Vec3 corners[4];
  content->GetWorldCorners(corners);
  // A press just inside the chart's top-right corner.
  ui::PointerEventData e;
  // A rectangle centred on this point would stick out of the chart, so its centre has to stop half
  // its own size from each edge. With a chart of 126 and a rectangle of 25.2 that is (126 - 25.2)
  // / 2 = 50.4.
  e.position = {corners[2].x - 1, corners[2].y - 1};
  m->MoveCameraByMinimapPointer(e);
  const Vec2 rect = m->viewRect->sizeDelta, chart = content->size();
  EXPECT_GE(rect.x, 12);
  EXPECT_NEAR(m->viewRect->anchoredPosition.x, (chart.x - rect.x) / 2, 1e-3) << "against the right edge";
  EXPECT_NEAR(m->viewRect->anchoredPosition.y, (chart.y - rect.y) / 2, 1e-3) << "against the top edge";
  // The camera goes to the place under the clamped rectangle's centre, not to the place under the
  // pointer, so the rectangle and the view agree.
  const Vec3 expected = m->MinimapLocalToWorld(m->viewRect->anchoredPosition);
  EXPECT_NEAR(cam->transform().position().x, expected.x, 1e-3);
  EXPECT_NEAR(cam->transform().position().y, expected.y, 1e-3);
  EXPECT_FALSE(follow->followPlayer);
  // Further frames would pull the rectangle away from the edge if the camera were still being
  // moved.
  hud.Step(2);
  EXPECT_NEAR(m->viewRect->anchoredPosition.x, (chart.x - rect.x) / 2, 1e-3) << "the camera stays where it was put";
}

TEST(Minimap, OnADedicatedServerTheControllerCreatesNothing) {
  engine::WorldOptions o;
  o.name = "server";
  o.batchMode = true;
  o.noGraphics = true;
  engine::World w(o);
  engine::World::Scope s(w);
  auto transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  // The server is started before the scene and the minimap are built, so the controller is created
  // in a world that is already serving.
  test::AddTestNetworkManager(w, transport, "Player")->StartServer();
  BuildGameSceneBase(w);
  BuildMinimap(w);
  auto* m = w.FindObjectOfType<MC>(true);
  ASSERT_NE(m, nullptr);
  // With an active sea map present, the lack of a map cannot be the reason why nothing is created.
  auto* map = w.CreateObject("SeaMap")->AddComponent<OnlineSeaMap>();
  OnlineSeaMap::SetActiveInstance(map);
  // Counted after BuildMinimap, so the children the builder makes are allowed; only those added
  // while the world steps would fail the test.
  const size_t before = m->minimapContent->gameObject().children().size();
  w.Step(0.5);
  w.Step(0.5);
  // The component still exists on the server but is switched off.
  EXPECT_FALSE(m->enabled());
  EXPECT_EQ(m->minimapContent->gameObject().children().size(), before);
}

}  // namespace
}  // namespace tdw
