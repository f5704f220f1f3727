// The bokor chalice window: its rules as tables; the window on a bare canvas without any of its
// pictures; and the window the social bootstrap makes in the real client, played through the
// headless client driver beside the server, with a sailor in haven 31/1 and the server's own
// wallet answering the uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ClientDriver.h"
#include "game/panels/Greetings.h"
#include "engine/GameObject.h"
#include "game/items/BokorRewards.h"
#include "game/items/BokorSettings.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/SafeHavenSpot.h"
#include "game/panels/bokor/BokorPanelUI.h"
#include "game/panels/common/WorldAnchor.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/shell/CameraRig.h"
#include "render/Camera.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using PSU = PlayerSaveUtility;

std::filesystem::path PictureDir() { return std::filesystem::temp_directory_path() / "tidewatch-bokor"; }

void ExpectColor(render::Color got, render::Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
  EXPECT_NEAR(got.a, want.a, 1e-4f);
}

TEST(BokorRules, IconSizeIsTheSpotsScreenHeightOverTheCanvasScaleWithin40To140) {
  struct Case {
    float screenHeight, scale, want;
  };
  for (const Case c : {Case{96, 1, 96}, Case{-96, 1, 96}, Case{96, 2, 48}, Case{20, 1, 40}, Case{300, 1, 140},
                       Case{300, 3, 100}, Case{1, 0, 100}, Case{1, -2, 100}, Case{0.5f, 0.001f, 50}}) {
    SCOPED_TRACE(testing::Message() << c.screenHeight << " / " << c.scale);
    EXPECT_FLOAT_EQ(BokorPanelUI::IconSize(c.screenHeight, c.scale), c.want);
  }
}

TEST(BokorRules, PrizesListTheRewardTablesIdsFirstThenTheOthersInTextOrder) {
  ASSERT_GE(BokorRewards::Table().size(), 2u);
  const std::string first = BokorRewards::Table()[0].id, second = BokorRewards::Table()[1].id;
  using List = std::vector<std::pair<std::string, int64_t>>;
  struct Case {
    std::string text;
    List want;
  };
  const Case cases[] = {
      {"", {}},
      {"zz_unknown=4;" + second + "=2;" + first + "=7", {{first, 7}, {second, 2}, {"zz_unknown", 4}}},
      {"b_other=1;a_other=3", {{"b_other", 1}, {"a_other", 3}}},
      {first + "=5;broken;" + second + "=0;" + second + "=x", {{first, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BokorPanelUI::PrizeOrder(c.text), c.want);
  }
}

TEST(BokorRules, EveryAnswerKeyHasItsOwnTextAndAnyOtherIsAnError) {
  const std::pair<const char*, const char*> cases[] = {
      {"BOKOR_USED", "Sandıklar kadehe atıldı!"},
      {"BOKOR_NOT_ENOUGH", "Yeterli Voodoo Sandığın yok."},
      {"BOKOR_ONLY_IN_HAVEN", "Bokor Kadehi sadece Güvenli Liman'da kullanılabilir."},
      {"BOKOR_NO_REWARDS", "Ödüller henüz hazır değil — sandıkların harcanmadı."},
      {"BOKOR_DISABLED", "Bokor Kadehi şu an kapalı."},
      {"SOMETHING_ELSE", "Hata!"},
      {"", "Hata!"},
  };
  for (auto [key, text] : cases) EXPECT_EQ(BokorPanelUI::StatusFallback(key), text) << key;
}

// Without any of its pictures and without a wallet: transparent pictures, the kit's own
// dropdown, the preview's prizes, nothing to send.
TEST(BokorWindow, APreviewWithoutPicturesOrWalletShowsItsPrizesAndSendsNothing) {
  test::TempDir empty;
  engine::WorldOptions o;
  o.name = "preview";
  o.dataPath = empty.path();
  engine::World w(o);
  engine::World::Scope scope(w);
  clientdriver::ClientDriver driver(w, {.width = 1000, .height = 600, .pictureDir = PictureDir()});
  ui::Canvas* canvas = ui::CreateCanvas(w, "Canvas");
  GameObject* host = ui::CreateUiObject(w, "PreviewHost", canvas->Owner());
  ui::RectTransform::Of(host)->Stretch();
  const std::string first = BokorRewards::Table()[0].id;
  BokorPanelUI* panel = BokorPanelUI::CreateForPreview(ui::RectTransform::Of(host), nullptr, "zz_odd=3;" + first + "=1200");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->IsOpen());
  for (const char* name : {"Crate", "Title", "OrbsLeft", "OrbsRight", "Chalice", "Wood"}) {
    GameObject* go = nullptr;
    for (auto* img : panel->window->GetComponentsInChildren<ui::Image>(true))
      if (!go && img->Owner()->name() == name) go = img->Owner();
    ASSERT_TRUE(go) << name;
    auto* img = go->GetComponent<ui::Image>();
    EXPECT_FALSE(img->sprite) << name;
    EXPECT_EQ(img->color.a, 0) << name << " turns transparent";
  }
  ASSERT_TRUE(panel->useDropdown.Get());
  EXPECT_EQ(panel->useDropdown->options.size(), 6u);
  EXPECT_EQ(panel->useDropdown->options.back().text, "100");
  EXPECT_EQ(panel->useDropdown->value(), 0);
  ExpectColor(panel->useDropdown->Owner()->GetComponent<ui::Image>()->color, BokorPanelUI::BarColor);
  EXPECT_EQ(panel->CratesShown(), "0");
  EXPECT_FALSE(panel->useButton->interactable) << "no crates, no use";
  ASSERT_EQ(panel->prizeRows.size(), 2u);
  EXPECT_EQ(panel->prizeRows[0]->name(), "Prize_" + first);
  EXPECT_EQ(panel->prizeRows[1]->name(), "Prize_zz_odd");
  EXPECT_EQ(panel->prizeRows[0]->FindChild("Count")->GetComponent<ui::Text>()->text, "x1.200");
  EXPECT_EQ(panel->prizeRows[1]->FindChild("Name")->GetComponent<ui::Text>()->text, "zz_odd");
  EXPECT_FALSE(panel->prizesEmpty->Owner()->activeSelf());
  panel->OnUseClicked();
  EXPECT_EQ(panel->statusText->text, "") << "nothing asked without a wallet";
  // A status shows for 6 s of unscaled time.
  panel->ShowStatus("BOKOR_DISABLED", false);
  ExpectColor(panel->statusText->color, BokorPanelUI::ErrorColor);
  driver.Seconds(5.5);
  EXPECT_EQ(panel->statusText->text, "Bokor Kadehi şu an kapalı.");
  driver.Seconds(0.75);
  EXPECT_EQ(panel->statusText->text, "");
}

// A sailor of account 7 who left off in haven 31/1 beside the bokor spot. With `ownSwitch` the
// client reads the bokor switch from a folder of its own, so that a test can turn it off.
struct BokorHaven : testing::Test {
  bool ownSwitch = false;
  test::TempDir clientData;
  test::CameraRig rig;
  std::unique_ptr<clientdriver::ClientDriver> driver;
  engine::Vec2 spotAt;

  void SetSwitch(bool on) {
    std::filesystem::create_directories(clientData.path() / "Bokor");
    std::ofstream(clientData.path() / "Bokor" / "BokorSettings.json") << (on ? R"({"enabled": true})" : R"({"enabled": false})");
  }
  PlayerWalletOnline* ServerWallet() { return rig.ServerShip()->GetComponent<PlayerWalletOnline>(); }
  PlayerWalletOnline* ClientWallet() { return rig.ClientShip()->GetComponent<PlayerWalletOnline>(); }
  bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }
  bool ClickOn(GameObject* go) {
    auto r = go ? driver->RectOf(go) : std::nullopt;
    return r && driver->ClickAt({r->x + r->width / 2, r->y + r->height / 2});
  }

  void SetUp() override {
    if (ownSwitch) {
      SetSwitch(true);
      rig.clientDataPath = clientData.path();
    }
    {
      engine::World::Scope s(*rig.server);
      SafeHavenBokorSpot* spot = SafeHavenBokorSpot::ForMap(31);
      ASSERT_TRUE(spot);
      spotAt = spot->transform().position().xy();
      using Session = PlayerSessionSaveOnline;
      PSU::SaveInt(7, Session::HasSaveKey, 1);
      PSU::SaveInt(7, Session::MapNumKey, 31);
      PSU::SaveInt(7, Session::MapLayKey, 1);
      PSU::SaveFloat(7, Session::PosXKey, spotAt.x - 3);
      PSU::SaveFloat(7, Session::PosYKey, spotAt.y - 3);
    }
    rig.StartClient(1280, 720);
    ASSERT_TRUE(rig.StepUntilReal([&] {
      auto* ship = rig.ServerShip();
      auto* save = ship ? ship->GetComponent<PlayerSessionSaveOnline>() : nullptr;
      return save && save->sessionLoaded && rig.Camera() && rig.Camera()->localPlayer && rig.ClientMap() == "31/1";
    }));
    driver = std::make_unique<clientdriver::ClientDriver>(
        *rig.client, clientdriver::DriverOptions{.width = 1280, .height = 720, .pictureDir = PictureDir()});
    driver->beside = [this](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
    ASSERT_TRUE(driver->ready());
    ASSERT_TRUE(driver->WaitUntil([&] {
      engine::World::Scope s(*rig.client);
      return BokorPanelUI::Instance() && Shown(BokorPanelUI::Instance()->IconButton());
    }, 60)) << "the bootstrap makes the window and its icon shows over the spot";
    test::CloseGreetings(*driver);
  }
};

TEST_F(BokorHaven, TheIconStandsOverTheSpotAndTheWindowThrowsCratesAndListsThePrizes) {
  auto& d = *driver;
  engine::World::Scope scope(*rig.client);
  BokorPanelUI* panel = BokorPanelUI::Instance();
  // However often the bootstrap asks, one window.
  for (int i = 0; i < 3; ++i) BokorPanelUI::EnsureCreated();
  d.Seconds(1.1);
  EXPECT_EQ(rig.client->FindObjectsOfType<BokorPanelUI>(true).size(), 1u);
  EXPECT_EQ(panel->iconLayer->GetSiblingIndex(), 0) << "under every other panel";

  // The icon stands on the spot, as large as the spot's world size on screen.
  GameObject* icon = panel->IconButton();
  {
    SafeHavenBokorSpot* spot = SafeHavenBokorSpot::ForMap(31);
    render::Camera* cam = render::Camera::Main(*rig.client);
    const float want = BokorPanelUI::IconSize(cam->pixelsPerUnit() * spot->worldSize, WorldAnchor::CanvasScale(icon));
    EXPECT_NEAR(ui::RectTransform::Of(icon)->sizeDelta.x, want, 0.5f);
    const auto r = d.RectOf(icon);
    const auto p = d.PixelOfWorld(spot->transform().position().xy());
    ASSERT_TRUE(r && p);
    EXPECT_NEAR(r->x + r->width / 2, p->x, 2.0f);
    EXPECT_NEAR(r->y + r->height / 2, p->y, 2.0f);
  }

  // Opened by its icon, with no crate yet: the use button cannot be pressed.
  ASSERT_TRUE(ClickOn(icon)) << d.lastError();
  d.Frames(1);
  ASSERT_TRUE(panel->IsOpen());
  EXPECT_EQ(panel->CratesShown(), "0");
  EXPECT_FALSE(panel->useButton->interactable);
  EXPECT_TRUE(Shown(panel->prizesEmpty->Owner()));
  EXPECT_EQ(panel->prizesEmpty->text, "Henüz ödül kazanmadın.");

  // 20 crates from the server; 50 asked is refused here and nothing goes out.
  {
    engine::World::Scope s(*rig.server);
    ServerWallet()->ServerAddVoodooCrates(20, TDW_CALLER);
  }
  ASSERT_TRUE(d.WaitUntil([&] { return panel->CratesShown() == "20"; }));
  EXPECT_TRUE(panel->useButton->interactable);
  panel->useDropdown->SetValue(4);
  ASSERT_TRUE(ClickOn(panel->useButton->Owner())) << d.lastError();
  d.Frames(3);
  EXPECT_EQ(panel->statusText->text, "Yeterli Voodoo Sandığın yok.");
  ExpectColor(panel->statusText->color, BokorPanelUI::ErrorColor);
  EXPECT_LT(ServerWallet()->lastVoodooUseTime, 0) << "no command reached the server";

  // 5 crates: the server spends them, grants the prizes and answers; the answer shows in green.
  panel->useDropdown->SetValue(1);
  ASSERT_TRUE(ClickOn(panel->useButton->Owner())) << d.lastError();
  ASSERT_TRUE(d.WaitUntil([&] { return panel->statusText->text == "Sandıklar kadehe atıldı!"; }));
  ExpectColor(panel->statusText->color, BokorPanelUI::OkColor);
  EXPECT_EQ(ServerWallet()->voodooCrates.Value(), 15);
  ASSERT_TRUE(d.WaitUntil([&] { return panel->CratesShown() == "15" && !ClientWallet()->bokorPrizes.Value().empty(); }));
  d.Frames(1);
  const auto order = BokorPanelUI::PrizeOrder(ClientWallet()->bokorPrizes.Value());
  ASSERT_FALSE(order.empty());
  ASSERT_EQ(panel->prizeRows.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i].first);
    GameObject* row = panel->prizeRows[i].Get();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name(), "Prize_" + order[i].first);
    auto* rt = ui::RectTransform::Of(row);
    EXPECT_EQ(rt->sizeDelta.y, 34);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -37.0f * static_cast<float>(i));
    EXPECT_EQ(row->FindChild("Name")->GetComponent<ui::Text>()->text, BokorRewards::DisplayName(order[i].first).first);
    EXPECT_EQ(row->FindChild("Count")->GetComponent<ui::Text>()->text, "x" + MarketSkin::Full(order[i].second));
  }
  EXPECT_FLOAT_EQ(panel->prizeContent->sizeDelta.y, std::max(10.0f, 37.0f * static_cast<float>(order.size())));
  EXPECT_FALSE(Shown(panel->prizesEmpty->Owner()));
  std::printf("picture: %s\n", d.Shot("bokor_window.png").string().c_str());

  // The same prize text again keeps the rows; reopening rebuilds them.
  const engine::Handle<GameObject> firstRow = panel->prizeRows[0];
  panel->Refresh();
  EXPECT_TRUE(firstRow.Get()) << "unchanged prizes are not drawn again";
  panel->Close();
  panel->Open();
  d.Frames(1);
  EXPECT_FALSE(firstRow.Get()) << "reopening draws the list again";
  EXPECT_EQ(panel->prizeRows.size(), order.size());

  // The answer fades after 6 s, success or not.
  panel->ShowStatus("BOKOR_USED", true);
  d.Seconds(6.25);
  EXPECT_EQ(panel->statusText->text, "");

  // A use the server refuses: the crates went elsewhere after the window checked them and
  // before the command arrived (the server steps only after the spend below).
  panel->useDropdown->SetValue(2);
  panel->OnUseClicked();
  {
    engine::World::Scope s(*rig.server);
    ASSERT_TRUE(ServerWallet()->ServerSpendVoodooCrates(15, TDW_CALLER));
  }
  ASSERT_TRUE(d.WaitUntil([&] { return panel->statusText->text == "Yeterli Voodoo Sandığın yok." && panel->CratesShown() == "0"; }));
  ExpectColor(panel->statusText->color, BokorPanelUI::ErrorColor);
  EXPECT_FALSE(panel->useButton->interactable);

  // The acquire button leads to the market's VIP page and closes this window.
  ASSERT_TRUE(ClickOn(panel->window->FindChild("Left")->FindChild("Acquire"))) << d.lastError();
  d.Frames(2);
  EXPECT_FALSE(panel->IsOpen());
  auto* market = rig.client->FindObjectOfType<MarketPanelUI>(true);
  ASSERT_TRUE(market);
  EXPECT_TRUE(Shown(market->root.Get()));
  EXPECT_EQ(market->CurrentPage(), MarketPanelUI::Page::Vip);
  market->Hide();
}

struct BokorHavenWithSwitch : BokorHaven {
  BokorHavenWithSwitch() { ownSwitch = true; }
};

TEST_F(BokorHavenWithSwitch, BehindTheCameraOnlyTheIconHidesWhileLeavingOrTheServiceGoingOffClosesTheWindow) {
  auto& d = *driver;
  engine::World::Scope scope(*rig.client);
  BokorPanelUI* panel = BokorPanelUI::Instance();
  GameObject* icon = panel->IconButton();
  render::Camera* cam = render::Camera::Main(*rig.client);
  panel->Open();
  d.Frames(1);

  // The spot behind the camera: the icon goes, the window stays.
  const float z = cam->transform().position().z;
  auto pos = cam->transform().position();
  cam->transform().SetPosition({pos.x, pos.y, 5});
  d.Frames(1);
  EXPECT_FALSE(Shown(icon));
  EXPECT_TRUE(panel->IsOpen());
  pos = cam->transform().position();
  cam->transform().SetPosition({pos.x, pos.y, z});
  d.Frames(1);
  EXPECT_TRUE(Shown(icon));

  // The service going off closes the window and hides the icon; on again, the icon returns.
  SetSwitch(false);
  BokorSettings::ResetCache();
  d.Frames(1);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_FALSE(Shown(icon));
  SetSwitch(true);
  BokorSettings::ResetCache();
  d.Frames(1);
  EXPECT_TRUE(Shown(icon));

  // Sailing out of the haven closes an open window.
  panel->Open();
  d.Frames(1);
  {
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<MapLocationOnline>()->ServerSetMap(1, 1);
  }
  ASSERT_TRUE(d.WaitUntil([&] { return rig.ClientMap() == "1/1"; }));
  d.Frames(1);
  EXPECT_FALSE(panel->IsOpen());
  EXPECT_FALSE(Shown(icon));
}

}  // namespace
}  // namespace tdw
