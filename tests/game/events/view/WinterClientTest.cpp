// The winter event on clients: the gift notices and awards as the notice line and the
// logbook show them, the gift standing the panels read, the gift-box look on a carrier's
// ship, the carrier's floating points, two clients of one process each with their own
// winter state, and a headless picture of a ship carrying the box under its points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "game/common/AtomicFileUtility.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/common/ViewEvent.h"
#include "game/events/EventsModule.h"
#include "game/events/WinterEventManager.h"
#include "game/events/view/WinterGiftBoxLook.h"
#include "game/events/view/WinterGiftPoints.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "game/items/GlitterPickupOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/CameraRig.h"
#include "game/shell/FogOfWar.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Graphics.h"
#include "render/SpriteRenderer.h"
#include "support/PlayerWorld.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::Vec2;
using engine::Vec3;
using Winter = WinterEventManager;

TEST(WinterClientTexts, AwardsReadTheirFourPartsAndEveryBracketIsLimitedToTheThree) {
  struct Award {
    const char* notice;
    std::optional<std::string> shown;
  };
  const std::vector<Award> awards = {
      {"2:0:1:3", "Hediye paketi sıralamasında 2. oldun (Seviye 1–5) — yapboz parçası kazandın! (3/4)"},
      {"1:1:0:4", "Hediye paketi sıralamasında 1. oldun (Seviye 6–10) — yapbozun zaten tamam."},
      {"4:7:1:2", "Hediye paketi sıralamasında 4. oldun (Seviye 11–15) — yapboz parçası kazandın! (2/4)"},
      {"x:-3:1:y", "Hediye paketi sıralamasında 0. oldun (Seviye 1–5) — yapboz parçası kazandın! (0/4)"},
      {"3:1:1:4:extra", "Hediye paketi sıralamasında 3. oldun (Seviye 6–10) — yapboz parçası kazandın! (4/4)"},
      {"2:0:1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Award& a : awards) EXPECT_EQ(Winter::GiftWonText(a.notice), a.shown) << a.notice;
  struct Gift {
    int kind, arg;
    std::string shown;
  };
  const std::vector<Gift> gifts = {
      {0, 90, "Hediye paketini aldın! Elinde tuttuğun her dakika +90 puan. Batarsan paketi kaybedersin."},
      {2, 0, "Hediye paketi 1–5. haritaların dışına çıkamaz! Paket düştü ve bu haritalardan rastgele birinde yeniden belirdi."},
      {2, 7, "Hediye paketi 11–15. haritaların dışına çıkamaz! Paket düştü ve bu haritalardan rastgele birinde yeniden belirdi."},
      {1, 1, "Hediye paketini kaybettin! Paket rastgele bir haritaya düştü."},
      {5, 0, "Hediye paketini kaybettin! Paket rastgele bir haritaya düştü."},
  };
  for (const Gift& g : gifts) EXPECT_EQ(Winter::GiftText(g.kind, g.arg), g.shown) << g.kind << " " << g.arg;
}

// A server with the winter manager switched on over an empty sea (no floes, ships or
// snowmen: the tuning the scene may set), and the client of account 7 on the real game scene.
struct WinterClient {
  test::CameraRig rig;
  Winter* server = nullptr;
  Winter* client = nullptr;
  // A midday: no gift round ends and no game day turns while a test runs.
  static constexpr int64_t kMidday = 1'800'014'400;
  explicit WinterClient(int width = 0, int height = 0) {
    rig.server->utc().SetFixedUnixSeconds(kMidday);
    test::CountedToday(*rig.server, 7);  // no login calendar over the picture
    {
      engine::World::Scope s(*rig.server);
      server = Winter::Instance();
      server->iceFloesPerMap = 0;
      for (auto& p : server->phases) p.miniShipsPerMap = 0;
      server->snowmanPrefab.clear();
      server->ServerSetActive(true);
    }
    rig.StartClient(width, height);
    rig.client->utc().SetFixedUnixSeconds(kMidday);
    EXPECT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    FogOfWar::SetEnabledIn(*rig.client, false);
    client = rig.client->FindObjectOfType<Winter>(true);
  }
  net::NetworkConnection* Conn() { return rig.ServerShip()->GetComponent<net::NetworkIdentity>()->connectionToClient(); }
  static uint32_t NetIdOf(engine::GameObject* g) { return g->GetComponent<net::NetworkIdentity>()->netId(); }
  // The client's copy of a server object, once spawned there.
  engine::GameObject* Seen(engine::GameObject* serverObject) {
    auto* id = rig.C().FindSpawned(NetIdOf(serverObject));
    return id ? id->Owner() : nullptr;
  }
  void OnServer(const std::function<void()>& f) {
    engine::World::Scope s(*rig.server);
    f();
  }
};

TEST(WinterClient, ACarriersShipWearsTheBoxFromTheNextStepUntilItSinksAndSwitchingOffClearsEveryLook) {
  WinterClient w(800, 480);  // the hull sprites and the notice line are the drawn scene's
  ASSERT_TRUE(w.server && w.client);
  auto* look = w.client->GetComponent<WinterGiftBoxLook>();
  ASSERT_TRUE(look) << "the client's game scene puts the look on its manager";
  ASSERT_EQ(w.client->giftBoxSprites.size(), 4u) << "the shipped frames";
  engine::World::Scope cs(*w.rig.client);
  RewardMessageUI* notices = w.rig.client->FindObjectOfType<RewardMessageUI>(true);
  ASSERT_TRUE(notices);
  ShipSpriteController* mine = w.rig.ClientShip()->GetComponent<ShipSpriteController>();
  ASSERT_TRUE(mine);
  Vec2 facing;
  ASSERT_TRUE(mine->TryGetFacing(facing)) << "the hull shows before";
  const uint32_t me = WinterClient::NetIdOf(w.rig.ClientShip());
  // The level 1 sailor sails onto the box of bracket 0 wherever it lies and picks it up.
  const auto pickUp = [&] {
    GlitterPickupOnline* box = nullptr;
    ASSERT_TRUE(w.rig.StepUntil([&] { return (box = w.server->giftOnMap[0].Get()) != nullptr; }, 120));
    w.OnServer([&] {
      auto* ship = w.rig.ServerShip();
      const auto* at = box->GetComponent<MapLocationOnline>();
      ship->GetComponent<MapLocationOnline>()->ServerSetMap(at->mapNumber, at->mapLayer);
      const Vec3 p = box->transform().position();
      ship->transform().SetPosition(p);
      ship->GetComponent<ShipMovement>()->ServerClearTargetPosition(p);
    });
    ASSERT_TRUE(w.rig.StepUntil([&] { return w.client->giftHolder0.Value() == me; }, 600)) << "the box is picked up";
  };
  pickUp();
  EXPECT_EQ(notices->shown.back(),
            "Hediye paketini aldın! Elinde tuttuğun her dakika +90 puan. Batarsan paketi kaybedersin.");
  EXPECT_FALSE(mine->HasOverride()) << "not before the next step";
  w.rig.Step(13);  // a fifth of a second
  ASSERT_TRUE(mine->HasOverride());
  EXPECT_EQ(look->giftVisualApplied, std::set<uint32_t>{me});
  ASSERT_TRUE(mine->OverrideRenderer());
  EXPECT_EQ(mine->OverrideRenderer()->sprite, w.client->giftBoxSprites[0]);
  EXPECT_EQ(mine->sr()->sprite, nullptr) << "the box replaces the hull";

  // Switching the event off takes the look away at the next step.
  w.OnServer([&] { w.server->ServerSetActive(false); });
  ASSERT_TRUE(w.rig.StepUntil([&] { return !w.client->eventActive.Value(); }));
  w.rig.Step(13);
  EXPECT_FALSE(mine->HasOverride());
  EXPECT_TRUE(mine->TryGetFacing(facing)) << "a hull sprite shows";
  EXPECT_TRUE(look->giftVisualApplied.empty());

  // On again, a new box, and the carrier sinks: the box drops with the lost text and its own
  // hull returns at the next step.
  w.OnServer([&] { w.server->ServerSetActive(true); });
  pickUp();
  w.rig.Step(13);
  ASSERT_TRUE(mine->HasOverride());
  w.OnServer([&] { w.rig.ServerShip()->GetComponent<PlayerStatsOnline>()->ServerDie(); });
  ASSERT_TRUE(w.rig.StepUntil([&] { return w.client->giftHolder0.Value() == 0; }, 120));
  EXPECT_EQ(notices->shown.back(), "Hediye paketini kaybettin! Paket rastgele bir haritaya düştü.");
  w.rig.Step(13);
  EXPECT_FALSE(mine->HasOverride());
  EXPECT_TRUE(mine->TryGetFacing(facing)) << "a hull sprite shows";
  EXPECT_TRUE(look->giftVisualApplied.empty());
}

TEST(WinterClient, GiftPointsFloatGreenAndBoldOverTheCarrierAndLeaveTheDamageNumbersAsTheyWere) {
  WinterClient w;
  ASSERT_TRUE(w.server && w.client);
  engine::World::Scope s(*w.rig.client);
  auto* points = w.client->GetComponent<WinterGiftPoints>();
  ASSERT_TRUE(points);
  DamagePopupSpawner* spawner = DamagePopupSpawner::Instance();
  ASSERT_TRUE(spawner);
  const uint32_t me = WinterClient::NetIdOf(w.rig.ClientShip());
  const auto popups = [&] { return w.rig.client->FindObjectsOfType<DamagePopup>(false); };
  w.OnServer([&] { w.server->RpcGiftPoints(me + 1000, 90); });
  w.rig.Step(6);
  EXPECT_TRUE(popups().empty()) << "nothing over a ship this client has not spawned";
  w.OnServer([&] { w.server->RpcGiftPoints(me, 90); });
  w.rig.Step(2);
  ASSERT_EQ(popups().size(), 1u);
  DamagePopup* p = popups()[0];
  // Where it started: 1.1 above the ship, risen since the call arrived.
  const Vec3 ship = w.rig.ClientShip()->transform().position();
  EXPECT_NEAR(p->transform().position().y, ship.y + 1.1f, 0.6 * 2 * w.rig.dt + 1e-3);
  EXPECT_NEAR(p->transform().position().x, ship.x, 1e-3);
  ASSERT_TRUE(p->damageText.Get());
  const ui::Text& t = *p->damageText.Get();
  EXPECT_EQ(t.text, "+90");
  EXPECT_EQ(t.color.To32().r, 60);
  EXPECT_EQ(t.color.To32().g, 230);
  EXPECT_EQ(t.color.To32().b, 90);
  EXPECT_FLOAT_EQ(t.color.a, 1);
  EXPECT_EQ(t.fontStyle, ui::FontStyle::Bold);
  EXPECT_FLOAT_EQ(t.fontSize, spawner->templateFontSize * 2.4f);
  // It rises at 0.6 a second and is gone after 2.2 s, not back in the pool of hits.
  engine::Handle<DamagePopup> handle(p);
  const float y0 = p->transform().position().y;
  w.rig.Step(60);
  ASSERT_TRUE(handle.Get());
  EXPECT_NEAR(handle->transform().position().y, y0 + 0.6f, 0.01);
  w.rig.Step(64);
  EXPECT_TRUE(handle.Get() && handle->gameObject().activeSelf()) << "still up a little after 2.1 s";
  w.rig.Step(10);
  EXPECT_EQ(handle.Get(), nullptr) << "gone after 2.2 s, not kept in the pool of hits";
  // A hit's number keeps its own life, speed and look.
  spawner->Spawn(ship, 12);
  DamagePopup* hit = nullptr;
  for (auto* c : popups())
    if (c->damageText.Get() && c->damageText->text == "12") hit = c;
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->lifeTime, 1);
  EXPECT_FLOAT_EQ(hit->moveSpeed, 1.5f);
}

// The record and the gift standing as the server sends them, in two client worlds at once.
TEST(WinterClient, TheGiftStandingReachesThePanelsAndTwoClientsOfOneProcessKeepTheirOwnWinterState) {
  test::PlayerWorld w;
  struct Heard {
    std::vector<std::string> order;
    std::vector<ViewSubscription> subs;
  };
  Heard heard[2];
  const auto scene = [&](int i) {
    return [&, i](engine::World& cw) {
      EventsModule::InstallNeighbours(cw);  // the game scene's event objects
      heard[i].subs.push_back(ViewEvent<Winter::ClientGiftChanged>::Subscribe(cw, [&, i](const auto&) {
        heard[i].order.push_back("gift " + std::to_string(Winter::ClientGiftScore()));
      }));
      heard[i].subs.push_back(ViewEvent<Winter::ClientStateChanged>::Subscribe(cw, [&, i](const auto&) {
        heard[i].order.push_back("state");
      }));
    };
  };
  test::PlayerWorld::Client* clients[2] = {&w.AddClient(71, scene(0)), &w.AddClient(72, scene(1))};
  Winter* serverWinter = nullptr;
  {
    engine::World::Scope s(w.world());
    serverWinter = Winter::Instance();
  }
  ASSERT_TRUE(serverWinter);
  // The login's own standing and record arrive first; what follows is the test's.
  w.Sync();
  for (Heard& h : heard) h.order.clear();
  const auto conn = [&](int i) {
    return w.ServerShipOf(*clients[i])->GetComponent<net::NetworkIdentity>()->connectionToClient();
  };
  {
    engine::World::Scope s(w.world());
    serverWinter->TargetState(conn(0), Winter::PlayerState{.run = 5, .pieces = 1, .cookies = 300}.Serialize());
    serverWinter->TargetState(conn(1), Winter::PlayerState{.run = 5, .pieces = 6, .cookies = 4000}.Serialize());
  }
  w.Sync();
  const auto read = [&](int i, const std::function<void()>& f) {
    engine::World::Scope s(*clients[i]->world);
    auto* m = Winter::Instance();
    ASSERT_TRUE(m);
    f();
  };
  read(0, [] {
    ASSERT_TRUE(Winter::ClientState());
    EXPECT_EQ(Winter::ClientState()->cookies, 300);
    EXPECT_EQ(Winter::ClientState()->PieceTotal(), 1);
  });
  read(1, [] {
    ASSERT_TRUE(Winter::ClientState());
    EXPECT_EQ(Winter::ClientState()->cookies, 4000);
    EXPECT_EQ(Winter::ClientState()->PieceTotal(), 2);
  });
  EXPECT_EQ(heard[0].order, (std::vector<std::string>{"state"}));

  // Gift standings: a ranked one, then one with rank 0 (not ranked, or staff) keeps its score.
  {
    engine::World::Scope s(w.world());
    serverWinter->TargetGiftInfo(conn(0), 1350, 2, 1);
    serverWinter->TargetGiftInfo(conn(1), 45, 0, 7);
  }
  w.Sync();
  read(0, [] {
    EXPECT_EQ(Winter::ClientGiftScore(), 1350);
    EXPECT_EQ(Winter::ClientGiftRank(), 2);
    EXPECT_EQ(Winter::ClientGiftBracket(), 1);
    EXPECT_EQ(Winter::ClientGiftScoreText(), "Hediye paketi puanı: 1.350");
  });
  read(1, [] {
    EXPECT_EQ(Winter::ClientGiftScore(), 45);
    EXPECT_EQ(Winter::ClientGiftRank(), 0);
    EXPECT_EQ(Winter::ClientGiftBracket(), 2) << "limited to the three brackets";
    EXPECT_EQ(Winter::ClientState()->cookies, 4000) << "the record stays";
  });
  EXPECT_EQ(heard[0].order, (std::vector<std::string>{"state", "gift 1350", "state"}))
      << "the gift change first, then the state change";
}

TEST(WinterClient, AnAwardShowsAsANoticeAndEntersTheLogbookOnceAndAMalformedOneShowsNothing) {
  WinterClient w(800, 480);  // the notice line is the drawn HUD's
  ASSERT_TRUE(w.server && w.client);
  engine::World::Scope s(*w.rig.client);
  RewardMessageUI* notices = w.rig.client->FindObjectOfType<RewardMessageUI>(true);
  LogbookPanelUI* logbook = w.rig.client->FindObjectOfType<LogbookPanelUI>(true);
  ASSERT_TRUE(notices);
  ASSERT_TRUE(logbook);
  const std::string award = "Hediye paketi sıralamasında 2. oldun (Seviye 1–5) — yapboz parçası kazandın! (3/4)";
  const size_t shownBefore = notices->shown.size();
  const auto send = [&](const char* notice) {
    w.OnServer([&] { w.server->TargetGiftWon(w.Conn(), notice); });
    w.rig.Step(6);
  };
  send("2:0:1:3");
  send("2:0:1");
  ASSERT_EQ(notices->shown.size(), shownBefore + 1);
  EXPECT_EQ(notices->shown.back(), award);
  const auto lines = logbook->Messages();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), award), 1);
  // Without a notice panel the line still reaches the logbook, once.
  w.rig.client->Destroy(&notices->gameObject());
  w.rig.Step(2);
  send("1:2:0:4");
  const auto after = logbook->Messages();
  EXPECT_EQ(std::count(after.begin(), after.end(),
                       "Hediye paketi sıralamasında 1. oldun (Seviye 11–15) — yapbozun zaten tamam."),
            1);
}

std::filesystem::path PictureDir() {
  auto d = std::filesystem::temp_directory_path() / "tidewatch-winter";
  std::filesystem::create_directories(d);
  return d;
}

TEST(WinterClient, PictureOfAShipCarryingTheBoxUnderItsPoints) {
  WinterClient w(800, 480);
  ASSERT_TRUE(w.server && w.client);
  clientdriver::ClientDriver driver(*w.rig.client, {.width = 800, .height = 480, .pictureDir = PictureDir()});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) {
    engine::World::Scope scope(*w.rig.server);
    w.rig.server->Step(dt);
  };
  GlitterPickupOnline* box = nullptr;
  ASSERT_TRUE(driver.WaitUntil([&] { return (box = w.server->giftOnMap[0].Get()) != nullptr; }));
  w.OnServer([&] {
    auto* ship = w.rig.ServerShip();
    const auto* at = box->GetComponent<MapLocationOnline>();
    ship->GetComponent<MapLocationOnline>()->ServerSetMap(at->mapNumber, at->mapLayer);
    const Vec3 p = box->transform().position();
    ship->transform().SetPosition(p);
    ship->GetComponent<ShipMovement>()->ServerClearTargetPosition(p);
  });
  ShipSpriteController* mine = w.rig.ClientShip()->GetComponent<ShipSpriteController>();
  ASSERT_TRUE(driver.WaitUntil([&] { return mine->HasOverride(); }));
  driver.Seconds(4);  // the map's name banner fades
  // The first minute's points, as the server sends them.
  w.OnServer([&] { w.server->RpcGiftPoints(WinterClient::NetIdOf(w.rig.ServerShip()), 90); });
  driver.Seconds(0.3);
  DamagePopup* p = nullptr;
  {
    engine::World::Scope s(*w.rig.client);
    for (auto* c : w.rig.client->FindObjectsOfType<DamagePopup>(false))
      if (c->damageText.Get() && c->damageText->text == "+90") p = c;
  }
  ASSERT_TRUE(p);
  const Vec3 ship = w.rig.ClientShip()->transform().position();
  w.rig.Cam().orthographicSize = 3;  // zoomed in close
  w.rig.Cam().transform().SetPosition({ship.x, ship.y + 0.6f, w.rig.Cam().transform().position().z});
  const auto file = driver.Shot("ship-carrying-the-gift-box.png");
  ASSERT_FALSE(file.empty());
  std::printf("picture: %s\n", file.string().c_str());
  engine::World::Scope s(*w.rig.client);
  auto shot = render::Graphics::Of(*w.rig.client)->renderer().Capture();
  ASSERT_TRUE(shot);
  // The box's red and gold where the ship stands, the points' green above it.
  const Vec2 at = w.rig.Cam().WorldToScreenPoint(ship);
  int red = 0, gold = 0, green = 0;
  for (int dy = -30; dy <= 30; dy += 3)
    for (int dx = -30; dx <= 30; dx += 3) {
      const auto c = shot->GetPixel32(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
      red += c.r > 150 && c.g < 80 && c.b < 80;
      gold += c.r > 200 && c.g > 160 && c.b < 100;
    }
  const Vec2 above = w.rig.Cam().WorldToScreenPoint(p->transform().position());
  for (int dy = -20; dy <= 20; dy += 2)
    for (int dx = -40; dx <= 40; dx += 2) {
      const auto c = shot->GetPixel32(static_cast<int>(above.x) + dx, static_cast<int>(above.y) + dy);
      green += c.g > 180 && c.r < 120 && c.b < 140;
    }
  EXPECT_GE(red, 20) << "the box's red";
  EXPECT_GE(gold, 5) << "its ribbon";
  EXPECT_GE(green, 10) << "the points over it";
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

// The winter window's four calls, made on the local client, reach the server for the sender's
// own account, and the record that comes back is the client's.
TEST(WinterClient, TheWindowsFourCallsReachTheServerAndTheRecordComesBack) {
  test::PlayerWorld w;
  Winter* server = nullptr;
  {
    engine::World::Scope s(w.world());
    server = Winter::Instance();
    ASSERT_TRUE(server);
    server->iceFloesPerMap = 0;
    for (auto& p : server->phases) p.miniShipsPerMap = 0;
    server->ServerSetActive(true);  // day 0 of a run starting now
  }
  auto& client = w.AddClient(71, [](engine::World& cw) { EventsModule::InstallNeighbours(cw); });
  {
    engine::World::Scope s(w.world());
    server->SavePlayer(71, {.run = server->runId.Value(), .pieces = 1 << 3, .cookies = 2500});
  }
  const auto call = [&](const std::function<void()>& f) {
    {
      engine::World::Scope s(*client.world);
      f();
    }
    // Past the commands' shared throttle; a claim is answered once its record is on disk, and a
    // step after the writer's flush delivers the answer.
    w.StepSeconds(0.2);
    EXPECT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(20000));
    w.StepSeconds(0.3);
  };
  const auto record = [&] {
    engine::World::Scope s(*client.world);
    const auto* state = Winter::ClientState();
    return state ? *state : Winter::PlayerState{};
  };
  call(&Winter::ClientRequestState);
  EXPECT_EQ(record().cookies, 2500);
  call([] { Winter::ClientOpenCalendarDay(0); });
  EXPECT_TRUE(record().DayOpened(0));
  EXPECT_EQ(record().loginCount, 1);
  call([] { Winter::ClientTradePiece(1); });
  EXPECT_TRUE(record().Has(1));
  EXPECT_EQ(record().cookies, 500) << "the first trade costs 2000";
  call(&Winter::ClientClaimPuzzle);
  EXPECT_FALSE(record().claimed) << "short of four pieces nothing is claimed";
  EXPECT_EQ(record().PieceTotal(), 2);
}

}  // namespace
}  // namespace tdw
