// The bonus-map section of the mojo cauldron window: its rows in the real window (three maps
// give three rows down the right half), the legend's shares of a reward table, the reward tile
// layout, and, driven through the pointer on a logged-in client, the local player's pieces,
// maps, paused wave and runs today with the help tooltip; headless pictures of the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "ClientDriver.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/panels/HudRigs.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/items/MojoBonusMapsPanel.h"
#include "game/panels/items/MojoPanelUI.h"
#include "game/shell/CameraRig.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using PT = BonusMapDatabase::PrizeType;

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

BonusMapDatabase ThreeMaps() {
  BonusMapDatabase db;
  for (const char* id : {"green", "blue", "red"}) {
    BonusMapDatabase::MapDef m;
    m.id = id;
    m.pieceItemId = std::string("bonus_piece_") + id;
    m.mapItemId = std::string("bonus_map_") + id;
    m.waves.resize(5);
    m.prizes = {{PT::HullHp, 2500, 50, 10, 0}, {PT::Damage, 7.5f, 40, 10, 0}, {PT::CrystalBlessing, 0, 12.5f, 3, 0}};
    db.maps.push_back(m);
  }
  return db;
}

TEST(MojoBonusMaps, ThreeMapsGiveThreeRowsTheLegendSplitsTheWeightsAndTilesSitOnTheirAnchors) {
  test::HudWorld hud;
  engine::World::Scope s(hud.w());
  BonusMapDatabase::Install(hud.w(), ThreeMaps());
  hud.Build();
  hud.Step(2);
  auto* panel = hud.w().FindObjectOfType<MojoPanelUI>(true);
  ASSERT_NE(panel, nullptr);
  MojoBonusMapsPanel* section = panel->bonusMapsPanel.Get();
  ASSERT_TRUE(section && section->built);
  ASSERT_EQ(section->rows.size(), 3u);
  const float ys[] = {213, 131, 49};
  for (size_t i = 0; i < 3; ++i) {
    auto* rt = ui::RectTransform::Of(section->rows[i].name->Owner()->parent());
    EXPECT_EQ(rt->anchoredPosition, (engine::Vec2{245, ys[i]})) << i;
    EXPECT_EQ(rt->sizeDelta, (engine::Vec2{440, 78}));
  }
  EXPECT_EQ(section->rows[0].maps->text, util::Format(L("BONUSMAP_PANEL_MAPS", "Harita: {0}"), 0))
      << "without a local player: nothing held, no today part";
  // The help tooltip lists every prize with its chance.
  const std::string help = section->rows[1].help->body;
  for (const std::string& part : {std::string("• %50 ") + util::Format(L("BONUSMAP_PRIZE_HULL", "Gövde +{0} Can ({1} gün)"), "2.500", 10),
                                 std::string("• %40 ") + util::Format(L("BONUSMAP_PRIZE_DMG", "%{0} ekstra hasar ({1} gün)"), "7.5", 10),
                                 std::string("• %12.5 ") + util::Format(L("BONUSMAP_PRIZE_CRYSTAL", "Kristal Nimeti ({0} gün)"), 3)})
    EXPECT_NE(help.find(part), std::string::npos) << part << " in " << help;

  // The legend of a made table, then a table of weights 0 that leaves it as it was.
  auto entry = [](MojoRewardType type, int weight, std::string item = "") {
    MojoRewardEntry e;
    e.rewardType = type;
    e.weight = weight;
    e.itemAsset = std::move(item);
    return e;
  };
  auto table = std::make_shared<MojoRewardDefinition>();
  table->rewards = {entry(MojoRewardType::Ammo, 30), entry(MojoRewardType::Item, 20, "bonus_piece_blue"),
                    entry(MojoRewardType::Item, 25, "healing_potion"), entry(MojoRewardType::Pearl, 25)};
  panel->rewardTable = table;
  section->Refresh();
  const char* shares[] = {"30%", "25%", "20%", "25%"};
  std::vector<std::string> lines;
  for (size_t g = 0; g < 4; ++g) {
    lines.push_back(section->chanceTexts[g]->text);
    EXPECT_TRUE(lines.back().ends_with(std::string(" ") + shares[g])) << lines.back();
  }
  EXPECT_EQ(lines[2], "<color=#e8c070>■</color> " + L("BONUSMAP_CHANCE_PIECES", "Harita Parçaları") + " 20%");
  auto zero = std::make_shared<MojoRewardDefinition>(*table);
  for (auto& e : zero->rewards) e.weight = 0;
  panel->rewardTable = zero;
  section->Refresh();
  for (size_t g = 0; g < 4; ++g) EXPECT_EQ(section->chanceTexts[g]->text, lines[g]);

  // A reward tile: icon and count at (0, 0) of their top and bottom anchors.
  panel->SpawnRewardRow("Altın", "", "1.250");
  ASSERT_EQ(panel->spawnedRows.size(), 1u);
  auto* icon = ui::RectTransform::Of(panel->spawnedRows[0]->FindChild("ItemIcon"));
  auto* count = ui::RectTransform::Of(panel->spawnedRows[0]->FindChild("ItemCount"));
  EXPECT_EQ(icon->anchorMin, (engine::Vec2{0.5f, 1}));
  EXPECT_EQ(icon->pivot, (engine::Vec2{0.5f, 1}));
  EXPECT_EQ(icon->anchoredPosition, (engine::Vec2{0, 0}));
  EXPECT_EQ(icon->sizeDelta, (engine::Vec2{46, 46}));
  EXPECT_EQ(count->anchorMin, (engine::Vec2{0.5f, 0}));
  EXPECT_EQ(count->pivot, (engine::Vec2{0.5f, 0}));
  EXPECT_EQ(count->anchoredPosition, (engine::Vec2{0, 0}));
  EXPECT_EQ(count->sizeDelta, (engine::Vec2{56, 16}));
}

TEST(MojoBonusMaps, TheSailorsPiecesMapsPausedWaveAndRunsTodayShowAndTheHelpOpensUnderThePointer) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  {
    engine::World::Scope s(*rig.server);
    auto* ship = rig.ServerShip();
    auto* items = ship->GetComponent<PlayerItemInventoryOnline>();
    ASSERT_TRUE(items->ServerAddItem("bonus_piece_green", 7));
    ASSERT_TRUE(items->ServerAddItem("bonus_map_green", 1));
    ASSERT_TRUE(items->ServerAddItem("bonus_piece_gold", 24));
    auto* bonus = ship->GetComponent<PlayerBonusMapOnline>();
    bonus->SetPausedWave(0, 2);
    bonus->SetRunsToday(0, 1);
  }
  clientdriver::ClientDriver driver(*rig.client, {.width = 1280, .height = 720,
                                                  .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-mojo"});
  driver.beside = [&rig](double dt) { rig.server->Step(dt); };
  driver.Seconds(0.5);
  engine::World::Scope scope(*rig.client);
  ASSERT_TRUE(driver.Click("MojoButton")) << driver.lastError();
  driver.Frames(2);
  auto* panel = rig.client->FindObjectOfType<MojoPanelUI>(true);
  ASSERT_TRUE(panel && panel->IsOpen());
  MojoBonusMapsPanel* section = panel->bonusMapsPanel.Get();
  ASSERT_TRUE(section && section->rows.size() == 4u);
  const std::string pieces = util::Format(L("BONUSMAP_PANEL_PIECES", "Harita Parçaları: {0}/{1}"), 7, 15);
  const std::string maps = util::Format(L("BONUSMAP_PANEL_MAPS", "Harita: {0}"), 1) + "   " +
                           util::Format(L("BONUSMAP_PANEL_PAUSED", "(dalga {0}/{1} bekliyor)"), 2, 5);
  // Too long for one line of the row: today's part goes onto a line of its own.
  const std::string today = "\n" + util::Format(L("BONUSMAP_PANEL_TODAY", "Bugün: {0}/{1}"), 1, 3);
  ASSERT_TRUE(driver.WaitUntil([&] { return section->rows[0].maps->text == maps + today; }, 10))
      << section->rows[0].maps->text;
  EXPECT_EQ(section->rows[0].pieces->text, pieces);
  // Every maps line shows whole in its 250 units, each part on one line.
  for (const auto& row : section->rows) {
    ui::Text* line = row.maps.Get();
    EXPECT_EQ(line->renderedText(), line->text) << "cut at size " << line->resolvedFontSize();
    EXPECT_FALSE(line->isTruncated());
    EXPECT_EQ(ui::RectTransform::Of(line->Owner())->sizeDelta.x, 250);
  }
  EXPECT_EQ(section->rows[0].name->text, PlayerBonusMapOnline::MapName(0));
  EXPECT_EQ(section->rows[3].pieces->text, util::Format(L("BONUSMAP_PANEL_PIECES", "Harita Parçaları: {0}/{1}"), 24, 25));

  // The help button under the pointer opens the map's tooltip.
  ASSERT_TRUE(driver.MoveTo("Help")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([] { return TooltipUI::Instance() && TooltipUI::Instance()->isVisible(); }, 10));
  ASSERT_NE(TooltipUI::Instance()->newTitle(), nullptr);
  EXPECT_EQ(TooltipUI::Instance()->newTitle()->text, PlayerBonusMapOnline::MapName(0));
  EXPECT_NE(TooltipUI::Instance()->newBody()->text.find(util::Format(L("BONUSMAP_PRIZE_HULL", "Gövde +{0} Can ({1} gün)"), "2.500", 10)), std::string::npos);
  driver.Frames(12);  // the tooltip fades in
  std::printf("picture: %s\n", driver.Shot("mojo-bonus-maps.png").string().c_str());

  // Without a daily limit the today part goes.
  {
    engine::World::Scope s(*rig.server);
    PlayerBonusMapOnline::ServerSetDailyLimit(0);
  }
  EXPECT_TRUE(driver.WaitUntil([&] { return section->rows[0].maps->text == maps; }, 10)) << section->rows[0].maps->text;
}

}  // namespace
}  // namespace tdw
