// The minimap of a logged-in client between a real server and client: the dots of what
// interest management sends it (another ship, a computer ship, glitter) in their colours,
// invisible ships losing their dot, a group mate's reported position, the coordinate jump
// through click-to-move; and a picture of the panel with its drawer open.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "game/items/GlitterPickupOnline.h"
#include "game/items/SmokeBomb.h"
#include "game/maps/MapDatabaseOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/WorldBlocker.h"
#include "game/common/GameMessages.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/social/SocialNet.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/panels/hud/GameHud.h"
#include "game/panels/hud/HotbarExtraManager.h"
#include "game/panels/maps/MinimapController.h"
#include "game/panels/maps/MinimapCoordinateInput.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/maps/SeaMapCoordinateOverlay.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/LookoutVision.h"
#include "game/panels/maps/MapControlsRig.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

// A headless graphics device for a client, to draw its frames to pictures.
void OpenHeadless(engine::World& client) {
  engine::World::Scope s(client);
  if (!render::Graphics::Of(client))
    render::Graphics::Open(client, render::GraphicsOptions{.width = 1920, .height = 1080, .headless = true});
}
// Draws the client's frame and writes it next to the test program.
void SavePicture(engine::World& client, const std::string& file) {
  engine::World::Scope s(client);
  auto* g = render::Graphics::Of(client);
  ASSERT_TRUE(g);
  g->RenderFrame();
  const auto path = test::PictureDir() / file;
  EXPECT_TRUE(g->SaveScreenshot(path));
  std::printf("picture: %s\n", path.string().c_str());
}

struct MinimapRig {
  test::TemplateShipRig rig;
  bool maps = EnsureWorldMaps(rig.client);
  MinimapController* minimap = nullptr;
  Vec2 centre;

  MinimapRig() {
    {
      engine::World::Scope s(rig.client);
      render::Screen::Of(rig.client).width = 1920;
      render::Screen::Of(rig.client).height = 1080;
      BuildGameHud(rig.client);
      minimap = rig.client.FindObjectOfType<MinimapController>(true);
    }
    // A map change shows the ship's new map on the client, whose layout now exists.
    ServerSetMap(2, 1);
    centre = rig.OnMap(2, 1, {0, 0});
    {
      engine::World::Scope s(*rig.server);
      centre = MapGridLayout::Instance()->GetMapBounds(2, 1).center.xy();
    }
    rig.Teleport(centre);
    Step(30);
  }
  void Step(int frames = 1) { rig.Step(frames); }
  // A group message from the server to the ship's client, as the groups send it.
  template <class T>
  void Tell(const T& msg) {
    {
      engine::World::Scope s(*rig.server);
      net::NetworkConnection* conn = OnlineAccountRegistry::GetOnlineConnection(7);
      ASSERT_NE(conn, nullptr);
      conn->Send(msg);
    }
    Step(3);
  }
  // The client's group: its own ship leads, `mate` is the other member.
  void Grouped(int32_t mate) {
    GroupStateMsg g;
    g.leader = 7;
    g.ids = std::vector<int32_t>{7, mate};
    g.names = std::vector<OptString>{"Sailor", "Mate"};
    g.online = std::vector<bool>{true, true};
    g.maps = std::vector<OptString>{"2/1", "2/1"};
    Tell(g);
  }
  void ServerSetMap(int n, int l) {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<MapLocationOnline>()->ServerSetMap(n, l);
    Step(5);
  }
  // A server object of a template at `offset` from the ship, on its map, spawned.
  engine::GameObject* Spawn(const char* prefab, Vec2 offset) {
    engine::World::Scope s(*rig.server);
    engine::GameObject* g = rig.server->Instantiate(prefab);
    g->GetComponent<net::NetworkIdentity>()->SetPrefabId(prefab);
    if (auto* loc = g->GetComponent<MapLocationOnline>()) {
      loc->mapNumber = 2;
      loc->mapLayer = 1;
    }
    g->transform().SetPosition({centre.x + offset.x, centre.y + offset.y, 0});
    if (auto* mover = g->GetComponent<ShipMovement>()) mover->ServerClearTargetPosition(g->transform().position());
    rig.S().Spawn(g);
    return g;
  }
  ui::Image* DotOf(engine::GameObject* serverObject) {
    auto it = minimap->dots.find(serverObject->GetComponent<net::NetworkIdentity>()->netId());
    return it == minimap->dots.end() ? nullptr : it->second.Get();
  }
  void Picture(const std::string& file) {
    OpenHeadless(rig.client);
    Step(2);
    SavePicture(rig.client, file);
  }
  bool SameColour(ui::Image* dot, render::Color c) {
    return dot && dot->color.r == c.r && dot->color.g == c.g && dot->color.b == c.b && dot->color.a == c.a;
  }
};

TEST(MinimapWorld, DotsOfWhatTheServerSendsInTheirColours) {
  MinimapRig m;
  ASSERT_TRUE(m.maps && m.minimap);
  engine::GameObject* other = m.Spawn("Player", {2, 1});
  engine::GameObject* npc = m.Spawn(NpcShipPrefab::kName, {-2, 1});
  {
    engine::World::Scope s(*m.rig.server);
    npc->GetComponent<NpcIdentityOnline>()->ServerSetData("Korsan", 100, 10, 0, 0);
  }
  engine::GameObject* glitter = m.Spawn(GlitterPickupOnline::kPrefabName, {0, -2});
  float sight = 0;
  {
    engine::World::Scope s(m.rig.client);
    sight = LookoutVision::LocalVisibleDistanceIn(m.rig.client);
  }
  engine::GameObject* far = m.Spawn("Player", {sight + 4, 0});
  m.Step(40);  // past a scan

  ASSERT_NE(m.DotOf(m.rig.ServerShip()), nullptr);
  EXPECT_TRUE(m.SameColour(m.DotOf(m.rig.ServerShip()), m.minimap->localPlayerColor));
  EXPECT_TRUE(m.SameColour(m.DotOf(other), m.minimap->enemyPlayerColor));
  EXPECT_TRUE(m.SameColour(m.DotOf(npc), m.minimap->npcColor));
  EXPECT_TRUE(m.SameColour(m.DotOf(glitter), m.minimap->glitterColor));
  EXPECT_NE(m.minimap->mapCodeText->text, "1/1") << "the map code follows the ship's map";
  // A ship beyond the visible distance keeps a hidden dot, shown at any distance once it is a group mate's.
  ui::Image* farDot = m.DotOf(far);
  ASSERT_NE(farDot, nullptr);
  EXPECT_FALSE(farDot->gameObject().activeSelf());
  {
    engine::World::Scope s(*m.rig.server);
    far->GetComponent<PlayerShipProfileOnline>()->accountId = 4343;
  }
  m.Step(10);
  m.Grouped(4343);
  m.Step(2);
  EXPECT_TRUE(farDot->gameObject().activeSelf());
  EXPECT_TRUE(m.SameColour(farDot, m.minimap->groupMateColor));
  EXPECT_FALSE(m.minimap->coordNumberText->text.empty());
  {
    engine::World::Scope s(m.rig.client);
    if (auto* drawer = m.rig.client.FindObjectOfType<MinimapCoordinateInput>(true)) drawer->SetOpen(true, true);
    // The sea camera over the ship, so the overlay reads the grid off the view's edges.
    if (auto* cam = render::Camera::Main(m.rig.client)) cam->transform().SetPosition({m.centre.x, m.centre.y, -10});
  }
  m.Picture("minimap_dots_and_drawer.png");

  // Turning invisible costs a ship its dot by the next dot update: another's and the own one.
  {
    engine::World::Scope s(*m.rig.server);
    other->GetComponent<PlayerItemInventoryOnline>()->ServerSetInvisible(true);
    m.rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>()->ServerSetInvisible(true);
  }
  m.Step(6);  // the flags arrive (0.1 s)
  m.rig.dt = 1.0 / 15;
  m.Step(1);
  m.rig.dt = 1.0 / 50;
  EXPECT_EQ(m.DotOf(other), nullptr);
  EXPECT_EQ(m.DotOf(m.rig.ServerShip()), nullptr);
  EXPECT_NE(m.DotOf(npc), nullptr);
  {
    engine::World::Scope s(*m.rig.server);
    other->GetComponent<PlayerItemInventoryOnline>()->ServerSetInvisible(false);
  }
  m.Step(30);
  EXPECT_NE(m.DotOf(other), nullptr) << "a new dot at the first scan after it is visible again";

  // A group mate the client cannot see is drawn from the reported positions while they are fresh.
  m.Grouped(4242);
  GroupPositionsMsg positions;
  positions.ids = std::vector<int32_t>{4242};
  positions.positions = std::vector<Vec3>{Vec3{m.centre.x + 30, m.centre.y, 0}};
  m.Tell(positions);
  m.Step(2);
  engine::GameObject* mate = m.minimap->minimapContent->gameObject().FindChild("GroupMateDot_4242");
  ASSERT_NE(mate, nullptr);
  EXPECT_TRUE(m.SameColour(mate->GetComponent<ui::Image>(), m.minimap->groupMateColor));
  m.Step(115);  // 2.4 s after the report: still fresh
  EXPECT_NE(m.minimap->minimapContent->gameObject().FindChild("GroupMateDot_4242"), nullptr);
  m.Step(15);  // 2.5 s and more: stale by the next dot update
  EXPECT_EQ(m.minimap->minimapContent->gameObject().FindChild("GroupMateDot_4242"), nullptr);
}

// Two ships 2.5 units apart keep two dots apart, and the chart picture shows the map's islands
// where the map's land is, beside the sea where it is not.
TEST(MinimapWorld, ShipsAFewUnitsApartKeepTheirOwnDotsAndTheChartDrawsTheIslands) {
  MinimapRig m;
  ASSERT_TRUE(m.maps && m.minimap);
  // Near the land closest to the map's middle, so an island lies on the chart.
  Vec2 land{}, water{};
  bool found = false;
  {
    engine::World::Scope s(m.rig.client);
    for (float r = 1; r < 60 && !found; r += 1)
      for (int k = 0; k < 36 && !found; ++k) {
        const Vec2 p{m.centre.x + r * std::cos(k * 0.1745f), m.centre.y + r * std::sin(k * 0.1745f)};
        if (WorldBlocker::IsBlocked(p)) land = p, found = true;
      }
    ASSERT_TRUE(found) << "land on the map";
    water = WorldBlocker::GetNearestWater(land + Vec2{3, 0});
  }
  m.rig.Teleport(water);
  m.centre = water;
  engine::GameObject* a = m.Spawn("Player", {0, 3});
  engine::GameObject* b = m.Spawn("Player", {2.5f, 3});
  m.Step(40);
  ui::Image* da = m.DotOf(a);
  ui::Image* db = m.DotOf(b);
  ASSERT_TRUE(da && db);
  const Vec2 pa = ui::RectTransform::Of(&da->gameObject())->anchoredPosition;
  const Vec2 pb = ui::RectTransform::Of(&db->gameObject())->anchoredPosition;
  EXPECT_GT(std::abs(pb.x - pa.x), m.minimap->dotSize.x) << "the two dots overlap into one";

  // The chart's picture at a point: the texel of the background's sprite under the point's
  // place on the chart.
  auto texelAt = [&](Vec2 p) -> std::optional<render::Color32> {
    engine::World::Scope s(m.rig.client);
    ui::Image* bg = m.minimap->minimapBackground.Get();
    if (!bg || !bg->sprite || !bg->sprite->texture()) return std::nullopt;
    const Vec2 size = m.minimap->minimapContent->size();
    const Vec2 local = m.minimap->WorldToMinimapLocal({p.x, p.y, 0});
    if (std::abs(local.x) >= size.x / 2 || std::abs(local.y) >= size.y / 2) return std::nullopt;  // off the chart
    const render::Rect r = bg->sprite->rect();
    const int x = static_cast<int>(r.x + (local.x / size.x + 0.5f) * r.width);
    const int y = static_cast<int>(r.y + (local.y / size.y + 0.5f) * r.height);
    return bg->sprite->texture()->GetPixel32(x, y);
  };
  const auto atLand = texelAt(land), atWater = texelAt(water);
  ASSERT_TRUE(atLand && atWater) << "both points lie on the chart";
  EXPECT_GT(atLand->r, atLand->b) << "the island is drawn in land colours";
  EXPECT_GT(atWater->b, atWater->r) << "the sea stays blue";
  m.Picture("minimap_islands_and_close_ships.png");
}

TEST(MinimapWorld, TheDrawerSailsToACellThroughClickToMove) {
  MinimapRig m;
  ASSERT_TRUE(m.maps && m.minimap);
  engine::World& c = m.rig.client;
  auto* drawer = c.FindObjectOfType<MinimapCoordinateInput>(true);
  ASSERT_NE(drawer, nullptr);
  {
    engine::World::Scope s(c);
    drawer->SetOpen(true, true);
    drawer->numberInput->SetText("5");
    drawer->lettersInput->SetText("aa");
    InputBlocker::SetTypingIn(c, true);
    drawer->Submit();
  }
  m.Step(10);
  OnlineSeaMap* shown = nullptr;
  {
    engine::World::Scope s(c);
    shown = OnlineSeaMap::Instance();
    ASSERT_NE(shown, nullptr);
    const Vec2 to = m.rig.SM().debugLastDestination;
    EXPECT_EQ(shown->GetCoordText({to.x, to.y, 0}), "5/AA") << "the server sails the ship to column 5, row AA";
    EXPECT_TRUE(m.rig.SM().DebugHasWaypoint());
  }
  EXPECT_FALSE(InputBlocker::IsTypingIn(c)) << "the keyboard steers the game again";
  EXPECT_TRUE(drawer->IsOpen());
  EXPECT_EQ(drawer->numberInput->text(), "5");

  // A cell whose centre is land, and a sunk ship.
  std::string landColumn, landRow;
  {
    engine::World::Scope s(c);
    ShipMovement& mover = *m.rig.ClientShip()->GetComponent<ShipMovement>();
    for (int col = 1; col <= 60 && landColumn.empty(); ++col)
      for (int row = 0; row <= 60 && landColumn.empty(); ++row) {
        const auto p = MinimapCoordinateInput::CellCentre(shown, std::to_string(col), OnlineSeaMap::IndexToRow(row));
        const Vec2 v = std::get<Vec2>(p);
        if (mover.IsClickBlockedByLand({v.x, v.y, 0})) {
          landColumn = std::to_string(col);
          landRow = OnlineSeaMap::IndexToRow(row);
        }
      }
    ASSERT_FALSE(landColumn.empty()) << "the map has an island";
    drawer->numberInput->SetText(landColumn);
    drawer->lettersInput->SetText(landRow);
    drawer->Submit();
    auto* notices = c.FindObjectOfType<RewardMessageUI>(true);
    ASSERT_TRUE(notices && !notices->shown.empty());
    EXPECT_EQ(notices->shown.back(), "Bu koordinatta ada var, oraya gidilemez.");
    m.rig.ClientShip()->GetComponent<PlayerStatsOnline>()->isDead = true;
    drawer->Submit();
    EXPECT_EQ(notices->shown.back(), "Şu an hareket edemezsin.");
    m.rig.ClientShip()->GetComponent<PlayerStatsOnline>()->isDead = false;
  }

  // A frozen, dizzy or smoked ship is refused the same way, and the server is asked nothing.
  struct Held {
    const char* what;
    std::function<bool(engine::GameObject*)> apply;
  };
  const Held held[] = {
      {"frozen", [](engine::GameObject* g) {
         g->GetComponent<PlayerFreezeEffectOnline>()->ServerApplyFreeze(0.5f);
         return g->GetComponent<PlayerFreezeEffectOnline>()->IsFrozen();
       }},
      {"dizzy", [](engine::GameObject* g) {
         g->GetComponent<PlayerDizzyEffectOnline>()->ServerApplyDizzy(0.5f);
         return g->GetComponent<PlayerDizzyEffectOnline>()->IsDizzy();
       }},
      {"smoked", [](engine::GameObject* g) { return SmokeBomb::ServerApply(g, 0.5f); }},
  };
  for (const Held& h : held) {
    SCOPED_TRACE(h.what);
    {
      engine::World::Scope s(*m.rig.server);
      ASSERT_TRUE(h.apply(m.rig.ServerShip()));
    }
    m.Step(8);
    Vec2 cell;
    {
      engine::World::Scope s(c);
      cell = std::get<Vec2>(MinimapCoordinateInput::CellCentre(shown, "20", "BA"));
      drawer->numberInput->SetText("20");
      drawer->lettersInput->SetText("BA");
      auto* notices = c.FindObjectOfType<RewardMessageUI>(true);
      const size_t before = notices->shown.size();
      drawer->Submit();
      ASSERT_EQ(notices->shown.size(), before + 1);
      EXPECT_EQ(notices->shown.back(), "Şu an hareket edemezsin.");
    }
    m.Step(8);
    EXPECT_GT(Vec2::Distance(m.rig.SM().debugLastDestination, cell), 1.0f);
    m.Step(60);  // it wears off
  }
}

// The map code with each scan, and the chart picture: a map without one keeps the old picture
// with one warning while the ship stays there.
TEST(MinimapWorld, MapCodesAndOneWarningPerMapWithoutAPicture) {
  MinimapRig m;
  ASSERT_TRUE(m.maps && m.minimap);
  {
    engine::World::Scope s(m.rig.client);
    for (MapDefinition& d : MapDatabaseOnline::Instance()->maps)
      if ((d.mapNumber == 5 || d.mapNumber == 6) && d.mapLayer == 1) d.minimapSprite = d.seaSprite = "";
  }
  auto warnings = [&](const std::string& map) {
    int n = 0;
    for (const auto& e : m.rig.client.CapturedLogs())
      n += e.message.find("[MinimapController] Harita " + map + " için") != std::string::npos;
    return n;
  };
  struct Case {
    int number;
    const char* code;
    bool picture;
  };
  for (const Case& c : {Case{2, "2/1", true}, Case{31, "Liman", true}, Case{5, "5/1", false}, Case{6, "6/1", false},
                        Case{3, "3/1", true}}) {
    SCOPED_TRACE(c.code);
    const int shownBefore = m.minimap->lastMapNumber;
    m.ServerSetMap(c.number, 1);
    m.Step(60);  // past two scans, many frames of picture lookups
    EXPECT_EQ(m.minimap->mapCodeText->text, c.code);
    EXPECT_EQ(m.minimap->lastMapNumber, c.picture ? c.number : shownBefore);
    EXPECT_EQ(warnings(std::to_string(c.number) + "/1"), c.picture ? 0 : 1);
  }
}

// The coordinate text under the minimap: "--/--" before the ship exists, then the cell of the
// ship on the grid of the map the client shows, map changes included.
TEST(MinimapWorld, TheCoordinateTextReadsTheGridOfTheShipsMap) {
  std::string beforeShip = "(no text)";
  test::TemplateShipRig rig([&](engine::World& c) {
    EnsureWorldMaps(c);
    render::Screen::Of(c).width = 1920;
    render::Screen::Of(c).height = 1080;
    BuildGameHud(c);
    c.Step(1.0 / 50);
    if (auto* ui = c.FindObjectOfType<PlayerCoordinateUI>(true))
      if (ui->coordinateText) beforeShip = ui->coordinateText->text;
  });
  EXPECT_EQ(beforeShip, "--/--");
  auto* ui = rig.client.FindObjectOfType<PlayerCoordinateUI>(true);
  ASSERT_TRUE(ui && ui->coordinateText);
  struct Case {
    int map;
    const char* column;
    const char* row;
    const char* text;
  };
  for (const Case& c : {Case{1, "7", "AC", "07/AC"}, Case{1, "60", "CI", "60/CI"}, Case{2, "12", "BA", "12/BA"}}) {
    SCOPED_TRACE(c.text);
    {
      engine::World::Scope s(*rig.server);
      rig.ServerShip()->GetComponent<MapLocationOnline>()->ServerSetMap(c.map, 1);
    }
    rig.Step(5);
    Vec2 to;
    {
      engine::World::Scope s(rig.client);
      OnlineSeaMap* shown = OnlineSeaMap::Instance();
      ASSERT_TRUE(shown && shown->mapNumber == c.map);
      to = std::get<Vec2>(MinimapCoordinateInput::CellCentre(shown, c.column, c.row));
    }
    rig.Teleport(to);
    rig.Step(15);
    EXPECT_EQ(ui->coordinateText->text, c.text);
  }

  // The HUD of a sailing ship with both hotbars: the extra one clear of the point bars.
  {
    engine::World::Scope s(rig.client);
    ASSERT_NE(HotbarExtraManager::Instance(), nullptr);
    HotbarExtraManager::Instance()->AddExtra();
    const Vec3 ship = rig.ClientShip()->transform().position();
    if (auto* cam = render::Camera::Main(rig.client)) cam->transform().SetPosition({ship.x, ship.y, -10});
  }
  OpenHeadless(rig.client);
  rig.Step(3);
  SavePicture(rig.client, "hud_coordinate_and_two_hotbars.png");
}

}  // namespace
}  // namespace tdw
