// The minimap of a logged-in client between a real server and client: the dots of what
// interest management sends it (another ship, a computer ship, glitter) in their colours,
// invisible ships losing their dot, a group mate's reported position, the coordinate jump
// through click-to-move; and a picture of the panel with its drawer open.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "game/items/GlitterPickupOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/network/SocialNet.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/panels/GameHud.h"
#include "game/panels/MinimapController.h"
#include "game/panels/MinimapCoordinateInput.h"
#include "game/panels/RewardMessageUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/InputBlocker.h"
#include "MapControlsRig.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;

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
  // Draws the client's frame headless and writes it next to the test program.
  void Picture(const std::string& file) {
    auto* g = render::Graphics::Of(rig.client);
    if (!g) {
      engine::World::Scope s(rig.client);
      g = render::Graphics::Open(rig.client, render::GraphicsOptions{.width = 1920, .height = 1080, .headless = true});
    }
    ASSERT_TRUE(g);
    Step(2);
    engine::World::Scope s(rig.client);
    g->RenderFrame();
    const auto path = test::PictureDir() / file;
    EXPECT_TRUE(g->SaveScreenshot(path));
    std::printf("picture: %s\n", path.string().c_str());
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
  m.Step(40);  // past a scan

  ASSERT_NE(m.DotOf(m.rig.ServerShip()), nullptr);
  EXPECT_TRUE(m.SameColour(m.DotOf(m.rig.ServerShip()), m.minimap->localPlayerColor));
  EXPECT_TRUE(m.SameColour(m.DotOf(other), m.minimap->enemyPlayerColor));
  EXPECT_TRUE(m.SameColour(m.DotOf(npc), m.minimap->npcColor));
  EXPECT_TRUE(m.SameColour(m.DotOf(glitter), m.minimap->glitterColor));
  EXPECT_NE(m.minimap->mapCodeText->text, "1/1") << "the map code follows the ship's map";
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
  {
    engine::World::Scope s(m.rig.client);
    SocialNet::SetGroupMates(m.rig.client, {4242});
    SocialNet::ReceiveMatePositions(m.rig.client, {4242}, {Vec3{m.centre.x + 30, m.centre.y, 0}});
  }
  m.Step(5);
  engine::GameObject* mate = m.minimap->minimapContent->gameObject().FindChild("GroupMateDot_4242");
  ASSERT_NE(mate, nullptr);
  EXPECT_TRUE(m.SameColour(mate->GetComponent<ui::Image>(), m.minimap->groupMateColor));
  m.Step(150);  // 3 s: the report is stale
  EXPECT_EQ(m.minimap->minimapContent->gameObject().FindChild("GroupMateDot_4242"), nullptr);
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
  }
}

}  // namespace
}  // namespace tdw
