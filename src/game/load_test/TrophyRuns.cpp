/*
 * Runs the server side of a trophy test for one bot and writes what it measures to a report.
 * TrophyServerTest polls the spawned objects until the bot's trophy data is loaded, in mode "hit"
 * awaits TrophyServerHits, then keeps writing a state row until the bot's trophy component is
 * gone. The hit run times the hit hook alone, then deals one-point hits to ships and monsters it
 * finds or places, and falls back to the hook when there is no target. The bot or a target can
 * vanish at each wait, so object pointers are carried across waits in engine handles and checked
 * again afterwards.
 */
#include "game/load_test/TrophyRuns.h"

#include <array>
#include <chrono>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/load_test/LoadTestMode.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using Stopwatch = std::chrono::steady_clock;

constexpr double kJoinSeconds = 600;
constexpr double kStateEverySeconds = 2;
constexpr int64_t kGrantedPearls = 2000000;
constexpr int kUnrelatedCalls = 20000;
constexpr int kRequiredCalls = 300;
constexpr int kHitsPerFrame = 250;
constexpr std::string_view kUnrelatedName = "ZZ Not A Trophy Target";
constexpr std::array<std::string_view, 3> kReportedTrophies{"t_renegade_colours", "t_frozen_heart",
                                                            "t_buccaneer_ledger"};

// Each row is a name, a number of hits and whether the name is a monster's. The hits add up to 3 x
// 1000 + 3 x 500 + 37 = 4537, the total a completed burst reports.
constexpr std::array<TrophyHitTarget, 7> kTargets{{{"Red Korsar", 1000, false},
                                                   {"Los Renegados", 1000, false},
                                                   {"Sinclairs Men", 1000, false},
                                                   {"Iceclaw", 500, true},
                                                   {"Frostwhale", 500, true},
                                                   {"Glowkraken", 500, true},
                                                   {"Tortuga Gang", 37, false}}};

// Average per call, in fractional microseconds: 300 calls that took 6 ms give 20. The number of
// calls must not be zero.
double MicrosSince(Stopwatch::time_point start, int calls) {
  return std::chrono::duration<double, std::micro>(Stopwatch::now() - start).count() / calls;
}

// The first living target of that name with more than 1 hit point; a target at 1 counts as
// absent, so the burst never sinks anything.
engine::GameObject* FindTarget(engine::World& world, const std::string& name, bool monster) {
  auto& server = net::NetworkServer::For(world);
  if (!server.active()) return nullptr;
  for (const auto& [netId, identity] : server.spawned()) {
    if (!identity || identity->gameObject().Destroyed()) continue;
    engine::GameObject& g = identity->gameObject();
    if (monster) {
      auto* m = g.GetComponent<MonsterIdentityOnline>();
      if (m && m->monsterName.Value() == name && m->currentHp.Value() > 1) return &g;
    } else {
      auto* n = g.GetComponent<NpcIdentityOnline>();
      if (n && n->npcName.Value() == name && n->currentHp.Value() > 1) return &g;
    }
  }
  return nullptr;
}

// Repeats FindTarget's conditions on a ship or monster already chosen, so the burst can stay on it
// without searching all spawned objects before each hit. Null is allowed and means no target.
bool StillTarget(engine::GameObject* g, const std::string& name, bool monster) {
  if (!g || g->Destroyed()) return false;
  if (monster) {
    auto* m = g->GetComponent<MonsterIdentityOnline>();
    return m && m->monsterName.Value() == name && m->currentHp.Value() > 1;
  }
  auto* n = g->GetComponent<NpcIdentityOnline>();
  return n && n->npcName.Value() == name && n->currentHp.Value() > 1;
}

// Computer ships and monsters come to the sea only near players, so a target of the shipped
// tables is seldom anywhere in the world: one of the kind that bears the name in the ship or
// monster table is put on the water beside the bot, on the bot's map, with no spawner of its
// own (nothing brings it back). Null when no kind bears the name.
engine::GameObject* PlaceTarget(engine::World& world, engine::GameObject& bot, const std::string& name, bool monster) {
  // The first kind bearing the name wins; later ones with the same name are ignored because the id
  // is no longer empty.
  std::string kind;
  if (monster) {
    if (const MonsterKinds* kinds = MonsterKinds::Current())
      for (const MonsterKind& k : kinds->kinds)
        if (k.name == name && kind.empty()) kind = k.id;
  } else if (const NpcShipKinds* kinds = NpcShipKinds::Of(world)) {
    for (const NpcShipKind& k : kinds->kinds)
      if (k.name == name && kind.empty()) kind = k.id;
  }
  auto& server = net::NetworkServer::For(world);
  if (kind.empty() || !server.active() || !world.HasPrefab(kind)) return nullptr;
  engine::GameObject* g = world.Instantiate(kind);
  if (!g) return nullptr;
  if (auto* id = g->GetComponent<net::NetworkIdentity>(); id && id->prefabId().empty()) id->SetPrefabId(kind);
  // Asks for the water nearest to a point three units along +x from the bot: a bot at (10, 4) asks
  // about (13, 4).
  const engine::Vec2 here = bot.transform().position().xy();
  const engine::Vec2 water = WorldBlocker::GetNearestWater({here.x + 3, here.y});
  g->transform().SetPosition({water.x, water.y, 0});
  const auto* botLoc = bot.GetComponent<MapLocationOnline>();
  const int map = botLoc ? botLoc->mapNumber.Value() : 1, layer = botLoc ? botLoc->mapLayer.Value() : 1;
  auto* loc = g->GetComponent<MapLocationOnline>();
  // The map is already set when the object is spawned, and is then set once more through the
  // server call, which runs on the spawned object.
  if (loc) {
    loc->mapNumber = map;
    loc->mapLayer = layer;
  }
  server.Spawn(g);
  if (loc) loc->ServerSetMap(map, layer);
  return g;
}

// The target must have just passed StillTarget with the same monster flag, because the component
// is used without a null check.
void HitOnce(engine::GameObject& target, engine::GameObject& attacker, bool monster) {
  if (monster) target.GetComponent<MonsterIdentityOnline>()->ServerTakeDamage(1, &attacker);
  else target.GetComponent<NpcIdentityOnline>()->ServerTakeDamage(1, &attacker);
}

// Makes a report key part of a name: "Red Korsar" becomes "Red_Korsar", as in "hits_Red_Korsar".
std::string Suffix(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

// A bot whose trophy data is still loading is passed over, so the caller's wait for the join
// covers the loading too.
PlayerTrophyOnline* FindBotTrophies(engine::World& world, int account) {
  auto& server = net::NetworkServer::For(world);
  if (!server.active()) return nullptr;
  for (const auto& [netId, identity] : server.spawned()) {
    if (!identity || identity->gameObject().Destroyed()) continue;
    auto* trophies = identity->gameObject().GetComponent<PlayerTrophyOnline>();
    auto* wallet = identity->gameObject().GetComponent<PlayerWalletOnline>();
    if (trophies && wallet && wallet->accountId.Value() == account && trophies->trophyDataLoaded) return trophies;
  }
  return nullptr;
}

}  // namespace

std::span<const TrophyHitTarget> TrophyHitTargets() { return kTargets; }

std::string TrophyServerStateText(const PlayerTrophyOnline& trophies) {
  const engine::GameObject& ship = trophies.gameObject();
  const auto* stats = ship.GetComponent<PlayerStatsOnline>();
  const auto* mover = ship.GetComponent<ShipMovement>();
  const std::string shelf1 = ServerLogger::Fixture("shelf_1");
  const std::string shelf2 = ServerLogger::Fixture("shelf_2");
  const std::string renegade = ServerLogger::Fixture("t_renegade_colours");
  const std::string frozen = ServerLogger::Fixture("t_frozen_heart");
  // Invariant, whatever the machine's language: the report is read by tools, not people.
  std::string text = util::Format("npcDmg%={0} maxHp={1} speedMul={2:0.00} ",
                                  TrophyBonusManager::GetBonusPercent(ship, "NpcDamagePercent"),
                                  stats ? stats->maxHp.Value() : 0,
                                  mover ? mover->trophySpeedMultiplier.Value() : 1.0f);
  text += util::Format("slots s1_0={0} s2_0={1} s2_1={2} ", trophies.GetSlotLevel(shelf1, 0),
                       trophies.GetSlotLevel(shelf2, 0), trophies.GetSlotLevel(shelf2, 1));
  // The part after "@" is whatever trophy lies in one fixed slot, not a search for where the named
  // trophy stands. An empty slot leaves nothing after the "@".
  text += util::Format("renegade=L{0}@{1} frozen=L{2}@{3}", trophies.GetTrophyLevel(renegade),
                       trophies.GetTrophyInSlot(shelf2, 0).value_or(""), trophies.GetTrophyLevel(frozen),
                       trophies.GetTrophyInSlot(shelf1, 0).value_or(""));
  return text;
}

engine::Routine TrophyServerHits(ServerLogger& logger, ReportWriter& w, PlayerTrophyOnline& trophies) {
  engine::World& world = logger.world();
  // Taken before the first wait; from there on the reference is not used, only this handle, which
  // turns null if the component goes away.
  engine::Handle<PlayerTrophyOnline> held(&trophies);
  co_await engine::WaitSecondsRealtime(3);
  if (!held) co_return;
  engine::Handle<engine::GameObject> bot(&held->gameObject());
  if (auto* wallet = bot->GetComponent<PlayerWalletOnline>()) {
    auto scope = ActivityLog::Context("loadtest", "trophy test pearls", std::nullopt);
    wallet->ServerAddPearl(kGrantedPearls, TDW_CALLER);
  }
  ServerLogger::T(w, "granted_pearls", kGrantedPearls);

  // Neither timed loop waits for a frame, so the averages hold only the calls themselves. The name
  // for the second loop is looked up before its clock starts.
  auto start = Stopwatch::now();
  for (int i = 0; i < kUnrelatedCalls; ++i) PlayerTrophyOnline::ServerRecordHit(bot.Get(), kUnrelatedName);
  ServerLogger::T(w, "bench_us_per_hit_unrelated_key", util::ToText(MicrosSince(start, kUnrelatedCalls), "0.00"));
  const std::string counted = ServerLogger::Fixture("Buccaneer");
  start = Stopwatch::now();
  for (int i = 0; i < kRequiredCalls; ++i) PlayerTrophyOnline::ServerRecordHit(bot.Get(), counted);
  ServerLogger::T(w, "bench_us_per_hit_required_key", util::ToText(MicrosSince(start, kRequiredCalls), "0.0"));

  // Starts the burst in a fresh frame, so the time of the two loops above is not part of its
  // figure.
  co_await engine::NextFrame();
  const auto burst = Stopwatch::now();
  int64_t total = 0;
  for (const TrophyHitTarget& t : kTargets) {
    const std::string name = ServerLogger::Fixture(t.name);
    const std::string suffix = Suffix(t.name);
    int done = 0;
    bool allReal = true;
    engine::GameObject* target = nullptr;
    // The one the run put on the sea for this target, taken off again after its hits.
    engine::Handle<engine::GameObject> placed;
    bool triedPlacing = false;
    while (done < t.hits) {
      if (!bot) co_return;
      // Checked before each hit, since the last one may have brought the target down to 1 hit
      // point. Another of the same name is then looked for before one is placed.
      if (!StillTarget(target, name, t.monster)) target = FindTarget(world, name, t.monster);
      // At most one is placed for each row of the table; once it is used up and no other is found,
      // the remaining hits go through the hook.
      if (!target && !triedPlacing) {
        triedPlacing = true;
        placed = PlaceTarget(world, *bot, name, t.monster);
        // A new ship takes its kind's name and hit points when it starts, in the next frame.
        if (placed) co_await engine::NextFrame();
        if (!bot) co_return;
        target = StillTarget(placed.Get(), name, t.monster) ? placed.Get() : nullptr;
      }
      if (!target) {
        // With a single ship of 400 hit points, each hit taking one, and none placed, 399 of 1000
        // hits are real, the hook records the other 601, and the row says "damage+hook".
        const std::string_view via = done > 0 ? std::string_view("damage+hook") : "hook (target not spawned)";
        ServerLogger::T(w, "via_" + suffix, via);
        for (; done < t.hits; ++done, ++total) PlayerTrophyOnline::ServerRecordHit(bot.Get(), name);
        allReal = false;
        break;
      }
      HitOnce(*target, *bot, t.monster);
      ++done;
      ++total;
      // Spreads the burst over frames: 1000 hits give way four times, 37 not at all. The target
      // may be destroyed meanwhile, so it crosses the wait in a handle, and a null result starts a
      // new search.
      if (done % kHitsPerFrame == 0) {
        engine::Handle<engine::GameObject> kept(target);
        co_await engine::NextFrame();
        target = kept.Get();
      }
    }
    if (auto* g = placed.Get(); g && !g->Destroyed()) {
      net::NetworkServer::For(world).Destroy(g);
    }
    if (allReal) ServerLogger::T(w, "via_" + suffix, "damage (real NpcIdentityOnline/MonsterIdentityOnline.ServerTakeDamage)");
    ServerLogger::T(w, "hits_" + suffix, done);
  }
  ServerLogger::T(w, "hit_total", total);
  // Includes the searches, the placing and the frames waited for, so it is the length of the whole
  // burst and not the cost of the hits.
  ServerLogger::T(w, "hit_ms_total",
                  std::chrono::duration_cast<std::chrono::milliseconds>(Stopwatch::now() - burst).count());

  if (!held) co_return;
  const auto* table = TrophyDatabase::Instance();
  for (std::string_view id : kReportedTrophies) {
    // The rows keep the run's own id as their key, while the lookups use the mapped one.
    const std::string shipped = ServerLogger::Fixture(id);
    ServerLogger::T(w, "server_level_" + std::string(id), held->GetTrophyLevel(shipped));
    const auto* def = table ? table->GetTrophy(shipped) : nullptr;
    if (!def) continue;
    std::string progress;
    // Joins the counts with slashes in the order they are returned, for example "999/40/7".
    for (int32_t p : held->GetRequirementProgress(def)) progress += (progress.empty() ? "" : "/") + std::to_string(p);
    ServerLogger::T(w, "server_progress_" + std::string(id), progress);
  }
}

// The mode is taken by value because the routine outlives the call that starts it, and a reference
// could dangle after the first wait.
engine::Routine TrophyServerTest(ServerLogger& logger, std::string mode, int bot) {
  engine::World& world = logger.world();
  ReportWriter w = ServerLogger::OpenReport("trophy_server.csv");
  ServerLogger::T(w, "mode", mode);
  const int account = LoadTestMode::BotAccountBase + bot;
  const double deadline = world.time().unscaledTime + kJoinSeconds;
  PlayerTrophyOnline* found = nullptr;
  // Looks before checking the deadline, so a bot that is there at the last poll still counts as
  // joined.
  while (!(found = FindBotTrophies(world, account))) {
    if (world.time().unscaledTime >= deadline) {
      ServerLogger::T(w, "error", "bot never joined");
      co_return;
    }
    co_await engine::WaitSecondsRealtime(ServerLogger::BotPollSeconds);
  }
  engine::Handle<PlayerTrophyOnline> trophies(found);
  ServerLogger::T(w, "bot_joined", account);
  // Nothing waits between finding the component and this call, so the plain pointer is still good
  // here. Awaiting the hits keeps the report writer alive for them and holds back the state rows
  // until they end.
  if (mode == "hit") co_await TrophyServerHits(logger, w, *found);
  while (trophies) {
    ServerLogger::T(w, "server_state", TrophyServerStateText(*trophies));
    co_await engine::WaitSecondsRealtime(kStateEverySeconds);
  }
}

}  // namespace tdw
