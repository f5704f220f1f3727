// The mojo cauldron window: reading counts back from reward values, tiles that merge or stand
// alone, clearing, the cost for the chosen uses, the logbook entry of a use, the window in the
// HUD scene, a purchase from the window through a server of the real template, and a headless
// picture of the window with six tiles (pictures/hud/mojo_panel.png) for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/panels/HudRigs.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemsModule.h"
#include "game/items/MojoDataOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/items/MojoBonusMapsPanel.h"
#include "game/panels/items/MojoPanelUI.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "support/PlayerWorld.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::Part;

void InstallShippedTables(engine::World& w) {
  TableErrors errors;
  auto exists = [](std::string_view rel) { return std::filesystem::exists(engine::SourceDataDir() / rel); };
  auto items = ItemDatabase::ParseList(ItemDatabase::kFile,
                                       engine::ReadFileText(engine::SourceDataDir() / ItemDatabase::kFile), errors, exists);
  auto ammo = AmmoDatabase::Parse(engine::ReadFileText(engine::SourceDataDir() / AmmoDatabase::kFile), errors);
  if (!items || !ammo) throw std::runtime_error("the shipped tables do not load");
  ItemDatabase::Install(w, ItemDatabase::Build(std::move(*items), {}));
  AmmoDatabase::Install(w, std::move(*ammo));
  // The cauldron's bonus-map section needs the bonus maps.
  if (!EnsureBonusMapTable(w)) throw std::runtime_error("the shipped bonus-map table does not load");
}

std::string CountOf(engine::GameObject* tile) {
  auto* c = tile ? tile->FindChild("ItemCount") : nullptr;
  auto* t = c ? c->GetComponent<ui::Text>() : nullptr;
  return t ? t->text : "(none)";
}

std::vector<std::string> Tiles(const MojoPanelUI& p) {
  std::vector<std::string> out;
  for (const auto& h : p.spawnedRows)
    if (auto* g = h.Get(); g && !g->Destroyed()) out.push_back(CountOf(g));
  return out;
}

TEST(MojoPanel, CountsAreReadInTheirForms) {
  struct Case {
    std::string text;
    int kind;
    int64_t value;
  };
  const Case counts[] = {{"x3", 0, 3},         {" x1.500 ", 0, 1500}, {"1.250", 1, 1250}, {"750", 1, 750},
                         {"1,234.567", 1, 1234567}, {"7 Gün", 2, 7},  {"12 Gün kaldı", 2, 12}};
  for (const auto& c : counts) {
    auto r = MojoPanelUI::ReadCount(c.text);
    ASSERT_TRUE(r) << c.text;
    EXPECT_EQ(r->kind, c.kind) << c.text;
    EXPECT_EQ(r->value, c.value) << c.text;
  }
  for (const char* none : {"", "  ", "x", "xabc", "Gün 7", "-5", "1.2a", "99999999999999999999"})
    EXPECT_FALSE(MojoPanelUI::ReadCount(none)) << none;
  EXPECT_EQ((std::vector<int>{MojoPanelUI::QuantityFor(0), MojoPanelUI::QuantityFor(1), MojoPanelUI::QuantityFor(2),
                              MojoPanelUI::QuantityFor(3), MojoPanelUI::QuantityFor(7), MojoPanelUI::QuantityFor(-1)}),
            (std::vector<int>{1, 5, 25, 100, 1, 1}));
}

struct PanelRig {
  PanelRig(bool graphics = false) : hud(graphics) {
    InstallShippedTables(hud.w());
    engine::World::Scope s(hud.w());
    hud.Build();
    logbook = LogbookPanelUI::Instance();  // the settings window's, else one of its own
    if (!logbook) logbook = hud.w().CreateObject("Logbook")->AddComponent<LogbookPanelUI>();
    panel = hud.w().FindObjectOfType<MojoPanelUI>(true);
    hud.Step(2);
  }
  test::HudWorld hud;
  LogbookPanelUI* logbook = nullptr;
  MojoPanelUI* panel = nullptr;
};

TEST(MojoPanel, TheWindowStandsInTheHudClosedWithTheServersPrice) {
  PanelRig r;
  ASSERT_NE(r.panel, nullptr);
  MojoPanelUI& p = *r.panel;
  engine::World::Scope s(r.hud.w());
  const std::pair<const char*, bool> parts[] = {
      {"closeButton", p.closeButton.Alive()},         {"useMojoButton", p.useMojoButton.Alive()},
      {"clearListButton", p.clearListButton.Alive()}, {"mojoCountText", p.mojoCountText.Alive()},
      {"pearlCountText", p.pearlCountText.Alive()},   {"costText", p.costText.Alive()},
      {"rewardContainer", p.rewardContainer.Alive()}, {"rewardRowPrefab", p.rewardRowPrefab.Alive()},
      {"quantityDropdown", p.quantityDropdown.Alive()}, {"panelRoot", p.panelRoot.Alive()}};
  for (auto [name, set] : parts) EXPECT_TRUE(set) << name;
  EXPECT_NE(p.rewardRowPrefab->FindChild("ItemIcon"), nullptr);
  EXPECT_NE(p.rewardRowPrefab->FindChild("ItemCount"), nullptr);
  EXPECT_EQ(p.quantityDropdown->options.size(), 4u);
  EXPECT_FALSE(p.IsOpen());
  EXPECT_TRUE(p.bonusMapsPanel.Alive() && p.bonusMapsPanel->built);
  ASSERT_TRUE(p.rewardTable);
  EXPECT_EQ(p.pearlCostPerUse, MojoCauldronTable::Instance()->pearlCostPerUse);
  p.Toggle();
  EXPECT_TRUE(p.IsOpen());
  p.Toggle();
  EXPECT_FALSE(p.IsOpen());

  // The cost of the chosen uses when the mojo does not cover them.
  struct Case {
    int choice, mojo;
    std::string cost;
  };
  // The cost grouped like the pearl count (the label's own text: this rig loads no table).
  for (Case c : {Case{0, 0, "Maliyet: 100 Inci"}, Case{1, 3, "Maliyet: 500 Inci"}, Case{1, 5, "Maliyet: 0 Inci"},
                 Case{2, 24, "Maliyet: 2.500 Inci"}, Case{3, 100, "Maliyet: 0 Inci"}, Case{3, 0, "Maliyet: 10.000 Inci"}}) {
    p.quantityDropdown->SetValue(c.choice);
    p.SetMojoCount(c.mojo);
    EXPECT_EQ(p.costText->text, c.cost) << c.choice << "/" << c.mojo;
    EXPECT_EQ(p.mojoCountText->text, std::to_string(c.mojo));
  }
}

TEST(MojoPanel, TilesMergeByNameAndFormAndClearingStartsOver) {
  PanelRig r;
  MojoPanelUI& p = *r.panel;
  engine::World::Scope s(r.hud.w());
  p.SpawnRewardRow("Tamir İksiri", "", "x2");
  p.SpawnRewardRow("Tamir İksiri", "", "x2");
  p.SpawnRewardRow("Altın", "", "1.250");
  p.SpawnRewardRow("Altın", "", "750");
  p.SpawnRewardRow("Güverte", "", "7 Gün");
  p.SpawnRewardRow("Güverte", "", "7 Gün");
  p.SpawnRewardRow("Sürpriz", "", "");
  p.SpawnRewardRow("Sürpriz", "", "");
  EXPECT_EQ(Tiles(p), (std::vector<std::string>{"x4", "2.000", "14 Gün", "Sürpriz", "Sürpriz"}));
  // Another form under the same name is a tile of its own, and takes the name's record.
  p.SpawnRewardRow("Altın", "", "x1");
  p.SpawnRewardRow("Altın", "", "x1");
  EXPECT_EQ(Tiles(p), (std::vector<std::string>{"x4", "2.000", "14 Gün", "Sürpriz", "Sürpriz", "x2"}));

  p.ClearRewardRows();
  r.hud.Step();
  EXPECT_TRUE(Tiles(p).empty());
  EXPECT_TRUE(p.earned.empty());
  p.SpawnRewardRow("Tamir İksiri", "", "x2");
  EXPECT_EQ(Tiles(p), (std::vector<std::string>{"x2"}));
  // A count that arrives in plain digits reads grouped from its first tile on.
  p.SpawnRewardRow("Bronz Gülle", "", "x1500");
  EXPECT_EQ(Tiles(p), (std::vector<std::string>{"x2", "x1.500"}));
  // The clear button is bound.
  p.clearListButton->onClick.Invoke();
  r.hud.Step();
  EXPECT_TRUE(Tiles(p).empty());
}

TEST(MojoPanel, AUseBecomesTilesWithIconsAndOneLogbookEntry) {
  PanelRig r;
  MojoPanelUI& p = *r.panel;
  engine::World::Scope s(r.hud.w());
  const std::string potion = ItemDatabase::Instance()->GetItem("healing_potion")->displayName;
  ViewEvent<MojoRewardsShown>::Raise(r.hud.w(), {{"Altın|1.250", "", potion + "|x2", "Pearl|10"}});
  ASSERT_EQ(Tiles(p), (std::vector<std::string>{"1.250", "x2", "10"}));
  auto icon = [&](size_t i) { return p.spawnedRows[i]->FindChild("ItemIcon")->GetComponent<ui::Image>()->sprite; };
  EXPECT_NE(icon(0), nullptr);  // the table's entry for "Altın" carries its picture
  EXPECT_NE(icon(1), nullptr);  // the item's picture
  EXPECT_EQ(icon(2), nullptr);  // no entry of that name
  ASSERT_FALSE(r.logbook->Messages().empty());
  EXPECT_EQ(r.logbook->Messages().back(), "Aruba Kazani acildi!\n  + Altın 1.250\n  + " + potion + " x2\n  + Pearl 10");
}

// --- through the server ---

TEST(MojoPanel, ThePurchaseGoesThroughTheServerAndItsRewardsBecomeTiles) {
  test::PlayerWorld w;
  {
    // The server's cauldron draws from one gold reward of a fixed amount in place of the
    // shipped random ones, so that the tiles are known.
    engine::World::Scope s(w.world());
    auto* cauldron = w.world().FindObjectOfType<MojoDataOnline>(true);
    ASSERT_NE(cauldron, nullptr) << "the server holds the cauldron";
    auto def = std::make_shared<MojoRewardDefinition>();
    MojoRewardEntry gold;
    gold.minAmount = gold.maxAmount = 1250;
    gold.displayNameOverride = "Altın";
    def->rewards = {gold};
    cauldron->rewardTable = def;
  }
  MojoPanelUI* panel = nullptr;
  auto& c = w.AddClient(81, [&](engine::World& cw) {
    ItemsModule::InstallClientScene(cw);
    BuildGameSceneBase(cw);
    panel = BuildMojoPanel(cw, GameSceneHud(cw));
  });
  ASSERT_NE(panel, nullptr);
  auto* ship = w.ServerShipOf(c);
  auto* session = Part<PlayerSessionSaveOnline>(ship);
  ASSERT_TRUE(w.StepUntil([&] { return session->IsSessionLoaded(); }));
  auto* wallet = Part<PlayerWalletOnline>(ship);
  wallet->mojo = 3;
  wallet->pearl = 800;
  w.Sync();
  {
    engine::World::Scope s(*c.world);
    panel->Open();
    panel->quantityDropdown->SetValue(1);  // 5 uses
  }
  w.Step(2);
  EXPECT_EQ(panel->localMojoCount, 3);
  EXPECT_EQ(panel->costText->text, "Maliyet: 500 İnci");
  {
    engine::World::Scope s(*c.world);
    panel->useMojoButton->onClick.Invoke();
  }
  w.Step(4);
  w.Sync();
  EXPECT_EQ(wallet->pearl.Value(), 300);
  // 5 uses of 7 golds of 1.250 each: one tile.
  EXPECT_EQ(Tiles(*panel), (std::vector<std::string>{"43.750"}));
  {
    engine::World::Scope s(*c.world);
    panel->RefreshUI();
  }
  EXPECT_EQ(panel->pearlCountText->text, "300");
}

TEST(MojoPanelRender, TheWindowWithSixTiles) {
  PanelRig r(true);
  MojoPanelUI& p = *r.panel;
  {
    engine::World::Scope s(r.hud.w());
    p.Open();
    p.SetMojoCount(3);
    p.quantityDropdown->SetValue(1);
    const auto* items = ItemDatabase::Instance();
    const auto* ammo = AmmoDatabase::Instance();
    ViewEvent<MojoRewardsShown>::Raise(
        r.hud.w(), {{"Altın|1.250", "İnci|420", ammo->GetAmmo("ball")->displayName + "|x300",
                     items->GetItem("healing_potion")->displayName + "|x2", items->GetItem("bonus_piece_red")->displayName + "|x1",
                     "Mojo Güvertesi|7 Gün", "Altın|750"}});
  }
  r.hud.Step(3);
  ASSERT_EQ(Tiles(p).size(), 6u);
  EXPECT_EQ(Tiles(p)[0], "2.000");
  ASSERT_TRUE(r.hud.Picture("mojo_panel.png"));
}

}  // namespace
}  // namespace tdw
