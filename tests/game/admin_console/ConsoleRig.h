#pragma once
// A world holding only the admin console, started as the network manager starts it, with its
// settings chosen by the test (an ephemeral loopback port unless told otherwise) and a pinned
// UTC clock. Its data folder is a temporary one; the console page is not in it.
#include <functional>
#include <memory>
#include <string>

#include "engine/World.h"
#include "game/admin_console/AdminConsoleServer.h"
#include "support/TempDir.h"
#include "ConsoleClient.h"

namespace tdw::test {

class ConsoleRig {
 public:
  static constexpr int64_t kStartUnix = 1'800'000'000;
  using Tweak = std::function<void(AdminConsoleServer::Settings&)>;

  explicit ConsoleRig(const Tweak& tweak = {}, AdminConsoleServer::Listen listen = AdminConsoleServer::Listen::EphemeralPort) {
    engine::WorldOptions o;
    o.name = "server";
    o.batchMode = true;
    o.noGraphics = true;
    o.persistentDataPath = dir.path() / "data";
    o.dataPath = dir.path() / "res";
    world = std::make_unique<engine::World>(o);
    scope = std::make_unique<engine::World::Scope>(*world);
    world->EnableLogCapture(true);
    world->utc().SetFixedUnixSeconds(kStartUnix);
    auto& settings = AdminConsoleServer::SettingsFor(*world);
    settings.listen = listen;
    if (tweak) tweak(settings);
    AdminConsoleServer::EnsureStarted();
  }
  ~ConsoleRig() {
    AdminConsoleServer::StopAndDispose();
    world->Step(0.016);
    scope.reset();
    world.reset();
  }

  AdminConsoleServer* console() const { return AdminConsoleServer::Instance(); }
  int port() const { return AdminConsoleServer::ActivePort(); }
  std::string TokenFile() const { return (dir.path() / "data" / AdminConsoleServer::TokenFileName).string(); }
  std::string Token() const { return ReadText(TokenFile()); }
  void Step() { world->Step(1.0 / 60); }
  ConsoleAnswer Send(const std::string& raw, bool endWriting = false) {
    return Exchange(port(), raw, [this] { Step(); }, endWriting);
  }

  TempDir dir;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
};

}  // namespace tdw::test
