#pragma once
// A server world with the authored maps and one client world over the in-memory transport,
// both running the game's network manager and the real "Player" template; the client logs
// in through a scripted website and shows the map-change controls on a 1920 x 1080 HUD. The
// ship carries a hit visual besides, as the combat effects are not on the template yet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/GameObject.h"
#include "game/combat/view/ShipHitEffect.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/MapsFixture.h"
#include "game/maps/ShipPairAccess.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldMapData.h"
#include "game/network/GameModules.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/panels/maps/HuntMapLeaveButtonUI.h"
#include "game/panels/maps/MapChangeButtonUI.h"
#include "game/panels/maps/MapChangeHud.h"
#include "game/panels/maps/TalismanChannelCountdownUI.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "render/SpriteRenderer.h"
#include "support/MapTransitionRig.h"
#include "support/ScriptedWebsite.h"
#include "support/TempDir.h"
#include "support/TestNetworkManager.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw::test {

// Pictures for a person to look at go next to the test program, in the build folder.
inline std::filesystem::path PictureDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  auto d = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "pictures" / "mapctl";
  std::filesystem::create_directories(d);
  return d;
}

inline engine::GameObject* MakeHud(engine::World& w) {
  engine::World::Scope s(w);
  auto& screen = render::Screen::Of(w);
  screen.width = 1920;
  screen.height = 1080;
  auto* canvas = ui::CreateCanvas(w, "HUD");
  if (auto* scaler = canvas->gameObject().GetComponent<ui::CanvasScaler>()) {
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
  }
  return &canvas->gameObject();
}

// The real template in both worlds, with a "Hit" child whose renderer its effect switches.
inline void RegisterShipWithHitVisual(engine::World& w) {
  GameModules::InstallTemplates(w);
  w.RegisterPrefab("Player", [real = *w.FindPrefab("Player")](engine::World& world) {
    engine::GameObject* g = real(world);
    auto* hit = world.CreateObject("Hit", g);
    hit->AddComponent<render::SpriteRenderer>()->SetEnabled(false);
    hit->AddComponent<ShipHitEffect>();
    return g;
  });
}

// The server and the client with the logged-in ship of account 7 on map 1/1, stepped by hand.
struct TemplateShipRig : ShipPairAccess<TemplateShipRig> {
  TempDir dir;
  ScriptedWebsite site;
  std::shared_ptr<net::MemoryNetwork> net = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport = std::make_shared<net::MemoryTransport>(net);
  std::unique_ptr<engine::World> server = MakeServer();
  engine::World client{{.name = "client", .persistentDataPath = dir.path() / "client"}};
  double dt = 1.0 / 50;

  // `beforeLogin` builds the client's scene before it connects (and may step it alone).
  explicit TemplateShipRig(const std::function<void(engine::World&)>& beforeLogin = {}) {
    client.EnableLogCapture(true);
    RegisterShipWithHitVisual(*server);
    RegisterShipWithHitVisual(client);
    {
      engine::World::Scope s(*server);
      AddTestNetworkManager<TidewatchNetworkManager>(*server, transport, "Player")->StartServer();
    }
    {
      engine::World::Scope s(client);
      if (beforeLogin) beforeLogin(client);
      auto* login = client.CreateObject("Login")->AddComponent<ClientLoginData>();
      login->playerName = "Sailor";
      login->token = "good-7";
      AddTestNetworkManager<TidewatchNetworkManager>(client, transport, "Player")->StartClient();
    }
    // Until the login and its staggered loads are over (the website answers on its own thread).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      auto* ship = ServerShip();
      auto* id = ship ? ship->GetComponent<PlayerIdentityOnline>() : nullptr;
      if (id && id->playerId.Value() == 7 && id->serverLoginLoadRoutine == 0) break;
      if (std::chrono::steady_clock::now() > end) throw std::runtime_error("the test ship's login did not finish");
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
      engine::World::Scope s(*server);
      ServerShip()->GetComponent<MapLocationOnline>()->ServerSetMap(1, 1);
    }
    Step(2);
  }

  std::unique_ptr<engine::World> MakeServer() {
    engine::WorldOptions o;
    o.name = "server";
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir.path() / "server";
    o.args = engine::CommandLine(std::vector<std::string>{"-batchmode", "-website", site.Url()});
    auto w = std::make_unique<engine::World>(std::move(o));
    w->EnableLogCapture(true);
    EXPECT_TRUE(EnsureWorldMaps(*w));
    return w;
  }
};

struct MapControlsRig : MapTransitionRig<TemplateShipRig> {
  render::SpriteRenderer* ClientHull() { return rig.ClientShip()->FindChild("Hull")->GetComponent<render::SpriteRenderer>(); }
  render::SpriteRenderer* ClientHit() { return rig.ClientShip()->FindChild("Hit")->GetComponent<render::SpriteRenderer>(); }
  // A client world has the world's maps too (the boot builds them in every world).
  bool clientMaps = EnsureWorldMaps(rig.client);
  MapChangeHud hud = BuildMapChangeHud(rig.client, MakeHud(rig.client));

  MapControlsRig() { settleFrames = 3; }

  engine::World& client() { return rig.client; }
  PlayerItemInventoryOnline& ServerItems() { return *rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>(); }
  std::string ServerMap() { return SLoc().MapCode(); }
  engine::GameObject* ChangeRoot() { return hud.changeButton->root; }
  engine::GameObject* LeaveRoot() { return hud.leaveButton->root; }
  engine::GameObject* CountdownRoot() { return hud.countdown->root; }
  std::string LeaveCaption() { return hud.leaveButton->label ? hud.leaveButton->label->text : hud.leaveButton->Caption(); }
  std::string CountdownLine() { return hud.countdown->countdownText->text; }

  void Step(int frames = 1) { rig.Step(frames); }
  void StepSeconds(double s) { Step(static_cast<int>(s / rig.dt + 0.5)); }

  void ServerSetMap(int n, int l) {
    engine::World::Scope s(*rig.server);
    SLoc().ServerSetMap(n, l);
  }

  // A left click on a HUD object through the pointer.
  void Click(engine::GameObject* g) {
    ASSERT_TRUE(g && g->activeInHierarchy());
    engine::Vec2 c;
    {
      engine::World::Scope s(client());
      ui::Canvas::ForceUpdateCanvases(client());
      auto* rt = ui::RectTransform::Of(g);
      rt->SyncChain();
      engine::Vec3 corners[4];
      rt->GetWorldCorners(corners);
      c = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    auto& in = render::Input::Of(client());
    in.QueueMouseMove(c);
    in.QueueMouseButton(0, true);
    Step();
    in.QueueMouseMove(c);
    in.QueueMouseButton(0, false);
    Step();
  }
  void PressKey(render::Key k) {
    auto& in = render::Input::Of(client());
    in.QueueKey(k, true);
    Step();
    in.QueueKey(k, false);
    Step();
  }

  void Picture(const std::string& file) {
    auto* g = render::Graphics::Of(client());
    if (!g) {
      engine::World::Scope s(client());
      g = render::Graphics::Open(client(), render::GraphicsOptions{.width = 1920, .height = 1080, .headless = true});
    }
    ASSERT_TRUE(g);
    if (!render::Camera::Main(client())) {
      engine::World::Scope s(client());
      auto* cam = client().CreateObject("Main Camera")->AddComponent<render::Camera>();
      cam->backgroundColor = render::Color::FromBytes(25, 62, 96);  // open sea
    }
    Step();
    engine::World::Scope s(client());
    g->RenderFrame();
    const auto path = PictureDir() / file;
    EXPECT_TRUE(g->SaveScreenshot(path));
    std::printf("picture: %s\n", path.string().c_str());
  }
};

}  // namespace tdw::test
