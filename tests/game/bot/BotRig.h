#pragma once
// A "-loadtest" server world started as the dedicated server starts and bot client worlds
// started as the client program starts with "-bot N" (the module list, the login screen, the
// game scene once connected), over the in-memory network and stepped on the fake clock.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/common/SceneNames.h"
#include "game/load_test/ServerLogger.h"
#include "game/network/ClientBoot.h"
#include "game/network/TidewatchNetworkManager.h"
#include "game/player/PlayerIdentityOnline.h"
#include "net/MemoryTransport.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/GameServerStart.h"
#include "support/ScriptedWebsite.h"
#include "support/TempDir.h"

namespace tdw::test {

class BotRig {
 public:
  static constexpr int64_t kStartUnix = 1'800'000'000;  // a midday, far from the daily turn
  double dt = 1.0 / 30;

  explicit BotRig(bool startServer = true) {
    if (startServer) StartServer();
  }
  ~BotRig() {
    bots_.clear();
    server_.reset();
  }

  // `shippedSea`: the computer ships and monsters of the shipped spawners stay. `sharedOutput`:
  // the server's load-test output folder is the bots' (as on one machine running both halves
  // of a demo), so a file one side appends there reaches the other.
  void StartServer(std::vector<std::string> extra = {}, bool shippedSea = false, bool sharedOutput = false) {
    engine::WorldOptions so;
    so.name = "server";
    so.batchMode = true;
    so.noGraphics = true;
    so.persistentDataPath = dir_.path() / "server";
    std::vector<std::string> args{"-batchmode", "-loadtest", "-loadtestlog",
                                  (sharedOutput ? out() : dir_.path() / "server_out").string(),
                                  "-website", site_.Url()};
    args.insert(args.end(), extra.begin(), extra.end());
    so.args = engine::CommandLine(std::move(args));
    server_ = std::make_unique<engine::World>(so);
    server_->EnableLogCapture(true);
    server_->utc().SetFixedUnixSeconds(kStartUnix);
    engine::World::Scope scope(*server_);
    StartGameServer(*server_, transport_);
    if (!shippedSea) QuietSea(*server_);
  }
  void StopServer() { server_.reset(); }
  engine::World* server() { return server_.get(); }

  // A bot client process: "-bot N" and the given switches; its files go to out().
  engine::World& AddBot(std::string n, std::vector<std::string> extra = {}, bool connectToRig = true) {
    engine::WorldOptions co;
    co.name = "bot" + n;
    co.noGraphics = true;
    co.persistentDataPath = dir_.path() / ("bot" + n);
    std::vector<std::string> args{"-bot", n, "-loadtestlog", out().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    co.args = engine::CommandLine(std::move(args));
    auto w = std::make_unique<engine::World>(co);
    w->EnableLogCapture(true);
    w->utc().SetFixedUnixSeconds(kStartUnix);
    {
      engine::World::Scope scope(*w);
      StartClient(*w);
      w->LoadSceneImmediate("Client");
      // A bot apart from the rig connects to a network where nobody listens, never to a real
      // port of this machine.
      if (auto* m = net::NetworkManager::Instance())
        m->transport = connectToRig ? transport_
                                    : std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
    }
    bots_.push_back(std::move(w));
    return *bots_.back();
  }

  static LoadTestMode::Bot* BotOf(engine::World& w) {
    engine::World::Scope scope(w);
    auto* harness = w.Find(ServerLogger::ObjectName);
    return harness ? harness->GetComponent<LoadTestMode::Bot>() : nullptr;
  }
  static net::NetworkIdentity* Me(engine::World& w) { return net::NetworkClient::For(w).localPlayer(); }

  // The server's player logged in as this account, or null.
  engine::GameObject* ServerPlayer(int accountId) {
    if (!server_) return nullptr;
    for (auto* id : server_->FindObjectsOfType<PlayerIdentityOnline>())
      if (id->playerId.Value() == accountId) return id->Owner();
    return nullptr;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      if (server_) server_->Step(dt);
      for (auto& b : bots_) b->Step(dt);
    }
  }
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / dt + 0.5)); }
  // Steps (fake time) until done or `seconds` of it have passed.
  bool StepUntil(const std::function<bool()>& done, double seconds = 60) {
    for (int i = 0; i < static_cast<int>(seconds / dt) && !done(); ++i) Step();
    return done();
  }

  std::filesystem::path out() const { return dir_.path() / "out"; }
  const TempDir& dir() const { return dir_; }
  const std::shared_ptr<net::MemoryTransport>& transport() const { return transport_; }

  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The lines of a bot's file after its byte-order mark (its header first).
  static std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::string text = Read(p);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) lines.push_back(line);
    return lines;
  }
  static int CountPrefix(const std::vector<std::string>& lines, std::string_view prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  TempDir dir_;
  ScriptedWebsite site_;
  std::shared_ptr<net::MemoryNetwork> net_ = std::make_shared<net::MemoryNetwork>();
  std::shared_ptr<net::MemoryTransport> transport_ = std::make_shared<net::MemoryTransport>(net_);
  std::unique_ptr<engine::World> server_;
  std::vector<std::unique_ptr<engine::World>> bots_;
};

}  // namespace tdw::test
