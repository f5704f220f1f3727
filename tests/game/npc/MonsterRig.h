#pragma once
// What the sea-monster tests share: the combat tests' world (the shipped tables, the harpoon
// table among them) with player ships of the real template, and monsters of the real
// "SeaMonster" template spawned on the server beside them.
#include <string>

#include "game/combat/CombatRig.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "support/SpawnerRig.h"

namespace tdw::test {

// The shipped sea-monster kinds, each registered as a template of the world.
inline void InstallShippedMonsterKinds(engine::World& w) { InstallShippedKinds<MonsterKinds>(w, "monster"); }

class MonsterRig : public CombatRig {
 public:
  using CombatRig::CombatRig;
  // A monster of `hp` on the PvP map at the centre plus `offset`, with the Part's default
  // rewards unless changed.
  MonsterIdentityOnline* MakeMonster(const std::string& name, int hp, engine::Vec2 offset = {2, 0},
                                     int mapNumber = kPvpMap) {
    engine::World::Scope s(w.world());
    engine::GameObject* g = w.world().Instantiate(MonsterKinds::kBasePrefab);
    if (!g) throw std::logic_error("no sea-monster template");
    Part<net::NetworkIdentity>(g)->SetPrefabId(MonsterKinds::kBasePrefab);
    for (auto* b : g->GetComponents<net::NetworkBehaviour>()) b->syncInterval = 0;
    Part<MapLocationOnline>(g)->mapNumber = mapNumber;
    Part<MapLocationOnline>(g)->mapLayer = 1;
    const auto c = MapGridLayout::Instance()->GetMapBounds(mapNumber, 1).center;
    g->transform().SetPosition({c.x + offset.x, c.y + offset.y, 0});
    auto* m = Part<MonsterIdentityOnline>(g);
    m->maxHp = hp;
    w.server().Spawn(g);
    m->ServerSetData(name, hp, 10000, 50, 500);
    w.Step();
    return m;
  }

  void Hit(MonsterIdentityOnline* m, int amount, const CombatShip* by) {
    engine::World::Scope s(w.world());
    m->ServerTakeDamage(amount, by ? by->go : nullptr);
  }

  PlayerHarpoonOnline* Harpoons(const CombatShip& s) { return Part<PlayerHarpoonOnline>(s.go); }
  int64_t Gold(const CombatShip& s) { return Part<PlayerWalletOnline>(s.go)->gold.Value(); }
  int64_t Pearl(const CombatShip& s) { return Part<PlayerWalletOnline>(s.go)->pearl.Value(); }
  int64_t Xp(const CombatShip& s) { return s.stats->totalXp.Value() + s.stats->pendingXpAdd; }
  int HarpoonCount(const CombatShip& s, const std::string& id) { return Harpoons(s)->GetCount(id); }
  int AmmoCount(const CombatShip& s, const std::string& id) { return s.ammo->GetAmmoAmount(id); }
};

}  // namespace tdw::test
