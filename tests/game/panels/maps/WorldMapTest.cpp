// The world map panel: its layout functions as tables and the owner tags and teleport pick on
// a HUD without a player; then a server and a logged-in client, where the panel marks the
// player's haven, darkens the maps the level cannot enter, offers only the others for a pick,
// and draws the owners the server answers; a picture of the open panel goes to the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/guild/GuildModule.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/MapLevelRequirementDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/panels/maps/WorldMapUI.h"
#include "game/panels/HudRigs.h"
#include "game/panels/maps/MapControlsRig.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;

// Empty handles are skipped, so the size of the result counts objects that exist, not list
// entries. Sorting lets callers ignore the order in which the panel made them.
std::vector<std::string> Names(const std::vector<engine::Handle<GameObject>>& list) {
  std::vector<std::string> out;
  for (auto& h : list)
    if (h) out.push_back(h->name());
  std::sort(out.begin(), out.end());
  return out;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Unlike Names, this keeps the panel's own order, so a comparison also fixes which tag sits at
// which index of ownerTags. Each tag object must carry a ui::Text, which is read without a check.
std::vector<std::string> TagTexts(const WorldMapUI& panel) {
  std::vector<std::string> out;
  for (auto& h : panel.ownerTags)
    if (h) out.push_back(h->GetComponent<ui::Text>()->text);
  return out;
}

// The panel on a HUD with no ship, so no level and no current map narrow what it offers. Each test
// builds its own rig, so a test may change the panel's fields freely.
struct PanelRig {
  test::HudWorld hud{false};
  WorldMapUI* panel = nullptr;
  PanelRig() {
    hud.Build();
    BuildWorldMap(hud.w());
    engine::World::Scope s(hud.w());
    panel = hud.w().FindObjectOfType<WorldMapUI>(true);
    hud.Step(2);
  }
};

TEST(WorldMap, LayoutTables) {
  PanelRig r;
  ASSERT_NE(r.panel, nullptr);
  engine::World::Scope s(r.hud.w());
  WorldMapUI& p = *r.panel;
  // No frame runs between here and the size checks, so the layout is brought up to date by hand.
  ui::Canvas::ForceUpdateCanvases(r.hud.w());
  // Every expected number below is worked out from a picture of 350 by 600, so another size ends
  // the test here instead of failing each table row.
  ASSERT_FLOAT_EQ(ui::RectTransform::Of(p.mapPanel.Get())->size().x, 350);
  ASSERT_FLOAT_EQ(ui::RectTransform::Of(p.mapPanel.Get())->size().y, 600);
  // The picture's pivot is its centre: rows count up from -300, the grid from -175.
  struct RowCase {
    int row;
    float bottom, top;
  };
  // Row 0 starts 11.7 above the picture's bottom edge, -300 + 11.7 = -288.3. Row 8 is one past the
  // last grid row, so even rows of 75 apply: 8 * 75 - 300 = 300 up to 375.
  for (const RowCase& c : {RowCase{0, -288.3f, -213}, RowCase{3, -78.7f, -11.7f}, RowCase{7, 190, 257},
                           RowCase{8, 300, 375}}) {  // row 8: the plain layout of 600 / 8
    const auto [bottom, top] = p.GetHavenRowRange(c.row);
    EXPECT_NEAR(bottom, c.bottom, 1e-3) << "row " << c.row;
    EXPECT_NEAR(top, c.top, 1e-3) << "row " << c.row;
  }
  // The width left after a margin of 20.9 on the left and 21.7 on the right, shared by four
  // columns.
  const float cell = (350 - 20.9f - 21.7f) / 4;  // 76.85
  struct CellCase {
    int row, col;
    Vec2 center, size;
  };
  // A cell takes its height and middle from its row: row 0 runs from -288.3 to -213, so the centre
  // is -250.65 and the height 75.3. Its x is counted in cells from the left margin: column 3 gives
  // -154.1 + 76.85 * 3.5 = 114.875.
  for (const CellCase& c : {CellCase{0, 0, {-175 + 20.9f + cell / 2, -250.65f}, {cell, 75.3f}},
                            CellCase{2, 3, {-175 + 20.9f + cell * 3.5f, -112.35f}, {cell, 67.3f}},
                            CellCase{7, 1, {-175 + 20.9f + cell * 1.5f, 223.5f}, {cell, 67}}}) {
    const auto r2 = p.GetCellRect(c.row, c.col);
    EXPECT_NEAR(r2.center.x, c.center.x, 1e-3) << c.row << "/" << c.col;
    EXPECT_NEAR(r2.center.y, c.center.y, 1e-3) << c.row << "/" << c.col;
    EXPECT_NEAR(r2.size.x, c.size.x, 1e-3);
    EXPECT_NEAR(r2.size.y, c.size.y, 1e-3);
  }
  // Maps and their cells, both ways; islands 23 and 24 lie on 15/1 and 15/2.
  struct MapCase {
    int n, l, row, col;
  };
  // Cells fill row by row, two layers to a map and four cells to a row. Map 7/2 is cell (7 - 1) *
  // 2 + 1 = 13 counted from 0, which is row 3, column 1. Map 15/2 is cell 29, so row 7 uses only
  // its first two columns.
  for (const MapCase& c : {MapCase{1, 1, 0, 0}, MapCase{1, 2, 0, 1}, MapCase{2, 1, 0, 2}, MapCase{2, 2, 0, 3},
                           MapCase{7, 2, 3, 1}, MapCase{15, 1, 7, 0}, MapCase{15, 2, 7, 1}}) {
    EXPECT_EQ(WorldMapUI::CellOfMap(c.n, c.l), std::make_pair(c.row, c.col)) << c.n << "/" << c.l;
    EXPECT_EQ(WorldMapUI::MapOfCell(c.row, c.col), std::make_pair(c.n, c.l)) << c.n << "/" << c.l;
  }
  // Two islands share a map, one on each layer, starting at map 4. Island 23 gives 4 + 22 / 2 = 15
  // on layer 1, and 24 the same map on layer 2.
  EXPECT_EQ(WorldMapUI::IslandMap(1), std::make_pair(4, 1));
  EXPECT_EQ(WorldMapUI::IslandMap(2), std::make_pair(4, 2));
  EXPECT_EQ(WorldMapUI::IslandMap(23), std::make_pair(15, 1));
  EXPECT_EQ(WorldMapUI::IslandMap(24), std::make_pair(15, 2));
  // Tags: the column's x, 12 below the row's top.
  EXPECT_NEAR(p.GetTagPosition(15, 1).x, -132.9f, 1e-4);
  // The column's x comes from tagColumnX and is not the cell's centre, which for column 1 would be
  // about -38.8.
  EXPECT_NEAR(p.GetTagPosition(15, 2).x, -52.5f, 1e-4);
  EXPECT_NEAR(p.GetTagPosition(15, 2).y, 257 - 12, 1e-3);
  EXPECT_NEAR(p.GetTagPosition(4, 1).x, 28.9f, 1e-4);
  EXPECT_NEAR(p.GetTagPosition(4, 1).y, -146 - 12, 1e-3) << "map 4 lies on row 1";
  // Two entries are left, for columns 0 and 1. Map 4/2 lies in column 3 and has to fall back.
  p.tagColumnX.resize(2);
  EXPECT_NEAR(p.GetTagPosition(4, 2).x, p.GetCellRect(1, 3).center.x, 1e-4) << "no entry: the cell's centre";
}

TEST(WorldMap, OwnerTags) {
  PanelRig r;
  engine::World::Scope s(r.hud.w());
  WorldMapUI& p = *r.panel;
  // Id 5 has no tag to pair with, and the spaces around ABC must be gone from the drawn text.
  p.ReceiveOwnerTags(std::vector<int32_t>{23, 24, 5}, std::vector<std::string>{" ABC ", "XY"});
  EXPECT_EQ(p.ownerTagByIslandId.size(), 2u) << "3 ids and 2 tags: the first two pairs";
  ASSERT_EQ(TagTexts(p), (std::vector<std::string>{"ABC", "XY"}));
  auto* tag = ui::RectTransform::Of(p.ownerTags[0].Get());
  EXPECT_EQ(tag->gameObject().parent(), p.tagRoot.Get());
  EXPECT_NEAR(tag->anchoredPosition.x, -132.9f, 1e-4) << "island 23 over 15/1";
  EXPECT_NEAR(ui::RectTransform::Of(p.ownerTags[1].Get())->anchoredPosition.x, -52.5f, 1e-4) << "island 24 over 15/2";

  // A new answer replaces the old one: the tags of 23 and 24 disappear although this call does not
  // name them.
  p.ReceiveOwnerTags(std::vector<int32_t>{0, 3, 30}, std::vector<std::string>{"ZERO", "  ", "FAR"});
  EXPECT_TRUE(TagTexts(p).empty()) << "id 0, a blank tag and an id above 24 draw nothing";
  EXPECT_EQ(p.ownerTagByIslandId.count(30), 1u) << "stored, never drawn";
  // This changes a single island and leaves the others as they are. Id 0 is ignored here too, and
  // an empty text takes the tag away again.
  p.UpdateOwnerTag(7, "NEW");
  p.UpdateOwnerTag(0, "NOPE");
  EXPECT_EQ(TagTexts(p), (std::vector<std::string>{"NEW"}));
  p.UpdateOwnerTag(7, "");
  EXPECT_TRUE(TagTexts(p).empty());
  // Gives the next call a drawn tag to clear. That call still passes tags, so it is the missing
  // ids alone that empty the panel.
  p.ReceiveOwnerTags(std::vector<int32_t>{1}, std::vector<std::string>{"A"});
  p.ReceiveOwnerTags(std::nullopt, std::vector<std::string>{"A"});
  EXPECT_TRUE(p.ownerTagByIslandId.empty()) << "a missing array clears every tag";
  EXPECT_TRUE(TagTexts(p).empty());
}

TEST(WorldMap, APickWithoutALevelOffersEveryGridMapAndCallsOnceAfterClosing) {
  PanelRig r;
  WorldMapUI& p = *r.panel;
  std::vector<std::pair<int, int>> picks;
  // Starts as true so that the later check can only pass if the callback ran and saw a closed
  // panel.
  bool openWhenCalled = true;
  {
    engine::World::Scope s(r.hud.w());
    p.BeginTeleportPick([&](int n, int l) {
      picks.emplace_back(n, l);
      openWhenCalled = p.IsOpen();
    });
  }
  EXPECT_TRUE(p.IsOpen());
  EXPECT_TRUE(p.panelRoot->activeSelf());
  EXPECT_TRUE(p.teleportPickCells.empty()) << "built a couple of frames later";
  r.hud.Step(3);
  const auto names = Names(p.teleportPickCells);
  // 15 maps with two layers each.
  EXPECT_EQ(names.size(), 30u) << "no level component: every grid map on both layers";
  EXPECT_TRUE(Has(names, "TeleportPick_15_2"));
  EXPECT_TRUE(p.overlays.empty()) << "nothing darkened without a level component";
  ASSERT_TRUE(p.teleportPickHint);
  EXPECT_EQ(p.teleportPickHint->FindChild("Text")->GetComponent<ui::Text>()->text, "Işınlanmak istediğin haritayı seç");
  // An idle cell shows the hover colour at the idle alpha.
  GameObject* cell = nullptr;
  for (auto& h : p.teleportPickCells)
    if (h->name() == "TeleportPick_7_2") cell = h.Get();
  ASSERT_NE(cell, nullptr);
  auto* button = cell->GetComponent<ui::Button>();
  // The two alphas are relative to each other: 0.08 / 0.35 is about 0.23 of the highlighted cell's
  // 1. They are read before the click, which empties the list of cells.
  EXPECT_NEAR(button->colors.normalColor.a, 0.08f / 0.35f, 1e-5);
  EXPECT_FLOAT_EQ(button->colors.highlightedColor.a, 1);
  {
    engine::World::Scope s(r.hud.w());
    button->onClick.Invoke();
  }
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0], std::make_pair(7, 2));
  EXPECT_FALSE(openWhenCalled) << "the panel closed before the call";
  EXPECT_FALSE(p.IsTeleportPicking());
  EXPECT_TRUE(p.teleportPickCells.empty());
  r.hud.Step(2);
  {
    engine::World::Scope s(r.hud.w());
    p.OpenMap();
  }
  // As many frames as the first pick needed to build its cells, so an empty list means that none
  // are coming.
  r.hud.Step(3);
  EXPECT_TRUE(p.teleportPickCells.empty()) << "opening later shows no pick cells";
  EXPECT_FALSE(p.teleportPickHint);
  // Closing in another way drops a pending pick without a call.
  {
    engine::World::Scope s(r.hud.w());
    // The map is already open here, so the toggle closes it, and it does so before the cells are
    // built. The frames after it show that the delayed build is dropped along with the callback.
    p.BeginTeleportPick([&](int n, int l) { picks.emplace_back(n, l); });
    p.ToggleMap();
  }
  r.hud.Step(3);
  EXPECT_FALSE(p.IsOpen());
  EXPECT_TRUE(p.teleportPickCells.empty());
  EXPECT_EQ(picks.size(), 1u);
}

// --- a logged-in player ---

struct WorldMapWorld {
  // Members are initialised in this order: rig comes first because the others use its client, and
  // the map data, level data and HUD are requested before the constructor builds the panel.
  test::TemplateShipRig rig;
  bool clientMaps = EnsureWorldMaps(rig.client);
  bool levels = MapLevelRequirementDatabase::Ensure(rig.client);
  GameObject* hud = test::MakeHud(rig.client);
  WorldMapUI* panel = nullptr;

  WorldMapWorld() {
    BuildWorldMap(rig.client);
    engine::World::Scope s(rig.client);
    panel = rig.client.FindObjectOfType<WorldMapUI>(true);
  }
  // Runs f on the server's copy of the ship inside the server's world. It steps no frames, so the
  // caller must Step before looking for the change on the client.
  void ServerDo(const std::function<void(GameObject&)>& f) {
    engine::World::Scope s(*rig.server);
    f(*rig.ServerShip());
  }
  void Step(int frames = 1) { rig.Step(frames); }
  void Open() {
    engine::World::Scope s(rig.client);
    panel->OpenMap();
  }
};

TEST(WorldMapWorld, HavenIconLevelLocksPickCellsAndTheServersOwners) {
  WorldMapWorld t;
  ASSERT_NE(t.panel, nullptr);
  WorldMapUI& p = *t.panel;
  t.ServerDo([&](GameObject& ship) {
    ship.GetComponent<PlayerLevelOnline>()->currentLevel = 4;
    ship.GetComponent<MapLocationOnline>()->ServerSetMap(31, 1);
    // The rig's server has no module list: the guild folder's server part makes the registry.
    GuildModule::InstallServer(*t.rig.server);
  });
  // The registry reads its (missing) island files as it starts; the owners come after.
  t.Step(1);
  // Islands 1, 23 and 24 lie on 4/1, 15/1 and 15/2. All three have an owner, but the tag of 24 is
  // blank, so two texts are expected on the panel.
  t.ServerDo([&](GameObject&) {
    auto* islands = t.rig.server->GetSingleton<IslandManager>();
    ASSERT_NE(islands, nullptr) << "the guild folder's install makes the island registry";
    islands->islandOwners = {{1, 11}, {23, 12}, {24, 13}};
    islands->islandOwnerTags = {{1, "ONE"}, {23, "KRK"}, {24, " "}};
  });
  t.Step(5);

  // Opening asks the server for the owners; the icon waits for the haven markers.
  t.Open();
  EXPECT_FALSE(p.playerIcon->activeSelf()) << "on a haven before its marker exists";
  t.Step(1);
  EXPECT_TRUE(p.havenMarkers.empty());
  t.Step(5);
  ASSERT_EQ(p.havenMarkers.size(), 4u);
  // The markers are keyed by the haven's map number, not by position.
  auto* marker = p.havenMarkers[31].Get();
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(p.playerIcon->activeSelf());
  auto* icon = ui::RectTransform::Of(p.playerIcon.Get());
  EXPECT_FLOAT_EQ(icon->anchoredPosition.x, marker->anchoredPosition.x);
  EXPECT_FLOAT_EQ(icon->anchoredPosition.y, marker->anchoredPosition.y);
  EXPECT_LT(marker->anchoredPosition.x, -175) << "haven 31 hangs left of the grid";
  // Map 3 starts at cell 4 of the grid, the first of row 1, and the marker sits at the middle of
  // that row's height.
  EXPECT_NEAR(marker->anchoredPosition.y, (p.GetHavenRowRange(1).first + p.GetHavenRowRange(1).second) / 2, 1e-3)
      << "beside its parent map 3's row";
  EXPECT_GT(p.havenMarkers[32]->anchoredPosition.x, 175);
  EXPECT_FALSE(p.havenLocks[31]->gameObject().activeSelf()) << "haven 31 takes map 3's level";
  EXPECT_TRUE(p.havenLocks[32]->gameObject().activeSelf()) << "haven 32 takes map 8's level";

  // Level 4: maps 5 and up are darkened, both layers.
  const auto overlays = Names(p.overlays);
  // 11 maps with two layers each.
  EXPECT_EQ(overlays.size(), 22u) << "maps 5..15, two cells each";
  EXPECT_TRUE(Has(overlays, "Overlay_5_0"));
  EXPECT_TRUE(Has(overlays, "Overlay_5_1"));
  EXPECT_FALSE(Has(overlays, "Overlay_4_2"));

  // The server's owners reached the panel: the blank tag is not drawn.
  EXPECT_EQ(TagTexts(p), (std::vector<std::string>{"ONE", "KRK"}));

  // The pick offers maps 1 to 4 only.
  std::vector<std::pair<int, int>> picks;
  {
    engine::World::Scope s(t.rig.client);
    p.BeginTeleportPick([&](int n, int l) { picks.emplace_back(n, l); });
  }
  t.Step(4);
  const auto cells = Names(p.teleportPickCells);
  // Four maps with two layers each. The ship is in haven 31, which has no grid cell, so no cell is
  // left out as the current map.
  EXPECT_EQ(cells.size(), 8u);
  EXPECT_FALSE(Has(cells, "TeleportPick_5_1"));
  EXPECT_TRUE(Has(cells, "TeleportPick_4_2"));
  auto* g = render::Graphics::Of(t.rig.client);
  if (!g) {
    engine::World::Scope s(t.rig.client);
    g = render::Graphics::Open(t.rig.client, render::GraphicsOptions{.width = 1920, .height = 1080, .headless = true});
  }
  ASSERT_TRUE(g);
  {
    engine::World::Scope s(t.rig.client);
    // A main camera that is already there is kept; otherwise this one supplies the background of
    // the picture.
    if (!render::Camera::Main(t.rig.client))
      t.rig.client.CreateObject("Main Camera")->AddComponent<render::Camera>()->backgroundColor =
          render::Color::FromBytes(25, 62, 96);
  }
  t.Step(1);
  {
    engine::World::Scope s(t.rig.client);
    g->RenderFrame();
    const auto path = test::PictureDir() / "world-map-pick.png";
    ASSERT_TRUE(g->SaveScreenshot(path));
    std::printf("picture: %s\n", path.string().c_str());
  }

  // A grid map: the icon moves to its cell; the current map is not offered.
  t.ServerDo([](GameObject& ship) { ship.GetComponent<MapLocationOnline>()->ServerSetMap(2, 2); });
  // The panel has stayed open since the first pick, so the icon must follow the ship without a
  // reopening.
  t.Step(4);
  // Map 2/2 is cell 3 counted from 0, the last one of row 0.
  EXPECT_NEAR(icon->anchoredPosition.x, p.GetCellRect(0, 3).center.x, 1e-3);
  EXPECT_NEAR(icon->anchoredPosition.y, p.GetCellRect(0, 3).center.y, 1e-3);
  {
    engine::World::Scope s(t.rig.client);
    // The first pick is still pending, and this one takes its place.
    p.BeginTeleportPick([&](int n, int l) { picks.emplace_back(n, l); });
  }
  t.Step(4);
  // The eight cells from before less 2/2. The raw list is counted, so cells left over from the
  // first pick would show up here.
  EXPECT_EQ(p.teleportPickCells.size(), 7u);
  EXPECT_FALSE(Has(Names(p.teleportPickCells), "TeleportPick_2_2"));
  // Neither the replaced pick nor the pending one may call back without a click.
  EXPECT_TRUE(picks.empty());
}

}  // namespace
}  // namespace tdw
