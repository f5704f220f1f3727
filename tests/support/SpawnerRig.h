#pragma once
// What the tests of the computer-ship and sea-monster spawners share: a shipped kinds table
// installed as templates of a world, a spawner object as the scene holds it, and a stage that
// sweeps one spawner by hand on a rig's server and lists the live objects it made.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/TableReader.h"
#include "game/npc/VirtualRoster.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"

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

// A spawner on `Rig`'s server world (a rig whose `w` is a PlayerWorld) that only sweeps when
// the test says so; `Live` is the identity part of what it makes. The kinds table is installed
// first, then the spawner added; the test sets its rows and launches it.
template <class Rig, class Spawner, class Live>
class SpawnerStage {
 public:
  explicit SpawnerStage(void (*installKinds)(engine::World&)) {
    installKinds(rig.w.world());
    spawner = AddSceneSpawner<Spawner>(rig.w.world());
    spawner->sweepInterval = 1000;  // the tests sweep by hand
  }

  // Spawns the spawner on the server once its rows are set.
  void Launch() {
    engine::World::Scope s(rig.w.world());
    rig.w.server().Spawn(spawner->Owner());
    rig.w.Step(2);
  }
  std::vector<Live*> LiveObjects() {
    std::vector<Live*> out;
    for (auto* l : rig.w.world().template FindObjectsOfType<Live>())
      if (!l->Owner()->Destroyed()) out.push_back(l);
    return out;
  }
  VirtualRoster::SweepCounts Sweep() {
    engine::World::Scope s(rig.w.world());
    return spawner->Sweep();
  }
  void Pump(int frames = 30) { rig.w.Step(frames); }
  template <class Ship>
  engine::Vec2 Pos(const Ship& s) {
    const auto p = s.go->transform().position();
    return {p.x, p.y};
  }

  Rig rig;
  Spawner* spawner = nullptr;
};

}  // namespace tdw::test
