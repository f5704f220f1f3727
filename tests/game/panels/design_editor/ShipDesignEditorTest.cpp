// The design-feature editor in the real game scene beside the server, played through the
// headless client driver: made once by the social bootstrap; the head button over the haven's
// design spot opens it; a slot dragged onto the stash and a stash row dragged onto the ship
// are confirmed and moved by the server, whose answers show for six unscaled seconds; sailing
// out of the haven closes the window and its confirmation without sending anything. And the
// drop rules as one table.
#include <gtest/gtest.h>

#include <cstdio>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/SafeHavenSpot.h"
#include "game/panels/design_editor/ShipDesignPanelUI.h"
#include "game/panels/hud/WindowStack.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/CameraRig.h"
#include "render/Camera.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

namespace SDF = ShipDesignFeatures;
using K = DesignDragSource::Kind;
using A = DesignDropVerdict::Action;
using PSU = PlayerSaveUtility;

TEST(DesignEditor, TheDropRulesRefuseWhatTheServerWouldRefuseInTheirOrder) {
  const SDF::Feature speed{SDF::Type::Speed, 3}, hp{SDF::Type::Hp, 500};
  const SDF::FeatureList none, withSpeed{{SDF::Type::Speed, 2}}, five{
      {SDF::Type::Hp, 1}, {SDF::Type::NpcDamage, 1}, {SDF::Type::PlayerDamage, 1}, {SDF::Type::Bp, 1}, {SDF::Type::Boarding, 1}};
  const SDF::FeatureList fullWithSpeed{
      {SDF::Type::Speed, 1}, {SDF::Type::NpcDamage, 1}, {SDF::Type::PlayerDamage, 1}, {SDF::Type::Bp, 1}, {SDF::Type::Boarding, 1}};
  struct Case {
    const char* what;
    K source;
    int index;
    K zone;
    SDF::Feature feature;
    const SDF::FeatureList* target;
    size_t stash;
    int64_t pearls;
    A action;
    const char* key;
  };
  const Case cases[] = {
      {"an empty slot carries nothing", K::Slot, -1, K::Slot, hp, &none, 0, 99999, A::Nothing, ""},
      {"a stash row dropped on the stash", K::Stash, 0, K::Slot, speed, &none, 1, 99999, A::Nothing, ""},
      {"a slot dropped on the ship", K::Slot, 6, K::Stash, speed, &withSpeed, 0, 99999, A::Nothing, ""},
      {"a type the target has, even on a full target", K::Stash, 0, K::Stash, speed, &fullWithSpeed, 1, 0, A::Refuse,
       "DESIGN_DUPLICATE"},
      {"a type the target has", K::Stash, 0, K::Stash, speed, &withSpeed, 1, 99999, A::Refuse, "DESIGN_DUPLICATE"},
      {"a full target before the pearls", K::Stash, 0, K::Stash, speed, &five, 1, 0, A::Refuse, "DESIGN_FULL"},
      {"9999 pearls do not install", K::Stash, 0, K::Stash, speed, &none, 1, 9999, A::Refuse, "DESIGN_NO_PEARL"},
      {"10000 pearls install", K::Stash, 0, K::Stash, speed, &none, 1, 10000, A::ConfirmInstall, ""},
      {"a full stash before the pearls", K::Slot, 6, K::Slot, speed, &withSpeed, 30, 0, A::Refuse, "DESIGN_STASH_FULL"},
      {"4999 pearls do not remove", K::Slot, 6, K::Slot, speed, &withSpeed, 29, 4999, A::Refuse, "DESIGN_NO_PEARL"},
      {"5000 pearls remove", K::Slot, 6, K::Slot, speed, &withSpeed, 29, 5000, A::ConfirmRemove, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DesignDropVerdict v = JudgeDesignDrop(c.source, c.index, c.zone, c.feature, *c.target, c.stash, c.pearls);
    EXPECT_EQ(v.action, c.action);
    EXPECT_EQ(v.key, c.key);
  }
}

struct HavenEditor : testing::Test {
  test::CameraRig rig;
  std::unique_ptr<clientdriver::ClientDriver> driver;

  PlayerShipSkinOnline* ServerSkins() { return rig.ServerShip()->GetComponent<PlayerShipSkinOnline>(); }
  PlayerShipSkinOnline* ClientSkins() { return rig.ClientShip()->GetComponent<PlayerShipSkinOnline>(); }
  // The centre pixel of an object of the client's interface.
  engine::Vec2 Centre(const engine::GameObject* go) {
    auto r = driver->RectOf(go);
    return r ? engine::Vec2{r->x + r->width / 2, r->y + r->height / 2} : engine::Vec2{-1, -1};
  }

  void SetUp() override {
    {
      engine::World::Scope s(*rig.server);
      // Account 7 left off in haven 31/1 beside the design spot, at elite level 3 (designs 1
      // to 3), sailing design 2 with two features, two features in the stash, 15000 pearls.
      SafeHavenDesignSpot* spot = SafeHavenDesignSpot::ForMap(31);
      ASSERT_TRUE(spot);
      const engine::Vec2 at = spot->transform().position().xy();
      using Session = PlayerSessionSaveOnline;
      PSU::SaveInt(7, Session::HasSaveKey, 1);
      PSU::SaveInt(7, Session::MapNumKey, 31);
      PSU::SaveInt(7, Session::MapLayKey, 1);
      PSU::SaveFloat(7, Session::PosXKey, at.x);
      PSU::SaveFloat(7, Session::PosYKey, at.y);
      const int points = PlayerStatsOnline::GetRequiredPointForLevel(3);
      PSU::SaveInt(7, "ElitePoint", points);
      PSU::SaveLong(7, "TotalElitePoint", points);
      PSU::SaveInt(7, PlayerShipSkinOnline::SelectedSkinKey, 2);
      PSU::SaveString(7, PlayerShipSkinOnline::DesignFeaturesKey, "2:6=3,1=4");
      PSU::SaveString(7, PlayerShipSkinOnline::DesignStashKey, "9=1.5,6=2");
      PSU::SaveInt(7, PlayerShipSkinOnline::EliteDamageGrantKey, 1);
      PSU::SaveInt(7, PlayerShipSkinOnline::EliteDesignMigrateKey, 1);
      PSU::SaveLong(7, "Wallet_Pearl", 15000);
    }
    rig.StartClient(1280, 720);
    // Logged in as the rig's login is, but in the haven.
    ASSERT_TRUE(rig.StepUntilReal([&] {
      auto* ship = rig.ServerShip();
      auto* save = ship ? ship->GetComponent<PlayerSessionSaveOnline>() : nullptr;
      auto* login = ship ? ship->GetComponent<PlayerIdentityOnline>() : nullptr;
      return save && save->sessionLoaded && login && login->serverLoginLoadRoutine == 0 && rig.Camera() &&
             rig.Camera()->localPlayer && rig.ClientMap() == "31/1";
    }));
    driver = std::make_unique<clientdriver::ClientDriver>(
        *rig.client, clientdriver::DriverOptions{.width = 1280, .height = 720,
                                                 .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-design"});
    driver->beside = [this](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
    ASSERT_TRUE(driver->ready());
  }
};

TEST_F(HavenEditor, TheHeadButtonOpensTheEditorAndConfirmedDropsMoveFeaturesUntilTheShipLeaves) {
  auto& d = *driver;
  ASSERT_TRUE(d.WaitUntil([&] {
    auto* panel = ShipDesignPanelUI::Instance();
    return panel && panel->headButton->activeSelf() && ClientSkins()->GetStash().size() == 2;
  }, 60)) << "the bootstrap makes the editor and the head button shows in the haven";
  d.Seconds(1.5);  // the day's greetings open and are closed below
  engine::World::Scope scope(*rig.client);
  EXPECT_EQ(rig.client->FindObjectsOfType<ShipDesignPanelUI>(true).size(), 1u) << "made once";
  ShipDesignPanelUI* panel = ShipDesignPanelUI::Instance();

  // The head button stands over the spot, sized from the spot's world size.
  {
    SafeHavenDesignSpot* spot = SafeHavenDesignSpot::ForMap(31);
    ASSERT_TRUE(spot);
    render::Camera* cam = render::Camera::Main(*rig.client);
    const float scale = panel->Owner()->GetComponentInParent<ui::Canvas>()->rootCanvas()->scaleFactor();
    const float want = std::clamp(cam->pixelsPerUnit() * spot->worldSize / scale, 40.0f, 140.0f);
    auto* rt = ui::RectTransform::Of(panel->headButton.Get());
    EXPECT_NEAR(rt->sizeDelta.x, want, 0.5f);
    EXPECT_GE(rt->sizeDelta.x, 40.0f);
    EXPECT_LE(rt->sizeDelta.x, 140.0f);
    const auto screen = d.RectOf(panel->headButton.Get());
    ASSERT_TRUE(screen);
    const auto spotPixel = d.PixelOfWorld(spot->transform().position().xy());
    ASSERT_TRUE(spotPixel);
    EXPECT_NEAR(screen->x + screen->width / 2, spotPixel->x, 2.0f);
    EXPECT_NEAR(screen->y + screen->height / 2, spotPixel->y, 2.0f);
    // A tiny or a huge spot keeps the button between 40 and 140 units.
    const float size = spot->worldSize;
    for (auto [worldSize, clamped] : {std::pair{0.01f, 40.0f}, std::pair{1000.0f, 140.0f}}) {
      spot->worldSize = worldSize;
      d.Frames(1);
      EXPECT_FLOAT_EQ(rt->sizeDelta.x, clamped);
      EXPECT_FLOAT_EQ(rt->sizeDelta.y, clamped);
    }
    spot->worldSize = size;
  }
  // The day's calendar and a new account's invite window open by themselves: closed first.
  ASSERT_TRUE(d.WaitUntil([&] { return PlayerLoginBonusOnline::DayRewardArrivedAt(*rig.client) >= 0; }, 30));
  d.Seconds(0.5);
  auto* stack = rig.client->FindObjectOfType<WindowStack>(true);
  ASSERT_TRUE(stack);
  auto closeAll = [&] {
    for (int i = 0; i < 20 && stack->CloseTopmost(); ++i) d.Frames(2);
  };
  closeAll();
  // The invite window opens only for an account that may still enter a code.
  ASSERT_TRUE(d.WaitUntil([&] {
    auto* invite = rig.client->FindObjectOfType<InvitePanelUI>(true);
    auto* local = rig.ClientShip()->GetComponent<PlayerInviteOnline>();
    return invite && local && local->loaded.Value() && (invite->prompted || !local->CanEnterCode());
  }, 60));
  closeAll();

  ASSERT_TRUE(d.Click("ShipDesignHeadButton")) << d.lastError();
  d.Frames(2);
  ASSERT_TRUE(panel->IsOpen());
  EXPECT_EQ(panel->targetSkin, 2) << "opens on the sailed design";
  EXPECT_EQ(ui::RectTransform::Of(panel->window.Get())->sizeDelta, (engine::Vec2{840, 510}));
  ASSERT_EQ(panel->listRows.size(), 3u);
  EXPECT_EQ(panel->listRows[0]->name(), "Design_2") << "the sailed design first";
  EXPECT_EQ(panel->listRows[1]->name(), "Design_1");
  EXPECT_EQ(panel->listRows[2]->name(), "Design_3");
  EXPECT_EQ(panel->slotTexts[0]->text, SDF::Describe({SDF::Type::Speed, 3}));
  EXPECT_EQ(panel->slotSources[0]->index, 6);
  EXPECT_EQ(panel->slotSources[1]->index, 1);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ui::RectTransform::Of(panel->slotBgs[i]->Owner())->anchoredPosition, ShipDesignPanelUI::SlotPos[i]);
    if (i >= 2) {
      EXPECT_EQ(panel->slotSources[i]->index, -1);
    }
  }
  EXPECT_EQ(panel->slotCount->text, "Özellikler: 2/5");
  EXPECT_EQ(panel->stashTitle->text, "Sökülen özellikler (2/30)");
  ASSERT_EQ(panel->stashRows.size(), 2u);
  EXPECT_EQ(panel->stashRows[0]->FindChild("Reason")->GetComponent<ui::Text>()->text, "gemiye sürükle");
  EXPECT_EQ(panel->stashRows[1]->FindChild("Reason")->GetComponent<ui::Text>()->text, "hedef gemide zaten var");
  EXPECT_FALSE(panel->stashEmpty->Owner()->activeSelf());
  std::printf("picture: %s\n", d.Shot("design-editor.png").string().c_str());

  // "<" on the first design wraps to the last; ">" comes back.
  ASSERT_TRUE(d.Click("Prev")) << d.lastError();
  d.Frames(2);
  EXPECT_EQ(panel->targetSkin, 3);
  ASSERT_TRUE(d.Click("Next")) << d.lastError();
  d.Frames(2);
  EXPECT_EQ(panel->targetSkin, 2);

  // A slot dropped on the stash asks first; "No" sends nothing.
  const engine::Vec2 stashAt = Centre(panel->stashBg->Owner()), shipAt = Centre(panel->midBg->Owner());
  ASSERT_TRUE(d.Drag("Slot0", stashAt)) << d.lastError();
  d.Frames(2);
  ASSERT_TRUE(panel->ConfirmOpen());
  EXPECT_NE(panel->confirmText->text.find("5.000"), std::string::npos) << panel->confirmText->text;
  std::printf("picture: %s\n", d.Shot("design-confirm.png").string().c_str());
  ASSERT_TRUE(d.Click("No")) << d.lastError();
  d.Seconds(0.5);
  EXPECT_FALSE(panel->ConfirmOpen());
  EXPECT_EQ(ServerSkins()->GetStash().size(), 2u) << "no sends nothing";
  EXPECT_EQ(rig.ServerShip()->GetComponent<PlayerWalletOnline>()->pearl.Value(), 15000);

  // "Yes" removes it for 5000 pearls; the answer shows in the status line.
  ASSERT_TRUE(d.Drag("Slot0", stashAt)) << d.lastError();
  d.Frames(2);
  ASSERT_TRUE(d.Click("Yes")) << d.lastError();
  ASSERT_TRUE(d.WaitUntil([&] { return panel->stashRows.size() == 3; }, 10));
  EXPECT_EQ(ServerSkins()->GetStash().back(), (SDF::Feature{SDF::Type::Speed, 3}));
  EXPECT_EQ(ServerSkins()->GetFeatures(2).size(), 1u);
  EXPECT_EQ(rig.ServerShip()->GetComponent<PlayerWalletOnline>()->pearl.Value(), 10000);
  EXPECT_EQ(panel->statusText->text, "Özellik söküldü ve depoya kondu (-5000 inci).") << "the table's text";
  EXPECT_EQ(panel->slotCount->text, "Özellikler: 1/5");

  // The status goes after six unscaled seconds, also while the game is paused.
  rig.client->time().timeScale = 0;
  d.Seconds(5.5);
  EXPECT_FALSE(panel->statusText->text.empty());
  d.Seconds(1);
  EXPECT_TRUE(panel->statusText->text.empty());
  rig.client->time().timeScale = 1;

  // A stash row dropped on the ship installs it with exactly 10000 pearls.
  ASSERT_TRUE(d.Drag("Stash_0", shipAt)) << d.lastError();
  d.Frames(2);
  ASSERT_TRUE(panel->ConfirmOpen());
  EXPECT_NE(panel->confirmText->text.find("10.000"), std::string::npos) << panel->confirmText->text;
  ASSERT_TRUE(d.Click("Yes")) << d.lastError();
  ASSERT_TRUE(d.WaitUntil([&] { return panel->stashRows.size() == 2; }, 10));
  EXPECT_EQ(ServerSkins()->GetFeatures(2), (SDF::FeatureList{{SDF::Type::NpcDamage, 4}, {SDF::Type::CannonDamage, 1.5f}}));
  EXPECT_EQ(rig.ServerShip()->GetComponent<PlayerWalletOnline>()->pearl.Value(), 0);
  EXPECT_EQ(panel->statusText->text, "Özellik tasarıma takıldı (-10000 inci).");
  // Without pearls the editor refuses without asking.
  ASSERT_TRUE(d.Drag("Slot0", stashAt)) << d.lastError();
  d.Frames(2);
  EXPECT_FALSE(panel->ConfirmOpen());
  EXPECT_EQ(panel->statusText->text, "Yeterli incin yok.");

  // Sailing out of the haven with the confirmation open closes both and sends nothing.
  {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<PlayerWalletOnline>()->ServerAddPearl(5000, TDW_CALLER);
  }
  d.Seconds(0.5);
  ASSERT_TRUE(d.Drag("Slot0", stashAt)) << d.lastError();
  d.Frames(2);
  ASSERT_TRUE(panel->ConfirmOpen());
  {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<MapLocationOnline>()->ServerSetMap(2, 1);
  }
  ASSERT_TRUE(d.WaitUntil([&] { return !panel->IsOpen(); }, 10));
  EXPECT_FALSE(panel->ConfirmOpen());
  EXPECT_FALSE(panel->headButton->activeSelf());
  d.Seconds(0.5);
  EXPECT_EQ(ServerSkins()->GetFeatures(2).size(), 2u);
  EXPECT_EQ(rig.ServerShip()->GetComponent<PlayerWalletOnline>()->pearl.Value(), 5000);

  // A player without a usable design: target 0, no name, five empty slots.
  panel->window->SetActive(true);
  panel->Render(ShipDesignPanelUI::ViewData{});
  EXPECT_EQ(panel->targetSkin, 0);
  EXPECT_EQ(panel->targetName->text, "-");
  EXPECT_EQ(panel->slotCount->text, "Özellikler: 0/5");
  EXPECT_TRUE(panel->listRows.empty());
  for (const auto& s : panel->slotSources) EXPECT_EQ(s->index, -1);
  EXPECT_NE(panel->slotTexts[4]->text.find("Boş yuva"), std::string::npos);
  EXPECT_TRUE(panel->stashEmpty->Owner()->activeSelf());
}

}  // namespace
}  // namespace tdw
