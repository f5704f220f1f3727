// The client played as a person plays it, through the headless client driver: pointer and
// keys on the login form, a click on the sea to sail, a click on a computer ship to target it
// and the action bar's attack button, with frames saved on the way for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "game/login_bonus/LoginBonusTestKit.h"
#include "ClientDriver.h"
#include "game/panels/login/LoginRig.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/TooltipUI.h"
#include "game/maps/PlayerTargeting.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcSpawner.h"
#include "game/maps/TargetableEntity.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "support/GameServerStart.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/WorldMapData.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"

namespace tdw {
namespace {

using engine::Vec2;

// Every clock of the test stands at a midday: the login calendar counted before the server
// starts is still the server's day at the login whatever the hour of the run (the game day
// turns at 09:00 UTC, and a new day opens the calendar over the sea).
constexpr int64_t kClock = 1781092800;  // 2026-06-10 12:00 UTC

// The dedicated server's world, started as the dedicated server starts (its whole module list,
// the shipped sea with its computer-ship spawner) over the in-memory transport, asking the
// website stand-in.
struct Server {
  Server(const test::TempDir& dir, const std::string& website, std::shared_ptr<net::MemoryTransport> transport)
      : world(Options(dir, website)) {
    world.EnableLogCapture(true);
    world.utc().SetFixedUnixSeconds(kClock);
    try {
      test::StartGameServer(world, std::move(transport));
      started = true;
    } catch (const std::exception&) {
      started = false;
    }
  }
  static engine::WorldOptions Options(const test::TempDir& dir, const std::string& website) {
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir / "server";
    so.args = engine::CommandLine({"-batchmode", "-website", website});
    return so;
  }
  void Step(double dt) {
    engine::World::Scope scope(world);
    world.Step(dt);
  }
  engine::GameObject* ShipOf(engine::World& client) {
    auto* lp = net::NetworkClient::For(client).localPlayer();
    auto* id = lp ? net::NetworkServer::For(world).FindSpawned(lp->netId()) : nullptr;
    return id ? id->Owner() : nullptr;
  }
  engine::World world;
  bool started = false;
};

// The account as a sailor who left off in open water near an island of the first map, with
// cannons mounted and round shot for a fight, written through the server's own save store
// before the server starts.
engine::Vec2 WriteSailor(const test::TempDir& dir, int accountId) {
  engine::WorldOptions o;
  o.name = "accounts";
  o.batchMode = o.noGraphics = true;
  o.persistentDataPath = dir / "server";
  engine::World world(std::move(o));
  world.utc().SetFixedUnixSeconds(kClock);
  engine::World::Scope scope(world);
  EXPECT_TRUE(EnsureWorldMaps(world));
  // Beside the island nearest to the map's middle, so the sea and the chart both show land.
  const engine::Vec2 middle = MapGridLayout::Instance()->GetMapBounds(1, 1).center.xy();
  engine::Vec2 land = middle;
  for (float r = 1; r < 60 && land == middle; r += 1)
    for (int k = 0; k < 36; ++k) {
      const engine::Vec2 p{middle.x + r * std::cos(k * 0.1745f), middle.y + r * std::sin(k * 0.1745f)};
      if (WorldBlocker::IsBlocked(p)) {
        land = p;
        break;
      }
    }
  const engine::Vec2 home = WorldBlocker::GetNearestWater(land + (middle - land).Normalized() * 6.0f);
  using Session = PlayerSessionSaveOnline;
  using PSU = PlayerSaveUtility;
  PSU::SaveInt(accountId, Session::HasSaveKey, 1);
  PSU::SaveInt(accountId, Session::MapNumKey, 1);
  PSU::SaveInt(accountId, Session::MapLayKey, 1);
  PSU::SaveFloat(accountId, Session::PosXKey, home.x);
  PSU::SaveFloat(accountId, Session::PosYKey, home.y);
  PSU::SaveIntDictionary(accountId, PlayerCannonInventoryOnline::EquippedSaveCategory, {{"cannon_iron", 12}});
  PSU::SaveInt(accountId, std::string(Session::AmmoPrefix) + "ball", 2000);
  PSU::SaveString(accountId, Session::SelectedAmmoKey, "ball");
  // The day's login calendar counted already: no window opens over the sea.
  test::CountedToday(world, accountId);
  PSU::Flush(accountId);
  EXPECT_TRUE(PSU::FlushAllAndWait(30000));
  return home;
}

std::filesystem::path PictureDir() {
  auto d = std::filesystem::temp_directory_path() / "tidewatch-driven";
  std::filesystem::create_directories(d);
  return d;
}

TEST(DrivenClient, LogsInThroughTheFormAndSailsByAClick) {
  test::TempDir dir;
  test::Website web;
  ASSERT_TRUE(web.account);
  WriteSailor(dir, web.account->account.id);
  auto transport = std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
  Server server(dir, web.site.BaseUrl(), transport);
  ASSERT_TRUE(server.started);
  test::ClientRig rig(dir / "client", web.site.BaseUrl(), transport);
  rig.w().utc().SetFixedUnixSeconds(kClock);
  clientdriver::ClientDriver driver(rig.w(), {.width = 1280, .height = 720, .pictureDir = PictureDir()});
  ASSERT_TRUE(driver.ready());
  driver.beside = [&](double dt) { server.Step(dt); };

  clientdriver::Script login;
  login.Wait(0, "UsernameInput")
      .Click(0.2, "UsernameInput")
      .Type(0.3, "Seafarer")
      .Click(0.5, "PasswordInput")
      .Type(0.6, "topsail9")
      .Shot(0.8, "driven-login-form.png")
      .Click(1.0, "LoginButton")
      .WaitUntil(1.1, [&] { return rig.w().ActiveScene() == kGameSceneName; }, "the game scene")
      .WaitUntil(1.2, [&] {
        auto* ship = server.ShipOf(rig.w());
        auto* save = ship ? ship->GetComponent<PlayerSessionSaveOnline>() : nullptr;
        return save && save->sessionLoaded;
      }, "the account's session on the server")
      .Shot(4.0, "driven-at-sea.png");
  ASSERT_TRUE(driver.Run(login)) << driver.lastError() << " / " << rig.Status();
  {
    engine::World::Scope scope(server.world);
    EXPECT_EQ(server.ShipOf(rig.w())->GetComponent<PlayerIdentityOnline>()->playerName.Value(), "Seafarer");
  }

  // A left click on open water a few units away, where no panel covers the sea, sails the
  // ship there.
  engine::GameObject* ship = server.ShipOf(rig.w());
  ASSERT_TRUE(ship);
  Vec2 goal;
  bool found = false;
  for (Vec2 offset : {Vec2{5, 4}, Vec2{-5, 4}, Vec2{5, -3}, Vec2{-5, -3}, Vec2{0, 6}}) {
    {
      engine::World::Scope scope(server.world);
      goal = WorldBlocker::GetNearestWater(ship->transform().position().xy() + offset);
    }
    auto pixel = driver.PixelOfWorld(goal);
    if (pixel && pixel->x > 0 && pixel->y > 0 && pixel->x < 1280 && pixel->y < 720 && !driver.TopmostAt(*pixel)) {
      found = true;
      break;
    }
  }
  ASSERT_TRUE(found) << "open sea on the screen near the ship";
  ASSERT_TRUE(driver.ClickWorld(goal)) << driver.lastError();
  driver.Seconds(0.5);
  driver.Shot("driven-sailing.png");
  ASSERT_TRUE(driver.WaitUntil([&] {
    engine::World::Scope scope(server.world);
    return Vec2::Distance(ship->transform().position().xy(), goal) < 0.6f;
  }, 30)) << "the server's ship reached the clicked point";
  driver.Shot("driven-arrived.png");

  // Panels that show at once never lie over each other: the chat window over the ship's
  // combat figures, the combat panel (its target and its list of attackers) over the map's
  // title, the loading screen's status line over the action bar and the hotbar.
  auto any = [&](std::string_view name) -> engine::GameObject* {
    for (auto* r : rig.w().RootObjects())
      if (r->name() == name) return r;
      else if (auto* g = r->FindInChildren(name)) return g;
    return nullptr;
  };
  const struct {
    const char* a;
    const char* b;
  } apart[] = {{"ChatWindow", "ShipCombatStatsPanel"}, {"CombatInfoPanel", "MapTitle"}, {"Attackers", "MapTitle"},
               {"BottomText", "BottomActionPanel"}, {"BottomText", "Hotbar"}};
  for (const auto& pair : apart) {
    auto ra = driver.RectOf(any(pair.a)), rb = driver.RectOf(any(pair.b));
    ASSERT_TRUE(ra && rb) << pair.a << " / " << pair.b;
    EXPECT_FALSE(ra->Overlaps(*rb)) << pair.a << " lies over " << pair.b;
  }
  ASSERT_TRUE(driver.Click("ChatButton")) << driver.lastError();
  driver.Seconds(0.3);
  EXPECT_TRUE(driver.Find("ChatWindow")) << "the chat button opens the chat window";
  driver.Shot("driven-chat-open.png");
  ASSERT_TRUE(driver.Click("ChatButton")) << driver.lastError();
  driver.Seconds(0.3);

  // A computer ship made by the server's own spawner a few units off; a click on it selects it
  // and the action bar's attack button starts the auto-attack the server runs.
  engine::GameObject* npc = nullptr;
  {
    engine::World::Scope scope(server.world);
    auto* spawner = server.world.FindObjectOfType<NpcSpawner>();
    ASSERT_TRUE(spawner) << "the server's computer-ship spawner";
    const Vec2 at = WorldBlocker::GetNearestWater(ship->transform().position().xy() + Vec2{3.5f, 1.5f});
    spawner->lastSpawned = nullptr;
    spawner->SpawnNpcAt("NpcPirateSkiff", {at.x, at.y, 0}, 1, 1);
    ASSERT_TRUE(spawner->lastSpawned) << "a computer ship from the spawner";
    npc = &spawner->lastSpawned->gameObject();
  }
  const uint32_t npcId = npc->GetComponent<net::NetworkIdentity>()->netId();
  engine::GameObject* seen = nullptr;
  ASSERT_TRUE(driver.WaitUntil([&] {
    auto* id = net::NetworkClient::For(rig.w()).FindSpawned(npcId);
    seen = id ? id->Owner() : nullptr;
    return seen && seen->activeInHierarchy();
  }, 20)) << "the computer ship reaches the client";
  driver.Seconds(0.5);
  auto* targeting = net::NetworkClient::For(rig.w()).localPlayer()->Owner()->GetComponent<PlayerTargeting>();
  ASSERT_TRUE(targeting);
  for (int attempt = 0; attempt < 5 && !(targeting->CurrentTarget() && &targeting->CurrentTarget()->gameObject() == seen);
       ++attempt) {
    ASSERT_TRUE(driver.ClickWorld(seen->transform().position().xy())) << driver.lastError();
    driver.Seconds(0.4);
  }
  ASSERT_TRUE(targeting->CurrentTarget() && &targeting->CurrentTarget()->gameObject() == seen)
      << "a click on the computer ship selects it";
  driver.Shot("driven-target.png");
  ASSERT_TRUE(driver.Click("AttackButton")) << driver.lastError();
  auto* combat = ship->GetComponent<PlayerCombatOnline>();
  ASSERT_TRUE(driver.WaitUntil([&] { return combat->autoAttacking.Value() && combat->autoTarget.Value() == npcId; }, 20))
      << "the server runs the auto-attack on the clicked ship";
  auto* npcHp = npc->GetComponent<NpcIdentityOnline>();
  const int hpBefore = npcHp->maxHp.Value();
  ASSERT_TRUE(driver.WaitUntil([&] { return npcHp->currentHp.Value() < hpBefore; }, 30))
      << "the broadsides hit the computer ship";
  driver.Seconds(0.6);
  driver.Shot("driven-fight.png");

  // The pointer resting on an action-bar button shows what the button does.
  ASSERT_TRUE(driver.MoveTo("StopAttackButton")) << driver.lastError();
  driver.Seconds(0.5);
  auto* tip = rig.w().FindObjectOfType<TooltipUI>(true);
  ASSERT_TRUE(tip && tip->isVisible()) << "a tooltip over the stop button";
  {
    engine::World::Scope scope(rig.w());
    EXPECT_EQ(tip->newTitle()->text, LocalizationManager::Text("ACTIONBAR_TIP_STOP_TITLE", "?"));
  }
  driver.Shot("driven-tooltip.png");
  driver.Move({640, 200});
  for (const auto& p : driver.shots()) std::printf("picture: %s\n", p.string().c_str());
}

// The script text a person writes: parsed steps, and faults named by their line.
TEST(DrivenClient, ScriptTextParsesAndNamesItsFaults) {
  std::string error;
  auto script = clientdriver::Script::Parse(
      "# log in\n"
      "0 wait UsernameInput 20\n"
      "0.5 click UsernameInput\n"
      "0.6 type Sea farer # not a comment\n"
      "1 key Return\n"
      "2 click-world 12.5 -3 right\n"
      "2.5 click-at 640 360\n"
      "3 move 10 20\n"
      "3 scroll -1\n"
      "4 shot sea.png\n",
      &error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->steps().size(), 9u);
  using K = clientdriver::Action::Kind;
  EXPECT_EQ(script->steps()[0].action.kind, K::Wait);
  EXPECT_DOUBLE_EQ(script->steps()[0].action.seconds, 20);
  EXPECT_EQ(script->steps()[2].action.name, "Sea farer # not a comment");
  EXPECT_EQ(script->steps()[3].action.key, render::Key::Return);
  EXPECT_EQ(script->steps()[4].action.kind, K::ClickWorld);
  EXPECT_EQ(script->steps()[4].action.button, 1);
  EXPECT_FLOAT_EQ(script->steps()[4].action.point.y, -3);
  EXPECT_EQ(script->steps()[5].action.button, 0);
  EXPECT_DOUBLE_EQ(script->steps()[8].at, 4);

  const struct {
    const char* text;
    const char* error;
  } faults[] = {
      {"x click A\n", "line 1: a step starts with its time in seconds"},
      {"1 click A\n0.5 click B\n", "line 2: times never go back"},
      {"1 key Hyper\n", "line 1: no key named Hyper"},
      {"1 click-world 3\n", "line 1: click-world needs two numbers"},
      {"1 dance\n", "line 1: unknown step \"dance\""},
  };
  for (const auto& f : faults) {
    std::string why;
    EXPECT_FALSE(clientdriver::Script::Parse(f.text, &why)) << f.text;
    EXPECT_EQ(why, f.error) << f.text;
  }
}

}  // namespace
}  // namespace tdw
