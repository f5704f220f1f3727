#pragma once
// What the tests of the computer-ship and sea-monster spawners share: a shipped kinds table
// installed as templates of a world, a spawner object as the scene holds it (for client worlds
// built by hand), and a stage that gives the module list's own spawner a test's rows, sweeps it
// by hand on a rig's server and lists the live objects it made.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/npc/VirtualRoster.h"
#include "support/PlayerWorld.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/GameServerStart.h"

namespace tdw::test {

// The shipped table of `Kinds` (computer-ship or monster kinds), each kind registered as a
// template of the world; `table` names it in the error a broken table throws.
template <class Kinds>
void InstallShippedKinds(engine::World& w, const char* table) {
  engine::World::Scope s(w);
  TableErrors errors;
  auto kinds = Kinds::Parse(engine::ReadFileText(engine::SourceDataDir() / Kinds::kFile), errors);
  if (!kinds)
    throw std::runtime_error(std::string("the shipped ") + table +
                             " table does not load: " + (errors.empty() ? std::string() : errors.front()));
  Kinds::Install(w, std::move(*kinds));
}

// A spawner on an object of the name the game finds it by, with a scene identity, not spawned.
template <class Spawner>
Spawner* AddSceneSpawner(engine::World& w) {
  engine::World::Scope s(w);
  auto* g = w.CreateObject(Spawner::kObjectName);
  g->template AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  return g->template AddComponent<Spawner>();
}

// The module list's own spawner of `Spawner` on `Rig`'s server world (a rig whose `w` is a
// PlayerWorld and whose constructor takes a sea and a set-up), given the test's rows and
// settings before the server starts it, sweeping only when the test says so; `Live` is the
// identity part of what it makes. The other shipped spawners go before anything appears.
template <class Rig, class Spawner, class Live>
class SpawnerStage {
 public:
  // Starts the rig's server with its spawner set by `setUp`; at a restart it is set again.
  void Launch(std::function<void(Spawner&)> setUp) {
    rig_ = std::make_unique<Rig>(PlayerWorld::Sea::Shipped, [setUp = std::move(setUp)](engine::World& w) {
      auto* s = w.FindObjectOfType<Spawner>(true);
      if (!s) throw std::logic_error("the module list made no spawner");
      s->sweepInterval = 1000;  // the tests sweep by hand
      if (setUp) setUp(*s);
      QuietSea(w, &s->gameObject());
    });
    spawner = rig_->w.world().template FindObjectOfType<Spawner>(true);
    rig_->w.Step(2);
  }
  Rig& rig() {
    if (!rig_) throw std::logic_error("the stage has not been launched");
    return *rig_;
  }
  std::vector<Live*> LiveObjects() {
    std::vector<Live*> out;
    for (auto* l : rig().w.world().template FindObjectsOfType<Live>())
      if (!l->Owner()->Destroyed()) out.push_back(l);
    return out;
  }
  VirtualRoster::SweepCounts Sweep() {
    engine::World::Scope s(rig().w.world());
    return spawner->Sweep();
  }
  void Pump(int frames = 30) { rig().w.Step(frames); }
  template <class Ship>
  engine::Vec2 Pos(const Ship& s) {
    const auto p = s.go->transform().position();
    return {p.x, p.y};
  }

  Spawner* spawner = nullptr;

 private:
  std::unique_ptr<Rig> rig_;
};

}  // namespace tdw::test
