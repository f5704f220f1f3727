/*
 * Builds a client world, loads the login scene into it and lets a test act on the screen through
 * lookups and queued input. The input helpers queue an event and then step the world, because
 * queued input takes effect only when a frame runs. Lookups return raw pointers owned by the
 * world, so they end with the rig. Website supplies the server side, and its base URL goes into
 * the ClientRig constructor, so it is built first.
 */
#pragma once
// A client world showing the login scene on a 1920 x 1080 screen, with a website stand-in
// on loopback and helpers that drive the screen through pointer and key events.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DevSite.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/login/SceneLoader.h"
#include "game/panels/login/SimpleLoginUI.h"
#include "game/player/ClientLoginData.h"
#include "game/data/LocalizationManager.h"
#include "net/MemoryTransport.h"
#include "net/NetworkManager.h"
#include "render/Input.h"
#include "render/Screen.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "game/network/ClientBoot.h"

namespace tdw::test {

struct ClientRig {
  // gameData: the read-only data folder (the source tree's data/ unless given).
  ClientRig(const std::filesystem::path& data, const std::string& website,
            std::shared_ptr<net::MemoryTransport> transport = nullptr, const std::filesystem::path& gameData = {}) {
    engine::WorldOptions o;
    o.name = "client";
    o.persistentDataPath = data;
    o.dataPath = gameData;
    o.deviceIdentifier = "test-device";
    o.args = engine::CommandLine({"-website", website, "-server", "server:7777"});
    world = std::make_unique<engine::World>(o);
    auto& screen = render::Screen::Of(*world);
    screen.width = 1920;
    screen.height = 1080;
    engine::World::Scope scope(*world);
    StartClient(*world);
    world->LoadSceneImmediate(kLoginSceneName);
    // Without a given transport the client gets a MemoryNetwork of its own, so two rigs meet only
    // when a test passes transports that share one.
    if (auto* m = net::NetworkManager::Instance())
      m->transport = transport ? transport : std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
    Step(2);
  }

  engine::World& w() { return *world; }
  SimpleLoginUI* ui() { return world->FindObjectOfType<SimpleLoginUI>(); }
  // Roots are tried in order, each before its own children, and the first match wins. The result
  // is null when the name is nowhere.
  engine::GameObject* Find(std::string_view name) {
    for (auto* r : world->RootObjects())
      if (r->name() == name) return r;
      else if (auto* g = r->FindInChildren(name)) return g;
    return nullptr;
  }
  ui::Text* TextOf(std::string_view name) {
    auto* g = Find(name);
    return g ? g->GetComponent<ui::Text>() : nullptr;
  }
  std::string Status() { return ui()->statusText->text; }
  // The login bar's button (rows of remembered accounts have a "LoginButton" of their own).
  engine::GameObject* LoginButton() { return &ui()->clientButton->gameObject(); }

  void Step(int frames = 1) {
    engine::World::Scope scope(*world);
    for (int i = 0; i < frames; ++i) world->Step(1.0 / 60);
  }
  render::Input& input() { return render::Input::Of(*world); }
  // Layout is brought up to date before the corners are read. Opposite corners (100, 50) and (300,
  // 90) give the centre (200, 70).
  engine::Vec2 Center(engine::GameObject* g) {
    engine::World::Scope scope(*world);
    ui::Canvas::ForceUpdateCanvases(*world);
    auto* rt = ui::RectTransform::Of(g);
    rt->SyncChain();
    engine::Vec3 c[4];
    rt->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  // Press and release fall in separate frames at one point measured beforehand. A null object
  // fails the test and returns from here, but the caller runs on.
  void Click(engine::GameObject* g) {
    ASSERT_TRUE(g);
    auto p = Center(g);
    input().QueueMouseMove(p);
    input().QueueMouseButton(0, true);
    Step();
    input().QueueMouseMove(p);
    input().QueueMouseButton(0, false);
    Step();
  }
  void Click(std::string_view name) { Click(Find(name)); }
  void Type(std::string_view text) {
    input().QueueText(text);
    Step();
  }
  void Key(render::Key k) {
    input().QueueKey(k, true);
    Step();
    input().QueueKey(k, false);
    Step();
  }
  bool StepUntil(const std::function<bool()>& done) {
    engine::World::Scope scope(*world);
    return test::StepUntil(*world, done);
  }

  std::unique_ptr<engine::World> world;
};

// A website stand-in with one registered account.
struct Website {
  // EXPECT is used because ASSERT cannot return from a constructor, so account may be empty after
  // a failed registration.
  Website() {
    EXPECT_TRUE(site.Start());
    std::string error;
    account = site.Register("seafarer@example.org", "Seafarer", "topsail9", &error);
    EXPECT_TRUE(account) << error;
  }
  devsite::DevSite site{devsite::Options{.port = 0}};
  std::optional<devsite::Session> account;
};

}  // namespace tdw::test
