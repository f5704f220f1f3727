// The teleport book through the owner's world map: using the book opens the map with the
// maps the player may pick; a click on a cell sends the pick to the server, whose channel
// carries the ship there. A second world map in the scene does not answer as well.
#include <gtest/gtest.h>

#include "game/items/TeleportRig.h"
#include "game/level/LevelModule.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/maps/WorldMapUI.h"
#include "game/panels/maps/MapControlsRig.h"
#include "ui/Button.h"

namespace tdw {
namespace {

using test::ItemRig;
using test::Part;
constexpr int kAcc = 83;

engine::GameObject* Cell(WorldMapUI& map, const std::string& name) {
  for (auto& h : map.teleportPickCells)
    if (h && h->name() == name) return h.Get();
  return nullptr;
}

TEST(TeleportBookPick, TheBookOpensTheWorldMapAndTheClickedCellIsWhereTheChannelLands) {
  test::TeleportWorld t;
  test::ChannelHeard heard;
  heard.server = &t.w.world();
  const auto views = heard.Scene();
  auto& owner = t.w.AddClient(kAcc, [&](engine::World& cw) {
    views(cw);
    LevelModule::InstallShared(cw);  // the map gates the world map offers by
    test::MakeHud(cw);
    BuildWorldMap(cw);
  });
  auto* session = Part<PlayerSessionSaveOnline>(t.w.ServerShipOf(owner));
  ASSERT_TRUE(t.w.StepUntil([&] { return session->IsSessionLoaded(); }));
  engine::GameObject* ship = t.w.ServerShipOf(owner);
  auto* inv = ItemRig::Items(ship);
  ItemRig::SetMap(ship, 1, 1);
  Part<PlayerLevelOnline>(ship)->currentLevel = 6;  // map 6 opens at level 6
  ASSERT_TRUE(inv->ServerAddItem("teleport_book", 2));
  t.w.Sync();

  engine::World& cw = *owner.world;
  WorldMapUI* map = nullptr;
  WorldMapUI* second = nullptr;
  {
    engine::World::Scope s(cw);
    map = cw.FindObjectOfType<WorldMapUI>(true);
    // Another world map built later (the first one in the scene answers).
    auto* extra = ui::CreateUiObject(cw, "SpareWorldMap", GameSceneHud(cw));
    second = extra->AddComponent<WorldMapUI>();
  }
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map, second);
  EXPECT_FALSE(map->IsOpen());

  t.AsClient(owner, [](auto* items) { items->CmdUseItem("teleport_book"); });
  t.w.Sync();
  t.w.Step(4);
  ASSERT_EQ(heard.bookPicks, std::vector<std::string>{"teleport_book"});
  EXPECT_TRUE(map->IsOpen());
  EXPECT_TRUE(map->IsTeleportPicking());
  EXPECT_FALSE(second->IsTeleportPicking());
  EXPECT_EQ(Cell(*map, "TeleportPick_1_1"), nullptr) << "the current map is not offered";
  engine::GameObject* cell = Cell(*map, "TeleportPick_6_2");
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(inv->isChannelingTalisman) << "opening the map starts nothing";

  {
    engine::World::Scope s(cw);
    cell->GetComponent<ui::Button>()->onClick.Invoke();
  }
  EXPECT_FALSE(map->IsOpen());
  t.w.Sync();
  ASSERT_TRUE(inv->isChannelingTalisman);
  EXPECT_EQ(inv->pendingChannelAction, PlayerItemInventoryOnline::TalismanChannelAction::TeleportBook);
  EXPECT_EQ(inv->teleportBookTargetMap, 6);
  EXPECT_EQ(inv->teleportBookTargetLayer, 2);
  ASSERT_TRUE(t.w.StepUntil([&] { return !inv->isChannelingTalisman; }));
  auto* location = Part<MapLocationOnline>(ship);
  EXPECT_EQ(MapRulesOnline::MapIdText(location->mapNumber, location->mapLayer), "6/2");
  EXPECT_EQ(inv->GetItemAmount("teleport_book"), 1);
}

}  // namespace
}  // namespace tdw
