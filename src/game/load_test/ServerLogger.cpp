/*
 * Samples the load-test server once per frame, writes a statistics line about once a second,
 * equips the test bots and offers the helpers that the single runs are built from. Start opens the
 * file and starts the load figures; Update then feeds both samplers, and FrameTick adds up frames
 * until a window is over and Sweep walks the spawned objects. Sweep also finds bots that still
 * need goods and queues them, and ArmSome works the queue off over the following frames. The
 * static helpers look up the current world or the installed tables at each call and return an
 * empty, default or -1 result when these are absent.
 */
#include "game/load_test/ServerLogger.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/RunFixtures.h"
#include "game/load_test/ServerLoadStats.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/ranking/RankingManagerOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkReader.h"
#include "util/DateFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

// A test bot as the harness counts it: a bot account that logged in with a test token.
bool IsTestBot(const engine::GameObject& g, int accountId) {
  if (!LoadTestMode::IsBotAccount(accountId)) return false;
  auto* identity = g.GetComponent<PlayerIdentityOnline>();
  return identity && identity->serverTestBotLogin;
}

}  // namespace

// --- commands ---

bool UserCommand::Run(const net::NetworkWriter& args) const {
  // The component is held by a handle, so a command kept across a wait returns false once its
  // target is gone instead of reaching a dead object.
  auto* target = target_.Get();
  if (!target || !target->isServer()) return false;
  net::NetworkReader r(args.data());
  return net::NetworkServer::For(target->world()).RunCommandAsOwner(*target, id_, r);
}

// Finds a command by the id computed from the class name and the command name, then checks that
// the component really registers it as a command. A name that matches no command gives nullopt, so
// a caller must test the result before running it.
std::optional<UserCommand> ServerLogger::UserCode(net::NetworkBehaviour& component, std::string_view commandName) {
  const uint32_t id = net::RuntimeRemoteCallId(component.NetClassName(), commandName);
  for (size_t i = 0; i < component.RemoteCount(); ++i) {
    const auto& slot = component.RemoteAt(i);
    if (slot.id == id && slot.kind == net::RemoteKind::Command) return UserCommand(component, id);
  }
  return std::nullopt;
}

// --- statistics ---

std::string ServerLogger::StatsLine::Text() const {
  using util::ToText;
  // The values must stay in the order of the columns in StatsHeader, which Start writes as the
  // first line of the file.
  return fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}", ToText(t, "F0"), players,
                     ToText(fps, "F0"), ToText(frameMsAvg, "F2"), ToText(frameMsMax, "F1"), over16, over33, over50,
                     ToText(rttAvg, "F1"), ToText(rttMax, "F1"), spawned, npcsLive, monstersLive, appeared, sunk,
                     despawned, lateAppeared, botGold);
}

void ServerLogger::Start() {
  auto& w = world();
  const double now = w.time().unscaledTime;
  t0 = now;
  windowStart = now;
  tracked.reserve(2048);
  seenNow_.reserve(2048);
  gone_.reserve(256);
  // The file is named by the local time of day the logger started, read from the world's
  // clock so that a test's pinned clock names it.
  statsPath = LoadTestMode::LogDir() / ("server_" + util::FormatLocal(w.utc().Now(), "HHmmss") + ".csv");
  // The name holds only the time of day, so a file of the same name can be left from another day;
  // Replace starts it anew instead of mixing two runs.
  stats_ = ReportWriter(statsPath, ReportWriter::Mode::Replace);
  stats_.Line(StatsHeader);
  engine::Log::Info("[LoadTest] server log: {}", statsPath.string());
  w.Service<ServerLoadStats>().Begin(w);
  Dispatch();
}

void ServerLogger::OnDestroy() {
  // Removes the listeners by their ids so that the world does not keep calling them after the
  // logger is gone.
  for (uint64_t id : logListeners_) world().RemoveLogListener(id);
  logListeners_.clear();
  // Assigning an empty writer closes the open file.
  stats_ = ReportWriter();
}

void ServerLogger::Update() {
  auto& w = world();
  // The one frame sampler of the harness: the figures line takes the whole step's work time,
  // this file the frame's real duration.
  w.Service<ServerLoadStats>().OnFrame(w);
  if (skipFirstFrame_) {
    // The first frame has no frame before it.
    skipFirstFrame_ = false;
    return;
  }
  FrameTick(w.time().unscaledTime, static_cast<double>(w.time().unscaledDeltaTime) * 1000.0);
}

void ServerLogger::FrameTick(double now, double frameMs) {
  ArmSome();
  // Health is noted every frame, not only in the sweep, because a sunk NPC can be gone before the
  // next sweep, and its last known health is what tells sinking from despawning.
  for (auto& [id, t] : tracked)
    if (auto* npc = t.npc.Get()) t.lastHp = npc->currentHp.Value();
  ++frames;
  sumMs += frameMs;
  maxMs = std::max(maxMs, static_cast<float>(frameMs));
  // The limits nest: a frame of 60 ms counts in all three.
  if (frameMs > 16.7) ++over16;
  if (frameMs > 33.3) ++over33;
  if (frameMs > 50) ++over50;
  if (now - windowStart < 1.0) return;
  StatsLine line = Sweep(now);
  stats_.Line(line.Text());
  // Only the window's own counters start again here; the totals that Sweep keeps run on for the
  // whole run.
  windowStart = now;
  frames = 0;
  sumMs = 0;
  maxMs = 0;
  over16 = over33 = over50 = 0;
}

// Builds one statistics line from the window's frame counters and a walk over the server's
// objects. NPCs are compared with the tracked set by network id: an unknown id has appeared, and a
// tracked id that was not seen is gone.
ServerLogger::StatsLine ServerLogger::Sweep(double now) {
  StatsLine line;
  line.t = now - t0;
  const double window = now - windowStart;
  line.fps = window > 0 ? frames / window : 0;
  // The floor of 1 avoids a division by zero when no frame was counted.
  line.frameMsAvg = sumMs / std::max(1, frames);
  line.frameMsMax = maxMs;
  line.over16 = over16;
  line.over33 = over33;
  line.over50 = over50;

  seenNow_.clear();
  int appeared = 0, sunk = 0, despawned = 0;
  auto& server = net::NetworkServer::For(world());
  if (server.active()) {
    for (const auto& [netId, identity] : server.spawned()) {
      if (!identity || identity->Destroyed() || identity->gameObject().Destroyed()) continue;
      engine::GameObject& g = identity->gameObject();
      ++line.spawned;
      if (auto* npc = g.GetComponent<NpcIdentityOnline>()) {
        ++line.npcsLive;
        seenNow_.insert(netId);
        // Inserts only if the id is new, so fresh is true once per NPC for as long as it stays
        // tracked.
        auto [it, fresh] = tracked.try_emplace(netId);
        if (fresh) {
          ++appeared;
          if (now - t0 > LateAppearSeconds) ++lateAppeared;
        }
        it->second.npc = npc;
        it->second.lastHp = npc->currentHp.Value();
      } else if (g.GetComponent<MonsterIdentityOnline>()) {
        ++line.monstersLive;
      }
      auto* profile = g.GetComponent<PlayerShipProfileOnline>();
      if (!profile) continue;
      const int accountId = profile->accountId.Value();
      if (!IsTestBot(g, accountId)) continue;
      if (auto* wallet = g.GetComponent<PlayerWalletOnline>()) line.botGold += wallet->gold.Value();
      // armQueued_ keeps a waiting bot from being queued a second time. ArmSome takes the account
      // out again, so a bot that could not be armed yet returns to the queue at a later sweep.
      if (!armed.contains(accountId) && armQueued_.insert(accountId).second) toArm_.emplace_back(&g, accountId);
    }
  }
  // The ids are collected first because erasing from the map while walking it would invalidate the
  // loop. With an inactive server nothing was seen, so every tracked NPC counts as gone.
  gone_.clear();
  for (const auto& [id, t] : tracked)
    if (!seenNow_.count(id)) gone_.push_back(id);
  for (uint32_t id : gone_) {
    // The last noted health decides: below 1 the NPC was sunk, otherwise it was removed for
    // another reason.
    if (tracked[id].lastHp < 1) ++sunk;
    else ++despawned;
    tracked.erase(id);
  }
  totalAppeared += appeared;
  totalSunk += sunk;
  totalDespawned += despawned;
  if (server.active()) {
    for (const auto& [id, conn] : server.connections()) {
      // A connection without an identity has no player object yet and is left out of the player
      // count and the round-trip figures.
      if (!conn || !conn->identity()) continue;
      const double rtt = server.RoundTripMs(*conn);
      ++line.players;
      line.rttAvg += rtt;
      line.rttMax = std::max(line.rttMax, rtt);
    }
  }
  // rttAvg held the sum until now: two players at 40 and 60 ms give 50, with 60 as the maximum.
  if (line.players > 0) line.rttAvg /= line.players;
  // These are totals since the start, unlike the frame counters, which cover one window; the
  // difference of two lines gives the change between them.
  line.appeared = totalAppeared;
  line.sunk = totalSunk;
  line.despawned = totalDespawned;
  line.lateAppeared = lateAppeared;
  return line;
}

void ServerLogger::ArmSome() {
  // At most ArmsPerFrame bots are handled per frame, so a crowd joining at once does not distort
  // the frame times being measured.
  for (int i = 0; i < ArmsPerFrame && !toArm_.empty(); ++i) {
    auto [ship, accountId] = toArm_.front();
    toArm_.pop_front();
    armQueued_.erase(accountId);
    if (engine::GameObject* g = ship.Get(); g && !g->Destroyed()) ArmBot(*g, accountId);
  }
}

void ServerLogger::ArmBot(engine::GameObject& g, int accountId) {
  // Goods only once the bot's cannons have loaded: a grant before would be refused or lost.
  auto* cannons = g.GetComponent<PlayerCannonInventoryOnline>();
  // Must come before the insert below: a bot refused here is not marked as armed and gets another
  // try.
  if (!cannons || !cannons->loadedForAccount()) return;
  // Marked by account and not by ship, so a bot that comes back with a new ship is not given the
  // goods again.
  if (!armed.insert(accountId).second) return;
  if (const auto* table = CannonDatabase::Instance()) {
    // Any cannon will do, so the first table entry with an id is taken; rows without one cannot be
    // granted. The ammunition below is chosen the same way.
    auto first = std::find_if(table->cannons.begin(), table->cannons.end(),
                              [](const CannonDefinition& d) { return !d.cannonId.empty(); });
    if (first != table->cannons.end()) cannons->ServerAddCannonToDepot(first->cannonId, StartCannons);
  }
  auto* ammo = g.GetComponent<PlayerAmmoInventoryOnline>();
  if (const auto* table = AmmoDatabase::Instance(); table && ammo) {
    auto first = std::find_if(table->allAmmos.begin(), table->allAmmos.end(),
                              [](const AmmoDefinition& d) { return !d.ammoId.empty(); });
    if (first != table->allAmmos.end()) {
      ammo->ServerAddAmmo(first->ammoId, StartAmmo);
      ammo->selectedAmmoId = first->ammoId;
    }
  }
  if (auto* wallet = g.GetComponent<PlayerWalletOnline>()) {
    wallet->ServerAddGold(StartGold, TDW_CALLER);
    wallet->ServerAddPearl(StartPearls, TDW_CALLER);
    wallet->ServerAddCoin(StartCoins, TDW_CALLER);
  }
}

// --- helpers of the runs ---

int ServerLogger::RunBot() { return LoadTestMode::IntArg("-trophybot", 1); }

ReportWriter ServerLogger::OpenReport(std::string_view fileName) { return ReportWriter(LoadTestMode::LogDir() / fileName); }

std::string ServerLogger::Fixture(std::string_view name) {
  const auto* fixtures = RunFixtures::Instance();
  return fixtures ? fixtures->Resolve(name) : std::string(name);
}

// Looks only at connections that have a player object and matches the account id in its wallet, so
// a bot that has left gives null. The pointer is good for the current moment; keep a handle across
// waits.
engine::GameObject* ServerLogger::FindPlayer(int accountId) {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  auto& server = net::NetworkServer::For(*w);
  if (!server.active()) return nullptr;
  for (const auto& [id, conn] : server.connections()) {
    if (!conn || !conn->identity()) continue;
    engine::GameObject& g = conn->identity()->gameObject();
    auto* wallet = g.GetComponent<PlayerWalletOnline>();
    if (wallet && wallet->accountId.Value() == accountId) return &g;
  }
  return nullptr;
}

const engine::PrefabFactory* ServerLogger::PrefabNamed(std::string_view name) {
  auto* w = engine::World::Current();
  return w ? w->FindPrefab(name) : nullptr;
}

void ServerLogger::ClearCreaturesNear(int mapNumber, int mapLayer, const std::vector<engine::Vec2>& points,
                                      float radius) {
  auto* w = engine::World::Current();
  if (!w || points.empty()) return;
  auto& server = net::NetworkServer::For(*w);
  if (!server.active()) return;
  // The creatures are collected first and destroyed afterwards, because Destroy may change the
  // spawned list being walked.
  std::vector<engine::GameObject*> doomed;
  for (const auto& [netId, identity] : server.spawned()) {
    if (!identity || identity->gameObject().Destroyed()) continue;
    engine::GameObject& g = identity->gameObject();
    if (!g.GetComponent<NpcIdentityOnline>() && !g.GetComponent<MonsterIdentityOnline>()) continue;
    // A creature without a map location is not ruled out by map or layer and is judged by its
    // distance alone.
    if (auto* loc = g.GetComponent<MapLocationOnline>();
        loc && (loc->mapNumber.Value() != mapNumber || loc->mapLayer.Value() != mapLayer))
      continue;
    const engine::Vec3 p = g.transform().position();
    // One point within the radius is enough; a creature exactly at the radius stays.
    const bool near = std::any_of(points.begin(), points.end(), [&](engine::Vec2 q) {
      return std::hypot(p.x - q.x, p.y - q.y) < radius;
    });
    if (near) doomed.push_back(&g);
  }
  for (auto* g : doomed) server.Destroy(g);
}

void ServerLogger::EndNoviceProtection(engine::GameObject* player) {
  if (auto* level = player ? player->GetComponent<PlayerLevelOnline>() : nullptr) level->ServerBreakNoviceProtection();
}

void ServerLogger::Place(engine::GameObject* player, engine::Vec2 position, int mapNumber, int mapLayer,
                         engine::Vec2 facing) {
  if (!player) return;
  auto* profile = player->GetComponent<PlayerShipProfileOnline>();
  if (!profile) return;
  // The wanted point may lie on land, so the ship goes to the nearest water and can end up
  // somewhat away from the given position.
  const engine::Vec2 water = WorldBlocker::GetNearestWater(position);
  auto result = AdminConsoleOps::Teleport(profile->accountId.Value(), water.x, water.y, mapNumber, mapLayer, "clashdemo");
  // A refused teleport is only logged; the facing below is set either way.
  if (!result.ok) engine::Log::Warning("[LoadTest] Place: {}", result.messageEn);
  if (auto* mover = player->GetComponent<ShipMovement>()) mover->SetFacingOnly(facing);
}

std::optional<GuildRankingEntry> ServerLogger::FindGuild(std::string_view tag) {
  auto* ranking = RankingManagerOnline::Instance();
  if (!ranking) return std::nullopt;
  // Searches the first 1000 guilds at most, so nullopt can also mean that the guild ranks lower.
  // The tag must match exactly.
  for (auto& e : ranking->ServerGetTopGuilds(1000))
    if (e.guildTag == tag) return e;
  return std::nullopt;
}

int64_t ServerLogger::PlayerRankXp(int accountId) {
  auto* ranking = RankingManagerOnline::Instance();
  // -1 stands for no ranking or no entry, which keeps it apart from a player whose score is 0.
  if (!ranking) return -1;
  for (const auto& e : ranking->ServerGetTop(RankingType::ExperiencePoints, 999999))
    if (e.accountId == accountId) return e.score;
  return -1;
}

// Reads a number from the player's save file and not from the live components, so it shows what
// has been written to disk. Each line is a key, a tab and a value: for the key "gold" the line
// "gold<tab>250" gives 250. Without a file, a matching key or a readable number the result is -1.
int64_t ServerLogger::DiskLong(int accountId, std::string_view key) {
  if (!engine::World::Current()) return -1;
  std::ifstream in(PlayerSaveUtility::FilePath(accountId), std::ios::binary);
  if (!in) return -1;
  std::string line;
  while (std::getline(in, line)) {
    // Drops the carriage return of a Windows line ending, which would otherwise stay attached to
    // the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || std::string_view(line).substr(0, tab) != key) continue;
    // A value that is not a number does not end the search; a later line with the same key may
    // still supply one.
    if (auto v = util::ParseLong(std::string_view(line).substr(tab + 1))) return *v;
  }
  return -1;
}

// Gives a water point near the middle of map 1, layer 1, or a default vector without a layout.
engine::Vec2 ServerLogger::c0() {
  auto* layout = MapGridLayout::Instance();
  if (!layout) return {};
  const auto box = layout->GetMapBounds(1, 1);
  return WorldBlocker::GetNearestWater({box.center.x, box.center.y});
}

// Walks the segment from a to b and returns true at the first sampled point that passes the test.
// The start itself is not tested, the end is.
bool ServerLogger::SegmentLand(engine::Vec2 a, engine::Vec2 b, const std::function<bool(engine::Vec2)>& test) {
  const double length = std::hypot(double{b.x} - a.x, double{b.y} - a.y);
  // Samples are at most 0.05 apart: a length of 1.02 gives 20.4, rounded up to 21 steps. The
  // minimum of 2 makes even a very short segment test its middle as well as its end.
  const int steps = std::max(2, static_cast<int>(std::ceil(length / 0.05)));
  for (int k = 1; k <= steps; ++k) {
    const float f = static_cast<float>(k) / static_cast<float>(steps);
    if (test({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f})) return true;
  }
  return false;
}

// Polls until every account has a ship. On return found holds either all of them, in the order of
// accounts, or nothing, so a caller needs only to test for empty. The accounts are taken by value
// because the coroutine needs them after it suspends; w and found are references and must outlive
// the wait.
engine::Routine ServerLogger::WaitForBots(ReportWriter& w, std::vector<int> accounts,
                                          std::vector<engine::GameObject*>& found, double timeout) {
  const double deadline = world().time().unscaledTime + timeout;
  for (;;) {
    // Filled anew at each poll, since a ship found earlier may have gone in the meantime.
    found.clear();
    for (int account : accounts)
      if (auto* g = FindPlayer(account)) found.push_back(g);
    if (found.size() == accounts.size()) co_return;
    // Checked after the search, so even a timeout of 0 looks for the bots once.
    if (world().time().unscaledTime >= deadline) break;
    co_await engine::WaitSecondsRealtime(BotPollSeconds);
  }
  // Drops a partial result, so that no run goes on with only some of its bots.
  found.clear();
  T(w, "error", accounts.size() == 1 ? "bot never joined" : "bots never joined");
}

}  // namespace tdw
