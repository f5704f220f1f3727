#pragma once
// A server world over a temporary data folder, with player ships made of the account
// components, and a restart that keeps the folder.
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/network/AtomicFileUtility.h"
#include "game/player/PlayerSaveUtility.h"
#include "support/TempDir.h"

namespace tdw::test {

class PlayerWorld {
 public:
  explicit PlayerWorld(bool server = true) : server_(server) { Start(); }
  ~PlayerWorld() { Stop(); }

  engine::World& world() { return *world_; }
  const TempDir& dir() const { return dir_; }

  // Writes everything pending, then starts a fresh world on the same folder.
  void Restart() {
    Stop();
    Start();
  }
  void Step(int frames = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) world_->Step(dt);
  }
  void StepSeconds(double seconds, double dt = 0.1) {
    for (double t = 0; t < seconds - 1e-9; t += dt) world_->Step(dt);
  }
  std::string ReadData(const std::string& rel) const { return ReadText(dir_.path() / "data" / rel); }

 private:
  void Start() {
    engine::WorldOptions o;
    o.name = server_ ? "server" : "client";
    o.batchMode = server_;
    o.noGraphics = server_;
    o.persistentDataPath = dir_.path() / "data";
    o.dataPath = dir_.path() / "res";
    world_ = std::make_unique<engine::World>(o);
    scope_ = std::make_unique<engine::World::Scope>(*world_);
    world_->EnableLogCapture(true);
    world_->utc().SetFixedUnixSeconds(1'800'000'000);
  }
  void Stop() {
    if (!world_) return;
    if (server_) PlayerSaveUtility::FlushAllAndWait(15000);
    AtomicFileUtility::FlushPendingWrites(15000);
    scope_.reset();
    world_.reset();
  }

  bool server_;
  TempDir dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::World::Scope> scope_;
};

}  // namespace tdw::test
