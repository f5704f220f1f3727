#pragma once
// What the cannon-combat tests share: the player tests' world with the shipped tables (or
// tables made in the test) on the server and on every client, the map layout, ships of the
// real "Player" template placed on a PvP map with cannons mounted and ammunition held.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/GameHud.h"
#include "game/loadout/LoadoutFixture.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"

namespace tdw::test {

inline void InstallShippedCombatTables(engine::World& w) {
  InstallShippedLoadoutTables(w);
  TableErrors errors;
  auto ammo = AmmoDatabase::Parse(engine::ReadFileText(ShippedDataDir() / AmmoDatabase::kFile), errors);
  if (!ammo) throw std::runtime_error("the shipped ammunition table does not load");
  AmmoDatabase::Install(w, std::move(*ammo));
  auto harpoons = HarpoonDatabase::Parse(engine::ReadFileText(ShippedDataDir() / HarpoonDatabase::kFile), errors);
  if (!harpoons) throw std::runtime_error("the shipped harpoon table does not load");
  HarpoonDatabase::Install(w, std::move(*harpoons));
}

struct CombatShip {
  engine::GameObject* go = nullptr;
  PlayerCombatOnline* combat = nullptr;
  PlayerAmmoInventoryOnline* ammo = nullptr;
  PlayerCannonInventoryOnline* cannons = nullptr;
  PlayerStatsOnline* stats = nullptr;
};

inline CombatShip CombatOf(engine::GameObject* g) {
  return {g, Part<PlayerCombatOnline>(g), Part<PlayerAmmoInventoryOnline>(g), Part<PlayerCannonInventoryOnline>(g),
          Part<PlayerStatsOnline>(g)};
}

class CombatRig {
 public:
  static constexpr int kPvpMap = 3;

  CombatRig() = default;
  CombatRig(PlayerWorld::Sea sea, PlayerWorld::SetUp beforeStart) : w(sea, std::move(beforeStart)) {}


  // The client's scene: the bottom bar (every client loads the tables at its start).
  std::function<void(engine::World&)> Scene(BottomPanelUI** bar = nullptr) {
    return [bar](engine::World& cw) {
      BuildGameHud(cw);
      if (bar) *bar = cw.FindObjectOfType<BottomPanelUI>(true);
    };
  }

  // A server-side ship of the template for `accountId`, its cannons loaded.
  CombatShip MakeShip(int accountId) {
    engine::GameObject* g = w.NewShip();
    w.Spawn(g, accountId);
    Veteran(g);
    CombatShip s = CombatOf(g);
    engine::World::Scope scope(w.world());
    s.cannons->ServerSetAccountIdAndLoad(accountId);
    // The account's designs and session load as at a login, before the test places the ship and
    // sets its numbers: the safety-net loads a few seconds on would otherwise add the worn skin's
    // hit points and bonuses, and put a new account's ship on 1/1, in the middle of the test.
    Part<PlayerShipSkinOnline>(g)->ServerLoadSkinNow();
    Part<PlayerSessionSaveOnline>(g)->ServerLoadSession();
    Part<PlayerRankingStatsOnline>(g)->ServerLoadRanking();
    return s;
  }

  // Past novice protection, so player hits land (the protection has its own tests).
  void Veteran(engine::GameObject* g) {
    engine::World::Scope scope(w.world());
    Part<PlayerLevelOnline>(g)->currentLevel = PlayerLevelOnline::NoviceMaxLevel + 1;
  }

  // Places the ship on the PvP map at the centre plus `offset`; returns where it stands
  // (the mover keeps ships on its lattice).
  engine::Vec3 Place(const CombatShip& s, engine::Vec2 offset, int mapNumber = kPvpMap) {
    engine::World::Scope scope(w.world());
    Part<MapLocationOnline>(s.go)->ServerSetMap(mapNumber, 1);
    const auto c = MapGridLayout::Instance()->GetMapBounds(mapNumber, 1).center;
    Part<ShipMovement>(s.go)->ServerClearTargetPosition({c.x + offset.x, c.y + offset.y, 0});
    return s.go->transform().position();
  }

  void Equip(const CombatShip& s, const std::string& cannonId, int count) {
    engine::World::Scope scope(w.world());
    const int before = s.cannons->equippedCannons.CountOf(cannonId);
    if (!s.cannons->ServerAddCannonToDepot(cannonId, count)) throw std::runtime_error("no such cannon " + cannonId);
    s.cannons->ServerEquipCannon(cannonId, count);
    if (s.cannons->equippedCannons.CountOf(cannonId) != before + count)
      throw std::runtime_error("could not mount " + cannonId);
  }

  void Attack(const CombatShip& shooter, const CombatShip& target) {
    engine::World::Scope scope(w.world());
    shooter.combat->ServerStartAutoAttack(target.go, false);
  }

  // Replaces the server's cannon table with these records (tests that need exact ranges).
  void UseCannons(std::vector<CannonDefinition> defs) {
    CannonDatabase::Install(w.world(), CannonDatabase::FromDefinitions(std::move(defs)));
  }

  double Now() {
    engine::World::Scope scope(w.world());
    return NetworkTimeNow();
  }

  PlayerWorld w;
};

inline CannonDefinition TestCannon(std::string id, float range, float reload, int hit = 100) {
  CannonDefinition c;
  c.cannonId = std::move(id);
  c.displayName = "Top " + c.cannonId;
  c.range = range;
  c.reloadSeconds = reload;
  c.hitChancePercent = hit;
  return c;
}

}  // namespace tdw::test
