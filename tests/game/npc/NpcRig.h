#pragma once
// What the computer-ship tests share: the combat tests' world with player ships of the real
// template, and computer ships of the real "NpcShip" template spawned on the server.
#include <string>

#include "game/combat/CombatRig.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/SpawnerRig.h"

namespace tdw::test {

// The shipped computer-ship kinds, each registered as a template of the world.
inline void InstallShippedNpcKinds(engine::World& w) { InstallShippedKinds<NpcShipKinds>(w, "computer-ship"); }

class NpcRig : public CombatRig {
 public:
  using CombatRig::CombatRig;
  // A computer ship of `hp` on the PvP map at the centre plus `offset`.
  NpcIdentityOnline* MakeNpc(const std::string& name, int hp, int64_t gold, int xp = 0, int64_t pearl = 0,
                             engine::Vec2 offset = {2, 0}) {
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(NpcShipPrefab::kName);
    if (!g) throw std::logic_error("no computer ship template");
    Part<net::NetworkIdentity>(g)->SetPrefabId(NpcShipPrefab::kName);
    for (auto* b : g->GetComponents<net::NetworkBehaviour>()) b->syncInterval = 0;
    Part<MapLocationOnline>(g)->mapNumber = kPvpMap;
    Part<MapLocationOnline>(g)->mapLayer = 1;
    const auto c = MapGridLayout::Instance()->GetMapBounds(kPvpMap, 1).center;
    g->transform().SetPosition({c.x + offset.x, c.y + offset.y, 0});
    w.server().Spawn(g);
    auto* npc = Part<NpcIdentityOnline>(g);
    npc->ServerSetData(name, hp, gold, xp, pearl);
    w.Step();
    return npc;
  }

  void Hit(NpcIdentityOnline* npc, int amount, const CombatShip* by) {
    engine::World::Scope s(w.world());
    npc->ServerTakeDamage(amount, by ? by->go : nullptr);
  }

  int64_t Gold(const CombatShip& s) { return Part<PlayerWalletOnline>(s.go)->gold.Value(); }

  void DestroyShip(engine::GameObject* g) {
    engine::World::Scope s(w.world());
    w.server().Destroy(g);
    w.Step();
  }
};

}  // namespace tdw::test
