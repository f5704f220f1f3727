#pragma once
// What the end-to-end cases share: the shipped account and map they play on, the website
// login, the scripted sailors and their crews, and the steps several cases take (boarding,
// the login bonus, a hunt of the quickest computer ship to sink, respawns, the web shop).
// Every wait is for an event on the real clock, with room for a sanitizer build.
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "botclient/AccountFiles.h"
#include "botclient/BotClient.h"
#include "botclient/GameProtocol.h"
#include "botclient/SeaView.h"
#include "botclient/WireFields.h"
#include "botclient/ServerProcess.h"
#include "e2e/E2eRig.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/events/EventCalendar.h"
#include "game/events/EventQuestManager.h"
#include "game/events/WinterEventManager.h"
#include "game/guild/IslandRules.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/BokorRewards.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/daily_missions/DailyMissionDefinition.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/panels/ship/ShipDepotUI.h"
#include "game/common/GameMessages.h"
#include "game/auction/AuctionManager.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/maps/MapsModule.h"
#include "game/market/BlackMarketSwitch.h"
#include "game/market/MarketDatabase.h"
#include "game/panels/market/MarketListing.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/social/GroupManager.h"
#include "game/load_test/IslandWarRules.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/ReportWriter.h"
#include "net/NetworkMessages.h"
#include "net/StableHash.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "util/DateFormat.h"
#include "util/Text.h"

using namespace std::chrono_literals;
using namespace tdw;
using bot::ObjectKind;
using Clock = std::chrono::steady_clock;

namespace tdw::e2e_steps {

// The player's account: on map 2/1, the first with both computer ships and sea monsters (the
// starting map has no monster row), twenty iron cannons mounted (a computer ship lasts a few
// broadsides and answers them), ammunition for the run.
constexpr int kMapNumber = 2, kMapLayer = 1;
constexpr const char* kCannon = "cannon_iron";
constexpr int kCannons = 20;
constexpr float kAttackDistance = 6.0f;  // inside the cannons' reach and the computer ship's

struct WebAccount {
  int id = 0;
  std::string token;
};

// Registers at the stand-in, then logs in as the client's login form does; the login's token.
inline std::optional<WebAccount> RegisterAndLogIn(httplib::Client& web, const std::string& name, std::string& error) {
  const std::string password = "deniz-" + name + "-42";
  auto reg = web.Post("/api/register",
                      nlohmann::json{{"email", name + "@example.test"}, {"username", name}, {"password", password}}.dump(),
                      "application/json");
  if (!reg || reg->status != 200) {
    error = "register: " + (reg ? std::to_string(reg->status) + " " + reg->body : std::string("no answer"));
    return std::nullopt;
  }
  auto login = web.Post("/api/login", nlohmann::json{{"username", name}, {"password", password}}.dump(), "application/json");
  if (!login || login->status != 200) {
    error = "login: " + (login ? std::to_string(login->status) + " " + login->body : std::string("no answer"));
    return std::nullopt;
  }
  auto body = nlohmann::json::parse(login->body, nullptr, false);
  if (!body.is_object() || !body.contains("token") || !body["token"].is_string() || !body.contains("user")) {
    error = "login answer unreadable: " + login->body;
    return std::nullopt;
  }
  return WebAccount{.id = body["user"].value("id", 0), .token = body["token"].get<std::string>()};
}

// The open-water point nearest to `from` on a map, searched outwards on rings.
inline engine::Vec2 WaterNear(const bot::GameProtocol& protocol, engine::Vec2 from, int map = kMapNumber, int layer = kMapLayer) {
  for (float r = 0; r < 60; r += 1.0f)
    for (int k = 0; k < 24; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 24;
      const engine::Vec2 p{from.x + r * std::cos(a), from.y + r * std::sin(a)};
      if (protocol.IsWater(map, layer, p)) return p;
    }
  return from;
}

// A hunter's loadout, stored before the server starts: twenty iron cannons mounted and round
// shot selected.
inline void ArmHunter(int account) {
  PlayerSaveUtility::SaveIntDictionary(account, PlayerCannonInventoryOnline::EquippedSaveCategory, {{kCannon, kCannons}});
  PlayerSaveUtility::SaveInt(account, std::string(PlayerSessionSaveOnline::AmmoPrefix) + "ball", 5000);
  PlayerSaveUtility::SaveString(account, PlayerSessionSaveOnline::SelectedAmmoKey, "ball");
}

// The green map's hull prize for three more days from `utcNow` (the world's clock, in unix
// seconds): 2.500 hit points on top of the design's maximum, for a sailor who must outlast a
// long fight.
inline void GiveHullPrize(int account, int64_t utcNow) {
  PlayerSaveUtility::SaveLong(account, "BonusMap_HullEnd_0", utcNow + 3 * 86400);
}

// Both accounts as sailors who left off at sea, written through the server's own save store
// into its data folder before it starts.
inline bool WriteAccounts(const std::string& dataDir, const WebAccount& player, engine::Vec2 at, const WebAccount& watcher,
                   engine::Vec2 watcherAt) {
  bot::AccountFiles files(dataDir, "e2e-accounts");
  ArmHunter(player.id);
  files.AtSea(player.id, kMapNumber, kMapLayer, at);
  files.AtSea(watcher.id, kMapNumber, kMapLayer, watcherAt);
  return files.Finish(30000);
}

// Accounts that left off at sea together, on water by the home map's centre, written through
// the server's own save store into its data folder before it starts; `more` stores whatever
// else a case gives them first.
inline bool AtSeaByTheCentre(const bot::GameProtocol& protocol, const std::string& dataDir, const std::string& world,
                             std::initializer_list<int> accounts, const std::function<void()>& more = {}) {
  bot::AccountFiles files(dataDir, world);
  if (more) more();
  const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  for (int account : accounts) files.AtSea(account, kMapNumber, kMapLayer, at);
  return files.Finish(30000);
}

// The first line of the server's audit files with the given kind, or "" (the files are written
// in batches, so a caller waits for it).
inline std::string AuditLine(const std::string& serverData, const std::string& kind) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(serverData) / "audit";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos) return line;
  }
  return {};
}

// Every audit line of a kind for an account.
inline size_t AuditLinesFor(const std::string& serverData, const std::string& kind, int account) {
  std::error_code ec;
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(serverData) / "audit", ec)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos &&
          line.find("\"acc\":" + std::to_string(account) + ",") != std::string::npos)
        ++n;
  }
  return n;
}

// A server that answers no ping for this long (real time) has stopped: a wait on its clock ends.
// Only a hang reaches it; a starved server's frames come seconds apart.
constexpr double kSilentSeconds = 120;

// The server's clock as the sailor's pings bring it back (the world's unscaled time, which a
// starved server advances more slowly than the real one); every message goes on to `next`.
struct ServerClock : bot::BotListener {
  void OnSpawn(const net::msg::Spawn& m, double now) override { next->OnSpawn(m, now); }
  void OnState(const net::msg::EntityState& m, double now) override { next->OnState(m, now); }
  void OnGone(uint32_t id, bool destroyed, double now) override { next->OnGone(id, destroyed, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& r, double now) override { next->OnRpc(h, r, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override {
    static constexpr uint32_t kPong = net::MessageId<net::msg::TimePong>();
    if (id == kPong) {
      net::msg::TimePong pong;
      if (net::Read(r, pong)) seconds = pong.serverTime, sentAt = pong.clientTime, heardAt = now;
      return;
    }
    next->OnMessage(id, r, now);
  }
  bot::BotListener* next = nullptr;
  double seconds = -1;  // none heard yet
  double sentAt = -1;   // the client's time when it sent the ping answered last
  double heardAt = 0;   // the real time it was heard
};

// Waits until the server's clock has passed `seconds` from the call: the time a rule of the
// server takes (a cooldown, a delayed load), which a starved server spends more real time on.
// `step` is the players' turn and passes `client`'s messages through `clock`; each answer to a
// ping asks for the next at once, so the reading is one round trip old.
// Whether the client has (or is making) a connection whose pings the server answers; the waits
// of one that left or was dropped run on the real clock.
inline bool Answered(const bot::BotClient& client) {
  using State = bot::BotClient::State;
  return client.state() != State::Idle && client.state() != State::Dropped && client.state() != State::Failed;
}

inline void ServerSeconds(e2e::Rig& rig, bot::BotClient& client, const ServerClock& clock, const std::function<void()>& step,
                   double seconds) {
  double asked = rig.now(), from = -1;
  const double start = asked;
  client.RequestPing();
  rig.Until(std::numeric_limits<double>::infinity(), step, [&] {
    if (!Answered(client)) return rig.now() - start >= seconds;
    if (clock.sentAt >= asked) {
      if (from < 0) from = clock.seconds;
      if (clock.seconds - from >= seconds) return true;
      asked = rig.now();
      client.RequestPing();
    }
    return rig.now() - asked > kSilentSeconds;
  });
}

struct Sailor {
  Sailor(const bot::GameProtocol& protocol, const std::string& name, const std::string& token)
      : client(protocol, name, token), sea(protocol, client) {}
  // The sailor's turn: what arrived goes to `listener` (its sea view, or a mirror in front of it).
  void Step(double now) {
    clock.next = listener;
    client.Step(now, counters, &clock);
  }
  bot::BotClient client;
  bot::SeaView sea;
  bot::BotCounters counters;
  bot::BotListener* listener = &sea;
  ServerClock clock;
};

// A mirror of one window's state in front of a client's sea view. Every message reaches the sea
// view, but for a call the mirror takes: TakeRpc says whether it took it.
struct SeaRelay : bot::BotListener {
  explicit SeaRelay(bot::SeaView& sea) : sea(sea) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override { sea.OnSpawn(m, now); }
  void OnState(const net::msg::EntityState& m, double now) override { sea.OnState(m, now); }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    if (!TakeRpc(h, args, now)) sea.OnRpc(h, args, now);
  }
  // Whether the mirror took the call; one it did not take goes on to the sea view with the
  // reader where the mirror left it.
  virtual bool TakeRpc(const net::msg::RemoteCallHeader&, net::NetworkReader&, double) { return false; }
  bot::SeaView& sea;
};

// A mirror of the own ship's fields: its spawn's whole write and its states' deltas go to Apply
// once the sea view has them.
struct ShipMirror : SeaRelay {
  ShipMirror(bot::SeaView& sea, const bot::BotClient& client) : SeaRelay(sea), client(client) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  virtual void Apply(std::span<const uint8_t> payload, bool full) = 0;
  const bot::BotClient& client;
};

// A mirror of one scene object's fields, the object found by its scene name when it spawns.
struct SceneObjectMirror : SeaRelay {
  SceneObjectMirror(bot::SeaView& sea, const char* sceneName) : SeaRelay(sea), sceneName(sceneName) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.sceneId != sceneName) return;
    netId = m.netId;
    Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (netId != 0 && m.netId == netId) Apply(m.payload, false);
  }
  virtual void Apply(std::span<const uint8_t> payload, bool full) = 0;
  const char* sceneName;
  uint32_t netId = 0;  // 0: not spawned yet
};

// Reads a synchronised string-keyed dictionary into `m`: a full write is the entries, a delta
// the operations Add 0, Set 1, Remove 2, Clear 3. False for a write it cannot read.
template <class V>
bool ReadSyncDictionary(net::NetworkReader& r, std::map<std::string, V>& m, bool full) {
  const uint64_t n = r.ReadVarUInt();
  if (!r.ok() || n > r.remaining()) return false;
  if (full) m.clear();
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t op = full ? 0 : r.ReadByte();
    std::string key;
    V value{};
    if (op != 3 && !net::Read(r, key)) return false;
    if (op <= 1 && !net::Read(r, value)) return false;
    if (op <= 1) m[key] = value;
    else if (op == 2) m.erase(key);
    else m.clear();
  }
  return r.ok();
}

// A sailor whose messages pass through a mirror of one window's state on their way to its sea view.
template <class Mirror>
struct Watched : Sailor {
  Watched(const bot::GameProtocol& protocol, const std::string& name, const std::string& token)
      : Sailor(protocol, name, token), mirror(protocol, sea, client) {
    listener = &mirror;
  }
  Mirror mirror;
};

// The rig's wait with the crew's sailors taking their turns: `until(seconds, done, act)`.
struct Crew {
  // Runs the sailors' turns until `done` holds or `seconds` of the server's clock have passed
  // (read by the first sailor's pings, from the first answer after the call: a starved server
  // takes more real time for the same work); `act` runs after each check that failed. Without
  // sailors, or with a server silent for kSilentSeconds, the real clock bounds it.
  bool operator()(double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) const {
    const auto step = [this] { for (Sailor* s : sailors) s->Step(rig.now()); };
    if (sailors.empty()) return rig.Until(seconds, step, done, act);
    const Sailor& first = *sailors.front();
    const ServerClock& clock = first.clock;
    const double asked = rig.now();
    double from = -1;
    bool ended = false;
    const bool held = rig.Until(std::numeric_limits<double>::infinity(), step, [&] {
      if (done()) return true;
      if (!Answered(first.client)) return ended = rig.now() - asked >= seconds;
      if (from < 0 && clock.sentAt >= asked) from = clock.seconds;
      const bool silent = rig.now() - std::max(clock.heardAt, asked) > std::max(seconds, kSilentSeconds);
      ended = silent || (from >= 0 && clock.seconds - from >= seconds);
      return ended;
    }, act);
    return held && !ended;
  }
  // Waits `seconds` of the server's clock (see ServerSeconds), read by the first sailor.
  void ServerSeconds(double seconds) const {
    if (sailors.empty()) {
      (*this)(seconds, [] { return false; });
      return;
    }
    e2e_steps::ServerSeconds(rig, sailors.front()->client, sailors.front()->clock,
                         [this] { for (Sailor* s : sailors) s->Step(rig.now()); }, seconds);
  }
  e2e::Rig& rig;
  std::vector<Sailor*> sailors;
};

// Connects the sailor and waits up to a minute for its login, its own ship and its gold.
template <class Until>
inline testing::AssertionResult Board(e2e::Rig& rig, Sailor& s, const Until& until) {
  if (!s.client.Start("127.0.0.1", rig.port(), rig.now(), 60000)) return testing::AssertionFailure() << "connect: no connection";
  if (!until(60, [&] { return s.client.loggedIn() && s.sea.OwnShip() && s.sea.gold().has_value(); }))
    return testing::AssertionFailure() << "log in: no ship or gold";
  return testing::AssertionSuccess();
}

// The day's first login is paid a moment after the login: waits for each sailor's audit line,
// then for its paid gold to show, so that gold counted from here on is the run's own. The audit
// writer is a thread of its own, so the gold may show before the line or after it: the gold seen
// on the call (before the payment, unless the call came late) is waited away from, at most 5 s.
inline testing::AssertionResult LoginBonusPaid(e2e::Rig& rig, const Crew& until) {
  std::vector<std::optional<int64_t>> unpaid;
  for (const Sailor* s : until.sailors) unpaid.push_back(s->sea.gold());
  for (size_t i = 0; i < until.sailors.size(); ++i) {
    const Sailor& s = *until.sailors[i];
    const bool logged = until(20, [&] { return AuditLinesFor(rig.serverData(), "login_bonus.day", s.client.accountId()) > 0; });
    if (!logged)
      return testing::AssertionFailure() << "login bonus: no \"login_bonus.day\" audit line for account "
                                         << s.client.accountId();
    until(5, [&] { return s.sea.gold() != unpaid[i]; });
  }
  return testing::AssertionSuccess();
}

// The computer ship in sight that sinks soonest: the one of the fewest hit points at most,
// the nearest of those. A fight against it ends in seconds on any machine, where the nearest
// ship may be one that takes minutes.
inline uint32_t QuickestToSink(const bot::SeaView& sea, uint32_t ownShip) {
  const auto* own = sea.Find(ownShip);
  if (!own) return 0;
  uint32_t best = 0;
  int bestHp = 0;
  float bestDistance = 0;
  for (const auto& [id, o] : sea.objects()) {
    if (id == ownShip || !o.visible() || !o.info || o.info->kind != ObjectKind::ComputerShip || o.hp == 0) continue;
    const int hp = o.info->maxHp;
    const float d = engine::Vec2::Distance(o.position, own->position);
    if (!best || hp < bestHp || (hp == bestHp && d < bestDistance)) best = id, bestHp = hp, bestDistance = d;
  }
  return best;
}

// One step of a scripted player's search while no computer ship is in sight (the ones near
// its start may all be sunk, and the starting map's skiffs come to nobody): every 6 s it sails
// to the next of eight points on a ring round `centre`.
inline void SearchStep(const bot::GameProtocol& protocol, Sailor& s, engine::Vec2 centre, int map, double now, double& nextOrder,
                int& leg, uint16_t& moveSeq) {
  const auto* ship = s.sea.OwnShip();
  if (!ship || now < nextOrder) return;
  nextOrder = now + 6;
  const float a = 6.2831853f * static_cast<float>(leg++ % 8) / 8;
  const engine::Vec2 to = WaterNear(protocol, {centre.x + 18 * std::cos(a), centre.y + 18 * std::sin(a)}, map);
  s.client.Command(protocol.player().moverIndex, protocol.player().moveCall, engine::Vec3{to.x, to.y, 0}, ship->position,
                   ++moveSeq);
}

// One step of a scripted player's chase, at most one order every 0.6 s: it sails to within the
// cannons' reach of `target`, then keeps its auto-attack on it.
inline void ChaseStep(const bot::GameProtocol& protocol, Sailor& s, uint32_t target, double now, double& nextOrder,
               uint16_t& moveSeq) {
  const auto* ship = s.sea.OwnShip();
  const auto* t = s.sea.Find(target);
  if (!ship || !t || !t->visible() || now < nextOrder) return;
  nextOrder = now + 0.6;
  const float d = engine::Vec2::Distance(ship->position, t->position);
  if (d > kAttackDistance) {
    const engine::Vec2 to = t->position + (ship->position - t->position) * (kAttackDistance * 0.6f / d);
    s.client.Command(protocol.player().moverIndex, protocol.player().moveCall, engine::Vec3{to.x, to.y, 0}, ship->position,
                     ++moveSeq);
  } else if (!s.sea.autoAttacking() || s.sea.autoTarget() != target) {
    static constexpr uint32_t kStartAttack = net::RemoteCallId("PlayerCombatOnline", "CmdStartAutoAttack");
    s.client.Command(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerCombatOnline")), kStartAttack,
                     target);
  }
}

// A sunk sailor asks to sail again, as a player presses the death panel's button, at most
// every 2 s; whether its ship is sunk.
inline bool RespawnStep(const bot::GameProtocol& protocol, Sailor& s, double now, double& nextRespawn) {
  const auto* own = s.sea.OwnShip();
  if (!own || own->hp != 0) return false;
  if (now >= nextRespawn) {
    nextRespawn = now + 2;
    static constexpr uint32_t kRespawn = net::RemoteCallId("PlayerStatsOnline", "CmdRequestRespawn");
    s.client.Command(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerStatsOnline")), kRespawn);
  }
  return true;
}

// A scripted player's hunt for computer ships: it chases the one in sight that sinks soonest,
// takes the next when that one sinks or sails out of sight (a fixed target that leaves the
// sailor's interest would stall the chase for good), and sails a ring around `home` while none
// is in sight. Sunk on the way (computer ships near the route join the fight), it sails again
// from where the server puts it and hunts on.
struct Hunt {
  Hunt(const bot::GameProtocol& protocol, Sailor& sailor, engine::Vec2 home, int map)
      : protocol(protocol), sailor(sailor), home(home), map(map) {}
  void Step(double now) {
    if (RespawnStep(protocol, sailor, now, nextRespawn)) return;
    const auto* t = target ? sailor.sea.Find(target) : nullptr;
    if (!t || !t->visible()) target = QuickestToSink(sailor.sea, sailor.client.shipNetId());
    if (target) ChaseStep(protocol, sailor, target, now, nextOrder, moveSeq);
    else SearchStep(protocol, sailor, home, map, now, nextLeg, leg, moveSeq);
  }
  // Hunts until the server pays the sailor for a sinking, at most `seconds` of the server's own
  // clock (a fight's length is game time: a starved server sails and fires more slowly on the
  // real one); `also` runs beside each step. A server whose clock stops answering for
  // kSilentSeconds of real time ends the hunt too.
  testing::AssertionResult SinkOne(const Crew& until, double seconds, const std::function<void()>& also = {}) {
    const size_t rewardsBefore = sailor.sea.rewards().size();
    double from = sailor.clock.seconds;
    const double askedAt = until.rig.now();
    bool silent = false, late = false;
    const auto sunk = [&] { return sailor.sea.rewards().size() > rewardsBefore; };
    until(std::numeric_limits<double>::infinity(), [&] {
      if (sunk()) return true;
      if (from < 0) from = sailor.clock.seconds;
      late = from >= 0 && sailor.clock.seconds - from >= seconds;
      silent = until.rig.now() - std::max(sailor.clock.heardAt, askedAt) > kSilentSeconds;
      return late || silent;
    }, [&] {
      if (also) also();
      Step(until.rig.now());
    });
    if (sunk()) return testing::AssertionSuccess();
    if (silent)
      return testing::AssertionFailure() << "the server's clock went unheard for " << kSilentSeconds << " s: " << Seen();
    return testing::AssertionFailure() << "no computer ship sunk and paid within " << seconds
                                       << " s of the server's clock (" << until.rig.now() - askedAt << " s real): " << Seen();
  }
  // What the hunter sees, for a failure's message.
  std::string Seen() const {
    std::ostringstream out;
    const auto* own = sailor.sea.OwnShip();
    const auto* t = target ? sailor.sea.Find(target) : nullptr;
    out << sailor.sea.Count(ObjectKind::ComputerShip) << " computer ships in sight, own hp " << (own ? own->hp : -1)
        << ", target " << target;
    if (t && own)
      out << " at " << engine::Vec2::Distance(t->position, own->position) << " hp " << t->hp
          << (t->destroyed ? " sunk" : t->hidden ? " out of sight" : "");
    out << ", attacking " << sailor.sea.autoAttacking();
    return out.str();
  }

  const bot::GameProtocol& protocol;
  Sailor& sailor;
  engine::Vec2 home;
  int map;
  uint32_t target = 0;
  uint16_t moveSeq = 0;
  double nextOrder = 0, nextLeg = 0, nextRespawn = 0;
  int leg = 0;
};

// The changes of a sailor's wallet since the `from`th value it saw, which was `before`: a gold
// coin sailed over or a reward is a step of its own.
inline std::vector<int64_t> GoldSteps(const bot::SeaView& sea, size_t from, int64_t before) {
  std::vector<int64_t> steps;
  int64_t last = before;
  for (size_t i = from; i < sea.goldSeen().size(); ++i) {
    if (const int64_t g = sea.goldSeen()[i]; g != last) steps.push_back(g - last), last = g;
  }
  return steps;
}

// --- step: a web-shop pack file reaches the online player within one poll, and a shipped code
// is redeemed once ---
template <class Until, class Report>
inline void ShopStep(const bot::GameProtocol& protocol, const std::string& serverData, int accountId, Sailor& sailor,
              Until& until, const Report& report) {
  ASSERT_TRUE(sailor.sea.gold().has_value()) << "shop: no gold seen";
  const int64_t goldBefore = *sailor.sea.gold();
  const size_t goldFrom = sailor.sea.goldSeen().size();
  const std::filesystem::path queue = std::filesystem::path(serverData) / "StarterPackQueue";
  ASSERT_TRUE(std::filesystem::is_directory(queue)) << "shop: the server made no pack folder" << report();
  const std::filesystem::path file = queue / (std::to_string(accountId) + "__gold_pack_small__e2e1.pack");
  test::WriteText(file, "");
  // The pack is one step of its own in the wallet, whatever else the sea pays meanwhile.
  ASSERT_TRUE(until(12, [&] {
    return std::ranges::count(GoldSteps(sailor.sea, goldFrom, goldBefore), 50000) == 1 && !std::filesystem::exists(file);
  })) << "shop: the pack file did not raise the gold within one poll: gold " << sailor.sea.gold().value_or(-1)
      << " from " << goldBefore << " in steps of " << testing::PrintToString(GoldSteps(sailor.sea, goldFrom, goldBefore))
      << ", file " << (std::filesystem::exists(file) ? "left" : "gone") << report();

  const auto redeem = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerRedeemOnline"));
  constexpr uint32_t kRedeem = net::RemoteCallId("PlayerRedeemOnline", "CmdRedeemCode");
  const size_t before = sailor.sea.redeemAnswers().size();
  sailor.client.Command(redeem, kRedeem, std::string("hosgeldin2026"));
  ASSERT_TRUE(until(10, [&] { return sailor.sea.redeemAnswers().size() == before + 1; }))
      << "redeem: no answer" << report();
  EXPECT_TRUE(sailor.sea.redeemAnswers().back().success) << sailor.sea.redeemAnswers().back().message;
  // The window sends one code per 2 s; the server takes one a second.
  until.ServerSeconds(2.2);
  sailor.client.Command(redeem, kRedeem, std::string("HOSGELDIN2026"));
  ASSERT_TRUE(until(10, [&] { return sailor.sea.redeemAnswers().size() == before + 2; }))
      << "redeem again: no answer" << report();
  EXPECT_FALSE(sailor.sea.redeemAnswers().back().success);
  EXPECT_EQ(sailor.sea.redeemAnswers().back().message, "Bu kodu zaten kullandınız!");
}

// Every run stands on the rig, started before the body: the shipped protocol and the website
// stand-in (the server itself starts when the run has written its accounts).
class PlayerEndToEnd : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(rig.Start(), ""); }

  // An account registered at the stand-in and logged in as the login form does; a failure says
  // what went wrong.
  std::optional<WebAccount> Register(const std::string& name) {
    std::string error;
    auto account = RegisterAndLogIn(rig.web(), name, error);
    if (!account || account->id <= 0) {
      ADD_FAILURE() << "register and log in at the website as " << name << ": " << (account ? "no account id" : error);
      return std::nullopt;
    }
    return account;
  }

  // Ends the run: the clients leave, then the server stops on SIGTERM without a crash and the
  // website stand-in stops cleanly.
  void Finish(std::initializer_list<bot::BotClient*> clients) {
    for (bot::BotClient* c : clients) c->Stop();
    EXPECT_TRUE(rig.StopServer()) << "final stop";
    EXPECT_EQ(rig.StopWebsite(), 0) << "website: not a clean stop";
  }

  // The run's clock, the server log's tail for a failed expectation, and a (re)start of the
  // real server with the rig's switches: what every case's steps lean on.
  double now() const { return rig.now(); }
  std::string report() const { return rig.Report(); }
  bool startServer(const std::vector<std::string>& extra = {}) { return rig.StartServer(extra); }

  e2e::Rig rig;
  bot::ServerProcess& server = rig.server();
};

constexpr int kTrophyMap = 1;  // the starting map and its skiffs

// The own ship's level and completed quests as the owner's client receives them.
struct QuestMirror : ShipMirror {
  QuestMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : ShipMirror(sea, client),
        levelIndex(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerLevelOnline"))),
        questIndex(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerQuestOnline"))) {}

  uint8_t levelIndex, questIndex;
  int32_t level = 0;
  std::map<std::string, std::string> active;
  std::map<std::string, bool> completed;
  int unreadable = 0;

 private:
  void Apply(std::span<const uint8_t> payload, bool full) override {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != levelIndex && behaviour != questIndex) return;
      net::NetworkReader r(blob);
      const uint64_t mask = bot::ReadMask(r, blob, full);
      bool ok = r.ok();
      if (behaviour == levelIndex) {
        // The level first; the fields after it are not read.
        if (ok && (mask & 1)) ok = net::Read(r, level);
        else if (full) level = bot::StartingValue<&PlayerLevelOnline::currentLevel>();
      } else {
        if (ok && (mask & 1)) ok = ReadSyncDictionary(r, active, full);
        if (ok && (mask & 2)) ok = ReadSyncDictionary(r, completed, full);
      }
      if (!ok) ++unreadable;
    });
  }
};

// The centre of a quest coordinate's cell, read from the shipped sea maps as a client reads it.
inline engine::Vec2 CoordPoint(std::string_view coord) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  o.noGraphics = true;
  engine::World w(o);
  engine::World::Scope scope(w);
  MapsModule::InstallShared(w);
  return PlayerQuestOnline::TryParseCoordToWorld(coord, false).value_or(engine::Vec2{});
}

// The staff component's short notices (TargetAdminMessage) a client is sent, on their way to
// its sea view.
struct AdminNotices : SeaRelay {
  AdminNotices(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : SeaRelay(sea) {}
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    static constexpr uint32_t kNotice = net::RemoteCallId("AdminSystem", "TargetAdminMessage");
    std::string text;
    if (h.functionId != kNotice || !net::Read(args, text)) return false;
    notices.push_back(text);
    return true;
  }
  std::vector<std::string> notices;
};

}  // namespace tdw::e2e_steps

using namespace tdw::e2e_steps;
