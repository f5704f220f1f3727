// The damage-reduction run ("-dmgredtest"): a victim bot with a 20 percent skin reduction and a
// slotted trophy is hit in turn by an island tower, a computer ship, a player's cannons and a
// player's hell-fire item; each window counts the hits and the hit points lost and, where the
// raw damage of a hit is known, gives the damage a hit should do after the reductions.
#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/AmmoDatabase.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/load_test/CombatRuns.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {

namespace {

using engine::WaitSecondsRealtime;
constexpr const char* kCaller = "DamageReductionServerTest";
// A pool this large is meant to outlast the shots of one window; Heal raises a smaller maximum to
// it and leaves a larger one alone.
constexpr int kVictimHp = 50000000;
constexpr float kSkinReduction = 20;
constexpr int kTrophyLevel = 5;
constexpr int kHellFireRaw = 5000;
constexpr std::string_view kAllSources = "DamageTakenReductionPercent";
constexpr std::string_view kFromPlayers = "PlayerDamageTakenReductionPercent";

// Wall-clock stamps for the report rows only; the length of a window is measured on unscaledTime
// instead.
int64_t UnixMs(engine::World& w) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(w.utc().Now().time_since_epoch()).count();
}

// Called just before each shot or attack, so that every window starts from a full pool. The
// maximum is raised first because the current value is copied from it. A null object, or one
// without stats, is left alone.
void Heal(engine::GameObject* v) {
  auto* stats = v ? v->GetComponent<PlayerStatsOnline>() : nullptr;
  if (!stats) return;
  if (stats->maxHp.Value() < kVictimHp) stats->maxHp = kVictimHp;
  stats->currentHp = stats->maxHp.Value();
  stats->isDead = false;
}

// The damage a hit of `raw` should do to the victim: the skin's multiplier rounded half to
// even, then the trophy reduction of every source and, from a player, the players' one.
int ExpectedDamageTaken(const engine::GameObject& victim, int raw, bool fromPlayer) {
  // Without a skin component the multiplier is 1 and the raw damage passes unchanged. With 0.8 and
  // a raw 5000 the first step gives 4000; a product of 2.5 would round to 2. Each Reduce then
  // works on what the step before it left, so the reductions apply one after another and are not
  // summed.
  const auto* skin = victim.GetComponent<ShipSkinBonusManager>();
  const float multiplier = skin ? skin->GetDamageReductionMultiplier() : 1.0f;
  int x = static_cast<int>(util::RoundHalfEven(static_cast<double>(multiplier) * raw));
  x = TrophyBonusManager::Reduce(victim, kAllSources, x);
  if (fromPlayer) x = TrophyBonusManager::Reduce(victim, kFromPlayers, x);
  return x;
}

// The label is taken by value because a caller passes a temporary string, which must live on in
// the routine across frames. The writer is only referenced, so the caller has to keep it alive by
// awaiting this routine. The victim must exist on entry, since its world is read before any check.
engine::Routine Watch(ReportWriter& w, engine::Handle<engine::GameObject> victim, std::string label, double seconds,
                      int raw, bool fromPlayer) {
  engine::World& world = victim->world();
  const int64_t t0 = UnixMs(world);
  // Looks the component up afresh on each call, as the victim may vanish between frames; a missing
  // one reads as 0.
  auto hp = [&] {
    auto* s = victim ? victim->GetComponent<PlayerStatsOnline>() : nullptr;
    return s ? s->currentHp.Value() : 0;
  };
  int last = hp();
  int64_t lost = 0;
  int hits = 0;
  const double end = world.time().unscaledTime + seconds;
  while (victim && world.time().unscaledTime < end) {
    co_await engine::NextFrame();
    const int now = hp();
    // Sampling is once a frame, so two hits landing between samples count as one with their losses
    // added. A rise only moves the baseline: 1000, 700, 800, 750 gives 2 hits and 350 lost.
    if (now < last) {
      ++hits;
      lost += last - now;
    }
    last = now;
  }
  std::string value = fmt::format("window={}-{} hits={} hp_lost={}", t0, UnixMs(world), hits, lost);
  // A raw of 0 stands for damage not known in advance and leaves both columns out; the victim is
  // tested again because the estimate reads its components.
  if (raw >= 1 && victim)
    value += fmt::format(" raw_per_hit={} expected_per_hit={}", raw, ExpectedDamageTaken(*victim, raw, fromPlayer));
  ServerLogger::T(w, label, value);
}

engine::Routine DamageReductionServerTest(ServerLogger& logger, int firstBot) {
  ReportWriter w = ServerLogger::OpenReport("dmgred_server.csv");
  // Two consecutive accounts: with firstBot 7 these are 990000007, the victim, and 990000008, the
  // attacker.
  std::vector<int> accounts{990000000 + firstBot, 990000001 + firstBot};
  std::vector<engine::GameObject*> found;
  co_await logger.WaitForBots(w, accounts, found);
  if (found.empty()) co_return;
  // Handles rather than raw pointers, because either bot can disappear during a wait; they are
  // tested again after the waits before they are used.
  engine::Handle<engine::GameObject> victim = found[0];
  engine::Handle<engine::GameObject> attacker = found[1];
  co_await WaitSecondsRealtime(6);
  if (!victim || !attacker) {
    ServerLogger::T(w, "error", "bots never joined");
    co_return;
  }

  Heal(victim.Get());
  if (auto* skin = victim->GetComponent<ShipSkinBonusManager>()) skin->TestSetDamageReductionPercent(kSkinReduction);
  if (auto* trophies = victim->GetComponent<PlayerTrophyOnline>()) {
    const std::string trophy = ServerLogger::Fixture("t_molten_scale");
    const std::string slot = ServerLogger::Fixture("test_slot");
    trophies->trophyLevels.Set(trophy, kTrophyLevel);
    trophies->slotLevels.Set(slot, kTrophyLevel);
    trophies->slotAssignments.Set(slot, trophy);
    // Runs after all three writes, so that the refresh sees the trophy level, the slot level and
    // the assignment together.
    trophies->ServerRefreshBonuses();
  }
  co_await WaitSecondsRealtime(1);
  if (!victim || !attacker) co_return;
  // Reads the reductions back from the components, so the setup row shows what is in force and not
  // just the constants that were asked for.
  const auto* skin = victim->GetComponent<ShipSkinBonusManager>();
  ServerLogger::T(w, "setup",
                  fmt::format("skin_multiplier={} trophy_all_sources=-{}% trophy_from_players=-{}%",
                              util::ToText(skin ? skin->GetDamageReductionMultiplier() : 1.0f),
                              util::ToText(TrophyBonusManager::GetBonusPercent(*victim, kAllSources)),
                              util::ToText(TrophyBonusManager::GetBonusPercent(*victim, kFromPlayers))));

  auto& server = net::NetworkServer::For(logger.world());
  // The tower.
  engine::Handle<engine::GameObject> tower;
  for (const auto& [id, identity] : server.spawned()) {
    if (!identity || identity->gameObject().Destroyed()) continue;
    auto* t = identity->gameObject().GetComponent<IslandTowerIdentity>();
    // A tower at 0 hit points is passed over; the first one standing in the table is enough.
    if (t && t->HpCurrent() > 0) {
      tower = &identity->gameObject();
      break;
    }
  }
  if (!tower) {
    ServerLogger::T(w, "1_tower", "no tower");
  } else {
    auto* loc = tower->GetComponent<MapLocationOnline>();
    const auto p = tower->transform().position();
    // Starts 4 right of and 3 below the tower, a distance of 5, then moves to water: a tower at
    // (100, 50) gives (104, 47) as the point to search from.
    const engine::Vec2 spot = WorldBlocker::GetNearestWater({p.x + 4, p.y - 3});
    const int map = loc ? loc->mapNumber.Value() : 0, layer = loc ? loc->mapLayer.Value() : 0;
    CombatRunHelpers::Teleport(victim.Get(), spot, map, layer);
    // Only the tower shoots in its window.
    ServerLogger::ClearCreaturesNear(map, layer, {spot}, ServerLogger::ClearRadius);
    co_await WaitSecondsRealtime(3);
    if (!victim || !attacker) co_return;
    Heal(victim.Get());
    // Stays 0 if the tower went away during the wait; the window still runs, but without an
    // expected value.
    int raw = 0;
    if (tower) {
      // The island's towers hold their own fire: the run's one shot is the window's one hit.
      for (const auto& [id, identity] : server.spawned())
        if (identity && !identity->gameObject().Destroyed())
          if (auto* other = identity->gameObject().GetComponent<IslandTowerIdentity>()) other->StopAllRoutines();
      // The loop above has stopped this tower's routines too, so the test shot must be started
      // after it, not before.
      auto* t = tower->GetComponent<IslandTowerIdentity>();
      raw = t->fallbackDamage;
      t->TestStartShot(*victim);
    }
    // A tower is no player, so only the skin and the all-sources trophy reduction enter the
    // expected value.
    co_await Watch(w, victim, "1_tower", 3, raw, false);
  }
  if (!victim || !attacker) co_return;

  // The computer ship.
  auto* layout = MapGridLayout::Instance();
  // Without a layout the centre falls back to the origin. The bots are placed 2.5 apart on the
  // same map and layer, and the cannon window later relies on these positions.
  const auto c = layout ? layout->GetMapBounds(3, 1).center : engine::Vec3{};
  CombatRunHelpers::Teleport(victim.Get(), {c.x + 2.5f, c.y}, 3, 1);
  CombatRunHelpers::Teleport(attacker.Get(), {c.x, c.y}, 3, 1);
  co_await WaitSecondsRealtime(3);
  if (!victim || !attacker) co_return;
  engine::Handle<engine::GameObject> ship;
  float best = 0;
  const auto vp = victim->transform().position();
  for (const auto& [id, identity] : server.spawned()) {
    if (!identity || identity->gameObject().Destroyed()) continue;
    engine::GameObject& g = identity->gameObject();
    auto* npc = g.GetComponent<NpcIdentityOnline>();
    if (!npc || !g.GetComponent<NpcCombatController>() || npc->currentHp.Value() < 1) continue;
    const auto p = g.transform().position();
    const float d = std::hypot(p.x - vp.x, p.y - vp.y);
    // The first candidate is taken whatever its distance, so the initial 0 in best is never
    // compared; after that only a strictly nearer ship replaces it.
    if (!ship || d < best) {
      ship = &g;
      best = d;
    }
  }
  if (!ship) {
    ServerLogger::T(w, "2_npc", "no npc");
  } else {
    Heal(victim.Get());
    std::string name = ship->GetComponent<NpcIdentityOnline>()->npcName.Value();
    // Keeps the label free of spaces: a ship called "Sea Wolf" is reported as "2_npc_Sea_Wolf".
    for (char& ch : name)
      if (ch == ' ') ch = '_';
    ship->GetComponent<NpcCombatController>()->TestStartShot(*victim);
    co_await Watch(w, victim, "2_npc_" + name, 3, 0, false);
  }
  if (!victim || !attacker) co_return;

  // The player's cannons: only A shoots at V, and V's novice protection does not refuse it.
  ServerLogger::ClearCreaturesNear(3, 1, {engine::Vec2{c.x, c.y}, engine::Vec2{c.x + 2.5f, c.y}},
                                   ServerLogger::ClearRadius);
  ServerLogger::EndNoviceProtection(victim.Get());
  if (auto* cannons = attacker->GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerAutoEquipStrongestCannons();
  auto* combat = attacker->GetComponent<PlayerCombatOnline>();
  // The ammunition goes to the type the attacker has selected, and before the attack starts, so
  // the window does not depend on what the bot already carried.
  if (combat)
    if (const auto* ammo = combat->ServerGetSelectedAmmo())
      if (auto* inventory = attacker->GetComponent<PlayerAmmoInventoryOnline>())
        inventory->ServerAddAmmo(ammo->ammoId, 10000, kCaller);
  Heal(victim.Get());
  // The handler is looked up by name and may be absent; then no attack starts here and the window
  // still gets its row.
  if (combat)
    if (auto attack = ServerLogger::UserCode(*combat, "CmdStartAutoAttack"))
      (*attack)(victim->GetComponent<net::NetworkIdentity>()->netId());
  // With a raw of 0 no expected value is worked out, so the fromPlayer flag has no effect on this
  // row.
  co_await Watch(w, victim, "3_player_cannon", 4, 0, true);
  if (!victim || !attacker) co_return;
  // Auto-attack would otherwise run on into the next window. The two seconds after it give cannon
  // hits still on their way time to land before the victim is healed again.
  if (combat) combat->ServerForceStopAttack();
  co_await WaitSecondsRealtime(2);
  if (!victim || !attacker) co_return;

  // The hell-fire item.
  auto* items = attacker->GetComponent<PlayerItemInventoryOnline>();
  if (items) items->ServerAddItem("hell_fire", 2, kCaller);
  Heal(victim.Get());
  if (items)
    if (auto use = ServerLogger::UserCode(*items, "CmdUseProjectileItem"))
      (*use)(std::string("hell_fire"), victim->GetComponent<net::NetworkIdentity>()->netId());
  // The one player window with a known raw: 5000 passes the skin, then the all-sources reduction,
  // then the players' one.
  co_await Watch(w, victim, "4_hell_fire", 3.5, kHellFireRaw, true);
  ServerLogger::T(w, "done", true);
}

}  // namespace

// The run needs two bots, args.bot and the number after it.
engine::Routine StartDamageReductionServerTest(ServerLogger& logger, const RunArgs& args) {
  return DamageReductionServerTest(logger, args.bot);
}

}  // namespace tdw
