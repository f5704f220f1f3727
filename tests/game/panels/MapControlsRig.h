#pragma once
// A server world with the authored maps and one client world over the in-memory
// transport; the client shows the map-change controls on a 1920 x 1080 HUD. The player
// ship carries the map change, the item inventory, the level and the own-ship prediction.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "game/combat/ShipHitEffect.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/maps/MovementRig.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/WorldMapData.h"
#include "game/panels/HuntMapLeaveButtonUI.h"
#include "game/panels/MapChangeButtonUI.h"
#include "game/panels/MapChangeHud.h"
#include "game/panels/PlayerHotkeyInput.h"
#include "game/panels/TalismanChannelCountdownUI.h"
#include "render/Camera.h"
#include "render/Graphics.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "render/SpriteRenderer.h"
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

struct MapControlsRig {
  MovementRig rig{[](engine::GameObject& g) {
    g.AddComponent<PlayerLevelOnline>();
    g.AddComponent<MapTransitionOnline>();
    g.AddComponent<PlayerItemInventoryOnline>();
    g.AddComponent<ShipLocalPrediction>();
    g.AddComponent<PlayerHotkeyInput>();
    // The hull and a hit visual whose renderer its effect switches.
    auto& w = g.world();
    w.CreateObject("Hull", &g)->AddComponent<render::SpriteRenderer>();
    auto* hit = w.CreateObject("Hit", &g);
    hit->AddComponent<render::SpriteRenderer>()->SetEnabled(false);
    hit->AddComponent<ShipHitEffect>();
  }};
  render::SpriteRenderer* ClientHull() { return rig.ClientShip()->FindChild("Hull")->GetComponent<render::SpriteRenderer>(); }
  render::SpriteRenderer* ClientHit() { return rig.ClientShip()->FindChild("Hit")->GetComponent<render::SpriteRenderer>(); }
  // A client world has the world's maps too (the boot builds them in every world).
  bool clientMaps = EnsureWorldMaps(rig.client);
  MapChangeHud hud = BuildMapChangeHud(rig.client, MakeHud(rig.client));

  engine::World& client() { return rig.client; }
  MapTransitionOnline& ClientTransition() { return *rig.ClientShip()->GetComponent<MapTransitionOnline>(); }
  MapTransitionOnline& ServerTransition() { return *rig.ServerShip()->GetComponent<MapTransitionOnline>(); }
  PlayerItemInventoryOnline& ServerItems() { return *rig.ServerShip()->GetComponent<PlayerItemInventoryOnline>(); }
  MapLocationOnline& ServerLocation() { return *rig.ServerShip()->GetComponent<MapLocationOnline>(); }
  std::string ServerMap() { return ServerLocation().MapCode(); }
  engine::GameObject* ChangeRoot() { return hud.changeButton->root; }
  engine::GameObject* LeaveRoot() { return hud.leaveButton->root; }
  engine::GameObject* CountdownRoot() { return hud.countdown->root; }
  std::string LeaveCaption() { return hud.leaveButton->label ? hud.leaveButton->label->text : hud.leaveButton->Caption(); }
  std::string CountdownLine() { return hud.countdown->countdownText->text; }

  void Step(int frames = 1) { rig.Step(frames); }
  void StepSeconds(double s) { Step(static_cast<int>(s / rig.dt + 0.5)); }

  // Sails there from `from` away by the move command and waits until the ship stands still.
  void SailTo(engine::Vec2 p, engine::Vec2 from, uint16_t seq) {
    rig.Teleport(p - from);
    Step(3);
    rig.Move(p, seq);
    for (int i = 0; i < 50 * 30 && (i < 3 || rig.SM().DebugHasWaypoint()); ++i) Step(1);
    Step(3);
  }
  void ServerSetMap(int n, int l) {
    engine::World::Scope s(*rig.server);
    ServerLocation().ServerSetMap(n, l);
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
