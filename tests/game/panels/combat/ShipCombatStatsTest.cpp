// The combat statistics panel: its number formats, and the figures of the local player's
// ship over the in-memory transport as cannons, ammunition, castle, buffs, bonus maps and the
// language change; the panel drawn headless to a PNG.
#include <gtest/gtest.h>

#include <chrono>

#include <cstdio>
#include <filesystem>

#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/combat/CombatRig.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/combat/ShipCombatStatsPanelUI.h"
#include "game/shell/CameraRig.h"
#include "render/Graphics.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::CombatRig;
using test::TestCannon;

// Checks the panel's text formats directly, then its live figures through a server world and one
// client. The fixture installs the same cannon and ammunition tables in both worlds; its helpers
// change the ship on the server, sync, and leave the result to be read from the client's panel
// texts. An expectation placed before the sync would read old figures. Castle and bonus-map values
// are instead written straight into the client's world. The last test has its own rig and asks
// only that the panel is active and its picture can be saved.
TEST(ShipCombatStatsFormat, GroupsWithPointsAndWritesCommas) {
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatAttackPower(0), "0+");
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatAttackPower(12345), "12.345+");
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatAttackPower(1234567), "1.234.567+");
  // The range keeps one decimal after a point, while the reload below keeps two after a comma.
  // Whole numbers drop their decimals, so 8 gives 8+(m).
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatRange(12.34f), "12.3+(m)");
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatRange(8), "8+(m)");
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatReload(2.345f), "2,35+(s)");
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatReload(4), "4+(s)");
  // 1.25 is exact in binary, so this is a true half and pins the rounding upwards: 1,3 and not
  // 1,2. Zero and negative bonuses both read +0.
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatSpeedBonus(1.25f), "+1,3");
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatSpeedBonus(0), "+0");
  EXPECT_EQ(ShipCombatStatsPanelUI::FormatSpeedBonus(-2), "+0");
}

AmmoDefinition Ammo(std::string id, int damage, bool hollow) {
  AmmoDefinition a;
  a.ammoId = std::move(id);
  a.displayName = a.ammoId;
  a.damagePerCannon = damage;
  a.isHollowAmmo = hollow;
  return a;
}

class ShipCombatStats : public ::testing::Test {
 protected:
  ShipCombatStats() {
    // The two cannons differ in every figure, so a sum, a longest range and a shortest reload each
    // give a distinct text. The hollow bonuses are ten times the plain ones, which makes a mix-up
    // visible in the total.
    CannonDefinition a = TestCannon("c_a", 8, 10);
    a.nonHollowAmmoDamageBonus = 5;
    a.hollowAmmoDamageBonus = 50;
    CannonDefinition b = TestCannon("c_b", 12.25f, 6);
    b.nonHollowAmmoDamageBonus = 7;
    b.hollowAmmoDamageBonus = 70;
    cannons = {a, b};
    ammos = {Ammo("ball", 100, false), Ammo("hollow", 200, true)};
    auto install = [this](engine::World& w) {
      CannonDatabase::Install(w, CannonDatabase::FromDefinitions(cannons));
      AmmoDatabase::Install(w, AmmoDatabase::FromDefinitions(ammos));
    };
    install(rig.w.world());
    // The tables go in after the scene is set up. The local install lambda is captured by value,
    // so the callback holds its own copy.
    client = &rig.w.AddClient(501, [this, install](engine::World& cw) {
      rig.Scene()(cw);
      install(cw);
      LocalizationManager::Boot(cw);
    });
    ship = test::CombatOf(rig.w.ServerShipOf(*client));
    engine::World::Scope s(*client->world);
    panel = client->world->FindObjectOfType<ShipCombatStatsPanelUI>(true);
    local = client->localPlayer();
    {
      // The selection belongs to the server's ship, so the server world is made current just for
      // this write.
      engine::World::Scope s2(rig.w.world());
      ship.ammo->selectedAmmoId = "";
    }
    // The panel looks for the local ship at most every 2 s while it has none.
    rig.w.StepSeconds(2.1, 1.0 / 60);
  }
  void Equip(const std::string& id, int n) {
    {
      engine::World::Scope s(rig.w.world());
      // The depot is stocked with the same count that is then equipped. Calls add up: 10 and then
      // 1 of c_a leave 11 on the ship.
      ship.cannons->ServerAddCannonToDepot(id, n);
      ship.cannons->ServerEquipCannon(id, n);
    }
    rig.w.Sync();
  }
  void Select(const std::string& ammo) {
    {
      engine::World::Scope s(rig.w.world());
      ship.ammo->ServerAddAmmo(ammo, 100);
      ship.ammo->selectedAmmoId = ammo;
    }
    rig.w.Sync();
  }
  // A missing text gives a readable mismatch instead of a null dereference.
  std::string Line(const engine::Handle<ui::Text>& t) { return t.Get() ? t->text : "(none)"; }

  CombatRig rig;
  std::vector<CannonDefinition> cannons;
  std::vector<AmmoDefinition> ammos;
  test::PlayerWorld::Client* client = nullptr;
  test::CombatShip ship;
  ShipCombatStatsPanelUI* panel = nullptr;
  engine::GameObject* local = nullptr;
};

TEST_F(ShipCombatStats, FiguresFollowTheLoadoutAtOnce) {
  ASSERT_TRUE(panel);
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: -");
  EXPECT_EQ(Line(panel->cannonRangeText), "Top Saldırı Menzil: -");
  EXPECT_EQ(Line(panel->cannonSpeedText), "Top Saldırı Hızı: -");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the speed value open.
  EXPECT_EQ(Line(panel->shipSpeedText).rfind("Gemi hızı: +", 0), 0u) << "the speed shows without cannons";

  // Without ammunition each cannon counts its plain bonus.
  Equip("c_a", 2);
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: 10+");
  EXPECT_EQ(Line(panel->cannonRangeText), "Top Saldırı Menzil: 8+(m)");
  EXPECT_EQ(Line(panel->cannonSpeedText), "Top Saldırı Hızı: 10+(s)");
  Equip("c_b", 1);
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: 17+");
  EXPECT_EQ(Line(panel->cannonRangeText), "Top Saldırı Menzil: 12.3+(m)") << "the longest";
  EXPECT_EQ(Line(panel->cannonSpeedText), "Top Saldırı Hızı: 6+(s)") << "the fastest";
  Select("ball");
  // Each cannon adds the ammunition's damage and its own bonus: 3 x 100 + 2 x 5 + 7 = 317. With
  // hollow ammunition it is 3 x 200 + 2 x 50 + 70 = 770.
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: 317+");
  Select("hollow");
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: 770+") << "hollow ammunition takes the hollow bonus";
  {
    engine::World::Scope s(rig.w.world());
    ship.cannons->ServerUnequipCannon("c_b", 1);
  }
  rig.w.Sync();
  // Two c_a remain: 2 x 200 + 2 x 50 = 500, and the reload falls back to the slower 10 s.
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: 500+");
  EXPECT_EQ(Line(panel->cannonSpeedText), "Top Saldırı Hızı: 10+(s)");
}

TEST_F(ShipCombatStats, CastleBuffsBonusMapsAndLanguage) {
  Equip("c_a", 10);
  Select("ball");
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: 1.050+");
  // A castle taking off more than 60 % of the reload leaves 40 % of it.
  {
    engine::World::Scope s(*client->world);
    // 10 s less 8 s would leave 2 s, but the floor of 40 % holds it at 4 s. The Equip that follows
    // brings the panel to a new refresh.
    test::Part<PlayerCastleOnline>(local)->statTotals[CastleStat::CannonReloadSeconds] = 8;
  }
  Equip("c_a", 1);
  EXPECT_EQ(Line(panel->cannonSpeedText), "Top Saldırı Hızı: 4+(s)");
  // A bonus-map boost that runs out changes the figures within 0.25 s, without an event.
  auto* maps = local->GetComponent<PlayerBonusMapOnline>();
  ASSERT_TRUE(maps);
  {
    engine::World::Scope s(*client->world);
    BonusMapDatabase db;
    BonusMapDatabase::MapDef map;
    map.prizes = {{BonusMapDatabase::PrizeType::Damage, 50}};
    db.maps = {map};
    BonusMapDatabase::Install(*client->world, db);
    // Index 0 picks the only map's only prize, 50 % damage, ending 60 s from now on the world's
    // clock.
    maps->SetDamageEnd(0, PlayerBonusMapOnline::UnixNow() + 60);
  }
  rig.w.StepSeconds(0.3, 1.0 / 60);
  // 11 cannons give 11 x 105 = 1155, and half as much again is 1732.5. The text shows 1.732, so
  // the half is not rounded up.
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: 1.732+");
  // Only the calendar clock jumps past the end of the boost. The short step after it is just
  // longer than the panel's 0.25 s check.
  client->world->utc().Advance(std::chrono::seconds(61));
  rig.w.StepSeconds(0.27, 1.0 / 60);
  EXPECT_EQ(Line(panel->attackPowerText), "Saldırı Gücü: 1.155+");
  // A language change redraws the labels.
  const int before = panel->refreshCount;
  {
    engine::World::Scope s(*client->world);
    ASSERT_TRUE(LocalizationManager::Instance());
    LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  }
  // Exactly one refresh, and without a world step: the panel redraws inside SetLanguage.
  EXPECT_EQ(panel->refreshCount, before + 1);
}

TEST(ShipCombatStatsRender, ThePanelInTheHud) {
  test::CameraRig rig;
  rig.StartClient(640, 400);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  // The cannons are granted only once the server has the account's inventory loaded.
  ASSERT_TRUE(rig.StepUntil([&] { return rig.ServerShip()->GetComponent<PlayerCannonInventoryOnline>()->loadedForAccount(); }));
  {
    engine::World::Scope scope(*rig.server);
    auto* cannons = rig.ServerShip()->GetComponent<PlayerCannonInventoryOnline>();
    cannons->ServerAddCannonToDepot("cannon_iron", 4);
    cannons->ServerEquipCannon("cannon_iron", 4);
  }
  rig.Step(150);
  engine::World::Scope scope(*rig.client);
  auto* panel = rig.client->FindObjectOfType<ShipCombatStatsPanelUI>(true);
  ASSERT_TRUE(panel && panel->isActiveAndEnabled());
  auto* g = render::Graphics::Of(*rig.client);
  ASSERT_TRUE(g);
  g->RenderFrame();
  auto dir = std::filesystem::temp_directory_path() / "tidewatch-items";
  std::filesystem::create_directories(dir);
  // The path is printed and the picture is left in the temporary folder for a person to open.
  std::printf("picture: %s\n", (dir / "combat-stats-panel.png").string().c_str());
  EXPECT_TRUE(g->SaveScreenshot(dir / "combat-stats-panel.png"));
}

}  // namespace
}  // namespace tdw
