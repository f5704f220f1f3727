// The bottom action bar of the game scene's HUD: its setters as tables, the restyle to nine
// cells with the maps button and the elite-point bar, folding, the range test and the attack
// choice on a logged-in client, and the owner's hit points arriving from the server.
#include <gtest/gtest.h>

#include "game/panels/HudRigs.h"
#include "engine/GameObject.h"
#include "game/combat/CombatRig.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/maps/PlayerTargeting.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/panels/hud/ActionBarTooltips.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/data/LocalizationManager.h"
#include "ui/Button.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/common/TooltipUI.h"
#include "game/player/PlayerViewEvents.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::GameObject;
using ui::RectTransform;

// The rig for bar tests that need no server. It builds and steps the HUD before looking for the
// bar, because the bar makes some of its parts at start-up, and the true in the search also finds
// an inactive bar. Pass true for graphics in tests that save a picture.
struct BarRig {
  test::HudWorld hud;
  engine::World::Scope scope{hud.w()};
  BottomPanelUI* bar = nullptr;
  explicit BarRig(bool graphics = false) : hud(graphics) {
    hud.Build();
    hud.Step();
    bar = hud.w().FindObjectOfType<BottomPanelUI>(true);
  }
};

TEST(BottomBar, HitPointsFillColourAndLabel) {
  BarRig r;
  ASSERT_NE(r.bar, nullptr);
  // The colour limits belong to the lower colour: exactly 50 % is yellow and exactly 25 % is red.
  // A maximum of 0 gives an empty red bar and no division. At 150 of 100 the fill stops at 1,
  // while the label keeps the real number.
  const struct {
    float current, max, fill;
    render::Color colour;
    const char* label;
  } cases[] = {
      {80, 100, 0.8f, r.bar->hpGreen, "HP: 80 / 100"},    {50, 100, 0.5f, r.bar->hpYellow, "HP: 50 / 100"},
      {26, 100, 0.26f, r.bar->hpYellow, "HP: 26 / 100"},  {25, 100, 0.25f, r.bar->hpRed, "HP: 25 / 100"},
      {10, 0, 0, r.bar->hpRed, "HP: 10 / 0"},             {150, 100, 1, r.bar->hpGreen, "HP: 150 / 100"},
      {1234.5f, 2000, 0.61725f, r.bar->hpGreen, "HP: 1.234 / 2.000"},
  };
  for (const auto& c : cases) {
    r.bar->SetHp(c.current, c.max);
    EXPECT_NEAR(r.bar->hpBarFill->fillAmount, c.fill, 1e-5) << c.current << "/" << c.max;
    EXPECT_EQ(r.bar->hpBarFill->color, c.colour) << c.current << "/" << c.max;
    EXPECT_EQ(r.bar->hpText->text, c.label);
  }
}

TEST(BottomBar, AmmunitionExperienceEliteAndBattlePoints) {
  BarRig r;
  // At 1,000,000 the infinity icon takes the place of the number, and one less brings the number
  // back. Exactly one of the two may be active, so both are checked each time.
  r.bar->SetSelectedAmmo(nullptr, 1000000);
  EXPECT_FALSE(r.bar->selectedAmmoAmountText->gameObject().activeSelf());
  EXPECT_TRUE(r.bar->selectedAmmoInfinityIcon->activeSelf());
  r.bar->SetSelectedAmmo(nullptr, 999999);
  EXPECT_TRUE(r.bar->selectedAmmoAmountText->gameObject().activeSelf());
  EXPECT_FALSE(r.bar->selectedAmmoInfinityIcon->activeSelf());
  EXPECT_EQ(r.bar->selectedAmmoAmountText->text, "999.999");

  // A requirement of 0 means that there is no next level: the bar is full and the label says MAX,
  // whatever the points are.
  r.bar->SetQuestXp(5, 0, 3);
  EXPECT_FLOAT_EQ(r.bar->xpBarFill->fillAmount, 1);
  EXPECT_EQ(r.bar->xpText->text, "XP: 5 / MAX");
  r.bar->SetQuestXp(1234, 5000, 3);
  EXPECT_NEAR(r.bar->xpBarFill->fillAmount, 0.2468f, 1e-5);
  EXPECT_EQ(r.bar->xpText->text, "XP: 1.234 / 5.000") << "as the hit points and every other amount read";

  ASSERT_TRUE(r.bar->elpBarFill);
  // The label gives the total points against the next limit, not the progress since the last one,
  // so 150,000 of 300,000 is a fill of 0.5. At 43,000,000 the ladder ends and MAX replaces the
  // limit.
  const struct {
    int32_t points;
    float fill;
    const char* label;
  } elite[] = {{0, 0, "ELP: 0 / 100.000"},
               {150000, 0.5f, "ELP: 150.000 / 300.000"},
               {42000000, 42.0f / 43, "ELP: 42.000.000 / 43.000.000"},
               {43000000, 1, "ELP: 43.000.000 / MAX"}};
  for (const auto& c : elite) {
    r.bar->SetElitePoint(c.points);
    EXPECT_NEAR(r.bar->elpBarFill->fillAmount, c.fill, 1e-5) << c.points;
    EXPECT_EQ(r.bar->elpText->text, c.label);
  }

  // This part has to come before EnsureLoaded: without a rank table there is no limit to measure
  // against, so the label is the bare number and the bar stays empty.
  r.bar->SetBattlePoint(1500);
  EXPECT_EQ(r.bar->battlePointText->text, "BP: 1.500") << "no rank table";
  EXPECT_FLOAT_EQ(r.bar->battlePointBarFill->fillAmount, 0);
  // The shipped ladder: 100, 500, 1500, 4000 ... 1000000 points.
  ASSERT_TRUE(BattleRankDatabase::EnsureLoaded(r.hud.w()));
  // Points that exactly reach a rank are measured against the next one: 1500 of 4000 is 0.375.
  // Past the last rank the fill stays at 1 and the label keeps the last limit, unlike the elite
  // bar with its MAX.
  const struct {
    int64_t points;
    float fill;
    const char* label;
  } battle[] = {{0, 0, "BP: 0 / 100"},
                {1500, 0.375f, "BP: 1.500 / 4.000"},
                {1000000, 1, "BP: 1.000.000 / 1.000.000"},
                {2500000, 1, "BP: 2.500.000 / 1.000.000"}};
  for (const auto& c : battle) {
    r.bar->SetBattlePoint(c.points);
    EXPECT_NEAR(r.bar->battlePointBarFill->fillAmount, c.fill, 1e-5) << c.points;
    EXPECT_EQ(r.bar->battlePointText->text, c.label);
  }
}

TEST(BottomBar, CooldownCirclesAndSeconds) {
  BarRig r;
  // A remainder of 0.05 s counts as finished. The circle is made at the first cooldown worth
  // showing, so its pointer is still empty after this call.
  r.bar->SetBoardCooldown(0.05f, 10);
  EXPECT_FALSE(r.bar->boardCooldownImage) << "nothing made while nothing shows";
  r.bar->SetBoardCooldown(3, 10);
  ASSERT_TRUE(r.bar->boardCooldownImage);
  EXPECT_TRUE(r.bar->boardCooldownImage->gameObject().activeSelf());
  // The circle shows the share of time left, 3 of 10 seconds, and its fill method has to match
  // that of the attack circle.
  EXPECT_FLOAT_EQ(r.bar->boardCooldownImage->fillAmount, 0.3f);
  EXPECT_EQ(r.bar->boardCooldownImage->fillMethod, r.bar->attackCooldownImage->fillMethod);
  EXPECT_EQ(r.bar->boardCooldownLabel->text, "3");
  r.bar->SetBoardCooldown(0.05f, 10);
  EXPECT_FALSE(r.bar->boardCooldownImage->gameObject().activeSelf());
  EXPECT_EQ(r.bar->boardCooldownLabel->text, "");
  // A total of 0 would leave nothing to divide by, so the circle is hidden although 3 s are said
  // to remain.
  r.bar->SetBoardCooldown(3, 0);
  EXPECT_FALSE(r.bar->boardCooldownImage->gameObject().activeSelf()) << "no total: hidden";

  // The two setters take different arguments. Here the first value is already the fill, and the
  // second is the seconds left, with 2.3 rounded up to 3 in the label. SetBoardCooldown takes the
  // seconds left and the total.
  r.bar->SetAttackCooldown(0.46f, 2.3f);
  EXPECT_FLOAT_EQ(r.bar->attackCooldownImage->fillAmount, 0.46f);
  ASSERT_TRUE(r.bar->attackCooldownLabel);
  EXPECT_EQ(r.bar->attackCooldownLabel->text, "3");
  EXPECT_GE(r.bar->attackCooldownLabel->fontSize, 22);
  // 0.04 s would round up to 1, so a remainder this small clears the label instead.
  r.bar->SetAttackCooldown(0.01f, 0.04f);
  EXPECT_EQ(r.bar->attackCooldownLabel->text, "");
  // The seconds can be left out, and a fill above 1 is cut to 1.
  r.bar->SetAttackCooldown(1.7f);
  EXPECT_FLOAT_EQ(r.bar->attackCooldownImage->fillAmount, 1);
}

TEST(BottomBar, TheBarWidensToNineCellsWithAMapsButtonAndAnElitePointBar) {
  BarRig r;
  GameObject* plate = r.bar->Owner();
  auto* rt = RectTransform::Of(plate);
  // The plate's width follows from its height. At a height of 119.5 the scale is 0.5 and the width
  // has to be 981. The cell positions below use the same scale.
  const float scale = rt->sizeDelta.y / 239.0f;
  EXPECT_NEAR(rt->sizeDelta.x, scale * 1962, 1e-3);
  ASSERT_NE(plate->GetComponent<ui::Image>()->sprite, nullptr);
  EXPECT_EQ(plate->GetComponent<ui::Image>()->sprite->name, "Hotbar/hotbar9_bg");
  // RowOrder gives the name of the button for each cell from left to right, so a renamed button
  // and one in the wrong cell both fail with that name in the message.
  for (size_t i = 0; i < BottomPanelUI::RowOrder.size(); ++i) {
    GameObject* cell = plate->FindChild(BottomPanelUI::RowOrder[i]);
    ASSERT_NE(cell, nullptr) << BottomPanelUI::RowOrder[i];
    // The buttons stand on the plate's left edge; the cells count from its centre.
    EXPECT_NEAR(RectTransform::Of(cell)->anchoredPosition.x,
                HotbarPanelUI::NineCellX(static_cast<int>(i), scale) + rt->sizeDelta.x * 0.5f, 1e-3)
        << BottomPanelUI::RowOrder[i];
  }
  // The maps button is added by the bar, so it is looked up by its name and then compared with the
  // pointer the bar keeps. It must have no children, or parts of the copied button would show on
  // it.
  GameObject* maps = plate->FindChild(BottomPanelUI::MapsButtonName);
  ASSERT_NE(maps, nullptr);
  EXPECT_EQ(r.bar->mapsPanelButton.Get(), maps->GetComponent<ui::Button>());
  EXPECT_TRUE(maps->children().empty());
  // The copy does not keep the buff button's tooltip: it has its own.
  auto* mapsTip = maps->GetComponent<ItemTooltipTrigger>();
  auto* buffTip = plate->FindChild("BuffPanelButton")->GetComponent<ItemTooltipTrigger>();
  ASSERT_TRUE(mapsTip && buffTip);
  // Exactly one trigger may remain. A second one left over from the copy would compete with the
  // button's own text, and GetComponent alone would not reveal it.
  EXPECT_EQ(maps->GetComponents<ItemTooltipTrigger>().size(), 1u);
  EXPECT_NE(mapsTip->title, buffTip->title);
  EXPECT_EQ(maps->GetComponent<ui::Image>()->sprite->name, "Hotbar/maps_button");
  // The fold tab: the tab picture's proportions, its right edge where it was.
  auto* slider = RectTransform::Of(plate->FindChild("BottomActionPanelSlider"));
  EXPECT_NEAR(slider->sizeDelta.x, slider->sizeDelta.y * 48 / 96, 1e-3);

  // The elite bar stands beside the battle-point bar as hit points stand beside experience.
  GameObject* elp = r.hud.w().Find("ElpBar");
  ASSERT_NE(elp, nullptr);
  EXPECT_NE(elp->FindChild("ElpBarFill"), nullptr);
  EXPECT_NE(elp->FindChild("ElpText"), nullptr);
  // The elite bar's children must carry their own names. A leftover BpBarFill in it would make a
  // search by name ambiguous between the two bars.
  EXPECT_EQ(elp->FindChild("BpBarFill"), nullptr);
  EXPECT_EQ(r.bar->elpBarFill->color, BottomPanelUI::ElpGold);
  EXPECT_EQ(r.bar->battlePointBarFill->color, BottomPanelUI::BpTurquoise);
  // Before any points arrive the label shows a bare zero without a limit. The form with a limit
  // comes with the first SetElitePoint call.
  EXPECT_EQ(r.bar->elpText->text, "ELP: 0");
  auto bp = RectTransform::Of(r.hud.w().Find("BpBar"))->anchoredPosition;
  auto hp = RectTransform::Of(r.hud.w().Find("HpBar"))->anchoredPosition;
  auto xp = RectTransform::Of(r.hud.w().Find("XpBar"))->anchoredPosition;
  auto at = RectTransform::Of(elp)->anchoredPosition;
  // The offset between the hit-point and experience bars is applied to the battle-point bar. If
  // hit points stand 300 to the right of experience, the elite bar stands 300 to the right of
  // battle points, at the same height.
  EXPECT_FLOAT_EQ(at.x, bp.x + hp.x - xp.x);
  EXPECT_FLOAT_EQ(at.y, bp.y);
  auto* manager = HudConfigManager::Instance();
  ASSERT_NE(manager, nullptr);
  // The bar needs an entry of its own in the HUD configuration, and the entry has to point at the
  // new bar's rect rather than at that of the battle-point bar.
  auto entry = manager->FindEntry("elp_bar");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->panelRoot.Get(), RectTransform::Of(elp));
  EXPECT_EQ(entry->displayName, "Elit Puan Barı");
  for (auto* child : elp->children())
    EXPECT_FALSE(child->name().ends_with("_OrientationToggle") && child != entry->orientationButtonInstance.Get())
        << "the battle-point bar's toggle is not copied";
}

TEST(BottomBar, ABarWhoseRowHasAMapsButtonKeepsItAndItsWidth) {
  test::HudWorld hud;
  engine::World::Scope scope(hud.w());
  // This plate is built by hand, without hud.Build(), so that its row already holds a maps button
  // before the bar starts.
  auto* plateRt = RectTransform::Of(ui::CreateUiObject(hud.w(), "Plate", nullptr));
  plateRt->sizeDelta = {500, 80};
  GameObject* plate = &plateRt->gameObject();
  auto* buff = ui::CreateUiObject(hud.w(), "BuffPanelButton", plate)->AddComponent<ui::Button>();
  auto* maps = ui::CreateUiObject(hud.w(), "MapsPanelButton", plate)->AddComponent<ui::Button>();
  auto* bar = plate->AddComponent<BottomPanelUI>();
  // The pointer is set before the step, because the bar's start-up runs in that step and works
  // with the buttons it finds then.
  bar->buffPanelButton = buff;
  hud.Step();
  EXPECT_EQ(bar->mapsPanelButton.Get(), maps);
  EXPECT_FLOAT_EQ(plateRt->sizeDelta.x, 500);
  // Still two children: the existing maps button was taken over by name, and neither a second one
  // nor any other part was added.
  EXPECT_EQ(plate->children().size(), 2u);
}

TEST(BottomBar, TheFoldTabFoldsEverythingButItselfAndTheOrientationToggles) {
  BarRig r;
  GameObject* plate = r.bar->Owner();
  auto* fold = plate->GetComponent<BottomPanelSlideToggleUI>();
  ASSERT_NE(fold, nullptr);
  // An extra toggle is added by hand, so the exception is tested whatever the built scene
  // contains. The fold tab knows such objects by the end of their name.
  GameObject* toggle = ui::CreateUiObject(r.hud.w(), "extra_OrientationToggle", plate);
  EXPECT_TRUE(fold->IsContentVisible());
  fold->toggleButton->Press();
  EXPECT_FALSE(fold->IsContentVisible());
  // Folding switches off the plate's image and not the plate itself. The tab is a child of the
  // plate, so an inactive plate would take away the means of unfolding it.
  EXPECT_FALSE(plate->GetComponent<ui::Image>()->enabled());
  EXPECT_TRUE(toggle->activeSelf()) << "orientation toggles are left alone";
  EXPECT_TRUE(fold->toggleButton->gameObject().activeSelf());
  for (auto* child : plate->children()) {
    if (child != &fold->toggleButton->gameObject() && !child->name().ends_with("_OrientationToggle")) {
      EXPECT_FALSE(child->activeSelf()) << child->name();
    }
  }
  fold->toggleButton->Press();
  EXPECT_TRUE(fold->IsContentVisible());
  EXPECT_TRUE(plate->GetComponent<ui::Image>()->enabled());
  for (auto* child : plate->children()) {
    if (!child->name().ends_with("_OrientationToggle")) {
      EXPECT_TRUE(child->activeSelf()) << child->name();
    }
  }
}

// A logged-in owner with the real HUD, a second ship near it, both on the PvP map.
struct BarWorld : ::testing::Test {
  test::CombatRig rig;
  // This must be declared before owner. Members are initialised in order, and the scene made for
  // owner receives the address of bar. Declared later, the nullptr here would overwrite what was
  // stored through that address.
  BottomPanelUI* bar = nullptr;
  test::PlayerWorld::Client& owner = rig.w.AddClient(301, rig.Scene(&bar));
  test::PlayerWorld::Client& other = rig.w.AddClient(302, rig.Scene());
  // These are the server's ships, so values set on them reach the client only after a sync. Both
  // clients have to be added first, as their ships are looked up here.
  test::CombatShip mine = test::CombatOf(rig.w.ServerShipOf(owner));
  test::CombatShip theirs = test::CombatOf(rig.w.ServerShipOf(other));

  GameObject* Local() { return owner.localPlayer(); }
  // The target is set directly on the client's own ship, without a click or a message to the
  // server. The scope makes the client's world the current one for the duration of the call.
  void Target(GameObject* t) {
    engine::World::Scope s(*owner.world);
    Local()->GetComponent<PlayerTargeting>()->currentTarget = t;
  }
  // A sea monster on the owner's client, `dx` east of the own ship.
  GameObject* Monster(float dx, int hp) {
    engine::World::Scope s(*owner.world);
    GameObject* m = owner.world->CreateObject("Kraken");
    // This component is what makes the object a sea monster for the range test. With 0 hit points
    // it is a dead one, which the test treats differently.
    m->AddComponent<MonsterIdentityOnline>()->currentHp = hp;
    const auto p = Local()->transform().position();
    m->transform().SetPosition({p.x + dx, p.y, 0});
    return m;
  }
  bool InRange() {
    engine::World::Scope s(*owner.world);
    return bar->IsCurrentTargetInAttackRange();
  }
};

TEST_F(BarWorld, HitPointsFromTheServerMoveTheOwnersBar) {
  ASSERT_NE(bar, nullptr);
  {
    // The server's world is current just for these writes. The block ends before Sync, which has
    // work to do in more than one world.
    engine::World::Scope s(rig.w.world());
    mine.stats->maxHp = 1000;
    mine.stats->currentHp = 300;
  }
  rig.w.Sync();
  // 300 of 1000 is 0.3, above the red limit of 0.25, so the bar is yellow. The second write brings
  // it to 0.2 and across that limit.
  EXPECT_NEAR(bar->hpBarFill->fillAmount, 0.3f, 1e-5);
  EXPECT_EQ(bar->hpBarFill->color, bar->hpYellow);
  EXPECT_EQ(bar->hpText->text, "HP: 300 / 1.000");
  {
    engine::World::Scope s(rig.w.world());
    mine.stats->currentHp = 200;
  }
  rig.w.Sync();
  EXPECT_EQ(bar->hpBarFill->color, bar->hpRed);
  EXPECT_EQ(bar->hpText->text, "HP: 200 / 1.000");
  engine::World::Scope s(*owner.world);
  EXPECT_TRUE(bar->repairButton->interactable) << "damaged: the repair button takes clicks";
}

TEST_F(BarWorld, TheRangeTestAndTheAttackChoice) {
  rig.Place(mine, {0, 0});
  rig.Place(theirs, {3, 0});
  // Past the server's default harpoon choice, which would replace the one chosen below.
  rig.w.StepSeconds(PlayerHarpoonOnline::DefaultSelectDelaySeconds + 0.5, 1.0 / 60);
  PlayerHarpoonOnline* harpoon = nullptr;
  {
    engine::World::Scope s(*owner.world);
    // The table holds one harpoon with a range of 8, installed in the client's world because the
    // range test runs there. The distances further down are chosen around that 8.
    HarpoonDatabase table;
    HarpoonDefinition iron;
    iron.harpoonId = "iron";
    iron.displayName = "Demir Zıpkın";
    iron.damage = 40;
    iron.range = 8;
    table.harpoons.push_back(iron);
    HarpoonDatabase::Install(*owner.world, table);
    harpoon = Local()->GetComponent<PlayerHarpoonOnline>();
    harpoon->selectedHarpoonId = "iron";
  }
  // A living sea monster: the harpoon's reach with the skill's flat bonus decides.
  Target(Monster(6, 10));
  EXPECT_TRUE(InRange());
  harpoon->selectedHarpoonId = "unknown";
  EXPECT_FALSE(InRange()) << "a harpoon the table does not know reaches nothing";
  harpoon->selectedHarpoonId = "iron";
  // At 11 the monster is out of reach of 8. The flat bonus of 4 set below makes the reach 12, and
  // the same target is then in range without being chosen again.
  Target(Monster(11, 10));
  EXPECT_FALSE(InRange());
  {
    // The skill tree's totals as the client holds them (its own subsystem fills them in).
    auto* tree = Local()->GetComponent<PlayerSkillTreeOnline>();
    tree->statTotals[SkillStat::HarpoonRangeFlat] = 4;
  }
  EXPECT_TRUE(InRange());

  // The harpoon is chosen for any sea monster, dead ones too: the cannons are never started.
  GameObject* dead = Monster(1, 0);
  Target(dead);
  {
    engine::World::Scope s(*owner.world);
    bar->StartAttack();
  }
  // The sync gives a wrongly sent attack order time to reach the server. Without it the check
  // below could pass simply because nothing had arrived yet.
  rig.w.Sync();
  EXPECT_FALSE(mine.combat->autoAttacking.Value());
  // A dead monster is any target: the cannons' reach decides, and with no cannon there is none.
  {
    engine::World::Scope s(*owner.world);
    // -1 means no cannon at all and is below any distance, so even a target 1 away is out of
    // reach. An object without any ship components gives the same answer.
    EXPECT_EQ(BottomPanelUI::MaxEquippedCannonRange(Local()), -1);
    GameObject* bare = owner.world->CreateObject("Bare");
    EXPECT_EQ(BottomPanelUI::MaxEquippedCannonRange(bare), -1);
  }
  EXPECT_FALSE(InRange());
  // The cannons are fitted on the server's ship, and the sync brings them to the client, where
  // InRange reads them. The target is still the dead monster 1 away.
  rig.Equip(mine, "cannon_bronze", 2);
  rig.w.Sync();
  EXPECT_TRUE(InRange());

  // Another player's ship: in range on the PvP map; on a map without PvP both buttons go off.
  GameObject* seen = nullptr;
  {
    engine::World::Scope s(*owner.world);
    // theirs.go lives in the server's world and cannot be a target on the client. The net id is
    // the same on both sides and leads to the client's copy of that ship.
    auto* id = net::NetworkClient::For(*owner.world).FindSpawned(theirs.go->GetComponent<net::NetworkIdentity>()->netId());
    ASSERT_NE(id, nullptr);
    seen = id->Owner();
  }
  Target(seen);
  // The range test answers at once, but the buttons are refreshed as the world steps, so steps are
  // needed before reading them. No attack is running, so the stop button is off.
  rig.w.Step(2);
  EXPECT_TRUE(InRange());
  EXPECT_TRUE(bar->attackButton->interactable);
  EXPECT_FALSE(bar->stopAttackButton->interactable);
  // The ships stand at the same positions as before, 3 apart, and only the map changes. The
  // refusal can therefore come only from the map's rule and not from the distance.
  rig.Place(mine, {0, 0}, 1);
  rig.Place(theirs, {3, 0}, 1);
  rig.w.Sync();
  Target(seen);
  rig.w.Step(2);
  EXPECT_FALSE(InRange());
  EXPECT_FALSE(bar->attackButton->interactable);
  EXPECT_FALSE(bar->stopAttackButton->interactable);
}

// Attack, stop, board and the item bag show pictures of their own, not some item's.
TEST(BottomBar, TheActionButtonsShowTheirOwnPictures) {
  BarRig r;
  struct Case {
    ui::Button* button;
    const char* picture;
  };
  const Case cases[] = {{r.bar->attackButton.Get(), "ActionBar/attack"},
                        {r.bar->stopAttackButton.Get(), "ActionBar/stop_attack"},
                        {r.bar->boardButton.Get(), "ActionBar/board"},
                        {r.bar->itemPanelButton.Get(), "ActionBar/item_bag"}};
  for (const Case& c : cases) {
    ASSERT_NE(c.button, nullptr) << c.picture;
    // The picture is read from the graphic that the button itself uses. If that is not an Image,
    // the cast gives null and the next check reports it.
    auto* img = dynamic_cast<ui::Image*>(c.button->targetGraphic.Get());
    ASSERT_NE(img, nullptr) << c.picture;
    ASSERT_NE(img->sprite, nullptr) << c.picture;
    EXPECT_EQ(img->sprite->name, c.picture);
    EXPECT_EQ(img->color, render::Color::White()) << "the picture as drawn: " << c.picture;
    // Drawn: an opaque middle inside a transparent margin.
    const auto& tex = *img->sprite->texture();
    EXPECT_EQ(tex.GetPixel32(1, 1).a, 0) << c.picture;
    // Every fourth pixel is sampled in both directions, so each sample stands for 16 pixels. More
    // than 150 opaque samples mean roughly 2,400 opaque pixels, which an empty or nearly empty
    // picture cannot reach.
    int opaque = 0;
    for (int y = 0; y < tex.height(); y += 4)
      for (int x = 0; x < tex.width(); x += 4) opaque += tex.GetPixel32(x, y).a > 200;
    EXPECT_GT(opaque, 150) << c.picture;
  }
}

TEST(BottomBarPicture, NineCellsWithBarsAndAnAttackCooldown) {
  // Graphics are on, as the test saves a picture. The values put each bar partly full, for example
  // 620 of 1000 hit points and 150,000 of 300,000 elite points, so a wrong fill can be seen.
  BarRig r(true);
  r.bar->SetHp(620, 1000);
  r.bar->SetQuestXp(1234, 5000, 7);
  r.bar->SetBattlePoint(1500);
  r.bar->SetElitePoint(150000);
  r.bar->SetSelectedAmmo(nullptr, 1250);
  r.bar->SetAttackCooldown(0.4f, 2.2f);
  r.bar->SetBoardCooldown(6, 10);
  r.hud.Step(2);
  ASSERT_TRUE(r.hud.Picture("bottom_bar.png"));
  EXPECT_TRUE(r.bar->boardCooldownImage->gameObject().activeInHierarchy());
  EXPECT_TRUE(r.hud.w().Find("ElpBar")->activeInHierarchy());
}

// The action bar's own pictures large, on the bar's colour, to look at.
TEST(BottomBarPicture, TheActionPicturesLarge) {
  BarRig r(true);
  engine::World& w = r.hud.w();
  // The sheet is placed under the bar's parent and not under the bar, so it stays out of the bar's
  // own row of children.
  GameObject* hud = r.bar->gameObject().parent();
  auto* plate = ui::CreateUiObject(w, "IconSheet", hud);
  RectTransform::Of(plate)->Place({0.5f, 0.5f}, {0, 0}, {1160, 320});
  plate->AddComponent<ui::Image>()->color = {0.10f, 0.08f, 0.06f, 1};
  int i = 0;
  for (ui::Button* b : {r.bar->attackButton.Get(), r.bar->stopAttackButton.Get(), r.bar->boardButton.Get(),
                        r.bar->itemPanelButton.Get()}) {
    auto* go = ui::CreateUiObject(w, "Icon", plate);
    // The four icons stand at -435, -145, 145 and 435, evenly around the centre. The outer edges
    // reach 563, inside the sheet's half width of 580. The counter i advances within this
    // expression, so it must be used once per icon.
    RectTransform::Of(go)->Place({0.5f, 0.5f}, {-435.0f + 290.0f * static_cast<float>(i++), 0}, {256, 256});
    go->AddComponent<ui::Image>()->sprite = dynamic_cast<ui::Image*>(b->targetGraphic.Get())->sprite;
  }
  r.hud.Step(2);
  ASSERT_TRUE(r.hud.Picture("action_bar_icons.png"));
}

// Every button of the bar, the centre-ship button too, tells what it does on hover, in the
// language shown, from the localisation table.
TEST(BottomBar, EveryButtonHasATooltipInTheShownLanguage) {
  // BarRig cannot be used here, because it builds the HUD in its constructor. The localisation has
  // to be booted before Build, so that the texts are there when the bar is made.
  test::HudWorld hud;
  engine::World::Scope scope(hud.w());
  LocalizationManager::Boot(hud.w());
  hud.Build();
  hud.Step();
  // Inactive triggers are searched too, and the object must also have a Button, which rules out
  // others of the same name. Where nothing matches, a pair of empty strings comes back and the
  // checks for empty texts fail.
  auto texts = [&](const char* button) -> std::pair<std::string, std::string> {
    for (auto* t : hud.w().FindObjectsOfType<ItemTooltipTrigger>(true))
      if (t->gameObject().name() == button && t->gameObject().GetComponent<ui::Button>()) return {t->title, t->body};
    return {};
  };
  std::vector<std::pair<std::string, std::string>> turkish;
  for (const auto& e : ActionBarTooltips::Entries()) {
    turkish.push_back(texts(e.button));
    EXPECT_FALSE(turkish.back().first.empty() || turkish.back().second.empty()) << e.button << " has no tooltip";
    // A text that is missing from the table shows up as its own key, so a title equal to its key
    // means a missing entry.
    EXPECT_NE(turkish.back().first, e.titleKey) << e.button << ": its title key is not in the table";
  }
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  hud.Step();
  // The loop goes by index because the English texts are compared with the Turkish ones gathered
  // above. This relies on Entries() keeping its order.
  for (size_t i = 0; i < ActionBarTooltips::Entries().size(); ++i) {
    const auto& e = ActionBarTooltips::Entries()[i];
    const auto english = texts(e.button);
    EXPECT_FALSE(english.first.empty() || english.second.empty()) << e.button;
    EXPECT_NE(english.first, turkish[i].first) << e.button << ": the title did not follow the language";
    EXPECT_NE(english.second, turkish[i].second) << e.button << ": the text did not follow the language";
  }
}

// A change of language writes the bar's numbers again at once, with the new language's labels
// and digit grouping, without waiting for the values to change.
TEST(BottomBar, TheNumbersFollowAChangeOfLanguage) {
  test::HudWorld hud;
  engine::World::Scope scope(hud.w());
  LocalizationManager::Boot(hud.w());
  hud.Build();
  hud.Step();
  auto* bar = hud.w().FindObjectOfType<BottomPanelUI>(true);
  ASSERT_NE(bar, nullptr);
  // The rank table is loaded before the points are set. Without it the battle-point label would
  // have no limit, and 1.500 / 4.000 could not be found.
  ASSERT_TRUE(BattleRankDatabase::EnsureLoaded(hud.w()));
  bar->SetHp(1234.5f, 2000);
  bar->SetQuestXp(1234, 5000, 3);
  bar->SetElitePoint(150000);
  bar->SetBattlePoint(1500);
  bar->SetSelectedAmmo(nullptr, 999999);
  // The table keeps pointers to the Text objects, so the new language has to be written into the
  // same objects. The numbers are searched for inside the text, since the label around them
  // changes with the language.
  const struct {
    const char* what;
    ui::Text* text;
    const char* turkishNumbers;
    const char* englishNumbers;
  } cases[] = {
      {"hit points", bar->hpText.Get(), "1.234 / 2.000", "1,234 / 2,000"},
      {"experience", bar->xpText.Get(), "1.234 / 5.000", "1,234 / 5,000"},
      {"elite points", bar->elpText.Get(), "150.000 / 300.000", "150,000 / 300,000"},
      {"battle points", bar->battlePointText.Get(), "1.500 / 4.000", "1,500 / 4,000"},
      {"ammunition", bar->selectedAmmoAmountText.Get(), "999.999", "999,999"},
  };
  std::vector<std::string> turkish;
  for (const auto& c : cases) {
    ASSERT_NE(c.text, nullptr) << c.what;
    EXPECT_NE(c.text->text.find(c.turkishNumbers), std::string::npos) << c.what << ": " << c.text->text;
    // A copy of the string is kept, because the change of language overwrites the text in place
    // and there would be nothing left to compare with.
    turkish.push_back(c.text->text);
  }
  // There is no step after this call: the texts have to be rewritten within it.
  LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_NE(c.text->text.find(c.englishNumbers), std::string::npos) << c.what << ": " << c.text->text;
    EXPECT_NE(c.text->text, turkish[i]) << c.what;
  }
  // The experience text shows the bar's elite progress when that was set last.
  bar->SetXp(250, 1000);
  LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
  EXPECT_EQ(bar->xpText->text.find("1.234"), std::string::npos) << bar->xpText->text;
  EXPECT_NE(bar->xpText->text.find("250"), std::string::npos) << bar->xpText->text;
}

}  // namespace
}  // namespace tdw
