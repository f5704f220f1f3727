// The trophy film's server half: the filmed test bot gets pearls, its strongest cannons, a
// trophy room nearly full of progress and the hunter's first slot, and lies beside the
// computer ship the film fights. Report: "trophydemo_server.csv".
//
// The room is prepared through the room's own server operations, so every rule of a real
// request holds: the slot upgrade is the one `CmdUpgradeSlot` runs (its expected level and
// its price), never a body looked up by a name that another command could share.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ServerLogger.h"
#include "game/load_test/TrophyDemoPrep.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/NpcSpawner.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

constexpr int kLevel = 6;
constexpr int kBattleRank = 9;

// The progress of the film's room, in order. A name after "hit:" is the run's name of a
// computer ship or sea monster; the fixtures give the shipped kind.
constexpr std::array<TrophyDemoPrepRules::Grant, 22> kProgress{{
    {"Los Renegados", 1000},  {"Sinclairs Men", 1000}, {"Red Korsar", 999},      {"Ironjaw", 640},
    {"Sea Serpent", 1000},    {"Dreadspine", 215},     {"Iceclaw", 500},         {"Frostwhale", 312},
    {"Glowkraken", 87},       {"Shadowfin", 1000},     {"Miremaw", 420},         {"Embermaw", 133},
    {"Tortuga Gang", 800},    {"Morgan's Buccaneer", 1000}, {"Calico's Men", 350}, {"Flying Dutchman", 260},
    {"Tiamat", 90},           {"quest_complete", 41, false}, {"hit_tower", 380, false}, {"tower_destroy", 12, false},
    {"pvp_kill", 57, false},  {"boarding_win", 23, false},
}};

const TrophyDefinition* RenegadeDef() {
  const auto* table = TrophyDatabase::Instance();
  return table ? table->GetTrophy(ServerLogger::Fixture(TrophyDemoPrepRules::Renegade)) : nullptr;
}

// The filmed ship lies within the fought computer ship's guns from the teleport to the film's
// end, and a new account's hull would sink long before the room's walk is filmed: it is kept
// at full hit points for as long as the bot stays.
engine::Routine KeepAfloat(engine::Handle<PlayerStatsOnline> ship) {
  while (auto* stats = ship.Get()) {
    if (!stats->isDead && stats->currentHp.Value() < stats->maxHp.Value())
      stats->ServerHeal(stats->maxHp.Value() - stats->currentHp.Value());
    co_await engine::WaitSecondsRealtime(TrophyDemoPrepRules::AfloatCheck);
  }
}

}  // namespace

std::span<const TrophyDemoPrepRules::Grant> TrophyDemoPrepRules::Progress() { return kProgress; }

std::string TrophyDemoPrepRules::KeyOf(const Grant& g) {
  return g.hit ? "hit:" + ServerLogger::Fixture(g.name) : std::string(g.name);
}

std::optional<int32_t> TrophyDemoPrepRules::FirstRequirementCount() {
  const TrophyDefinition* def = RenegadeDef();
  if (!def || def->unlockRequirements.empty()) return std::nullopt;
  return def->unlockRequirements.front().Need();
}

std::optional<engine::Vec2> TrophyDemoPrepRules::NearShip(engine::Vec2 ship, engine::Vec2 centre) {
  const float dx = centre.x - ship.x, dy = centre.y - ship.y;
  const float d = std::hypot(dx, dy);
  // A ship on the centre has no direction towards it: stand off along +x.
  if (d < 1e-4f) return engine::Vec2{ship.x + StandOff, ship.y};
  return engine::Vec2{ship.x + dx / d * StandOff, ship.y + dy / d * StandOff};
}

namespace {

// Every computer ship named `npcName`: a live one where it is, with its map (none without a map
// location), and each of the spawner's records no player has brought to life yet at its place.
template <class Visit>
void EachShip(engine::World& world, std::string_view npcName, Visit&& visit) {
  auto& server = net::NetworkServer::For(world);
  for (const auto& [netId, identity] : server.spawned()) {
    if (!identity || identity->gameObject().Destroyed()) continue;
    engine::GameObject& g = identity->gameObject();
    auto* npc = g.GetComponent<NpcIdentityOnline>();
    if (!npc || npc->npcName.Value() != npcName) continue;
    std::optional<std::pair<int, int>> map;
    if (auto* loc = g.GetComponent<MapLocationOnline>()) map.emplace(loc->mapNumber.Value(), loc->mapLayer.Value());
    visit(g.transform().position(), &g, map);
  }
  const auto* kinds = NpcShipKinds::Of(world);
  if (auto* spawner = world.FindObjectOfType<NpcSpawner>(true); spawner && kinds)
    for (const RosterRecord& r : spawner->roster.records) {
      if (!r.alive || r.HasLive()) continue;
      const NpcShipKind* kind = kinds->Find(r.prefab);
      if (kind && kind->name == npcName)
        visit(engine::Vec3{r.pos.x, r.pos.y, 0}, nullptr, std::optional(std::pair(r.mapNumber, r.mapLayer)));
    }
}

}  // namespace

std::optional<TrophyDemoPrepRules::ChosenShip> TrophyDemoPrepRules::ChooseShip(engine::World& world,
                                                                               std::string_view npcName, int mapNumber,
                                                                               int mapLayer, const MapBox& bounds) {
  if (!net::NetworkServer::For(world).active()) return std::nullopt;
  const engine::Vec3 lo = bounds.min(), hi = bounds.max();
  std::optional<ChosenShip> best;
  float bestD = 0;
  EachShip(world, npcName, [&](engine::Vec3 p, engine::GameObject* live, std::optional<std::pair<int, int>> map) {
    if (map && *map != std::pair(mapNumber, mapLayer)) return;
    if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) return;
    const float d = std::hypot(p.x - bounds.center.x, p.y - bounds.center.y);
    if (!best || d < bestD) best = ChosenShip{p, live}, bestD = d;  // a tie keeps the first found
  });
  return best;
}

engine::Routine ServerLogger::TrophyDemoPrep(int bot) {
  ReportWriter w = OpenReport("trophydemo_server.csv");
  const int account = LoadTestMode::BotAccountBase + bot;
  std::vector<engine::GameObject*> found;
  std::vector<int> accounts(1, account);
  co_await WaitForBots(w, std::move(accounts), found);
  if (found.empty()) co_return;
  engine::Handle<engine::GameObject> player(found.front());
  StartRoutine(KeepAfloat(engine::Handle<PlayerStatsOnline>(player->GetComponent<PlayerStatsOnline>())));

  const double loadDeadline = world().time().unscaledTime + 30;
  for (;;) {
    auto* t = player ? player->GetComponent<PlayerTrophyOnline>() : nullptr;
    if (!t || t->trophyDataLoaded || world().time().unscaledTime >= loadDeadline) break;
    co_await engine::WaitSecondsRealtime(0.25);
  }
  co_await engine::WaitSecondsRealtime(2);
  if (!player) co_return;

  if (auto* wallet = player->GetComponent<PlayerWalletOnline>()) {
    auto scope = ActivityLog::Context("loadtest", "trophy demo pearls", std::nullopt);
    wallet->ServerAddPearl(TrophyDemoPrepRules::Pearls, "TrophyDemoPrep", __FILE__);
  }

  // Beside the film's computer ship: of those on the bot's own map, the one nearest the map's
  // centre. A map without one leaves the bot where it is (the film then finds nothing to fight).
  if (auto* layout = MapGridLayout::Instance()) {
    auto* loc = player->GetComponent<MapLocationOnline>();
    const int map = loc ? loc->mapNumber.Value() : 0, layer = loc ? loc->mapLayer.Value() : 0;
    const MapBox bounds = layout->GetMapBounds(map, layer);
    if (const auto ship = TrophyDemoPrepRules::ChooseShip(world(), Fixture("Red Korsar"), map, layer, bounds)) {
      const engine::Vec3 p = ship->position;
      const engine::Vec2 centre{bounds.center.x, bounds.center.y};
      const engine::Vec2 at = *TrophyDemoPrepRules::NearShip({p.x, p.y}, centre);
      const bool ok = AdminConsoleOps::Teleport(account, at.x, at.y, map, layer, "loadtest").ok;
      const float was = std::hypot(p.x - centre.x, p.y - centre.y);
      T(w, "teleport_near_korsar", util::ToText(ok) + " dist_was=" + util::ToText(was));
      co_await engine::WaitSecondsRealtime(2);
      if (!player) co_return;
    }
  }

  if (auto* cannons = player->GetComponent<PlayerCannonInventoryOnline>()) cannons->ServerAutoEquipStrongestCannons();

  auto* trophies = player->GetComponent<PlayerTrophyOnline>();
  if (trophies) {
    const TrophyDefinition* renegade = RenegadeDef();
    const std::optional<int32_t> need = TrophyDemoPrepRules::FirstRequirementCount();
    for (const auto& g : kProgress) {
      int32_t amount = g.amount;
      // The ship the film fights stands for the renegade's first requirement: one hit short.
      if (g.hit && g.name == "Red Korsar" && need) amount = *need - 1;
      trophies->ServerAddProgress(TrophyDemoPrepRules::KeyOf(g), amount);
    }
    // The renegade's other requirements are full, so the fight's hits alone unlock it.
    if (renegade)
      for (size_t k = 1; k < renegade->unlockRequirements.size(); ++k) {
        const auto& req = renegade->unlockRequirements[k];
        trophies->ServerAddProgress(req.requirementKey, req.Need());
      }
    trophies->ServerReportAtLeast("level", kLevel);
    trophies->ServerReportAtLeast("battle_rank", kBattleRank);
    trophies->ServerRaiseSlot(Fixture("shelf_1"), 0, 0);
  }

  co_await engine::WaitSecondsRealtime(0.5);
  if (!player) co_return;
  trophies = player->GetComponent<PlayerTrophyOnline>();
  auto* wallet = player->GetComponent<PlayerWalletOnline>();
  const bool unlocked = trophies && trophies->IsTrophyUnlocked(Fixture(TrophyDemoPrepRules::Renegade));
  T(w, "prep",
    "unlockedRenegade=" + util::ToText(unlocked) +
        " hunterSlot=" + util::ToText(trophies ? trophies->GetSlotLevel(Fixture("shelf_1"), 0) : 0) +
        " pearl=" + util::ToText(wallet ? wallet->pearl.Value() : int64_t{0}));
  T(w, "done", true);
}

}  // namespace tdw
