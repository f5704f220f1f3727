// A scripted player plays the main path against the real dedicated server and the website
// stand-in, over UDP on loopback: register and log in at the website, log in on the server
// with the token, meet computer ships and a sea monster, sink the nearest computer ship
// while a second player watches, take its reward, and find the gold kept after a restart.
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
#include "game/login_bonus/PlayerLoginBonusOnline.h"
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

namespace {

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
std::optional<WebAccount> RegisterAndLogIn(httplib::Client& web, const std::string& name, std::string& error) {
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
engine::Vec2 WaterNear(const bot::GameProtocol& protocol, engine::Vec2 from, int map = kMapNumber, int layer = kMapLayer) {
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
void ArmHunter(int account) {
  PlayerSaveUtility::SaveIntDictionary(account, PlayerCannonInventoryOnline::EquippedSaveCategory, {{kCannon, kCannons}});
  PlayerSaveUtility::SaveInt(account, std::string(PlayerSessionSaveOnline::AmmoPrefix) + "ball", 5000);
  PlayerSaveUtility::SaveString(account, PlayerSessionSaveOnline::SelectedAmmoKey, "ball");
}

// The green map's hull prize for three more days (on the clock the server reads): 2.500 hit
// points on top of the design's maximum, for a sailor who must outlast a long fight.
void GiveHullPrize(int account) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(PlayerLoginBonusOnline::UtcNow().time_since_epoch()).count();
  PlayerSaveUtility::SaveLong(account, "BonusMap_HullEnd_0", now + 3 * 86400);
}

// Both accounts as sailors who left off at sea, written through the server's own save store
// into its data folder before it starts.
bool WriteAccounts(const std::string& dataDir, const WebAccount& player, engine::Vec2 at, const WebAccount& watcher,
                   engine::Vec2 watcherAt) {
  bot::AccountFiles files(dataDir, "e2e-accounts");
  ArmHunter(player.id);
  files.AtSea(player.id, kMapNumber, kMapLayer, at);
  files.AtSea(watcher.id, kMapNumber, kMapLayer, watcherAt);
  return files.Finish(30000);
}

// A scripted player and what it has seen.
// The first line of the server's audit files with the given kind, or "" (the files are written
// in batches, so a caller waits for it).
std::string AuditLine(const std::string& serverData, const std::string& kind) {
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
size_t AuditLinesFor(const std::string& serverData, const std::string& kind, int account) {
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
bool Answered(const bot::BotClient& client) {
  using State = bot::BotClient::State;
  return client.state() != State::Idle && client.state() != State::Dropped && client.state() != State::Failed;
}

void ServerSeconds(e2e::Rig& rig, bot::BotClient& client, const ServerClock& clock, const std::function<void()>& step,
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
    ::ServerSeconds(rig, sailors.front()->client, sailors.front()->clock,
                         [this] { for (Sailor* s : sailors) s->Step(rig.now()); }, seconds);
  }
  e2e::Rig& rig;
  std::vector<Sailor*> sailors;
};

// Connects the sailor and waits up to a minute for its login, its own ship and its gold.
template <class Until>
testing::AssertionResult Board(e2e::Rig& rig, Sailor& s, const Until& until) {
  if (!s.client.Start("127.0.0.1", rig.port(), rig.now(), 60000)) return testing::AssertionFailure() << "connect: no connection";
  if (!until(60, [&] { return s.client.loggedIn() && s.sea.OwnShip() && s.sea.gold().has_value(); }))
    return testing::AssertionFailure() << "log in: no ship or gold";
  return testing::AssertionSuccess();
}

// The day's first login is paid a moment after the login: waits for each sailor's audit line,
// then for its paid gold to show, so that gold counted from here on is the run's own. The audit
// writer is a thread of its own, so the gold may show before the line or after it: the gold seen
// on the call (before the payment, unless the call came late) is waited away from, at most 5 s.
testing::AssertionResult LoginBonusPaid(e2e::Rig& rig, const Crew& until) {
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
uint32_t QuickestToSink(const bot::SeaView& sea, uint32_t ownShip) {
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
void SearchStep(const bot::GameProtocol& protocol, Sailor& s, engine::Vec2 centre, int map, double now, double& nextOrder,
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
void ChaseStep(const bot::GameProtocol& protocol, Sailor& s, uint32_t target, double now, double& nextOrder,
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
bool RespawnStep(const bot::GameProtocol& protocol, Sailor& s, double now, double& nextRespawn) {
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
std::vector<int64_t> GoldSteps(const bot::SeaView& sea, size_t from, int64_t before) {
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
void ShopStep(const bot::GameProtocol& protocol, const std::string& serverData, int accountId, Sailor& sailor,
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

}  // namespace

TEST_F(PlayerEndToEnd, LogsInSinksAComputerShipAndKeepsTheGoldOverARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();

  // --- step: register at the stand-in and log in ---
  const auto player = Register("kaptan");
  ASSERT_TRUE(player);
  const auto watcher = Register("gozcu");
  ASSERT_TRUE(watcher);

  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  const engine::Vec2 watcherHome = WaterNear(protocol, {home.x + 4, home.y + 2});
  ASSERT_TRUE(WriteAccounts(serverData, *player, home, *watcher, watcherHome)) << "account files: not written";

  // --- the real server ---
  ASSERT_TRUE(startServer()) << "server start: not listening\n" << server.Tail();

  Sailor captain(protocol, "kaptan", player->token);
  Sailor lookout(protocol, "gozcu", watcher->token);
  Crew until{rig, {&captain, &lookout}};

  // --- step: connect over UDP and log in with the token; the own ship spawns ---
  ASSERT_TRUE(captain.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect: no connection" << report();
  ASSERT_TRUE(lookout.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect (second player): no connection" << report();
  ASSERT_TRUE(until(60, [&] { return captain.client.loggedIn() && lookout.client.loggedIn(); }))
      << "log in on the server: states " << static_cast<int>(captain.client.state()) << "/"
      << static_cast<int>(lookout.client.state()) << report();
  EXPECT_EQ(captain.client.accountId(), player->id) << "log in on the server: wrong account";
  ASSERT_TRUE(until(30, [&] {
    const auto* ship = captain.sea.OwnShip();
    return ship && ship->visible() && engine::Vec2::Distance(ship->position, home) < 3 && captain.sea.gold().has_value();
  })) << "own ship spawns at its saved place: "
      << (captain.sea.OwnShip() ? "at " + std::to_string(captain.sea.OwnShip()->position.x) + "," +
                                      std::to_string(captain.sea.OwnShip()->position.y)
                                : std::string("no ship"))
      << report();

  // --- step: behaviour monitoring started with the server and wrote its audit event ---
  std::string botSystem;
  EXPECT_TRUE(until(10, [&] { return !(botSystem = AuditLine(serverData, "bot.system")).empty(); }))
      << "behaviour monitoring: no \"bot.system\" audit event" << report();
  EXPECT_NE(botSystem.find("Bot tespit sistemi a\xC3\xA7\xC4\xB1ld\xC4\xB1 (model: built-in)."), std::string::npos) << botSystem;

  // --- step: computer ships and a sea monster come into sight ---
  const double seaFrom = now();
  ASSERT_TRUE(until(15, [&] {
    return captain.sea.Count(ObjectKind::ComputerShip) > 0 && captain.sea.Count(ObjectKind::SeaMonster) > 0;
  })) << "computer ships and a sea monster in sight within 15 s: " << captain.sea.Count(ObjectKind::ComputerShip)
      << " ships, " << captain.sea.Count(ObjectKind::SeaMonster) << " monsters after " << now() - seaFrom << " s"
      << report();

  // --- step: target the computer ship in sight that sinks soonest and attack it ---
  const uint32_t targetId = QuickestToSink(captain.sea, captain.client.shipNetId());
  ASSERT_NE(targetId, 0u) << "target a computer ship: none in sight";
  const bot::TemplateInfo* kind = captain.sea.Find(targetId)->info;
  // The day's login bonus is paid a moment after the login: the gold counted from here on.
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t goldBefore = *captain.sea.gold();
  const size_t goldFrom = captain.sea.goldSeen().size();
  const int ownHpBefore = captain.sea.OwnShip()->hp;
  const auto& layout = protocol.Template("Player")->layout;
  const auto combat = static_cast<uint8_t>(layout.IndexOf("PlayerCombatOnline"));
  const uint8_t mover = protocol.player().moverIndex;
  constexpr uint32_t kStartAttack = net::RemoteCallId("PlayerCombatOnline", "CmdStartAutoAttack");
  uint16_t moveSeq = 0, mateSeq = 0;
  double nextOrder = 0;
  // As a player does: sail at the target until in reach, then press attack; again whenever
  // the attack stopped because the target moved off. The second player keeps company, so
  // that the broadsides are fired within its sight.
  auto chase = [&] {
    const auto* ship = captain.sea.OwnShip();
    const auto* target = captain.sea.Find(targetId);
    if (!ship || !target || !target->visible() || now() < nextOrder) return;
    nextOrder = now() + 0.6;
    if (const auto* mate = lookout.sea.OwnShip()) {
      const float apart = engine::Vec2::Distance(mate->position, ship->position);
      if (apart > 6) {
        const engine::Vec2 to = ship->position + (mate->position - ship->position) * (3.0f / apart);
        lookout.client.Command(mover, protocol.player().moveCall, engine::Vec3{to.x, to.y, 0}, mate->position, ++mateSeq);
      }
    }
    const float d = engine::Vec2::Distance(ship->position, target->position);
    if (d > kAttackDistance) {
      const engine::Vec2 to = target->position + (ship->position - target->position) * (kAttackDistance * 0.6f / d);
      captain.client.Command(mover, protocol.player().moveCall, engine::Vec3{to.x, to.y, 0}, ship->position, ++moveSeq);
    } else if (!captain.sea.autoAttacking()) {
      captain.client.Command(combat, kStartAttack, targetId);
    }
  };
  ASSERT_TRUE(until(30, [&] { return captain.sea.autoAttacking() && captain.sea.autoTarget() == targetId; }, chase))
      << "attack the nearest computer ship (" << kind->name << "): the attack did not start" << report();

  // --- step: the broadsides' visual messages and damage pop-ups arrive; its hit points fall ---
  auto broadsides = [&](const Sailor& s) {
    int n = 0;
    for (const auto& shot : s.sea.shots()) n += shot.shooterNetId == captain.client.shipNetId() && shot.targetNetId == targetId;
    return n;
  };
  auto popupsNear = [](const Sailor& s, engine::Vec2 at, uint32_t from) {
    int n = 0;
    for (const auto& p : s.sea.popups()) n += p.netId == from && engine::Vec2::Distance(p.at.xy(), at) < 3 && p.damage > 0;
    return n;
  };
  ASSERT_TRUE(until(20, [&] {
    const auto* t = captain.sea.Find(targetId);
    return broadsides(captain) > 0 && t && popupsNear(captain, t->position, captain.client.shipNetId()) > 0 &&
           t->hp >= 0 && t->hp < kind->maxHp;
  }, chase)) << "own broadsides: " << broadsides(captain) << " visual messages, " << captain.sea.popups().size()
             << " pop-ups, target hit points " << captain.sea.Find(targetId)->hp << " of " << kind->maxHp << report();

  // --- step: the computer ship fires back: its shots' visuals and pop-ups, the own hit points fall ---
  auto returnFire = [&] {
    int n = 0;
    for (const auto& shot : captain.sea.shots()) n += shot.shooterNetId == targetId;
    return n;
  };
  ASSERT_TRUE(until(30, [&] {
    const auto* ship = captain.sea.OwnShip();
    bool popup = false;
    for (const auto& p : captain.sea.popups())
      popup = popup || (p.damage > 0 && engine::Vec2::Distance(p.at.xy(), ship->position) < 3);
    return returnFire() > 0 && popup && ship->hp < ownHpBefore;
  }, chase)) << "the computer ship fires back: " << returnFire() << " visual messages, own hit points "
             << captain.sea.OwnShip()->hp << " of " << ownHpBefore << report();

  // --- step: it sinks, the reward notice arrives and the gold rises by the kind's reward (the
  // fight runs at the server's pace, slow on a busy machine) ---
  ASSERT_TRUE(until(120, [&] { return captain.sea.Find(targetId)->destroyed && !captain.sea.rewards().empty(); }, chase))
      << "the computer ship sinks: hit points " << captain.sea.Find(targetId)->hp << ", "
      << captain.sea.rewards().size() << " reward notices" << report();
  EXPECT_EQ(captain.sea.rewards().back().name, kind->name) << "reward notice: names another ship";
  EXPECT_EQ(captain.sea.rewards().back().gold, kind->rewardGold) << "reward notice: gold";
  // The wallet rises by the reward in one step: a gold coin the chase sailed over is a step of
  // its own, before or after.
  auto goldSteps = [&] { return GoldSteps(captain.sea, goldFrom, goldBefore); };
  ASSERT_TRUE(until(10, [&] { return std::ranges::count(goldSteps(), kind->rewardGold) == 1; }))
      << "wallet: gold " << captain.sea.gold().value_or(-1) << " from " << goldBefore << " in steps of "
      << testing::PrintToString(goldSteps()) << ", the reward " << kind->rewardGold << report();

  // --- step: the second player on the same map saw the first player's broadsides ---
  EXPECT_GT(broadsides(lookout), 0) << "second player: none of the first player's broadside visuals arrived";

  // --- step: stop the server with SIGTERM, start it again, log in and find the gold kept ---
  const int64_t goldKept = *captain.sea.gold();
  for (Sailor* s : until.sailors) s->client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer()) << "restart: not listening" << report();
  Sailor again(protocol, "kaptan", player->token);
  until.sailors = {&again};
  ASSERT_TRUE(again.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "log in after the restart: no connection" << report();
  ASSERT_TRUE(until(60, [&] { return again.client.loggedIn() && again.sea.gold() == goldKept; }))
      << "log in after the restart: logged in " << again.client.loggedIn() << ", gold "
      << again.sea.gold().value_or(-1) << " of " << goldKept << " kept" << report();

  ShopStep(protocol, serverData, player->id, again, until, [this] { return report(); });

  for (Sailor* s : {&captain, &lookout, &again}) EXPECT_EQ(s->sea.unreadable() + s->counters.malformed, 0u) << "unreadable messages";
  Finish({&again.client});
}

// ---- the trophy room: a beginner trophy from three sinkings, a slot bought and filled, all of
// it back after a restart ----
namespace {

constexpr int kTrophyMap = 1;  // the starting map and its skiffs

// The own ship's trophy room as the owner's client receives it: the four synchronised maps,
// read off the spawn and state messages, and the trophy notices.
struct TrophyRoomMirror : bot::BotListener {
  TrophyRoomMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : sea(sea), client(client), index(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerTrophyOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kUnlocked = net::RemoteCallId("PlayerTrophyOnline", "TargetOnTrophyUnlocked");
    constexpr uint32_t kMessage = net::RemoteCallId("PlayerTrophyOnline", "TargetShowMessage");
    if (h.functionId == kUnlocked || h.functionId == kMessage) {
      std::string text;
      if (net::Read(args, text)) (h.functionId == kUnlocked ? unlocked : notices).push_back(text);
      return;
    }
    sea.OnRpc(h, args, now);
  }
  int32_t Level(const std::map<std::string, int32_t>& m, const std::string& key) const {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
  }

  bot::SeaView& sea;
  const bot::BotClient& client;
  uint8_t index;
  std::map<std::string, int32_t> slotLevels, trophyLevels;
  std::map<std::string, std::string> slotAssignments, trophyProgress;
  std::vector<std::string> unlocked, notices;
  int unreadable = 0;

 private:
  template <class V>
  bool ReadDictionary(net::NetworkReader& r, std::map<std::string, V>& m, bool full) {
    const uint64_t n = r.ReadVarUInt();
    if (!r.ok() || n > r.remaining()) return false;
    if (full) m.clear();
    for (uint64_t i = 0; i < n; ++i) {
      // A full write is the entries; a delta the operations Add 0, Set 1, Remove 2, Clear 3.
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
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != index) return;
      net::NetworkReader r(blob);
      const uint64_t mask = full ? ~uint64_t{0} : r.ReadVarUInt();
      bool ok = r.ok();
      if (ok && (mask & 1)) ok = ReadDictionary(r, slotLevels, full);
      if (ok && (mask & 2)) ok = ReadDictionary(r, slotAssignments, full);
      if (ok && (mask & 4)) ok = ReadDictionary(r, trophyLevels, full);
      if (ok && (mask & 8)) ok = ReadDictionary(r, trophyProgress, full);
      if (!ok) ++unreadable;
    });
  }
};

}  // namespace

TEST_F(PlayerEndToEnd, SinksThreeComputerShipsUnlocksTheBeginnerTrophyAndKeepsItsShelfOverARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("avci");
  ASSERT_TRUE(player);

  // A new hunter on the starting map, twenty iron cannons mounted and no gold yet.
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kTrophyMap, kMapLayer), kTrophyMap);
  {
    bot::AccountFiles files(serverData, "e2e-trophies");
    ArmHunter(player->id);
    files.AtSea(player->id, kTrophyMap, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  auto sailor = std::make_unique<Watched<TrophyRoomMirror>>(protocol, "avci", player->token);
  Crew until{rig, {}};
  // Boards the sailor of the moment (a new one after each restart).
  auto logIn = [&] {
    until.sailors = {sailor.get()};
    return Board(rig, *sailor, until);
  };
  ASSERT_TRUE(logIn()) << "log in on the server" << report();
  const auto trophies = sailor->mirror.index;

  // --- step: sink three computer ships, one after the other ---
  Hunt hunt(protocol, *sailor, home, kTrophyMap);
  for (int sunk = 0; sunk < 3; ++sunk) {
    SCOPED_TRACE(testing::Message() << "sinking " << sunk + 1);
    ASSERT_TRUE(hunt.SinkOne(until, 240)) << report();
  }

  // --- step: the beginner trophy's unlock notice reaches its owner ---
  ASSERT_TRUE(until(10, [&] { return !sailor->mirror.unlocked.empty() && sailor->mirror.Level(sailor->mirror.trophyLevels, "t_first_blood") == 1; }))
      << "unlock notice: " << sailor->mirror.unlocked.size() << " received" << report();
  EXPECT_EQ(sailor->mirror.unlocked, std::vector<std::string>{"t_first_blood"});

  // --- step: activate the shelf's first slot with the hunt's gold and place the trophy ---
  const int64_t gold = *sailor->sea.gold();
  ASSERT_GE(gold, 500) << "three sinkings pay for the first slot";
  sailor->client.Command(trophies, net::RemoteCallId("PlayerTrophyOnline", "CmdActivateSlot"), std::string("sea_hunter"), int32_t{0});
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.Level(sailor->mirror.slotLevels, "sea_hunter_0") == 1 && sailor->sea.gold() == gold - 500; }))
      << "slot activated: level " << sailor->mirror.Level(sailor->mirror.slotLevels, "sea_hunter_0") << ", gold " << sailor->sea.gold().value_or(-1)
      << report();
  sailor->client.Command(trophies, net::RemoteCallId("PlayerTrophyOnline", "CmdAssignTrophyToSlot"), std::string("sea_hunter"),
                         int32_t{0}, std::string("t_first_blood"));
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.slotAssignments["sea_hunter_0"] == "t_first_blood"; })) << "trophy placed" << report();
  EXPECT_TRUE(sailor->mirror.notices.empty()) << sailor->mirror.notices.front();

  // --- step: restart the server; slot level, trophy level and assignment are back ---
  sailor->client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer()) << "restart: not listening" << report();
  sailor = std::make_unique<Watched<TrophyRoomMirror>>(protocol, "avci", player->token);
  ASSERT_TRUE(logIn()) << "log in after the restart" << report();
  ASSERT_TRUE(until(20, [&] {
    return sailor->mirror.Level(sailor->mirror.slotLevels, "sea_hunter_0") == 1 && sailor->mirror.Level(sailor->mirror.trophyLevels, "t_first_blood") == 1 &&
           sailor->mirror.slotAssignments["sea_hunter_0"] == "t_first_blood";
  })) << "trophy room after the restart: slot " << sailor->mirror.Level(sailor->mirror.slotLevels, "sea_hunter_0") << ", trophy "
      << sailor->mirror.Level(sailor->mirror.trophyLevels, "t_first_blood") << report();
  EXPECT_EQ(sailor->mirror.unreadable + sailor->sea.unreadable() + sailor->counters.malformed, 0u) << "unreadable messages";
  Finish({&sailor->client});
}

namespace {

// A scripted player that also keeps the result keys the skill tree and the castles answer.
struct ProgressionView : bot::SeaView {
  using bot::SeaView::SeaView;
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kSkill = net::RemoteCallId("PlayerSkillTreeOnline", "TargetResult");
    static constexpr uint32_t kCastle = net::RemoteCallId("PlayerCastleOnline", "TargetResult");
    if (h.functionId == kSkill || h.functionId == kCastle) {
      std::string code;
      if (net::Read(args, code)) codes.push_back(code);
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<std::string> codes;
};

}  // namespace

TEST_F(PlayerEndToEnd, BuysASkillPointAndACastleSkillAndKeepsThemOverARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("kaleci");
  ASSERT_TRUE(player);

  // --- the account: at sea with 5,000 crystals and 500,000 pearls ---
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Crystal", 5000);
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Pearl", 500000);
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto shipped = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "SkillTree/SkillTreeDatabase.json").value_or(""),
                                       nullptr, false);
  ASSERT_TRUE(shipped.is_object() && shipped["skills"].is_array());
  const std::string firstSkill = shipped["skills"][0]["id"].get<std::string>();

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  const auto& layout = protocol.Template("Player")->layout;
  const auto tree = static_cast<uint8_t>(layout.IndexOf("PlayerSkillTreeOnline"));
  const auto castles = static_cast<uint8_t>(layout.IndexOf("PlayerCastleOnline"));
  bot::BotCounters counters;
  auto session = [&](const std::function<void(bot::BotClient&, ProgressionView&)>& play) {
    bot::BotClient client(protocol, "kaleci", player->token);
    ProgressionView view(protocol, client);
    ServerClock clock;
    clock.next = &view;
    const auto step = [&] { client.Step(now(), counters, &clock); };
    auto until = [&](double seconds, const std::function<bool()>& done) { return rig.Until(seconds, step, done); };
    ASSERT_TRUE(client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect: no connection" << report();
    ASSERT_TRUE(until(60, [&] { return client.loggedIn() && view.OwnShip() && view.gold().has_value(); }))
        << "log in on the server" << report();
    // The staggered loads of the login have run once the wallet is in; give them a moment.
    ServerSeconds(rig, client, clock, step, 3);
    view.codes.clear();
    play(client, view);
    client.Stop();
  };

  // --- step: buy a skill point, save a distribution, buy slot 1 and a skill level, activate it ---
  session([&](bot::BotClient& client, ProgressionView& view) {
    std::vector<int32_t> levels(shipped["skills"].size(), 0);
    levels[0] = 1;
    const std::pair<std::function<void()>, const char*> steps[] = {
        {[&] { client.Command(tree, net::RemoteCallId("PlayerSkillTreeOnline", "CmdBuySkillPoint")); }, "SKILL_OK_POINT"},
        {[&] { client.Command(tree, net::RemoteCallId("PlayerSkillTreeOnline", "CmdSaveSkills"), levels); }, "SKILL_OK_SAVE"},
        {[&] { client.Command(castles, net::RemoteCallId("PlayerCastleOnline", "CmdBuySlotLevel"), int32_t{0}); },
         "CASTLE_OK_SLOT"},
        {[&] { client.Command(castles, net::RemoteCallId("PlayerCastleOnline", "CmdBuySkillLevel"), int32_t{0}); },
         "CASTLE_OK_SKILL"},
        {[&] { client.Command(castles, net::RemoteCallId("PlayerCastleOnline", "CmdActivate"), int32_t{0}, int32_t{0}); },
         "CASTLE_OK_ACTIVATE"},
    };
    for (const auto& [send, want] : steps) {
      SCOPED_TRACE(want);
      const size_t before = view.codes.size();
      send();
      const double end = now() + 15;
      while (view.codes.size() == before && now() < end) {
        server.Pump();
        client.Step(now(), counters, &view);
        std::this_thread::sleep_for(2ms);
      }
      ASSERT_GT(view.codes.size(), before) << "no answer" << report();
      EXPECT_EQ(view.codes.back(), want) << report();
    }
  });

  // --- step: stop and start the server; what was bought answers as kept ---
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer()) << "restart: not listening" << report();
  session([&](bot::BotClient& client, ProgressionView& view) {
    const size_t before = view.codes.size();
    client.Command(castles, net::RemoteCallId("PlayerCastleOnline", "CmdActivate"), int32_t{0}, int32_t{0});
    const double end = now() + 15;
    while (view.codes.size() == before && now() < end) {
      server.Pump();
      client.Step(now(), counters, &view);
      std::this_thread::sleep_for(2ms);
    }
    ASSERT_GT(view.codes.size(), before) << "no answer after the restart" << report();
    EXPECT_EQ(view.codes.back(), "CASTLE_ALREADY") << "the slot, its level and the skill were loaded";
  });
  ASSERT_TRUE(rig.StopServer()) << "final stop";

  // --- the account's keys on disk, as left ---
  {
    bot::AccountFiles files(serverData, "e2e-check");
    using PSU = PlayerSaveUtility;
    const int id = player->id;
    EXPECT_EQ(PSU::LoadInt(id, "SkillTree_Points", -1), 1);
    EXPECT_EQ(PSU::LoadString(id, "SkillTree_Levels", ""), firstSkill + ":1");
    EXPECT_EQ(PSU::LoadString(id, "Castle_SlotLevels", ""), "1,0,0,0,0,0,0,0,0");
    EXPECT_EQ(PSU::LoadString(id, "Castle_SlotSkills", ""), "0,-1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_EQ(PSU::LoadString(id, "Castle_SkillLevels", "").substr(0, 2), "1,");
    const int64_t pointPrice = shipped["pointCrystalCosts"][0].get<int64_t>();
    EXPECT_EQ(PSU::LoadLong(id, "Wallet_Crystal", -1), 5000 - pointPrice);
    auto castleTable = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "Castles/CastleDatabase.json").value_or(""),
                                             nullptr, false);
    const int64_t spent = castleTable["slotCosts"][0].get<int64_t>() + castleTable["skills"][0]["costs"][0].get<int64_t>();
    EXPECT_EQ(PSU::LoadLong(id, "Wallet_Pearl", -1), 500000 - spent);
  }
  EXPECT_EQ(counters.malformed, 0u);
  EXPECT_EQ(rig.StopWebsite(), 0) << "website: not a clean stop";
}

// The guild store on the real server: a data folder whose preferences store has no guild
// keys, but whose mirror files hold guild 7 (tax 5 %) with two members of 1,000 stored gold
// each. The first start restores the guild into the preferences store and taxes both members
// once; a second start on the same game day charges nothing.
TEST_F(PlayerEndToEnd, GuildMirrorFilesRestoreAndTheDailyTaxIsTakenOncePerGameDay) {
  test::TempDir dir;
  const std::string serverData = (dir / "server").string();
  std::filesystem::create_directories(serverData);
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(std::filesystem::path(serverData) / name, std::ios::binary) << text;
  };
  write("guild_list.dat", "7");
  write("guild_7.dat", "Harbor\nHB\n101\nAnn\n01.05.2026\n0\n0\n5\n101:Ann:2:4;102:Bo:0:3\n\n\n\n\n\n");
  {
    bot::AccountFiles files(serverData, "e2e-guild-accounts");
    for (int account : {101, 102}) {
      PlayerSaveUtility::SaveLong(account, "Wallet_Gold", 1000);
      PlayerSaveUtility::Flush(account);
    }
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  // What the server left in its folder: the two members' stored gold, and guild 7's keys.
  struct Left {
    int64_t gold101 = -1, gold102 = -1;
    std::string name, logs, taxDay;
  };
  auto read = [&] {
    Left l;
    {
      bot::AccountFiles files(serverData, "e2e-guild-read");
      l.gold101 = PlayerSaveUtility::LoadLong(101, "Wallet_Gold", -1);
      l.gold102 = PlayerSaveUtility::LoadLong(102, "Wallet_Gold", -1);
    }
    engine::Preferences prefs(std::filesystem::path(serverData) / "preferences.txt");
    l.name = prefs.GetString("Season_1_Guild_7_Name");
    l.logs = prefs.GetString("Season_1_Guild_7_Logs");
    l.taxDay = prefs.GetString("Season_1_Guild_TaxLastDay");
    return l;
  };
  auto taxLines = [](const std::string& logs) {
    int n = 0;
    for (size_t at = logs.find("Vergi: 50 Altın"); at != std::string::npos; at = logs.find("Vergi: 50 Altın", at + 1)) ++n;
    return n;
  };

  bot::ServerProcess server;
  server.KeepLogIn((dir / "server.log").string());
  int starts = 0;
  testing::AssertionResult stopped = testing::AssertionSuccess();
  auto startAndStop = [&]() -> bool {
    ++starts;
    const uint16_t port = bot::ServerProcess::FreeLoopbackPort();
    // No daily restart: a start that met 09:00 UTC would end itself (the rig's starts do the same).
    if (!port || !server.Start(TDW_BINARY, port, serverData, {"-restartutc", "off"})) return false;
    const auto until = Clock::now() + 60s;
    while (!server.listening() && server.Pump() && Clock::now() < until) std::this_thread::sleep_for(5ms);
    if (!server.listening()) return false;
    // The store loads and takes the day's tax in the server's first frames, then says so (once
    // a start; the log keeps both starts).
    const auto loaded = [&] {
      const std::string log = engine::ReadFileText(dir / "server.log").value_or("");
      int n = 0;
      for (size_t at = log.find("[GuildManager] 1 filo yüklendi."); at != std::string::npos;
           at = log.find("[GuildManager] 1 filo yüklendi.", at + 1))
        ++n;
      return n == starts;
    };
    const auto settle = Clock::now() + 60s;
    while (!loaded() && Clock::now() < settle && server.Pump()) std::this_thread::sleep_for(5ms);
    if (!loaded()) return false;
    stopped = e2e::StopWithinBound(server);
    return bool(stopped);
  };
  ASSERT_TRUE(startAndStop()) << "first start and SIGTERM: " << stopped.message() << "\n" << server.Tail();
  const Left first = read();
  EXPECT_EQ(first.name, "Harbor") << "the preferences store holds guild 7's keys";
  EXPECT_EQ(first.gold101, 950);
  EXPECT_EQ(first.gold102, 950);
  EXPECT_EQ(taxLines(first.logs), 2) << first.logs;
  EXPECT_FALSE(first.taxDay.empty());

  ASSERT_TRUE(startAndStop()) << "second start and SIGTERM: " << stopped.message() << "\n" << server.Tail();
  const Left second = read();
  // The game day turns at 09:00 UTC: only a second start that crossed it charges again.
  const int64_t expected = second.taxDay == first.taxDay ? 950 : 903;
  EXPECT_EQ(second.gold101, expected) << "the same game day charges nothing";
  EXPECT_EQ(second.gold102, expected);
  EXPECT_EQ(taxLines(second.logs), 2);
}

// ---- the market: a new player with gold and no cannons buys cannons and ammunition, mounts
// the cannons from the depot and hits a computer ship ----
TEST_F(PlayerEndToEnd, BuysCannonsAtTheMarketMountsThemAndHitsAComputerShip) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("alici");
  ASSERT_TRUE(player);

  // A sailor with 100000 gold, no cannons and no ammunition, at sea on map 2/1.
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Gold", 100000);
    files.AtSea(player->id, kMapNumber, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  // A load-test server with the effect probe: it counts what it sends to the sailor.
  const std::filesystem::path probes = std::filesystem::path(serverData) / "fx-probe";
  ASSERT_TRUE(startServer({"-loadtest", "-fxprobe", "-loadtestlog", probes.string()}))
      << "server start: not listening" << report();
  Sailor buyer(protocol, "alici", player->token);
  Crew until{rig, {&buyer}};
  ASSERT_TRUE(Board(rig, buyer, until)) << report();
  // The login's staggered load ends a moment after the ship appears; the market refuses
  // commands until then, so the first order is sent again every 2 s until its answer shows.
  // The day's login bonus is paid a moment after the login: the gold counted from here on.
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t gold = *buyer.sea.gold();
  ASSERT_GE(gold, 100000);

  // --- step: buy ten iron cannons and two units of round shot at the market window's command ---
  const auto& layout = protocol.Template("Player")->layout;
  const auto market = static_cast<uint8_t>(layout.IndexOf("PlayerMarketBuyerOnline"));
  const auto cannons = static_cast<uint8_t>(layout.IndexOf("PlayerCannonInventoryOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  double nextBuy = 0;
  ASSERT_TRUE(until(20, [&] { return buyer.sea.gold() != gold; }, [&] {
    if (now() < nextBuy) return;
    nextBuy = now() + 2;
    buyer.client.Command(market, kBuy, std::string("cannon_iron"), int32_t{10}, int32_t{0});
  }));
  ASSERT_TRUE(until(5, [&] { return buyer.sea.gold() == gold - 80000; }))
      << "buy cannons: gold " << buyer.sea.gold().value_or(-1) << report();
  until.ServerSeconds(0.3);
  buyer.client.Command(market, kBuy, std::string("ball"), int32_t{2}, int32_t{0});
  ASSERT_TRUE(until(10, [&] { return buyer.sea.gold() == gold - 83000; }))
      << "buy ammunition: gold " << buyer.sea.gold().value_or(-1) << report();

  // The spend stands before the ship sails: a glitter picked up on the chase adds gold.
  until.ServerSeconds(0.5);
  EXPECT_EQ(*buyer.sea.gold(), gold - 83000) << "the gold is lower by the prices";

  // --- step: mount the strongest cannons of the depot and fire at a computer ship ---
  buyer.client.Command(cannons, net::RemoteCallId("PlayerCannonInventoryOnline", "CmdAutoEquipStrongestCannons"));
  ASSERT_TRUE(until(15, [&] { return buyer.sea.Count(ObjectKind::ComputerShip) > 0; })) << "no computer ship in sight" << report();
  const uint32_t targetId = QuickestToSink(buyer.sea, buyer.client.shipNetId());
  const bot::TemplateInfo* kind = buyer.sea.Find(targetId)->info;
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  auto chase = [&] { ChaseStep(protocol, buyer, targetId, now(), nextOrder, moveSeq); };
  EXPECT_TRUE(until(45, [&] {
    const auto* t = buyer.sea.Find(targetId);
    return t && t->hp >= 0 && t->hp < kind->maxHp;
  }, chase)) << "the bought cannons hit the computer ship: hit points " << buyer.sea.Find(targetId)->hp << " of "
             << kind->maxHp << report();

  // --- step: the server's effect probe counted every combat visual message the sailor got ---
  // Running totals, a block of rows every 5 s: the last CombatFxMessage row holds at least the
  // shots the sailor has seen by now (it is the only recipient).
  const size_t shots = buyer.sea.shots().size();
  ASSERT_GT(shots, 0u) << "the sailor saw its own shots";
  auto fxCount = [&] {
    int64_t last = -1;
    std::istringstream text(engine::ReadFileText(probes / "fxprobe_server.csv").value_or(""));
    for (std::string line; std::getline(text, line);) {
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
      if (cells.size() == 5 && cells[2] == "CombatFxMessage") last = std::stoll(cells[3]);
    }
    return last;
  };
  EXPECT_TRUE(until(12, [&] { return fxCount() >= static_cast<int64_t>(shots); }))
      << "fxprobe_server.csv: " << fxCount() << " combat visual messages, the sailor saw " << shots << report();

  Finish({&buyer.client});
}


// Chat on the real server: a general line reaches both players with its sender label and a
// message id and without the control and direction characters it was sent with, and an
// abusive line in disguise is refused, audited and answered with the mute notice.
namespace {
struct ChatView : bot::SeaView {
  using bot::SeaView::SeaView;
  struct Line {
    std::string label, message;
    int32_t channel = -1;
    int64_t id = 0;
  };
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kLine = net::RemoteCallId("ChatNetworkManager", "RpcReceiveChat");
    static constexpr uint32_t kMute = net::RemoteCallId("AdminSystem", "TargetMuteNotice");
    if (h.functionId == kLine) {
      Line l;
      if (net::Read(args, l.label) && net::Read(args, l.message) && net::Read(args, l.channel) && net::Read(args, l.id))
        lines.push_back(l);
      return;
    }
    if (h.functionId == kMute) {
      int64_t until = 0;
      std::string reason, by;
      if (net::Read(args, until) && net::Read(args, reason) && net::Read(args, by))
        muteNotices.push_back(reason + "|" + by);
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<Line> lines;
  std::vector<std::string> muteNotices;
};
}  // namespace

TEST_F(PlayerEndToEnd, ChatLinesReachEveryPlayerAndAnAbusiveLineIsMutedAndAudited) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto speaker = Register("sohbetci");
  ASSERT_TRUE(speaker);
  const auto listener = Register("dinleyici");
  ASSERT_TRUE(listener);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(speaker->id, kMapNumber, kMapLayer, at);
    files.AtSea(listener->id, kMapNumber, kMapLayer, at);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  bot::BotClient a(protocol, "sohbetci", speaker->token), b(protocol, "dinleyici", listener->token);
  ChatView viewA(protocol, a), viewB(protocol, b);
  bot::BotCounters counters;
  ServerClock clock;
  clock.next = &viewA;
  const auto step = [&] { a.Step(now(), counters, &clock); b.Step(now(), counters, &viewB); };
  auto until = [&](double seconds, const std::function<bool()>& done) { return rig.Until(seconds, step, done); };
  auto serverSeconds = [&](double seconds) { ServerSeconds(rig, a, clock, step, seconds); };
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000) && b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && b.loggedIn() && viewA.OwnShip() && viewB.OwnShip(); }))
      << "log in on the server" << report();
  serverSeconds(3);  // the login's staggered loads

  const auto chat = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerChatOnline"));
  constexpr uint32_t kSend = net::RemoteCallId("PlayerChatOnline", "CmdSendChat");

  // --- step: a general line comes back to its sender and reaches the other player ---
  // ESC, BEL, BS, DEL and a right-to-left override: none reaches another player.
  a.Command(chat, kSend, std::string("  \xE2\x80\xAEMerhaba\x1B[2J deniz\x07\x08" "ciler\x7F  "), int32_t{0});
  ASSERT_TRUE(until(15, [&] { return !viewA.lines.empty() && !viewB.lines.empty(); })) << "no line" << report();
  for (const ChatView* v : {&viewA, &viewB}) {
    ASSERT_EQ(v->lines.size(), 1u);
    EXPECT_EQ(v->lines[0].message, "Merhaba[2J denizciler") << "cleaned and trimmed";
    EXPECT_EQ(v->lines[0].channel, 0);
    EXPECT_GT(v->lines[0].id, 0);
    EXPECT_EQ(v->lines[0].label.rfind(std::to_string(speaker->id) + "_", 0), 0u) << v->lines[0].label;
  }
  EXPECT_EQ(viewA.lines[0].id, viewB.lines[0].id) << "one message id for every receiver";

  // --- step: an abusive line is refused, audited and answered with the mute notice ---
  serverSeconds(1.2);  // the flood bucket refills
  // A Cyrillic o and a bell inside the word.
  a.Command(chat, kSend, std::string("you m\xD0\xBE\x07ron"), int32_t{0});
  ASSERT_TRUE(until(15, [&] { return !viewA.muteNotices.empty(); })) << "no mute notice" << report();
  EXPECT_EQ(viewA.muteNotices[0], "Küfür / hakaret (otomatik)|Sistem");
  std::string abuse;
  EXPECT_TRUE(until(15, [&] { return !(abuse = AuditLine(serverData, "security.chat_abuse")).empty(); }))
      << "no \"security.chat_abuse\" audit event" << report();
  EXPECT_NE(abuse.find("\"acc\":" + std::to_string(speaker->id) + ","), std::string::npos) << abuse;
  EXPECT_NE(abuse.find("\"data\":{\"word\":\"moron\",\"lang\":\"EN hakaret\",\"minutes\":60,\"strike\":1,"),
            std::string::npos)
      << abuse;
  serverSeconds(2);
  EXPECT_EQ(viewB.lines.size(), 1u) << "the refused line reached no one";

  EXPECT_EQ(counters.malformed, 0u);
  Finish({&a, &b});
}


// ---- the quests: a level test taken with the quest XP saved, five skiffs sunk, the level
// raised in play and kept, with the quest completed, after a restart ----
namespace {

// The own ship's level and completed quests as the owner's client receives them.
struct QuestMirror : bot::BotListener {
  QuestMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : sea(sea),
        client(client),
        levelIndex(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerLevelOnline"))),
        questIndex(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerQuestOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    sea.OnRpc(h, args, now);
  }

  bot::SeaView& sea;
  const bot::BotClient& client;
  uint8_t levelIndex, questIndex;
  int32_t level = 0;
  std::map<std::string, std::string> active;
  std::map<std::string, bool> completed;
  int unreadable = 0;

 private:
  template <class V>
  static bool ReadDictionary(net::NetworkReader& r, std::map<std::string, V>& m, bool full) {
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
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != levelIndex && behaviour != questIndex) return;
      net::NetworkReader r(blob);
      const uint64_t mask = full ? ~uint64_t{0} : r.ReadVarUInt();
      bool ok = r.ok();
      if (behaviour == levelIndex) {
        // The level first; the fields after it are not read.
        if (ok && (mask & 1)) ok = net::Read(r, level);
      } else {
        if (ok && (mask & 1)) ok = ReadDictionary(r, active, full);
        if (ok && (mask & 2)) ok = ReadDictionary(r, completed, full);
      }
      if (!ok) ++unreadable;
    });
  }
};

}  // namespace

TEST_F(PlayerEndToEnd, PassesTheFirstLevelTestInPlayAndKeepsLevelTwoOverARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("gorevci");
  ASSERT_TRUE(player);

  // A level-1 captain on the starting map with the quest XP that leaving level 1 asks.
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kTrophyMap, kMapLayer), kTrophyMap);
  {
    bot::AccountFiles files(serverData, "e2e-quests");
    ArmHunter(player->id);
    // Five fights in a row on a level-1 hull: the skiffs' fire can sink it before the fifth
    // skiff goes down on a slow machine.
    GiveHullPrize(player->id);
    PlayerSaveUtility::SaveInt(player->id, "QuestXp", 10000);
    files.AtSea(player->id, kTrophyMap, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  auto sailor = std::make_unique<Watched<QuestMirror>>(protocol, "gorevci", player->token);
  Crew until{rig, {}};
  // Boards the sailor of the moment (a new one after each restart).
  auto logIn = [&] {
    until.sailors = {sailor.get()};
    return Board(rig, *sailor, until) && until(10, [&] { return sailor->mirror.level > 0; });
  };
  ASSERT_TRUE(logIn()) << "log in on the server" << report();
  ASSERT_EQ(sailor->mirror.level, 1);

  // --- step: take the level test ---
  sailor->client.Command(sailor->mirror.questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAcceptQuest"), std::string("l01_test"));
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.active.count("l01_test") == 1; })) << "l01_test accepted" << report();

  // --- step: sink five skiffs ---
  Hunt hunt(protocol, *sailor, home, kTrophyMap);
  for (int sunk = 0; sunk < 5 && sailor->mirror.level < 2; ++sunk) {
    SCOPED_TRACE(testing::Message() << "sinking " << sunk + 1);
    ASSERT_TRUE(hunt.SinkOne(until, 240)) << report();
  }

  // --- step: the quest completes (the damage batch within 2 s) and the level rises ---
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.level == 2; })) << "level " << sailor->mirror.level << report();
  EXPECT_EQ(sailor->mirror.active.count("l01_test"), 0u);
  EXPECT_TRUE(sailor->mirror.completed.count("l01_test"));

  // --- step: restart the server; level 2 and the completed test are back ---
  sailor->client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer()) << "restart: not listening" << report();
  sailor = std::make_unique<Watched<QuestMirror>>(protocol, "gorevci", player->token);
  ASSERT_TRUE(logIn()) << "log in after the restart" << report();
  ASSERT_TRUE(until(20, [&] { return sailor->mirror.level == 2 && sailor->mirror.completed.count("l01_test") == 1; }))
      << "after the restart: level " << sailor->mirror.level << report();
  EXPECT_EQ(sailor->mirror.unreadable + sailor->sea.unreadable() + sailor->counters.malformed, 0u) << "unreadable messages";
  Finish({&sailor->client});
}


// ---- the login calendar and the daily missions: the day's first login pays day 1, a second
// login that day pays nothing, and a sinking completes one of today's missions, paid once ----
namespace {

// The own ship's login calendar and daily missions as the owner's client receives them.
struct DailyMirror : bot::BotListener {
  DailyMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : sea(sea), client(client),
        calendar(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerLoginBonusOnline"))),
        missions(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerDailyMissionsOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kDay = net::RemoteCallId("PlayerLoginBonusOnline", "TargetDayReward");
    constexpr uint32_t kClaimed = net::RemoteCallId("PlayerDailyMissionsOnline", "TargetClaimed");
    if (h.functionId == kDay) {
      int32_t day = 0;
      bool open = false;
      if (net::Read(args, day) && net::Read(args, open)) dayRewards.push_back(day);
      return;
    }
    if (h.functionId == kClaimed) {
      std::string id;
      if (net::Read(args, id)) claims.push_back(id);
      return;
    }
    sea.OnRpc(h, args, now);
  }
  int32_t Progress(const std::string& id) const {
    auto it = progress.find(id);
    return it == progress.end() ? 0 : it->second;
  }

  bot::SeaView& sea;
  const bot::BotClient& client;
  uint8_t calendar, missions;
  std::string monthKey, lastDayKey, dayKey, missionIds, claimedIds;
  int32_t monthLogins = 0, totalLogins = 0, stagesClaimed = 0, tier = 0;
  bool bonusClaimed = false;
  std::map<std::string, int32_t> progress;
  std::vector<int32_t> dayRewards;
  std::vector<std::string> claims;
  int unreadable = 0;

 private:
  bool ReadProgress(net::NetworkReader& r, bool full) {
    const uint64_t n = r.ReadVarUInt();
    if (!r.ok() || n > r.remaining()) return false;
    if (full) progress.clear();
    for (uint64_t i = 0; i < n; ++i) {
      const uint8_t op = full ? 0 : r.ReadByte();
      std::string key;
      int32_t value = 0;
      if (op != 3 && !net::Read(r, key)) return false;
      if (op <= 1 && !net::Read(r, value)) return false;
      if (op <= 1) progress[key] = value;
      else if (op == 2) progress.erase(key);
      else progress.clear();
    }
    return r.ok();
  }
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != calendar && behaviour != missions) return;
      net::NetworkReader r(blob);
      const uint64_t mask = full ? ~uint64_t{0} : r.ReadVarUInt();
      bool ok = r.ok();
      if (behaviour == calendar) {
        if (ok && (mask & 1)) ok = net::Read(r, monthKey);
        if (ok && (mask & 2)) ok = net::Read(r, monthLogins);
        if (ok && (mask & 4)) ok = net::Read(r, totalLogins);
        if (ok && (mask & 8)) ok = net::Read(r, stagesClaimed);
        if (ok && (mask & 16)) ok = net::Read(r, lastDayKey);
      } else {
        if (ok && (mask & 1)) ok = net::Read(r, dayKey);
        if (ok && (mask & 2)) ok = net::Read(r, missionIds);
        if (ok && (mask & 4)) ok = net::Read(r, claimedIds);
        if (ok && (mask & 8)) ok = net::Read(r, bonusClaimed);
        if (ok && (mask & 16)) ok = net::Read(r, tier);
        if (ok && (mask & 32)) ok = ReadProgress(r, full);
      }
      if (!ok) ++unreadable;
    });
  }
};

}  // namespace

TEST_F(PlayerEndToEnd, TheDaysFirstLoginPaysTheCalendarAndASinkingCompletesADailyMission) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("gunluk");
  ASSERT_TRUE(player);

  // Today's tier-1 missions as the server will pick them, and the hunt among them that a
  // sinking on the starting map advances: stored one short of complete by an earlier session.
  TableErrors errors;
  auto missions = DailyMissionDefinition::Parse(
      engine::ReadFileText(engine::SourceDataDir() / DailyMissionDefinition::kFile), errors);
  ASSERT_TRUE(missions) << "daily mission catalogue unreadable";
  const std::string today = PlayerLoginBonusOnline::DayKey(
      PlayerLoginBonusOnline::GameDate(std::chrono::system_clock::now(), PlayerLoginBonusOnline::DefaultRestartHour,
                                       PlayerLoginBonusOnline::DefaultRestartMinute));
  const DailyMissionDefinition::Mission* hunt = nullptr;
  for (const auto* m : DailyMissionDefinition::PickForDay(*missions, today, 1))
    if (m->category == "hunt" || m->requirementKey == "hit_npc") hunt = m;
  ASSERT_NE(hunt, nullptr) << "every tier-1 day holds a hunt or the hits on computer ships";
  auto calendarJson = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / LoginBonusDefinition::kFile).value_or(""), nullptr, false);
  int64_t day1Gold = 0;
  for (const auto& r : calendarJson["days"][0]["rewards"])
    if (r.value("rewardType", "") == "Gold") day1Gold += r.value("amount", int64_t{0});
  ASSERT_GT(day1Gold, 0);
  int64_t huntGold = 0;
  for (const QuestReward& r : hunt->rewards)
    if (r.rewardType == QuestRewardType::Gold) huntGold += r.amount;

  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kTrophyMap, kMapLayer), kTrophyMap);
  {
    bot::AccountFiles files(serverData, "e2e-daily");
    ArmHunter(player->id);
    PlayerSaveUtility::SaveString(player->id, "DailyMission_Day", today);
    PlayerSaveUtility::SaveString(player->id, "DailyMission_Progress", hunt->id + "=" + std::to_string(hunt->count - 1) + ";");
    PlayerSaveUtility::SaveInt(player->id, "DailyMission_Tier", 1);
    files.AtSea(player->id, kTrophyMap, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  auto sailor = std::make_unique<Watched<DailyMirror>>(protocol, "gunluk", player->token);
  Crew until{rig, {}};
  // Boards the sailor of the moment (a new one after each restart).
  auto logIn = [&] {
    until.sailors = {sailor.get()};
    return Board(rig, *sailor, until);
  };

  // --- step: the first login of the game day pays day 1 ---
  ASSERT_TRUE(logIn()) << "log in on the server" << report();
  const int64_t goldAtLogin = *sailor->sea.gold();
  ASSERT_TRUE(until(20, [&] { return sailor->mirror.dayRewards.size() == 1 && sailor->mirror.totalLogins == 1; }))
      << "day reward: " << sailor->mirror.dayRewards.size() << " notices, " << sailor->mirror.totalLogins << " logins" << report();
  EXPECT_EQ(sailor->mirror.dayRewards.front(), 1);
  EXPECT_EQ(sailor->mirror.monthLogins, 1);
  EXPECT_EQ(sailor->mirror.lastDayKey, today);
  ASSERT_TRUE(until(5, [&] { return sailor->sea.gold() == goldAtLogin + day1Gold; }))
      << "gold " << sailor->sea.gold().value_or(-1) << ", expected " << goldAtLogin + day1Gold << report();

  // --- step: a second login the same game day pays nothing ---
  sailor->client.Stop();
  until.ServerSeconds(1);
  sailor = std::make_unique<Watched<DailyMirror>>(protocol, "gunluk", player->token);
  ASSERT_TRUE(logIn()) << "log in again" << report();
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.totalLogins == 1 && sailor->mirror.dayKey == today; })) << report();
  const int64_t goldAgain = *sailor->sea.gold();
  EXPECT_EQ(goldAgain, goldAtLogin + day1Gold);
  // Longer than the calendar's wait after a login.
  until.ServerSeconds(PlayerLoginBonusOnline::LoadDelaySeconds + 3);
  EXPECT_TRUE(sailor->mirror.dayRewards.empty()) << "day " << sailor->mirror.dayRewards.front();
  EXPECT_EQ(sailor->mirror.totalLogins, 1);
  EXPECT_EQ(sailor->sea.gold(), goldAgain);
  EXPECT_EQ(sailor->mirror.Progress(hunt->id), hunt->count - 1) << "the stored progress is back";

  // --- step: sink a computer ship; today's hunt completes ---
  Hunt hunter(protocol, *sailor, home, kTrophyMap);
  ASSERT_TRUE(hunter.SinkOne(until, 240)) << report();
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.Progress(hunt->id) == hunt->count; }))
      << hunt->id << ": " << sailor->mirror.Progress(hunt->id) << " of " << hunt->count << report();

  // --- step: its claim pays once ---
  const auto dailyIndex = sailor->mirror.missions;
  constexpr uint32_t kClaim = net::RemoteCallId("PlayerDailyMissionsOnline", "CmdClaim");
  until.ServerSeconds(1.5);
  const int64_t goldBeforeClaim = *sailor->sea.gold();
  sailor->client.Command(dailyIndex, kClaim, hunt->id);
  ASSERT_TRUE(until(10, [&] { return sailor->mirror.claims.size() == 1; })) << "claim: no answer" << report();
  sailor->client.Command(dailyIndex, kClaim, hunt->id);
  until.ServerSeconds(2);
  EXPECT_EQ(sailor->mirror.claims, std::vector<std::string>{hunt->id}) << "claimed once";
  EXPECT_NE(sailor->mirror.claimedIds.find(";" + hunt->id + ";"), std::string::npos) << sailor->mirror.claimedIds;
  EXPECT_EQ(sailor->sea.gold(), goldBeforeClaim + huntGold);
  EXPECT_EQ(sailor->mirror.unreadable + sailor->sea.unreadable() + sailor->counters.malformed, 0u) << "unreadable messages";

  Finish({&sailor->client});
}


// ---- the quest window's commands and a coordinate marker's report: a voyage taken, a report
// from afar refused, the ship sailed to the goal's cell and its report counted, the quest then
// abandoned ----
namespace {

// The centre of a quest coordinate's cell, read from the shipped sea maps as a client reads it.
engine::Vec2 CoordPoint(std::string_view coord) {
  test::TempDir dir;
  engine::WorldOptions o;
  o.persistentDataPath = dir.path();
  o.noGraphics = true;
  engine::World w(o);
  engine::World::Scope scope(w);
  MapsModule::InstallShared(w);
  return PlayerQuestOnline::TryParseCoordToWorld(coord, false).value_or(engine::Vec2{});
}

}  // namespace

TEST_F(PlayerEndToEnd, TakesAVoyageSailsToItsCoordinateAndTheArrivalCountsOnlyThere) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto player = Register("kasif");
  ASSERT_TRUE(player);

  // The voyage's first goal is cell BF 04 of the starting map; the captain left off 30 units
  // from it.
  const engine::Vec2 cell = CoordPoint("1/1:BF 04");
  ASSERT_NE(cell, (engine::Vec2{})) << "the starting map has the cell";
  const engine::Vec2 goal = WaterNear(protocol, cell, kTrophyMap);
  const engine::Vec2 start = WaterNear(protocol, {cell.x + 30, cell.y}, kTrophyMap);
  {
    bot::AccountFiles files(rig.serverData(), "e2e-voyage");
    files.AtSea(player->id, kTrophyMap, kMapLayer, start);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Watched<QuestMirror> sailor(protocol, "kasif", player->token);
  QuestMirror& quests = sailor.mirror;
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until) && until(10, [&] { return quests.level > 0; })) << "log in on the server" << report();

  // --- step: the window's accept ---
  const auto questIndex = quests.questIndex;
  sailor.client.Command(questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAcceptQuest"), std::string("l01_voyage"));
  ASSERT_TRUE(until(10, [&] { return quests.active.count("l01_voyage") == 1; })) << "l01_voyage accepted" << report();
  EXPECT_EQ(quests.active["l01_voyage"], "0,0,0");

  // --- step: a report from 30 units away is refused ---
  constexpr uint32_t kReached = net::RemoteCallId("PlayerQuestOnline", "CmdNotifyCoordReached");
  sailor.client.Command(questIndex, kReached, std::string("l01_voyage"), int32_t{0});
  until.ServerSeconds(1.5);
  EXPECT_EQ(quests.active["l01_voyage"], "0,0,0") << "the server measures the distance itself";

  // --- step: sail to the cell; the marker's report there counts ---
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  auto sail = [&] {
    const auto* ship = sailor.sea.OwnShip();
    if (!ship || now() < nextOrder) return;
    nextOrder = now() + 1.0;
    sailor.client.Command(protocol.player().moverIndex, protocol.player().moveCall, engine::Vec3{goal.x, goal.y, 0},
                          ship->position, ++moveSeq);
  };
  ASSERT_TRUE(until(60, [&] { return engine::Vec2::Distance(sailor.sea.OwnShip()->position, goal) < 2.0f; }, sail))
      << "sailed to " << goal.x << "," << goal.y << report();
  sailor.client.Command(questIndex, kReached, std::string("l01_voyage"), int32_t{0});
  ASSERT_TRUE(until(10, [&] { return quests.active["l01_voyage"] == "1,0,0"; }))
      << "progress " << quests.active["l01_voyage"] << report();
  sailor.client.Command(questIndex, kReached, std::string("l01_voyage"), int32_t{0});
  until.ServerSeconds(1.5);
  EXPECT_EQ(quests.active["l01_voyage"], "1,0,0") << "a reached goal counts once";

  // --- step: the window's abandon ---
  sailor.client.Command(questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAbandonQuest"), std::string("l01_voyage"));
  ASSERT_TRUE(until(10, [&] { return quests.active.empty(); })) << "abandoned" << report();
  EXPECT_FALSE(quests.completed.count("l01_voyage"));
  EXPECT_EQ(quests.unreadable + sailor.sea.unreadable() + sailor.counters.malformed, 0u) << "unreadable messages";
  Finish({&sailor.client});
}


// ---- guilds: one player founds "Harbor" [HRB], another finds it by searching "har",
// applies and is accepted; both read the same guild on both ships, and a help call of the
// second reaches the first ----
namespace {

// The guild fields of every player ship a client sees, and the guild answers to its owner.
struct GuildMirror : bot::BotListener {
  using Head = bot::Fields<&PlayerGuildOnline::guildId, &PlayerGuildOnline::guildName, &PlayerGuildOnline::guildTag>;
  struct Seen {
    int32_t id = 0;
    std::string name, tag;
  };
  GuildMirror(const bot::GameProtocol& protocol, bot::SeaView& sea)
      : sea(sea), guild(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerGuildOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.prefabId == "Player") Apply(m.netId, m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (ships.contains(m.netId)) Apply(m.netId, m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kMessage = net::RemoteCallId("PlayerGuildOnline", "TargetGuildMessage");
    constexpr uint32_t kSearch = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveSearchResults");
    constexpr uint32_t kApplied = net::RemoteCallId("PlayerGuildOnline", "TargetApplyResult");
    constexpr uint32_t kHelp = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveHelpCall");
    constexpr uint32_t kHelpResult = net::RemoteCallId("PlayerGuildOnline", "TargetHelpCallResult");
    constexpr uint32_t kMembers = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveMemberList");
    constexpr uint32_t kLogs = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveLogs");
    bool ok = true;
    if (h.functionId == kMessage) {
      std::string text;
      if ((ok = net::Read(args, text))) messages.push_back(text);
    } else if (h.functionId == kSearch) {
      std::vector<GuildSearchResult> results;
      int32_t pending = 0;
      if ((ok = net::Read(args, results) && net::Read(args, pending))) searches.push_back(std::move(results));
    } else if (h.functionId == kApplied) {
      bool success = false;
      if ((ok = net::Read(args, success) && net::Read(args, pendingGuildId)) && !success) pendingGuildId = -1;
    } else if (h.functionId == kHelp) {
      std::string who, where, coord;
      if ((ok = net::Read(args, who) && net::Read(args, where) && net::Read(args, coord)))
        helpCalls.push_back(who + "|" + where + "|" + coord);
    } else if (h.functionId == kMembers) {
      std::vector<GuildMemberSnapshot> list, applicants;
      if ((ok = net::Read(args, list) && net::Read(args, applicants))) memberLists.push_back(std::move(list));
    } else if (h.functionId == kLogs) {
      std::vector<GuildLogSnapshot> lines;
      if ((ok = net::Read(args, lines))) logs.push_back(std::move(lines));
    } else if (h.functionId == kHelpResult) {
      std::string key, fallback;
      int32_t n = 0;
      if ((ok = net::Read(args, key) && net::Read(args, fallback) && net::Read(args, n))) helpResults.emplace_back(key, n);
    } else {
      sea.OnRpc(h, args, now);
    }
    if (!ok) ++unreadable;
  }
  void Apply(uint32_t netId, std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != guild) return;
      Head::Values v;
      if (!Head::Read(blob, full, v)) return void(++unreadable);
      Seen& s = ships[netId];
      if (std::get<0>(v)) s.id = *std::get<0>(v);
      if (std::get<1>(v)) s.name = *std::get<1>(v);
      if (std::get<2>(v)) s.tag = *std::get<2>(v);
    });
  }
  Seen Of(uint32_t netId) const {
    auto it = ships.find(netId);
    return it == ships.end() ? Seen{} : it->second;
  }

  bot::SeaView& sea;
  uint8_t guild;
  std::map<uint32_t, Seen> ships;
  std::vector<std::string> messages, helpCalls;
  std::vector<std::vector<GuildSearchResult>> searches;
  std::vector<std::pair<std::string, int32_t>> helpResults;
  std::vector<std::vector<GuildMemberSnapshot>> memberLists;
  std::vector<std::vector<GuildLogSnapshot>> logs;
  int32_t pendingGuildId = 0;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, TwoPlayersFoundAndJoinAGuildSeeTheTagOnBothShipsAndAHelpCallArrives) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto founder = Register("kaptan");
  ASSERT_TRUE(founder);
  const auto joiner = Register("tayfa");
  ASSERT_TRUE(joiner);
  const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  {
    // The joiner may donate: level 5 and some gold.
    bot::AccountFiles files(rig.serverData(), "e2e-accounts");
    files.AtSea(founder->id, kMapNumber, kMapLayer, at);
    files.AtSea(joiner->id, kMapNumber, kMapLayer, WaterNear(protocol, at + engine::Vec2{3, 0}));
    PlayerSaveUtility::SaveInt(joiner->id, "Level", 5);
    PlayerSaveUtility::SaveLong(joiner->id, "Wallet_Gold", 10000);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  Sailor a(protocol, "kaptan", founder->token), b(protocol, "tayfa", joiner->token);
  GuildMirror ma(protocol, a.sea), mb(protocol, b.sea);
  a.listener = &ma;
  b.listener = &mb;
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(a.client.Start("127.0.0.1", rig.port(), now(), 60000) && b.client.Start("127.0.0.1", rig.port(), now(), 60000));
  ASSERT_TRUE(until(60, [&] { return a.sea.OwnShip() && b.sea.OwnShip(); })) << "both at sea" << report();
  const uint32_t shipA = a.client.shipNetId(), shipB = b.client.shipNetId();
  // Each sees the other's ship, and the guild component has applied the store's (empty) answer.
  ASSERT_TRUE(until(30, [&] { return a.sea.Find(shipB) && b.sea.Find(shipA); })) << "in sight of each other" << report();
  until.ServerSeconds(1.5);

  const uint8_t guild = ma.guild;
  constexpr uint32_t kCreate = net::RemoteCallId("PlayerGuildOnline", "CmdCreateGuild");
  constexpr uint32_t kSearch = net::RemoteCallId("PlayerGuildOnline", "CmdSearchGuilds");
  constexpr uint32_t kApply = net::RemoteCallId("PlayerGuildOnline", "CmdApplyToGuild");
  constexpr uint32_t kAccept = net::RemoteCallId("PlayerGuildOnline", "CmdAcceptApplication");
  constexpr uint32_t kHelp = net::RemoteCallId("PlayerGuildOnline", "CmdCallForHelp");
  a.client.Command(guild, kCreate, std::string("Harbor"), std::string("HRB"));
  ASSERT_TRUE(until(10, [&] { return ma.Of(shipA).tag == "HRB" && mb.Of(shipA).tag == "HRB"; }))
      << "the founder's tag reaches both clients: " << ma.Of(shipA).tag << "/" << mb.Of(shipA).tag << report();
  const int32_t harbor = ma.Of(shipA).id;
  EXPECT_GT(harbor, 0);
  EXPECT_EQ(ma.Of(shipA).name, "Harbor");
  EXPECT_EQ(ma.messages.back(), "Filo oluşturuldu!");

  b.client.Command(guild, kSearch, std::string("har"));
  ASSERT_TRUE(until(10, [&] { return !mb.searches.empty(); })) << "search: no results" << report();
  ASSERT_EQ(mb.searches.back().size(), 1u);
  EXPECT_EQ(mb.searches.back()[0].guildId, harbor);
  EXPECT_EQ(mb.searches.back()[0].guildTag, "HRB");

  b.client.Command(guild, kApply, harbor);
  ASSERT_TRUE(until(10, [&] { return mb.pendingGuildId == harbor; })) << "apply: " << mb.pendingGuildId << report();
  a.client.Command(guild, kAccept, joiner->id);
  ASSERT_TRUE(until(10, [&] {
    for (const GuildMirror* m : {&ma, &mb})
      for (uint32_t ship : {shipA, shipB})
        if (m->Of(ship).id != harbor || m->Of(ship).tag != "HRB") return false;
    return true;
  })) << "both clients read Harbor [HRB] on both ships: " << ma.Of(shipB).tag << "/" << mb.Of(shipB).tag << report();

  // The joiner's guild window asks for the member list at its refresh: both members with
  // their ranks.
  constexpr uint32_t kMemberList = net::RemoteCallId("PlayerGuildOnline", "CmdRequestMemberList");
  constexpr uint32_t kLogsRequest = net::RemoteCallId("PlayerGuildOnline", "CmdRequestLogs");
  constexpr uint32_t kDonate = net::RemoteCallId("PlayerGuildOnline", "CmdDonate");
  mb.memberLists.clear();
  b.client.Command(guild, kMemberList);
  ASSERT_TRUE(until(10, [&] { return !mb.memberLists.empty(); })) << "member list" << report();
  std::vector<std::pair<std::string, GuildRank>> ranks;
  for (const GuildMemberSnapshot& m : mb.memberLists.back()) ranks.emplace_back(m.playerName, m.rank);
  EXPECT_EQ(ranks, (std::vector<std::pair<std::string, GuildRank>>{{"kaptan", GuildRank::Leader}, {"tayfa", GuildRank::Member}}));
  // A donation of the joiner shows in the leader's log answer as its gold line.
  b.client.Command(guild, kDonate, int64_t{750}, int64_t{0});
  ASSERT_TRUE(until(10, [&] {
    return std::find(mb.messages.begin(), mb.messages.end(), "Bağış yapıldı.") != mb.messages.end();
  })) << "donation: " << (mb.messages.empty() ? "" : mb.messages.back()) << report();
  ma.logs.clear();
  a.client.Command(guild, kLogsRequest);
  ASSERT_TRUE(until(10, [&] { return !ma.logs.empty(); })) << "logs" << report();
  bool donated = false;
  for (const GuildLogSnapshot& line : ma.logs.back()) donated |= line.memberName == "tayfa" && line.action == "+750 Altın";
  EXPECT_TRUE(donated) << "the donation's line in the leader's logs";

  b.client.Command(guild, kHelp);
  ASSERT_TRUE(until(10, [&] { return !ma.helpCalls.empty() && !mb.helpResults.empty(); })) << "help call" << report();
  EXPECT_EQ(ma.helpCalls.front().substr(0, ma.helpCalls.front().find('|')), "tayfa");
  EXPECT_NE(ma.helpCalls.front().find("|" + std::to_string(kMapNumber) + "/" + std::to_string(kMapLayer) + "|"),
            std::string::npos) << ma.helpCalls.front();
  EXPECT_EQ(mb.helpResults.front(), std::make_pair(std::string("GUILD_HELP_SENT"), int32_t{1}));
  EXPECT_TRUE(mb.helpCalls.empty()) << "the caller is not called";
  EXPECT_EQ(ma.unreadable + mb.unreadable + a.sea.unreadable() + b.sea.unreadable() + a.counters.malformed +
                b.counters.malformed, 0u);

  Finish({&a.client, &b.client});
}

// ---- guild islands: the slot file of an older server (four columns, hit points against the
// old tier maximums) is rewritten at start with eight columns on today's maximums, and a
// construction whose finish time passed while the server was down completes within 5 s ----
TEST_F(PlayerEndToEnd, TheIslandSlotFileIsRescaledAtStartAndAConstructionDueWhileDownCompletes) {
  test::TempDir dir;
  const std::string serverData = (dir / "server").string();
  std::filesystem::create_directories(std::filesystem::path(serverData) / "islands");
  const std::filesystem::path slots = std::filesystem::path(serverData) / "islands" / "island_slots.dat";
  const int64_t past = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() - 600;
  test::WriteText(slots, "3\t1\t1\t2500000\n3\t2\t1\t0\tTrue\t" + std::to_string(past) + "\tFalse\t0\n");
  auto tier1 = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "Tower" / "tier1.json").value_or(""),
                                     nullptr, false);
  ASSERT_TRUE(tier1.is_object());
  const int64_t max1 = tier1.value("maxHp", int64_t{0});
  ASSERT_GT(max1, 0);
  const std::string rescaled = "3\t1\t1\t" + std::to_string(max1 / 4) + "\tFalse\t0\tFalse\t" + std::to_string(max1) + "\n";
  const std::string built = "3\t2\t1\t" + std::to_string(max1) + "\tFalse\t0\tFalse\t" + std::to_string(max1) + "\n";

  bot::ServerProcess server;
  server.KeepLogIn((dir / "server.log").string());
  const uint16_t port = bot::ServerProcess::FreeLoopbackPort();
  ASSERT_TRUE(port && server.Start(TDW_BINARY, port, serverData, {"-restartutc", "off"}));
  const auto until = Clock::now() + 60s;
  while (!server.listening() && server.Pump() && Clock::now() < until) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(server.listening()) << server.Tail();
  auto text = [&] { return engine::ReadFileText(slots).value_or(""); };
  // The registry loads in the server's first frames, beside the listening line.
  const auto started = Clock::now();
  auto waitFor = [&](const std::string& line, std::chrono::seconds limit) {
    while (text().find(line) == std::string::npos && Clock::now() - started < limit && server.Pump())
      std::this_thread::sleep_for(20ms);
  };
  waitFor(rescaled, 3s);
  EXPECT_NE(text().find(rescaled), std::string::npos) << "rewritten at start with eight columns:\n" << text();
  waitFor(built, 8s);
  EXPECT_NE(text().find(built), std::string::npos) << "built at full hit points within 5 s:\n" << text();
  EXPECT_TRUE(e2e::StopWithinBound(server));
}


// ---- the ship window's depot: a new player mounts the cannons it bought by the amount the
// depot's drag and amount popup send, takes one back with a click, and hits a computer ship ----
TEST_F(PlayerEndToEnd, MountsBoughtCannonsFromTheDepotPageAndHitsAComputerShip) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("depocu");
  ASSERT_TRUE(player);
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Gold", 100000);
    files.AtSea(player->id, kMapNumber, kMapLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Sailor sailor(protocol, "depocu", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until)) << report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t gold = *sailor.sea.gold();

  // --- step: twelve iron cannons from the market ---
  const auto& layout = protocol.Template("Player")->layout;
  const auto market = static_cast<uint8_t>(layout.IndexOf("PlayerMarketBuyerOnline"));
  const auto cannons = static_cast<uint8_t>(layout.IndexOf("PlayerCannonInventoryOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  double nextBuy = 0;
  ASSERT_TRUE(until(20, [&] { return sailor.sea.gold() != gold; }, [&] {
    if (now() < nextBuy) return;
    nextBuy = now() + 2;
    sailor.client.Command(market, kBuy, std::string("cannon_iron"), int32_t{12}, int32_t{0});
  })) << "buy cannons: no answer" << report();
  ASSERT_TRUE(until(5, [&] { return sailor.sea.gold() == gold - 96000; }))
      << "buy cannons: gold " << sailor.sea.gold().value_or(-1) << report();
  until.ServerSeconds(0.3);
  sailor.client.Command(market, kBuy, std::string("ball"), int32_t{2}, int32_t{0});
  ASSERT_TRUE(until(10, [&] { return sailor.sea.gold() == gold - 99000; })) << "buy ammunition" << report();

  // --- step: the depot's drag of the stack onto the ship (the popup's amount), then a click
  // on the ship's stack that takes one back ---
  const int32_t popupAmount = ShipDepotUI::DropAmount(12, PlayerCannonInventoryOnline::DefaultMaxEquippedCannons);
  ASSERT_EQ(popupAmount, 12);
  sailor.client.Command(cannons, net::RemoteCallId("PlayerCannonInventoryOnline", "CmdEquipCannon"),
                        std::string("cannon_iron"), popupAmount);
  until.ServerSeconds(0.5);
  sailor.client.Command(cannons, net::RemoteCallId("PlayerCannonInventoryOnline", "CmdUnequipCannon"),
                        std::string("cannon_iron"), int32_t{1});
  until.ServerSeconds(0.5);

  // --- step: the mounted cannons hit a computer ship ---
  ASSERT_TRUE(until(15, [&] { return sailor.sea.Count(ObjectKind::ComputerShip) > 0; })) << "no computer ship in sight" << report();
  const uint32_t targetId = QuickestToSink(sailor.sea, sailor.client.shipNetId());
  const bot::TemplateInfo* kind = sailor.sea.Find(targetId)->info;
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  auto chase = [&] { ChaseStep(protocol, sailor, targetId, now(), nextOrder, moveSeq); };
  EXPECT_TRUE(until(45, [&] {
    const auto* t = sailor.sea.Find(targetId);
    return t && t->hp >= 0 && t->hp < kind->maxHp;
  }, chase)) << "the mounted cannons hit the computer ship" << report();

  Finish({&sailor.client});
}

// The winter event on the real server, switched on by its state file: cookie ammunition is
// paid from the account's winter record and a puzzle piece from its coins; the owner sees its
// record as the server keeps it.
namespace {
struct WinterView : bot::SeaView {
  using bot::SeaView::SeaView;
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kState = net::RemoteCallId("WinterEventManager", "TargetState");
    static constexpr uint32_t kAnswer = net::RemoteCallId("PlayerMarketBuyerOnline", "TargetMarketResult");
    std::string text;
    if (h.functionId == kState && net::Read(args, text)) records.push_back(text);
    else if (h.functionId == kAnswer && net::Read(args, text)) answers.push_back(text);
    else bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<std::string> records, answers;
};
}  // namespace

TEST_F(PlayerEndToEnd, WhileTheWinterEventRunsCookiesBuyAmmunitionAndCoinsBuyAPuzzlePiece) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("kiscoban");
  ASSERT_TRUE(player);
  const std::string run = "638700000000000000";
  test::WriteText(std::filesystem::path(serverData) / "winter" / "winter_state.txt", "1;" + run);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Coin", 50);
    PlayerSaveUtility::SaveString(player->id, "Winter_Event", run + "|0|0|0|0|0|100|0");
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient client(protocol, "kiscoban", player->token);
  WinterView view(protocol, client);
  bot::BotCounters counters;
  ServerClock clock;
  clock.next = &view;
  const auto step = [&] { client.Step(now(), counters, &clock); };
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, step, done, act);
  };
  ASSERT_TRUE(client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect" << report();
  ASSERT_TRUE(until(60, [&] { return client.loggedIn() && view.OwnShip(); })) << "log in" << report();

  // --- step: 500 cookie balls for 20 cookies from the VIP market, sent again every 2 s until
  // the login's load lets the first through ---
  const auto market = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerMarketBuyerOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  double nextBuy = 0;
  ASSERT_TRUE(until(20, [&] { return !view.answers.empty(); }, [&] {
    if (now() < nextBuy) return;
    nextBuy = now() + 2;
    client.Command(market, kBuy, std::string("ball_cookie"), int32_t{1}, int32_t{2});
  })) << "cookie balls: no answer" << report();
  EXPECT_EQ(view.answers.back().substr(0, view.answers.back().find('\n')), "Kurabiye Gülle x500 satın alındı.");
  ASSERT_FALSE(view.records.empty()) << "no winter record reached the owner" << report();
  EXPECT_EQ(view.records.back(), run + "|0|0|0|0|0|80|0");

  // --- step: puzzle piece 2 for 10 coins ---
  ServerSeconds(rig, client, clock, step, 0.5);
  client.Command(market, kBuy, std::string("winter_puzzle_2"), int32_t{1}, int32_t{2});
  ASSERT_TRUE(until(10, [&] { return view.answers.size() == 2; })) << "puzzle piece: no answer" << report();
  EXPECT_EQ(view.answers.back(), "Yapboz parçası 2 satın alındı! (1/4)");
  EXPECT_EQ(view.records.back(), run + "|2|0|0|0|0|80|0");
  // The coins are journalled under the VIP market with the piece's id.
  auto pieceSpend = [&] {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(serverData) / "audit", ec)) {
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);)
        if (line.find("\"kind\":\"money.coin\"") != std::string::npos && line.find("winter_puzzle_2") != std::string::npos)
          return line;
    }
    return std::string();
  };
  std::string spent;
  EXPECT_TRUE(until(10, [&] { return !(spent = pieceSpend()).empty(); })) << "no coin journal line" << report();
  EXPECT_NE(spent.find("\"delta\":-10,\"bal\":40,\"src\":\"vip_market\""), std::string::npos) << spent;

  Finish({&client});
}


// A premium sailor buys three units of a shipped gold offer with the market index the window
// names; the wallet drops by exactly the total the window's preview gives.
TEST_F(PlayerEndToEnd, APremiumSailorBuysAShippedGoldOfferAtThePreviewedTotal) {
  // The offer and its market as the window finds them in the shipped catalogue.
  engine::World shipped;
  engine::World::Scope scope(shipped);
  auto* catalogue = MarketDatabase::EnsureSceneObject(shipped);
  ASSERT_NE(catalogue, nullptr);
  const auto offer = std::find_if(catalogue->items.begin(), catalogue->items.end(),
                                  [](const MarketItemDefinition& d) { return d.itemId == "cannon_iron"; });
  ASSERT_NE(offer, catalogue->items.end());
  ASSERT_EQ(offer->currencyType, MarketCurrencyType::Gold);
  const int32_t marketIndex = MarketListing::MarketOf(*offer);
  ASSERT_EQ(marketIndex, 0);
  constexpr int32_t kUnits = 3;
  const int64_t preview = MarketPanelUI::TotalFor(*offer, kUnits, true, false);
  ASSERT_LT(preview, offer->price * kUnits) << "premium lowers the total";

  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("premiumalici");
  ASSERT_TRUE(player);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveLong(player->id, "Wallet_Gold", 100000);
    PlayerSaveUtility::SaveLong(player->id, "PremiumExpire",
                                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
                                    30 * 86400);
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Sailor buyer(protocol, "premiumalici", player->token);
  Crew until{rig, {&buyer}};
  ASSERT_TRUE(Board(rig, buyer, until)) << report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t gold = *buyer.sea.gold();

  // --- step: Yes in the confirmation sends the purchase; the server charges the preview ---
  const auto market = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerMarketBuyerOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  double nextBuy = 0;
  ASSERT_TRUE(until(20, [&] { return buyer.sea.gold() != gold; }, [&] {
    if (now() < nextBuy) return;
    nextBuy = now() + 2;
    buyer.client.Command(market, kBuy, offer->itemId, kUnits, marketIndex);
  })) << "buy: no answer" << report();
  until.ServerSeconds(1);
  EXPECT_EQ(*buyer.sea.gold(), gold - preview) << "charged the previewed total";

  Finish({&buyer.client});
}


// ---- ship window: the general page's save button renames the ship and a design card sends
// another owned design; a second player's client reads the new name and design ----
namespace {

struct ShipLookMirror : bot::BotListener {
  using Name = bot::Fields<&PlayerShipProfileOnline::playerName>;
  using Design = bot::Fields<&PlayerShipSkinOnline::selectedSkinId>;
  ShipLookMirror(const bot::GameProtocol& protocol, bot::SeaView& sea)
      : sea(sea),
        profile(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerShipProfileOnline"))),
        skins(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerShipSkinOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.prefabId == "Player") Apply(m.netId, m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (names.contains(m.netId)) Apply(m.netId, m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override { sea.OnRpc(h, args, now); }
  void Apply(uint32_t netId, std::span<const uint8_t> payload, bool full) {
    names.try_emplace(netId);
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour == profile) {
        Name::Values v;
        if (!Name::Read(blob, full, v)) return void(++unreadable);
        if (std::get<0>(v)) names[netId] = *std::get<0>(v);
      } else if (behaviour == skins) {
        Design::Values v;
        if (!Design::Read(blob, full, v)) return void(++unreadable);
        if (std::get<0>(v)) designs[netId] = *std::get<0>(v);
      }
    });
  }
  bot::SeaView& sea;
  uint8_t profile, skins;
  std::map<uint32_t, std::string> names;
  std::map<uint32_t, int32_t> designs;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, RenamesTheShipAndSailsAnotherDesignThatASecondPlayerSees) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto captain = Register("reis");
  ASSERT_TRUE(captain);
  const auto watcher = Register("gozcu");
  ASSERT_TRUE(watcher);
  const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  {
    // Elite level 3 sails the first three elite designs.
    bot::AccountFiles files(rig.serverData(), "e2e-accounts");
    const int points = PlayerStatsOnline::GetRequiredPointForLevel(3);
    PlayerSaveUtility::SaveInt(captain->id, "ElitePoint", points);
    PlayerSaveUtility::SaveLong(captain->id, "TotalElitePoint", points);
    files.AtSea(captain->id, kMapNumber, kMapLayer, at);
    files.AtSea(watcher->id, kMapNumber, kMapLayer, WaterNear(protocol, at + engine::Vec2{3, 0}));
    ASSERT_TRUE(files.Finish(30000));
  }
  // The watcher is one of the operator's default admins: staff whose name nobody may take.
  test::WriteText(std::filesystem::path(rig.serverData()) / "default_admin_ids.txt", std::to_string(watcher->id) + "\n");
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  Sailor a(protocol, "reis", captain->token), b(protocol, "gozcu", watcher->token);
  ShipLookMirror ma(protocol, a.sea), mb(protocol, b.sea);
  a.listener = &ma;
  b.listener = &mb;
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(a.client.Start("127.0.0.1", rig.port(), now(), 60000) && b.client.Start("127.0.0.1", rig.port(), now(), 60000));
  ASSERT_TRUE(until(60, [&] { return a.sea.OwnShip() && b.sea.OwnShip(); })) << "both at sea" << report();
  const uint32_t shipA = a.client.shipNetId();
  ASSERT_TRUE(until(30, [&] { return b.sea.Find(shipA) && mb.names.contains(shipA); })) << "in sight" << report();
  // The designs and elite points are loaded a moment after the login.
  until.ServerSeconds(2.0);
  EXPECT_EQ(mb.designs[shipA], PlayerShipSkinOnline::DefaultSkinId);

  // --- step: a rename to the default admin's name spelt in Cyrillic look-alikes (о, с) is
  // refused silently: had it been taken, its cooldown would hold back the rename after it ---
  const std::string lookAlike = "g\u043ez\u0441u";
  a.client.Command(ma.profile, net::RemoteCallId("PlayerShipProfileOnline", "CmdChangePlayerName"), lookAlike);
  // What the general page's save button and a design card send.
  a.client.Command(ma.profile, net::RemoteCallId("PlayerShipProfileOnline", "CmdChangePlayerName"), std::string("ReisDeniz"));
  a.client.Command(ma.skins, net::RemoteCallId("PlayerShipSkinOnline", "CmdSelectSkin"), int32_t{3});
  ASSERT_TRUE(until(15, [&] { return mb.names[shipA] == "ReisDeniz" && mb.designs[shipA] == 3; }))
      << "the watcher reads: " << mb.names[shipA] << " / design " << mb.designs[shipA] << report();
  EXPECT_EQ(ma.names[shipA], "ReisDeniz");
  EXPECT_NE(mb.names[shipA], lookAlike);
  EXPECT_EQ(ma.designs[shipA], 3);
  // A design above the elite level is refused: the watcher keeps reading design 3.
  a.client.Command(ma.skins, net::RemoteCallId("PlayerShipSkinOnline", "CmdSelectSkin"), int32_t{9});
  until.ServerSeconds(2.0);
  EXPECT_EQ(mb.designs[shipA], 3);
  EXPECT_EQ(ma.unreadable + mb.unreadable + a.sea.unreadable() + b.sea.unreadable() + a.counters.malformed +
                b.counters.malformed, 0u);

  Finish({&a.client, &b.client});
}


// ---- island towers: the leader of the guild whose mirror files and island owners file make it
// owner of island 3 lists its islands, reads an empty slot's record, builds a tower there from the guild bank, and
// reads the record under construction; a slot of an island that does not exist is refused and
// never reaches the slot file ----
namespace {
struct TowerMirror : bot::BotListener {
  using Head = bot::Fields<&PlayerGuildOnline::guildId, &PlayerGuildOnline::guildName, &PlayerGuildOnline::guildTag,
                           &PlayerGuildOnline::guildRank, &PlayerGuildOnline::guildCreateDate,
                           &PlayerGuildOnline::guildMemberCount, &PlayerGuildOnline::guildBankGold>;
  TowerMirror(const bot::GameProtocol& protocol, bot::SeaView& sea)
      : sea(sea), guild(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerGuildOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.prefabId == "Player") players.insert(m.netId), Apply(m.payload, true);
  }
  // The run has one player: every player object's fields are its own.
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (players.contains(m.netId)) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kSlot = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveGuildTowerSlotInfo");
    constexpr uint32_t kResult = net::RemoteCallId("PlayerGuildOnline", "TargetGuildTowerActionResult");
    constexpr uint32_t kOwned = net::RemoteCallId("PlayerGuildOnline", "TargetReceiveOwnedIslands");
    bool ok = true;
    if (h.functionId == kOwned) {
      std::vector<OwnedIslandInfo> islands;
      if ((ok = net::Read(args, islands))) owned.push_back(std::move(islands));
    } else if (h.functionId == kSlot) {
      GuildTowerSlotSnapshot s;
      if ((ok = net::Read(args, s))) slots.push_back(s);
    } else if (h.functionId == kResult) {
      Result r;
      if ((ok = net::Read(args, r.success) && net::Read(args, r.message) && net::Read(args, r.snapshot)))
        results.push_back(r);
    } else {
      sea.OnRpc(h, args, now);
    }
    if (!ok) ++unreadable;
  }
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != guild) return;
      Head::Values v;
      if (!Head::Read(blob, full, v)) return void(++unreadable);
      if (std::get<0>(v)) guildId = *std::get<0>(v);
      if (std::get<6>(v)) bankGold = *std::get<6>(v);
    });
  }
  struct Result {
    bool success = false;
    std::string message;
    GuildTowerSlotSnapshot snapshot;
  };
  bot::SeaView& sea;
  uint8_t guild;
  std::set<uint32_t> players;
  int32_t guildId = 0;
  int64_t bankGold = -1;
  std::vector<GuildTowerSlotSnapshot> slots;
  std::vector<Result> results;
  std::vector<std::vector<OwnedIslandInfo>> owned;
  int unreadable = 0;
};
}  // namespace

TEST_F(PlayerEndToEnd, AGuildLeaderBuildsATowerInAnEmptySlotOfItsIslandAndReadsTheSlotRecord) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::filesystem::path data = rig.serverData();
  const auto player = Register("kuleci");
  ASSERT_TRUE(player);
  const int id = player->id;
  std::filesystem::create_directories(data / "islands");
  auto write = [&](const std::filesystem::path& file, const std::string& text) {
    std::ofstream(data / file, std::ios::binary) << text;
  };
  write("guild_list.dat", "7");
  write("guild_7.dat", "Harbor\nAB\n" + std::to_string(id) + "\nkuleci\n01.05.2026\n10000000\n500\n5\n" +
                           std::to_string(id) + ":kuleci:2:5\n\n\n\n\n\n");
  write("player_guild_" + std::to_string(id) + ".dat", "7");
  write("islands/island_owners.dat", "3\t7\t0\tAB\t1700000000\n");
  {
    bot::AccountFiles files(data.string(), "e2e-tower-accounts");
    files.AtSea(id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000));
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  auto slotFile = [&] { return engine::ReadFileText(data / "islands" / "island_slots.dat").value_or(""); };
  auto tier0 = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "Tower" / "tier0.json").value_or(""),
                                     nullptr, false);
  ASSERT_TRUE(tier0.is_object());
  const int64_t cost = tier0.value("goldCost", int64_t{0});

  Sailor s(protocol, "kuleci", player->token);
  TowerMirror m(protocol, s.sea);
  s.listener = &m;
  Crew until{rig, {&s}};
  ASSERT_TRUE(s.client.Start("127.0.0.1", rig.port(), now(), 60000));
  ASSERT_TRUE(until(60, [&] { return s.sea.OwnShip() != nullptr; })) << "at sea" << report();
  ASSERT_TRUE(until(10, [&] { return m.guildId == 7 && m.bankGold == 10'000'000; }))
      << "the guild's fields: " << m.guildId << "/" << m.bankGold << report();

  const uint8_t guild = m.guild;
  constexpr uint32_t kOwnedIslands = net::RemoteCallId("PlayerGuildOnline", "CmdRequestOwnedIslands");
  s.client.Command(guild, kOwnedIslands);
  ASSERT_TRUE(until(10, [&] { return m.owned.size() == 1; })) << "the guild's islands" << report();
  ASSERT_EQ(m.owned[0].size(), 1u);
  EXPECT_EQ(m.owned[0][0].islandId, 3);
  constexpr uint32_t kSlotInfo = net::RemoteCallId("PlayerGuildOnline", "CmdRequestGuildTowerSlotInfo");
  constexpr uint32_t kBuild = net::RemoteCallId("PlayerGuildOnline", "CmdBuildOrChangeGuildTower");
  s.client.Command(guild, kSlotInfo, int32_t{3}, int32_t{2});
  ASSERT_TRUE(until(10, [&] { return m.slots.size() == 1; })) << "the empty slot's record" << report();
  EXPECT_EQ(m.slots[0].islandId, 3);
  EXPECT_EQ(m.slots[0].slotIndex, 2);
  EXPECT_FALSE(m.slots[0].hasTower);

  // An island that does not exist: refused before any payment, nothing written for it.
  s.client.Command(guild, kBuild, int32_t{31}, int32_t{2}, int32_t{0});
  ASSERT_TRUE(until(10, [&] { return m.results.size() == 1; })) << "the refusal" << report();
  EXPECT_FALSE(m.results[0].success);
  EXPECT_EQ(m.results[0].message, "Bu ada filona ait değil.");

  s.client.Command(guild, kBuild, int32_t{3}, int32_t{2}, int32_t{0});
  ASSERT_TRUE(until(10, [&] { return m.results.size() == 2; })) << "the build's answer" << report();
  EXPECT_TRUE(m.results[1].success) << m.results[1].message;
  EXPECT_EQ(m.results[1].message, "Kule işlemi tamamlandı.");
  EXPECT_TRUE(m.results[1].snapshot.isBuilding);
  EXPECT_EQ(m.results[1].snapshot.towerTier, 0);
  ASSERT_TRUE(until(10, [&] { return m.bankGold == 10'000'000 - cost; })) << "the bank field: " << m.bankGold << report();

  s.client.Command(guild, kSlotInfo, int32_t{3}, int32_t{2});
  ASSERT_TRUE(until(10, [&] { return m.slots.size() == 2; })) << "the record again" << report();
  EXPECT_TRUE(m.slots[1].hasTower);
  EXPECT_TRUE(m.slots[1].isBuilding);
  EXPECT_GT(m.slots[1].buildFinishTime, 0);
  const std::string file = slotFile();
  EXPECT_NE(file.find("3\t2\t0\t0\tTrue\t"), std::string::npos) << file;
  EXPECT_EQ(file.find("\n31\t"), std::string::npos) << file;
  EXPECT_NE(file.rfind("31\t", 0), 0u) << file;
  EXPECT_EQ(m.unreadable + s.sea.unreadable() + s.counters.malformed, 0u);

  Finish({&s.client});
}

// ---- the guild islands' towers: with an owners file naming the guild "AB" owner of island 3,
// a guildless player at level 5 on map 5/1 learns the owner from its world-map request, sees
// the island's towers with the guild's prefix, and within 10 units of one loses hit points ----
TEST_F(PlayerEndToEnd, AGuildlessPlayerSeesAnOwnedIslandsTowersAndTakesTheirFire) {
  constexpr int kIslandMap = 5, kIslandLayer = 1, kIsland = 3;
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("kuleci");
  ASSERT_TRUE(player);
  // The island's first default tower stands at its first anchor; the ship waits on the
  // nearest water.
  auto islands = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / "world" / "guild_islands.json").value_or(""), nullptr, false);
  ASSERT_TRUE(islands.is_object());
  engine::Vec2 anchor{};
  bool found = false;
  for (const auto& i : islands["islands"])
    if (i.value("map", 0) == kIslandMap && i.value("layer", 0) == kIslandLayer) {
      const engine::Vec2 corner = protocol.MapCorner(kIslandMap, kIslandLayer);
      anchor = {corner.x + i["slots"][0][0].get<float>(), corner.y + i["slots"][0][1].get<float>()};
      found = true;
    }
  ASSERT_TRUE(found) << "no guild island on map 5/1";
  const engine::Vec2 home = WaterNear(protocol, anchor, kIslandMap, kIslandLayer);
  ASSERT_LT(engine::Vec2::Distance(home, anchor), 8.0f);
  {
    std::filesystem::create_directories(std::filesystem::path(serverData) / "islands");
    test::WriteText(std::filesystem::path(serverData) / "islands" / "island_owners.dat",
                    IslandRules::WriteOwnerLine({.islandId = kIsland, .ownerGuildId = 900, .towerTier = 0, .tag = "AB",
                                                 .captureTime = 1700000000}) + "\n");
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveInt(player->id, "Level", 5);
    files.AtSea(player->id, kIslandMap, kIslandLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Sailor sailor(protocol, "kuleci", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(sailor.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect: no connection" << report();
  ASSERT_TRUE(until(60, [&] { return sailor.client.loggedIn() && sailor.sea.OwnShip() && sailor.sea.OwnShip()->hp > 0; }))
      << "log in: no ship" << report();

  // --- step: the world map's owners ---
  const auto guild = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerGuildOnline"));
  double nextAsk = 0;
  ASSERT_TRUE(until(20, [&] { return sailor.sea.worldMapOwners().has_value(); }, [&] {
    if (now() < nextAsk) return;
    nextAsk = now() + 3;
    sailor.client.Command(guild, net::RemoteCallId("PlayerGuildOnline", "CmdRequestWorldMapOwners"));
  })) << "no world-map answer" << report();
  EXPECT_EQ(sailor.sea.worldMapOwners()->islandIds, (std::vector<int32_t>{kIsland}));
  EXPECT_EQ(sailor.sea.worldMapOwners()->tags, (std::vector<std::string>{"AB"}));

  // --- step: the island's towers carry the owner's prefix ---
  auto nearestTower = [&]() -> const bot::SeaView::Object* {
    const bot::SeaView::Object* best = nullptr;
    for (const auto& [id, o] : sailor.sea.objects())
      if (o.visible() && o.info && o.info->kind == ObjectKind::Tower &&
          (!best || engine::Vec2::Distance(o.position, home) < engine::Vec2::Distance(best->position, home)))
        best = &o;
    return best;
  };
  ASSERT_TRUE(until(20, [&] { return nearestTower() && !nearestTower()->name.empty(); })) << "no tower in sight" << report();
  const bot::SeaView::Object* tower = nearestTower();
  EXPECT_TRUE(tower->name.starts_with("<color=yellow>[AB]</color> ")) << tower->name;
  EXPECT_LT(engine::Vec2::Distance(tower->position, sailor.sea.OwnShip()->position), 10.0f);

  // --- step: its shots take hit points off the guildless ship ---
  const int hp = sailor.sea.OwnShip()->hp;
  EXPECT_TRUE(until(20, [&] { return sailor.sea.OwnShip() && sailor.sea.OwnShip()->hp < hp; }))
      << "the tower's shots did not land: hp " << hp << report();

  Finish({&sailor.client});
}

namespace {
// What a staff member's or a refused player's client hears of the staff component: the ban
// notice and the staff list.
struct StaffView : bot::SeaView {
  using bot::SeaView::SeaView;
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kBan = net::RemoteCallId("AdminSystem", "TargetBanNotice");
    static constexpr uint32_t kList = net::RemoteCallId("AdminSystem", "TargetAdminStaffList");
    if (h.functionId == kBan) {
      int64_t until = 0;
      std::string reason, by;
      if (net::Read(args, until) && net::Read(args, reason) && net::Read(args, by))
        banNotices.push_back(std::to_string(until) + "|" + reason + "|" + by);
      return;
    }
    if (h.functionId == kList) {
      std::vector<int32_t> ids, roles;
      std::vector<std::string> names;
      if (net::Read(args, ids) && net::Read(args, names) && net::Read(args, roles) && ids.size() == roles.size())
        for (size_t i = 0; i < ids.size(); ++i) staff.emplace_back(ids[i], roles[i]);
      listed = true;
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<std::string> banNotices;
  std::vector<std::pair<int32_t, int32_t>> staff;
  bool listed = false;
};
}  // namespace

// An account in the operator's default admins logs in as Admin (its staff list answer says so);
// a banned account gets the ban notice, is dropped, and its login never ran ("player.login").
TEST_F(PlayerEndToEnd, ADefaultAdminLogsInAsAdminAndABannedAccountIsTurnedAway) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto admin = Register("amiral");
  ASSERT_TRUE(admin);
  const auto banned = Register("yasakli");
  ASSERT_TRUE(banned);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(admin->id, kMapNumber, kMapLayer, at);
    files.AtSea(banned->id, kMapNumber, kMapLayer, at);
    PlayerSaveUtility::SaveLong(banned->id, "StaffBanUntil", -1);
    PlayerSaveUtility::SaveString(banned->id, "StaffBanReason", "hile");
    PlayerSaveUtility::SaveString(banned->id, "StaffBannedBy", "Amiral");
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  test::WriteText(std::filesystem::path(serverData) / "default_admin_ids.txt", " " + std::to_string(admin->id) + " \n");

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient a(protocol, "amiral", admin->token), b(protocol, "yasakli", banned->token);
  StaffView viewA(protocol, a), viewB(protocol, b);
  bot::BotCounters counters;
  ServerClock clock;
  clock.next = &viewA;
  const auto step = [&] { a.Step(now(), counters, &clock); b.Step(now(), counters, &viewB); };
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, step, done, act);
  };

  // --- step: the default admin logs in as Admin ---
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && viewA.OwnShip(); })) << "admin: log in" << report();
  const auto staff = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  double nextAsk = 0;
  ASSERT_TRUE(until(20, [&] { return viewA.listed; }, [&] {
    if (now() < nextAsk) return;
    nextAsk = now() + 3;
    a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminListStaff"));
  })) << "no staff list answer (refused: not staff)" << report();
  EXPECT_EQ(viewA.staff, (std::vector<std::pair<int32_t, int32_t>>{{admin->id, 2}})) << "listed as Admin";

  // --- step: the banned account gets the notice and is dropped; its login never ran ---
  ASSERT_TRUE(b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(30, [&] { return !viewB.banNotices.empty(); })) << "no ban notice" << report();
  EXPECT_EQ(viewB.banNotices[0], "-1|hile|Amiral");
  const double noticed = now();
  ASSERT_TRUE(until(15, [&] { return b.state() == bot::BotClient::State::Dropped; })) << "not dropped" << report();
  EXPECT_GE(now() - noticed, 1.0) << "the notice had time to arrive before the drop";
  EXPECT_FALSE(b.loggedIn());
  // The audit is written in batches: the admin's login line stands for the batch.
  ASSERT_TRUE(until(15, [&] { return AuditLinesFor(serverData, "player.login", admin->id) == 1; }))
      << "no \"player.login\" for the admin" << report();
  ServerSeconds(rig, a, clock, step, 2);
  EXPECT_EQ(AuditLinesFor(serverData, "player.login", banned->id), 0u) << "the banned login never ran";

  EXPECT_EQ(counters.malformed, 0u);
  Finish({&a, &b});
}

// The admin panel's ban field holds "60dk": no number of minutes, so the panel sends nothing
// (read as the default 0 it would have been a ban without end), and the sailor still logs in.
TEST_F(PlayerEndToEnd, ABanFieldThatHoldsNoNumberSendsNothingAndTheSailorStillLogsIn) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto admin = Register("kaptanpasa");
  ASSERT_TRUE(admin);
  const auto sailor = Register("tayfa");
  ASSERT_TRUE(sailor);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(admin->id, kMapNumber, kMapLayer, at);
    files.AtSea(sailor->id, kMapNumber, kMapLayer, at);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  test::WriteText(std::filesystem::path(serverData) / "default_admin_ids.txt", std::to_string(admin->id) + "\n");

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient a(protocol, "kaptanpasa", admin->token), b(protocol, "tayfa", sailor->token);
  StaffView viewA(protocol, a), viewB(protocol, b);
  bot::BotCounters counters;
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, [&] { a.Step(now(), counters, &viewA); b.Step(now(), counters, &viewB); }, done, act);
  };
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && viewA.OwnShip(); })) << "admin: log in" << report();

  // --- step: the admin types "60dk" into the ban field and presses ban: the panel's reading
  // gives no minutes, so no ban command goes out ---
  const auto staff = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  const std::optional<int32_t> minutes = AdminPanelUI::ParseInt32Field("60dk", 0);
  EXPECT_FALSE(minutes) << "read as " << minutes.value_or(0) << " minutes";
  if (minutes) a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminBan"), sailor->id, *minutes, std::string("e2e"));

  // --- step: the account still logs in, and no ban was audited ---
  ASSERT_TRUE(b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return b.loggedIn() && viewB.OwnShip(); })) << "sailor: log in" << report();
  EXPECT_TRUE(viewB.banNotices.empty());
  ASSERT_TRUE(until(15, [&] { return AuditLinesFor(serverData, "player.login", sailor->id) == 1; }))
      << "no \"player.login\" for the sailor" << report();
  EXPECT_EQ(AuditLinesFor(serverData, "staff.ban", sailor->id), 0u);

  // --- step: the admin's staff restart of 5 s ends the server with the restart status (75),
  // on which whatever runs it starts it again ---
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminRestartServer"), int32_t{5});
  ASSERT_TRUE(rig.Until(60, [&] { a.Step(now(), counters, &viewA); b.Step(now(), counters, &viewB); },
                        [&] { return !server.Pump(); }))
      << "the server did not end itself" << report();
  const int ended = server.exitDescription();
  EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 75) << "wait status " << ended << report();

  EXPECT_EQ(counters.malformed, 0u);
  a.Stop();
  b.Stop();
  EXPECT_EQ(rig.StopWebsite(), 0) << "website: not a clean stop";
}

// ---- the stop: twenty times over, a busy server (two players at sea, one of them fighting a
// computer ship, the other just charged for a purchase) stops on SIGTERM within its ten-second
// bound, and every purchase is on disk afterwards ----
TEST_F(PlayerEndToEnd, StopsWithinItsBoundTwentyTimesWhileBusyAndKeepsEveryPurchase) {
  engine::World shipped;
  engine::World::Scope scope(shipped);
  auto* catalogue = MarketDatabase::EnsureSceneObject(shipped);
  ASSERT_NE(catalogue, nullptr);
  const auto offer = std::find_if(catalogue->items.begin(), catalogue->items.end(),
                                  [](const MarketItemDefinition& d) { return d.itemId == "cannon_iron"; });
  ASSERT_NE(offer, catalogue->items.end());
  const int32_t marketIndex = MarketListing::MarketOf(*offer);
  const int64_t price = MarketPanelUI::TotalFor(*offer, 1, false, false);

  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto buyerAccount = Register("durdurmaalici");
  ASSERT_TRUE(buyerAccount);
  const auto fighterAccount = Register("durdurmasavasci");
  ASSERT_TRUE(fighterAccount);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    PlayerSaveUtility::SaveLong(buyerAccount->id, "Wallet_Gold", 10000000);
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(buyerAccount->id, kMapNumber, kMapLayer, at);
    files.AtSea(fighterAccount->id, kMapNumber, kMapLayer, at);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  const auto market = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerMarketBuyerOnline"));
  constexpr uint32_t kBuy = net::RemoteCallId("PlayerMarketBuyerOnline", "CmdBuyMarketItemFrom");
  constexpr uint32_t kStartAttack = net::RemoteCallId("PlayerCombatOnline", "CmdStartAutoAttack");
  const auto combat = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerCombatOnline"));

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    ASSERT_TRUE(startServer()) << "server start: not listening" << report();
    Sailor buyer(protocol, "durdurmaalici", buyerAccount->token);
    Sailor fighter(protocol, "durdurmasavasci", fighterAccount->token);
    Crew until{rig, {&buyer, &fighter}};
    ASSERT_TRUE(Board(rig, buyer, until)) << report();
    ASSERT_TRUE(Board(rig, fighter, until)) << report();
    if (round == 0) {
      ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
    }
    // The fight: the second player opens fire on the nearest computer ship once one is in sight.
    until(5, [&] { return fighter.sea.Nearest(ObjectKind::ComputerShip) != 0; });
    if (const uint32_t target = fighter.sea.Nearest(ObjectKind::ComputerShip))
      fighter.client.Command(combat, kStartAttack, target);
    // The purchase, answered; the stop comes at once after it.
    const int64_t gold = *buyer.sea.gold();
    double nextBuy = 0;
    ASSERT_TRUE(until(20, [&] { return buyer.sea.gold() != gold; }, [&] {
      if (now() < nextBuy) return;
      nextBuy = now() + 2;
      buyer.client.Command(market, kBuy, offer->itemId, int32_t{1}, marketIndex);
    })) << "buy: no answer" << report();
    ASSERT_EQ(*buyer.sea.gold(), gold - price);
    ASSERT_TRUE(rig.StopServer()) << "stop " << round << " of 20";
    buyer.client.Stop();
    fighter.client.Stop();
    bot::AccountFiles files(serverData, "e2e-check");
    EXPECT_EQ(PlayerSaveUtility::LoadLong(buyerAccount->id, "Wallet_Gold", -1), gold - price) << "the charge is on disk";
  }
  EXPECT_EQ(rig.StopWebsite(), 0) << "website: not a clean stop";
}

// ---- rankings: the server pushes its top lists to the website with the key both hold, and a
// sailor's request for the battle-point list is answered with its own row ----
TEST_F(PlayerEndToEnd, TheWebsiteReceivesTheTopListsAndASailorReadsItsOwnRankingRow) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto sailor = Register("siralama");
  ASSERT_TRUE(sailor);
  {
    bot::AccountFiles files(rig.serverData(), "e2e-accounts");
    files.AtSea(sailor->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000));
  }
  // The sailor's standing from an earlier session, and the same key in both data folders.
  const std::filesystem::path ranking = std::filesystem::path(rig.serverData()) / "ranking";
  std::filesystem::create_directories(ranking);
  test::WriteText(ranking / "accounts.dat", std::to_string(sailor->id) + "\n");
  test::WriteText(ranking / ("score_" + std::to_string(sailor->id) + ".dat"), "Name\tsiralama\nXp\t4200\nBattle\t77\n");
  test::WriteText(std::filesystem::path(rig.serverData()) / "game_api_key.txt", "e2e-push-key\n");
  test::WriteText(std::filesystem::path(rig.websiteData()) / "game_api_key.txt", "e2e-push-key");
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  // The first push goes out on the server's first frame.
  const std::filesystem::path pushed = std::filesystem::path(rig.websiteData()) / "leaderboard_update.json";
  Sailor s(protocol, "siralama", sailor->token);
  Crew until{rig, {&s}};
  ASSERT_TRUE(until(30, [&] { return std::filesystem::exists(pushed); })) << "the website got no push" << report();
  const auto doc = nlohmann::json::parse(test::ReadText(pushed), nullptr, false);
  ASSERT_TRUE(doc.is_object()) << test::ReadText(pushed);
  ASSERT_TRUE(doc["battle"].is_array() && doc["battle"].size() == 1u) << doc.dump();
  EXPECT_EQ(doc["battle"][0]["accountId"], sailor->id);
  EXPECT_EQ(doc["battle"][0]["playerName"], "siralama");
  EXPECT_EQ(doc["battle"][0]["score"], 77);
  EXPECT_EQ(doc["xp"][0]["score"], 4200);
  EXPECT_TRUE(doc["fleets"].is_array() && doc["fleets"].empty());
  EXPECT_EQ(rig.server().Tail().find("e2e-push-key"), std::string::npos) << "the key is never logged";

  ASSERT_TRUE(Board(rig, s, until));
  const auto request = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerRankingRequestOnline"));
  constexpr uint32_t kRequest = net::RemoteCallId("PlayerRankingRequestOnline", "CmdRequestRanking");
  s.client.Command(request, kRequest, int32_t{2});  // battle points
  ASSERT_TRUE(until(10, [&] { return !s.sea.rankingAnswers().empty() && s.sea.rankingAnswers().back().hasMyRow; }))
      << "no ranking answer" << report();
  const auto& answer = s.sea.rankingAnswers().back();
  ASSERT_EQ(answer.rows.size(), 1u);
  EXPECT_EQ(answer.rows[0].accountId, sailor->id);
  EXPECT_EQ(answer.myRank, 1);
  EXPECT_EQ(answer.myName, "siralama");
  EXPECT_EQ(answer.myScore, 77);
  EXPECT_EQ(s.sea.unreadable() + s.counters.malformed, 0u);

  Finish({&s.client});
}

// ---- referral invites: a new account enters a friend's invite code and the friend sees it
// waiting ----
namespace {

// The owner's invite state as its sailor sees it: the synchronised code and counts, the
// results of its requests and the calendar's day notices.
struct InviteMirror : bot::BotListener {
  InviteMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : sea(sea), client(client),
        invite(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerInviteOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kResult = net::RemoteCallId("PlayerInviteOnline", "TargetResult");
    constexpr uint32_t kDay = net::RemoteCallId("PlayerLoginBonusOnline", "TargetDayReward");
    if (h.functionId == kResult) {
      std::string key;
      int32_t tier = 0;
      if (net::Read(args, key) && net::Read(args, tier)) results.push_back(key);
      else ++unreadable;
      return;
    }
    if (h.functionId == kDay) {
      ++dayRewards;
      return;
    }
    sea.OnRpc(h, args, now);
  }

  bot::SeaView& sea;
  const bot::BotClient& client;
  uint8_t invite;
  std::string myCode;
  int32_t qualifiedCount = 0, pendingCount = 0;
  std::vector<std::string> results;
  int dayRewards = 0;
  int unreadable = 0;

 private:
  // The first three synchronised fields: the code, the counted and the waiting friends.
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != invite) return;
      net::NetworkReader r(blob);
      const uint64_t mask = full ? ~uint64_t{0} : r.ReadVarUInt();
      bool ok = r.ok();
      if (ok && (mask & 1)) ok = net::Read(r, myCode);
      if (ok && (mask & 2)) ok = net::Read(r, qualifiedCount);
      if (ok && (mask & 4)) ok = net::Read(r, pendingCount);
      if (!ok) ++unreadable;
    });
  }
};

}  // namespace

TEST_F(PlayerEndToEnd, ANewAccountEntersAFriendsInviteCodeAndTheFriendSeesItWaiting) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto friendAccount = Register("davetci");
  ASSERT_TRUE(friendAccount);
  const auto newcomer = Register("yenidenizci");
  ASSERT_TRUE(newcomer);
  {
    // Only the inviter has played before; the newcomer's first session finds it new.
    bot::AccountFiles files(serverData, "e2e-invite");
    files.AtSea(friendAccount->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto welcome = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / "Invite/InviteDatabase.json").value_or(""), nullptr, false);
  const int64_t welcomeGold = welcome["welcomeReward"].value("gold", int64_t{0});
  ASSERT_GT(welcomeGold, 0);

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Watched<InviteMirror> inviter(protocol, "davetci", friendAccount->token), guest(protocol, "yenidenizci", newcomer->token);
  Crew until{rig, {&inviter, &guest}};
  ASSERT_TRUE(Board(rig, inviter, until)) << "the inviter boards" << report();
  ASSERT_TRUE(Board(rig, guest, until)) << "the newcomer boards" << report();
  ASSERT_TRUE(until(20, [&] { return !inviter.mirror.myCode.empty() && !guest.mirror.myCode.empty(); }))
      << "no invite codes synchronised" << report();
  EXPECT_EQ(inviter.mirror.myCode.size(), 7u);
  EXPECT_EQ(inviter.mirror.pendingCount, 0);
  // The newcomer's first day pays its calendar first; gold counted from here on is the invite's.
  ASSERT_TRUE(until(20, [&] { return guest.mirror.dayRewards == 1; })) << "no day reward for the newcomer" << report();
  until.ServerSeconds(1.5);
  const int64_t goldBefore = *guest.sea.gold();

  // --- step: the newcomer enters the friend's code, gets the welcome gift; the friend sees it waiting ---
  const auto inviteIndex = guest.mirror.invite;
  constexpr uint32_t kEnter = net::RemoteCallId("PlayerInviteOnline", "CmdEnterCode");
  guest.client.Command(inviteIndex, kEnter, inviter.mirror.myCode);
  ASSERT_TRUE(until(10, [&] { return !guest.mirror.results.empty(); })) << "no answer to the code" << report();
  EXPECT_EQ(guest.mirror.results, std::vector<std::string>{"INVITE_OK_ENTERED"});
  ASSERT_TRUE(until(10, [&] { return guest.sea.gold() == goldBefore + welcomeGold; }))
      << "gold " << guest.sea.gold().value_or(-1) << ", expected " << goldBefore + welcomeGold << report();
  ASSERT_TRUE(until(10, [&] { return inviter.mirror.pendingCount == 1; }))
      << "the inviter's waiting friends: " << inviter.mirror.pendingCount << report();
  EXPECT_EQ(inviter.mirror.qualifiedCount, 0);
  EXPECT_EQ(inviter.mirror.results, std::vector<std::string>{"INVITE_NEW_FRIEND"});
  std::string audit;
  EXPECT_TRUE(until(15, [&] { return !(audit = AuditLine(serverData, "invite.entered")).empty(); }))
      << "no \"invite.entered\" audit event" << report();
  EXPECT_NE(audit.find("\"acc\":" + std::to_string(newcomer->id) + ","), std::string::npos) << audit;
  EXPECT_EQ(inviter.mirror.unreadable + guest.mirror.unreadable + inviter.counters.malformed + guest.counters.malformed, 0u);

  Finish({&inviter.client, &guest.client});
}

// ---- world events: the server started with "-freedom on" reports the switch, picks the day's
// event quests, and the boarded sailor's view of the event-quest manager holds the pick, as
// the state file does, before and after a restart ----
namespace {

// The sailor's copy of the event-quest manager, read off its spawn and state messages.
struct EventQuestMirror : bot::BotListener {
  using Head = bot::Fields<&EventQuestManager::todaysEventQuestId, &EventQuestManager::eventQuestsUseOwnSlots,
                           &EventQuestManager::maxActiveEventQuests, &EventQuestManager::todaysEventQuestIds,
                           &EventQuestManager::eventDayKey>;
  EventQuestMirror(const bot::GameProtocol&, bot::SeaView& sea, bot::BotClient&) : sea(sea) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.sceneId != EventQuestManager::kObjectName) return;
    netId = m.netId;
    Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (netId != 0 && m.netId == netId) Apply(m.payload, false);
  }
  void OnGone(uint32_t id, bool destroyed, double now) override { sea.OnGone(id, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override { sea.OnRpc(h, args, now); }
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t, std::span<const uint8_t> blob) {
      Head::Values v;
      if (!Head::Read(blob, full, v)) {
        ++unreadable;
        return;
      }
      if (std::get<3>(v)) ids = *std::get<3>(v);
      if (std::get<4>(v)) dayKey = *std::get<4>(v);
    });
  }
  bot::SeaView& sea;
  uint32_t netId = 0;
  std::string ids, dayKey;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, TheDaysEventQuestsReachTheSailorAndSurviveARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("etkinlik");
  ASSERT_TRUE(player);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  const std::vector<std::string> switches{"-freedom", "on"};
  ASSERT_TRUE(startServer(switches)) << "server start: not listening" << report();

  // --- step: the switchboard's report names the switch ---
  const auto logged = [&](const std::string& text) { return test::ReadText(rig.serverLog()).find(text) != std::string::npos; };
  EXPECT_TRUE(rig.Until(10, [] {}, [&] { return logged("[Events] command line: freedom ON; "); }))
      << "no switchboard report with freedom on" << report();

  // --- step: the boarded sailor sees the day's pick ---
  const auto board = [&](Watched<EventQuestMirror>& sailor) {
    Crew until{rig, {&sailor}};
    EXPECT_TRUE(sailor.client.Start("127.0.0.1", rig.port(), now(), 60000)) << "connect" << report();
    EXPECT_TRUE(until(60, [&] { return sailor.client.loggedIn() && sailor.sea.OwnShip() && !sailor.mirror.ids.empty(); }))
        << "log in and the event-quest manager" << report();
  };
  Watched<EventQuestMirror> sailor(protocol, "etkinlik", player->token);
  board(sailor);
  const auto ids = util::Split(sailor.mirror.ids, ';');
  ASSERT_EQ(ids.size(), 2u) << sailor.mirror.ids;
  for (const auto& id : ids) EXPECT_TRUE(id.starts_with("event_") || id.starts_with("freedom_")) << id;
  const std::string state = test::ReadText(std::filesystem::path(serverData) / "eventquest" / "state.dat");
  EXPECT_NE(state.find("Day=" + sailor.mirror.dayKey + "\n"), std::string::npos) << state;
  EXPECT_NE(state.find("QuestId=" + sailor.mirror.ids + "\n"), std::string::npos) << state;
  EXPECT_EQ(sailor.mirror.dayKey.size(), 10u) << "yyyy-MM-dd: " << sailor.mirror.dayKey;

  // --- step: SIGTERM and a new start: the same ids ---
  sailor.client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(startServer(switches)) << "restart: not listening" << report();
  Watched<EventQuestMirror> again(protocol, "etkinlik", player->token);
  board(again);
  EXPECT_EQ(again.mirror.ids, sailor.mirror.ids) << "the pick survives the restart";
  EXPECT_EQ(again.mirror.dayKey, sailor.mirror.dayKey);
  EXPECT_EQ(sailor.mirror.unreadable + again.mirror.unreadable + again.sea.unreadable() + again.counters.malformed, 0);
  Finish({&again.client});
}

// ---- a brand-new captain: nothing given by the test (no gold, no cannon, no place at sea).
// The game's own data arm it: the day's first login pays the calendar's first day, whose
// bronze cannons the captain mounts from the depot; it takes the first voyage, finds the
// starting map's weakest computer ship (which leaves a ship alone until it is fired on),
// sinks it and is paid, and is not sunk more than once on the way ----
TEST_F(PlayerEndToEnd, ABrandNewCaptainArmsFromTheFirstDayTakesTheVoyageAndSinksTheWeakestComputerShip) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto player = Register("yenikaptan");
  ASSERT_TRUE(player);
  auto calendarJson = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / LoginBonusDefinition::kFile).value_or(""), nullptr, false);
  int32_t day1Cannons = 0;
  for (const auto& r : calendarJson["days"][0]["rewards"])
    if (r.value("rewardType", "") == "Cannon" && r.value("rewardId", "") == "cannon_bronze") day1Cannons += r.value("amount", 0);
  ASSERT_GT(day1Cannons, 0) << "the calendar's first day arms a new captain";

  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Watched<QuestMirror> sailor(protocol, "yenikaptan", player->token);
  Crew until{rig, {&sailor}};
  // Sinkings of the own ship, counted as its hit points reach 0; a timeline for the log.
  int sunk = 0;
  int lastHp = -1;
  double nextLine = 0;
  auto watch = [&] {
    const auto* ship = sailor.sea.OwnShip();
    if (!ship) return;
    if (ship->hp == 0 && lastHp > 0) ++sunk;
    if (ship->hp >= 0) lastHp = ship->hp;
    if (now() >= nextLine) {
      nextLine = now() + 10;
      std::printf("new captain at %5.1f s: hp %d/%d, gold %lld, sunk %d\n", now(), ship->hp, ship->maxHp,
                  static_cast<long long>(sailor.sea.gold().value_or(-1)), sunk);
    }
  };
  ASSERT_TRUE(Board(rig, sailor, until) && until(10, [&] { return sailor.mirror.level > 0; })) << "log in" << report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t goldAtStart = *sailor.sea.gold();

  // --- step: the depot page's drag of the day's cannons onto the ship ---
  const auto& layout = protocol.Template("Player")->layout;
  const auto cannons = static_cast<uint8_t>(layout.IndexOf("PlayerCannonInventoryOnline"));
  sailor.client.Command(cannons, net::RemoteCallId("PlayerCannonInventoryOnline", "CmdEquipCannon"), std::string("cannon_bronze"),
                        day1Cannons);
  // --- step: the quest window's accept of the first voyage ---
  sailor.client.Command(sailor.mirror.questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAcceptQuest"),
                        std::string("l01_voyage"));
  ASSERT_TRUE(until(10, [&] { return sailor.mirror.active.count("l01_voyage") == 1; }, watch)) << "voyage taken" << report();

  // --- step: the weakest computer ship in sight, sunk for its reward ---
  ASSERT_TRUE(until(60, [&] { return sailor.sea.Nearest(ObjectKind::ComputerShip) != 0; }, watch))
      << "no computer ship in sight" << report();
  int weakest = 0;
  for (const auto& [id, o] : sailor.sea.objects())
    if (o.visible() && o.info && o.info->kind == ObjectKind::ComputerShip && (weakest == 0 || o.info->maxHp < weakest))
      weakest = o.info->maxHp;
  // The hunt chases the weakest in sight, the nearest of those: a far one takes the new captain
  // past the others, which join the fight.
  Hunt hunt(protocol, sailor, sailor.sea.OwnShip()->position, kTrophyMap);
  ASSERT_TRUE(hunt.SinkOne(until, 180, watch))
      << "the day's cannons sink the weakest computer ship: own ship sunk " << sunk << " times" << report();
  ASSERT_TRUE(until(5, [&] { return sailor.sea.gold() > goldAtStart; }, watch)) << "the reward's gold" << report();
  EXPECT_LE(sunk, 1) << "sunk more than once on the way";
  EXPECT_GT(sailor.sea.rewards().back().gold, 0);
  std::printf("new captain: sank the weakest computer ship (%d hp) after %.1f s, gold %lld -> %lld, own ship sunk %d times\n",
              weakest, now(), static_cast<long long>(goldAtStart), static_cast<long long>(*sailor.sea.gold()), sunk);
  Finish({&sailor.client});
}

// ---- groups: a sailor invites another by name, the other accepts, both read a group of two
// with their maps, and the mates' positions arrive about twice a second while both sail ----
namespace {

// The group messages a sailor receives, decoded, in front of its sea view.
struct GroupMirror : bot::BotListener {
  explicit GroupMirror(bot::SeaView& sea) : sea(sea) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override { sea.OnSpawn(m, now); }
  void OnState(const net::msg::EntityState& m, double now) override { sea.OnState(m, now); }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override { sea.OnRpc(h, args, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override {
    if (id == net::MessageId<GroupStateMsg>()) Decode(r, states);
    else if (id == net::MessageId<GroupInviteMsg>()) Decode(r, invites);
    else if (id == net::MessageId<GroupNoticeMsg>()) Decode(r, notices);
    else if (id == net::MessageId<GroupPositionsMsg>()) {
      if (Decode(r, positions)) positionTimes.push_back(now);
    } else sea.OnMessage(id, r, now);
  }
  template <class T>
  bool Decode(net::NetworkReader& r, std::vector<T>& into) {
    T m;
    if (!net::Read(r, m) || !r.AtEnd()) return ++unreadable, false;
    into.push_back(std::move(m));
    return true;
  }
  // The notices' keys, in order.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& n : notices) keys.push_back(n.key.value_or(""));
    return keys;
  }
  bot::SeaView& sea;
  std::vector<GroupStateMsg> states;
  std::vector<GroupInviteMsg> invites;
  std::vector<GroupNoticeMsg> notices;
  std::vector<GroupPositionsMsg> positions;
  std::vector<double> positionTimes;
  int unreadable = 0;
};

// A group request as the group window sends it.
void AskGroup(bot::BotClient& c, GroupOp op, const std::string& arg) {
  net::NetworkWriter w;
  w.WriteUInt32Fixed(net::MessageId<GroupRequestMsg>());
  net::Write(w, GroupRequestMsg{static_cast<uint8_t>(op), arg});
  c.Queue(w);
}

}  // namespace

TEST_F(PlayerEndToEnd, TwoSailorsFormAGroupAndSeeEachOthersPositions) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto first = Register("dumenci");
  ASSERT_TRUE(first);
  const auto second = Register("gabyar");
  ASSERT_TRUE(second);
  const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  ASSERT_TRUE(WriteAccounts(rig.serverData(), *first, at, *second, WaterNear(protocol, at + engine::Vec2{3, 0})));
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  Sailor a(protocol, "dumenci", first->token), b(protocol, "gabyar", second->token);
  GroupMirror ma(a.sea), mb(b.sea);
  a.listener = &ma;
  b.listener = &mb;
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(Board(rig, a, until));
  ASSERT_TRUE(Board(rig, b, until));
  // Each login is answered with the state of no group.
  ASSERT_TRUE(until(10, [&] { return !ma.states.empty() && !mb.states.empty(); })) << "no login state" << report();
  EXPECT_EQ(ma.states.back().leader, 0);
  EXPECT_TRUE(ma.positions.empty()) << "nobody is grouped yet";

  AskGroup(b.client, GroupOp::Invite, "dumenci");
  ASSERT_TRUE(until(10, [&] { return !ma.invites.empty(); })) << "no invitation: " << testing::PrintToString(mb.Keys()) << report();
  EXPECT_EQ(ma.invites.back().fromId, second->id);
  EXPECT_EQ(ma.invites.back().fromName.value_or(""), "gabyar");
  ASSERT_TRUE(until(5, [&] { return !mb.notices.empty(); })) << "no answer to the invite" << report();
  EXPECT_EQ(mb.notices.front().key.value_or(""), "GROUP_INVITE_SENT");
  EXPECT_EQ(mb.notices.front().a.value_or(""), "dumenci");
  AskGroup(a.client, GroupOp::Accept, "");
  auto grouped = [](const GroupMirror& m) { return !m.states.empty() && m.states.back().ids && m.states.back().ids->size() == 2; };
  ASSERT_TRUE(until(10, [&] { return grouped(ma) && grouped(mb); })) << "no group of two" << report();
  const std::string map = std::to_string(kMapNumber) + "/" + std::to_string(kMapLayer);
  for (const GroupMirror* m : {&ma, &mb}) {
    const GroupStateMsg& s = m->states.back();
    EXPECT_EQ(s.leader, second->id) << "the inviter leads";
    EXPECT_EQ(*s.ids, (std::vector<int32_t>{second->id, first->id}));
    EXPECT_EQ(*s.names, (std::vector<OptString>{"gabyar", "dumenci"}));
    EXPECT_EQ(*s.online, (std::vector<bool>{true, true}));
    EXPECT_EQ(*s.maps, (std::vector<OptString>{map, map}));
  }
  for (const GroupMirror* m : {&ma, &mb}) {
    const std::vector<std::string> keys = m->Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "GROUP_JOINED"), keys.end()) << testing::PrintToString(keys);
  }

  // About twice a second, each hears where the other sails.
  const size_t fromA = ma.positions.size(), fromB = mb.positions.size();
  const double start = now();
  ASSERT_TRUE(until(10, [&] { return ma.positions.size() >= fromA + 8 && mb.positions.size() >= fromB + 8; }))
      << "positions: " << ma.positions.size() - fromA << "/" << mb.positions.size() - fromB << report();
  const double rate = static_cast<double>(ma.positions.size() - fromA) / (now() - start);
  EXPECT_GT(rate, 1.0) << "positions a second";
  EXPECT_LT(rate, 4.0) << "positions a second";
  ASSERT_EQ(ma.positions.back().ids.value_or(std::vector<int32_t>{}), std::vector<int32_t>{second->id});
  ASSERT_EQ(mb.positions.back().ids.value_or(std::vector<int32_t>{}), std::vector<int32_t>{first->id});
  const auto* shipB = a.sea.Find(b.client.shipNetId());
  ASSERT_TRUE(shipB) << "the mate in sight";
  const engine::Vec3 reported = ma.positions.back().positions->at(0);
  EXPECT_LT(engine::Vec2::Distance({reported.x, reported.y}, shipB->position), 2.0f) << "where the mate is seen";
  EXPECT_EQ(ma.unreadable + mb.unreadable + a.sea.unreadable() + b.sea.unreadable() + a.counters.malformed +
                b.counters.malformed, 0u);

  Finish({&a.client, &b.client});
}

// ---- the spy service: one sailor asks where another is by its account id, the server takes
// the fee in pearls and answers with the other's map and cell; the asker's pearls drop by the
// fee on its ship and in the balances the server sends it ----
namespace {

struct SpyMirror : bot::BotListener {
  using Wallet = bot::Fields<&PlayerWalletOnline::gold, &PlayerWalletOnline::pearl>;
  SpyMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : sea(sea), client(client), wallet(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerWalletOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kResult = net::RemoteCallId("PlayerSpyOnline", "TargetSpyResult");
    constexpr uint32_t kBalances = net::RemoteCallId("PlayerSpyOnline", "TargetForceCurrencyRefresh");
    if (h.functionId == kResult) {
      Answer a;
      if (net::Read(args, a.success) && net::Read(args, a.message)) answers.push_back(a);
      else ++unreadable;
      return;
    }
    if (h.functionId == kBalances) {
      int64_t gold = 0, pearl = 0;
      if (net::Read(args, gold) && net::Read(args, pearl)) sentPearls.push_back(pearl);
      else ++unreadable;
      return;
    }
    sea.OnRpc(h, args, now);
  }
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != wallet) return;
      Wallet::Values v;
      if (!Wallet::Read(blob, full, v)) return void(++unreadable);
      if (std::get<1>(v)) pearls = *std::get<1>(v);
    });
  }
  struct Answer {
    bool success = false;
    std::string message;
  };
  bot::SeaView& sea;
  const bot::BotClient& client;
  uint8_t wallet;
  int64_t pearls = -1;
  std::vector<Answer> answers;
  std::vector<int64_t> sentPearls;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, ASailorSpiesOnAnotherAndPaysThePearlFee) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto asker = Register("casus");
  ASSERT_TRUE(asker);
  const auto target = Register("hedefci");
  ASSERT_TRUE(target);
  constexpr int64_t kPearls = 500, kFee = 100;  // the spy component's fee
  {
    bot::AccountFiles files(rig.serverData(), "e2e-spy-accounts");
    PlayerSaveUtility::SaveLong(asker->id, "Wallet_Pearl", kPearls);
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(asker->id, kMapNumber, kMapLayer, at);
    files.AtSea(target->id, kMapNumber, kMapLayer, at);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();

  Watched<SpyMirror> a(protocol, "casus", asker->token);
  Sailor b(protocol, "hedefci", target->token);
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(Board(rig, a, until)) << report();
  ASSERT_TRUE(Board(rig, b, until)) << report();
  ASSERT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls; })) << "the asker's pearls: " << a.mirror.pearls << report();

  const auto spy = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerSpyOnline"));
  constexpr uint32_t kSpy = net::RemoteCallId("PlayerSpyOnline", "CmdSpyTarget");
  // The panel sends the text as typed; the server trims it.
  a.client.Command(spy, kSpy, " " + std::to_string(target->id) + " ");
  ASSERT_TRUE(until(15, [&] { return !a.mirror.answers.empty(); })) << "the spy answer" << report();
  const SpyMirror::Answer& answer = a.mirror.answers[0];
  EXPECT_TRUE(answer.success) << answer.message;
  const std::string where = "hedefci konumu: " + std::to_string(kMapNumber) + "/" + std::to_string(kMapLayer) + " ";
  EXPECT_EQ(answer.message.rfind(where, 0), 0u) << answer.message;
  EXPECT_GT(answer.message.size(), where.size()) << "the grid cell follows the map";
  ASSERT_EQ(a.mirror.sentPearls.size(), 1u);
  EXPECT_EQ(a.mirror.sentPearls[0], kPearls - kFee) << "the balances the server sends";
  EXPECT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls - kFee; })) << "the ship's pearls: " << a.mirror.pearls << report();
  EXPECT_EQ(a.mirror.unreadable + a.counters.malformed + b.counters.malformed, 0u);

  Finish({&a.client, &b.client});
}

// ---- design features: a sailor left off in haven 31/1 with pearls takes a feature off its
// sailed design into the stash and puts it back, as the design editor's confirmations send
// the two moves; the synchronised stash, features and pearls follow at the moves' prices ----
namespace {
struct DesignMirror : bot::BotListener {
  using Wallet = bot::Fields<&PlayerWalletOnline::gold, &PlayerWalletOnline::pearl>;
  using Skins = bot::Fields<&PlayerShipSkinOnline::selectedSkinId, &PlayerShipSkinOnline::designFeatures,
                            &PlayerShipSkinOnline::designStash>;
  DesignMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : sea(sea), client(client),
        wallet(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerWalletOnline"))),
        skins(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerShipSkinOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kResult = net::RemoteCallId("PlayerShipSkinOnline", "TargetDesignMoveResult");
    if (h.functionId == kResult) {
      std::string key;
      bool success = false;
      if (net::Read(args, key) && net::Read(args, success)) results.emplace_back(key, success);
      else ++unreadable;
      return;
    }
    sea.OnRpc(h, args, now);
  }
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour == wallet) {
        Wallet::Values v;
        if (!Wallet::Read(blob, full, v)) return void(++unreadable);
        if (std::get<1>(v)) pearls = *std::get<1>(v);
      } else if (behaviour == skins) {
        Skins::Values v;
        if (!Skins::Read(blob, full, v)) return void(++unreadable);
        if (std::get<1>(v)) features = *std::get<1>(v);
        if (std::get<2>(v)) stash = *std::get<2>(v);
      }
    });
  }
  bot::SeaView& sea;
  const bot::BotClient& client;
  uint8_t wallet, skins;
  int64_t pearls = -1;
  std::string features = "?", stash = "?";
  std::vector<std::pair<std::string, bool>> results;
  int unreadable = 0;
};
}  // namespace

TEST_F(PlayerEndToEnd, InAHavenASailorTakesADesignFeatureOutAndPutsItBack) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto sailor = Register("tasarimci");
  ASSERT_TRUE(sailor);
  constexpr int kHaven = 31, kHavenLayer = 1;
  constexpr int64_t kPearls = 20000;
  {
    bot::AccountFiles files(rig.serverData(), "e2e-design-accounts");
    PlayerSaveUtility::SaveLong(sailor->id, "Wallet_Pearl", kPearls);
    // Design 1 sails with its hit points and a speed feature; the stash is empty. The one-time
    // updates of old accounts' elite designs are behind this account.
    PlayerSaveUtility::SaveString(sailor->id, PlayerShipSkinOnline::DesignFeaturesKey, "1:0=250,6=3");
    PlayerSaveUtility::SaveInt(sailor->id, PlayerShipSkinOnline::EliteDamageGrantKey, 1);
    PlayerSaveUtility::SaveInt(sailor->id, PlayerShipSkinOnline::EliteDesignMigrateKey, 1);
    files.AtSea(sailor->id, kHaven, kHavenLayer, WaterNear(protocol, protocol.MapCentre(kHaven, kHavenLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto report = [&] { return rig.Report(); };

  Watched<DesignMirror> a(protocol, "tasarimci", sailor->token);
  Crew until{rig, {&a}};
  ASSERT_TRUE(Board(rig, a, until)) << report();
  ASSERT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls && a.mirror.features == "1:0=250,6=3"; }))
      << "pearls " << a.mirror.pearls << ", features " << a.mirror.features << report();
  EXPECT_EQ(a.mirror.stash, "");

  const auto skins = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerShipSkinOnline"));
  // The confirmation's yes of a slot dropped on the stash: the design and the feature's type.
  a.client.Command(skins, net::RemoteCallId("PlayerShipSkinOnline", "CmdRemoveDesignFeature"), int32_t{1}, int32_t{6});
  ASSERT_TRUE(until(15, [&] { return a.mirror.results.size() == 1 && a.mirror.stash == "6=3"; }))
      << "stash " << a.mirror.stash << report();
  EXPECT_EQ(a.mirror.results[0], (std::pair<std::string, bool>{"DESIGN_REMOVED", true}));
  EXPECT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls - 5000; })) << "pearls " << a.mirror.pearls << report();
  EXPECT_EQ(a.mirror.features, "1:0=250");

  // The server takes one move per quarter second; a player's drag and confirmation take longer.
  until.ServerSeconds(2 * PlayerShipSkinOnline::DesignMoveIntervalSeconds);
  // The yes of that stash row dropped back on the ship: the row, the type, the value, the design.
  a.client.Command(skins, net::RemoteCallId("PlayerShipSkinOnline", "CmdInstallDesignFeature"), int32_t{0}, int32_t{6}, 3.0f,
                   int32_t{1});
  ASSERT_TRUE(until(15, [&] { return a.mirror.results.size() == 2 && a.mirror.stash.empty(); }))
      << "stash " << a.mirror.stash << ", answer " << (a.mirror.results.size() == 2 ? a.mirror.results[1].first : "none")
      << report();
  EXPECT_EQ(a.mirror.results[1], (std::pair<std::string, bool>{"DESIGN_INSTALLED", true}));
  EXPECT_TRUE(until(15, [&] { return a.mirror.pearls == kPearls - 5000 - 10000; })) << "pearls " << a.mirror.pearls << report();
  EXPECT_EQ(a.mirror.features, "1:0=250,6=3");
  EXPECT_EQ(a.mirror.unreadable + a.counters.malformed, 0u);

  Finish({&a.client});
}

namespace {

// The own ship's bonus-map run as its client hears it: the run's calls, and the computer
// ships' rewards (so that the wave's own reward can be told apart from them).
struct BonusMapMirror : bot::BotListener {
  BonusMapMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient& client) : sea(sea), client(client) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override { sea.OnSpawn(m, now); }
  void OnState(const net::msg::EntityState& m, double now) override { sea.OnState(m, now); }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kEntered = net::RemoteCallId("PlayerBonusMapOnline", "TargetEntered");
    static constexpr uint32_t kState = net::RemoteCallId("PlayerBonusMapOnline", "TargetWaveState");
    static constexpr uint32_t kCleared = net::RemoteCallId("PlayerBonusMapOnline", "TargetWaveCleared");
    static constexpr uint32_t kMessage = net::RemoteCallId("PlayerBonusMapOnline", "TargetMessage");
    static constexpr uint32_t kNpcRewards[] = {net::RemoteCallId("PlayerWalletOnline", "TargetShowNpcReward"),
                                              net::RemoteCallId("PlayerWalletOnline", "TargetShowNpcRewardWithCrystal")};
    if (h.netId != client.shipNetId()) return sea.OnRpc(h, args, now);
    int32_t index = 0, wave = 0, total = 0;
    if (h.functionId == kEntered) {
      bool resumed = false;
      if (!net::Read(args, index) || !net::Read(args, wave) || !net::Read(args, total) || !net::Read(args, resumed)) ++unreadable;
      entered.push_back({index, wave, total, resumed ? 1 : 0, ""});
    } else if (h.functionId == kState) {
      int32_t alive = 0;
      if (!net::Read(args, index) || !net::Read(args, wave) || !net::Read(args, total) || !net::Read(args, alive)) ++unreadable;
      states.push_back({index, wave, total, alive, ""});
    } else if (h.functionId == kCleared) {
      std::string text;
      if (!net::Read(args, index) || !net::Read(args, wave) || !net::Read(args, total) || !net::Read(args, text)) ++unreadable;
      cleared.push_back({index, wave, total, 0, text});
    } else if (h.functionId == kMessage) {
      std::string key;
      if (net::Read(args, key)) messages.push_back(key);
    } else if (h.functionId == net::RemoteCallId("PlayerItemInventoryOnline", "TargetTalismanChannelCancelled")) {
      std::string reason;
      if (net::Read(args, reason)) channelCancels.push_back(reason);
    } else {
      if (h.functionId == kNpcRewards[0] || h.functionId == kNpcRewards[1]) {
        net::NetworkReader copy = args;
        std::string name;
        int64_t gold = 0, pearl = 0;
        if (net::Read(copy, name) && net::Read(copy, gold) && net::Read(copy, pearl)) npcGold += gold, npcPearl += pearl;
      }
      sea.OnRpc(h, args, now);
    }
  }
  struct Call {
    int32_t index, wave, total, extra;
    std::string text;
  };
  bot::SeaView& sea;
  const bot::BotClient& client;
  std::vector<Call> entered, states, cleared;
  std::vector<std::string> messages, channelCancels;
  int64_t npcGold = 0, npcPearl = 0;
  int unreadable = 0;
};

bool OnMap(const bot::GameProtocol& protocol, const bot::SeaView& sea, int number, int layer) {
  const auto* ship = sea.OwnShip();
  if (!ship) return false;
  const engine::Vec2 c = protocol.MapCentre(number, layer);
  return std::abs(ship->position.x - c.x) < 66 && std::abs(ship->position.y - c.y) < 66;
}

}  // namespace

TEST_F(PlayerEndToEnd, ABonusMapItemTakesTheSailorThroughItsFirstWaveAndTheLeaveKeepsTheNext) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("haritaci");
  ASSERT_TRUE(player);
  // The run starts in a safe haven: no computer ship sails there to fire on the ship during the
  // 15-s channel, which a hit or a chase would break off.
  constexpr int kHaven = 31, kHavenLayer = 1;
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kHaven, kHavenLayer), kHaven, kHavenLayer);
  {
    bot::AccountFiles files(serverData, "e2e-bonusmap");
    ArmHunter(player->id);
    // A wave of two focuses its fire on the one sailor: a full broadside of a hundred cannons
    // sinks it before it sinks the sailor.
    PlayerSaveUtility::SaveIntDictionary(player->id, PlayerCannonInventoryOnline::EquippedSaveCategory, {{kCannon, 100}});
    PlayerSaveUtility::SaveInt(player->id, std::string(PlayerSessionSaveOnline::ItemPrefix) + "bonus_map_green", 1);
    files.AtSea(player->id, kHaven, kHavenLayer, home);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto now = [&] { return rig.now(); };
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << report();
  Watched<BonusMapMirror> sailor(protocol, "haritaci", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until)) << "log in on the server" << report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const auto& layout = protocol.Template("Player")->layout;
  const auto items = static_cast<uint8_t>(layout.IndexOf("PlayerItemInventoryOnline"));
  BonusMapMirror& run = sailor.mirror;

  // --- step: the map item's channel takes the ship onto the first private layer of map 21 ---
  // A channel broken off all the same is asked for again, as a player presses the button again.
  auto useMap = [&] {
    sailor.client.Command(items, net::RemoteCallId("PlayerItemInventoryOnline", "CmdUseItem"), std::string("bonus_map_green"));
  };
  size_t cancelsSeen = run.channelCancels.size();
  auto again = [&](const std::function<void()>& send) {
    return [&, send] {
      if (run.channelCancels.size() == cancelsSeen) return;
      cancelsSeen = run.channelCancels.size();
      send();
    };
  };
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  bool useSent = false;
  // The channel breaks off when the ship moves: the map is used once the ship has come to rest
  // after its spawn.
  engine::Vec2 restingAt{};
  double restingSince = 0;
  auto enter = [&] {
    const auto* own = sailor.sea.OwnShip();
    if (own && engine::Vec2::Distance(own->position, restingAt) > 0.05f) {
      restingAt = own->position;
      restingSince = now();
    }
    if (now() - restingSince < 1.0) return;
    if (!useSent || run.channelCancels.size() != cancelsSeen) {
      cancelsSeen = run.channelCancels.size();
      useSent = true;
      useMap();
    }
  };
  ASSERT_TRUE(until(150, [&] { return !run.entered.empty() && OnMap(protocol, sailor.sea, 21, 1); }, enter))
      << "entered: " << run.entered.size() << " calls, messages " << run.messages.size() << ", "
      << run.channelCancels.size() << " channels broken off"
      << (run.channelCancels.empty() ? std::string() : " (" + run.channelCancels.back() + ")") << report();
  EXPECT_EQ(run.entered[0].index, 0);
  EXPECT_EQ(run.entered[0].wave, 1);
  EXPECT_EQ(run.entered[0].extra, 0) << "a new run";
  ASSERT_TRUE(until(15, [&] { return !run.states.empty(); })) << "no wave state" << report();
  EXPECT_EQ(run.states[0].wave, 1);
  EXPECT_EQ(run.states[0].extra, 2) << "the green map's first wave";
  ASSERT_TRUE(sailor.sea.gold() && sailor.sea.pearl());
  const int64_t goldBefore = *sailor.sea.gold(), pearlBefore = *sailor.sea.pearl();
  const int64_t npcGoldBefore = run.npcGold, npcPearlBefore = run.npcPearl;

  // --- step: sink the wave's two ships; the wave's reward comes on top of theirs ---
  uint32_t target = 0;
  auto fight = [&] {
    const auto* t = target ? sailor.sea.Find(target) : nullptr;
    if (!t || t->destroyed || !t->visible()) target = QuickestToSink(sailor.sea, sailor.client.shipNetId());
    if (target) ChaseStep(protocol, sailor, target, now(), nextOrder, moveSeq);
  };
  auto fightReport = [&] {
    std::ostringstream out;
    const auto* own = sailor.sea.OwnShip();
    const auto* t = target ? sailor.sea.Find(target) : nullptr;
    out << ": " << sailor.sea.Count(ObjectKind::ComputerShip) << " computer ships in sight, last alive count "
        << run.states.back().extra << " of " << run.states.size() << " states, own hp " << (own ? own->hp : -1)
        << ", target " << target << (t ? " at " + std::to_string(engine::Vec2::Distance(t->position, own->position)) +
                                             " hp " + std::to_string(t->hp)
                                       : std::string(" none"))
        << ", attacking " << sailor.sea.autoAttacking() << ", messages " << run.messages.size();
    return out.str();
  };
  ASSERT_TRUE(until(180, [&] { return !run.cleared.empty(); }, fight))
      << "the first wave is not cleared" << fightReport() << report();
  EXPECT_EQ(run.cleared[0].wave, 1);
  EXPECT_EQ(run.cleared[0].total, 5);
  EXPECT_EQ(run.cleared[0].text.rfind("20 ", 0), 0u) << run.cleared[0].text;
  EXPECT_NE(run.cleared[0].text.find(", 5.000 "), std::string::npos) << run.cleared[0].text;
  EXPECT_TRUE(until(10, [&] {
    return sailor.sea.gold() == goldBefore + 5000 + (run.npcGold - npcGoldBefore) &&
           sailor.sea.pearl() == pearlBefore + 20 + (run.npcPearl - npcPearlBefore);
  })) << "wallet: gold " << sailor.sea.gold().value_or(-1) - goldBefore << ", pearls "
      << sailor.sea.pearl().value_or(-1) - pearlBefore << " more" << report();

  // --- step: the leave channel brings the ship back to the haven with the next wave paused ---
  // A hit breaks the channel off: the sailor asks again, as a player presses the button again.
  // The next wave's first hit breaks the 15-s channel off (it comes 5 s after the clear): a
  // sailor sunk by it respawns where the entry came from, its wave kept just the same.
  auto leave = [&] { sailor.client.Command(items, net::RemoteCallId("PlayerItemInventoryOnline", "CmdRequestLeaveHuntMap")); };
  double nextRespawn = 0;
  cancelsSeen = run.channelCancels.size();
  leave();
  ASSERT_TRUE(until(180, [&] { return OnMap(protocol, sailor.sea, kHaven, kHavenLayer); }, [&] {
    again(leave)();
    RespawnStep(protocol, sailor, now(), nextRespawn);
  }))
      << "not back in the haven: " << run.channelCancels.size() << " channels broken off"
      << (run.channelCancels.empty() ? std::string() : " (" + run.channelCancels.back() + ")") << ", waves cleared "
      << run.cleared.size() << report();
  EXPECT_EQ(run.cleared.size(), 1u) << "the second wave was not fought";
  EXPECT_EQ(run.unreadable + sailor.sea.unreadable() + sailor.counters.malformed, 0u) << "unreadable messages";
  Finish({&sailor.client});

  bot::AccountFiles files(serverData, "e2e-bonusmap-check");
  EXPECT_EQ(PlayerSaveUtility::LoadInt(player->id, "BonusMap_Wave_0", -1), 2);
  EXPECT_EQ(PlayerSaveUtility::LoadInt(player->id, std::string(PlayerSessionSaveOnline::ItemPrefix) + "bonus_map_green", -1), 1)
      << "the map is spent only when its run completes";
}

TEST_F(PlayerEndToEnd, ARunningHullPrizeRaisesTheMaximumAndARestartKeepsTheHitPoints) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("govdeci");
  ASSERT_TRUE(player);
  const auto plain = Register("sadeci");
  ASSERT_TRUE(plain);
  const engine::Vec2 home = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
  const engine::Vec2 plainHome = WaterNear(protocol, {home.x + 4, home.y + 2});
  {
    bot::AccountFiles files(serverData, "e2e-hull-prize");
    ArmHunter(player->id);
    GiveHullPrize(player->id);
    files.AtSea(player->id, kMapNumber, kMapLayer, home);
    files.AtSea(plain->id, kMapNumber, kMapLayer, plainHome);
    // Both left off whole: more hit points than any maximum, which the login caps.
    for (int id : {player->id, plain->id}) PlayerSaveUtility::SaveInt(id, PlayerSessionSaveOnline::HpKey, 1'000'000);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto now = [&] { return rig.now(); };
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << report();
  auto captain = std::make_unique<Sailor>(protocol, "govdeci", player->token);
  Sailor other(protocol, "sadeci", plain->token);
  Crew until{rig, {captain.get(), &other}};
  ASSERT_TRUE(Board(rig, *captain, until)) << "log in on the server" << report();
  ASSERT_TRUE(Board(rig, other, until)) << "log in (second sailor)" << report();

  // --- step: the prize's 2.500 hit points on top of the same design's maximum, at full health ---
  ASSERT_TRUE(until(20, [&] {
    const auto* a = captain->sea.OwnShip();
    const auto* b = other.sea.OwnShip();
    return a && b && a->maxHp > 0 && b->maxHp > 0 && a->maxHp == b->maxHp + 2500 && a->hp == a->maxHp;
  })) << "maxima: " << (captain->sea.OwnShip() ? captain->sea.OwnShip()->maxHp : -1) << " and "
      << (other.sea.OwnShip() ? other.sea.OwnShip()->maxHp : -1) << report();
  const int maxHp = captain->sea.OwnShip()->maxHp;

  // --- step: a computer ship's fire takes some of them; the fight ends with its sinking ---
  uint16_t moveSeq = 0;
  double nextOrder = 0, nextLeg = 0;
  int leg = 0;
  uint32_t target = 0;
  bool damagedAndWon = false;
  auto fight = [&] {
    const auto* own = captain->sea.OwnShip();
    const auto* t = target ? captain->sea.Find(target) : nullptr;
    if (t && t->destroyed && own && own->hp > 0 && own->hp < maxHp) damagedAndWon = true;
    if (damagedAndWon) return;
    if (!t || t->destroyed) target = QuickestToSink(captain->sea, captain->client.shipNetId());
    if (target) ChaseStep(protocol, *captain, target, now(), nextOrder, moveSeq);
    else SearchStep(protocol, *captain, home, kMapNumber, now(), nextLeg, leg, moveSeq);
  };
  ASSERT_TRUE(until(180, [&] { return damagedAndWon; }, fight)) << "no damage taken and fight won: hp " << captain->sea.OwnShip()->hp << " of " << maxHp << report();
  const int hp = captain->sea.OwnShip()->hp;
  EXPECT_EQ(captain->sea.OwnShip()->maxHp, maxHp);

  // --- step: SIGTERM and a new start; the same maximum and the hit points it had ---
  captain->client.Stop();
  other.client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  int savedHp = 0;
  {
    bot::AccountFiles files(serverData, "e2e-hull-prize-check");
    savedHp = PlayerSaveUtility::LoadInt(player->id, PlayerSessionSaveOnline::HpKey, -1);
  }
  EXPECT_EQ(savedHp, hp) << "the hit points as they were at the stop";
  ASSERT_TRUE(rig.StartServer()) << "restart: not listening" << report();
  captain = std::make_unique<Sailor>(protocol, "govdeci", player->token);
  until.sailors = {captain.get()};
  ASSERT_TRUE(Board(rig, *captain, until)) << "log in after the restart" << report();
  EXPECT_TRUE(until(20, [&] {
    const auto* own = captain->sea.OwnShip();
    return own && own->maxHp == maxHp && own->hp == savedHp;
  })) << "after the restart: " << captain->sea.OwnShip()->hp << " of " << captain->sea.OwnShip()->maxHp << report();
  EXPECT_EQ(captain->sea.unreadable() + captain->counters.malformed, 0u);
  Finish({&captain->client});
}

// ---- the ranking counters and the battle rank: the points and the rank a login shows, the
// computer-ship damage synchronised while fighting, both kept over a SIGTERM stop ----
namespace {

// The own ship's ranking counters and battle rank as its client receives them, read off the
// spawn and state messages.
struct RankingMirror : bot::BotListener {
  RankingMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : sea(sea),
        client(client),
        counters(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerRankingStatsOnline"))),
        rank(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerBattleRankOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override { sea.OnRpc(h, args, now); }

  bot::SeaView& sea;
  const bot::BotClient& client;
  uint8_t counters, rank;
  std::optional<int64_t> battlePoint, npcDamage, playerDamage;
  std::optional<int32_t> rankId;
  std::string rankName;
  int unreadable = 0;

 private:
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != counters && behaviour != rank) return;
      net::NetworkReader r(blob);
      const uint64_t mask = full ? ~uint64_t{0} : r.ReadVarUInt();
      bool ok = r.ok();
      if (behaviour == counters) {
        int64_t v = 0;
        if (ok && (mask & 1) && (ok = net::Read(r, v))) battlePoint = v;
        if (ok && (mask & 2) && (ok = net::Read(r, v))) npcDamage = v;
        if (ok && (mask & 4) && (ok = net::Read(r, v))) playerDamage = v;
      } else {
        int32_t id = 0;
        if (ok && (mask & 1) && (ok = net::Read(r, id))) rankId = id;
        if (ok && (mask & 2)) ok = net::Read(r, rankName);
      }
      if (!ok) ++unreadable;
    });
  }
};

// A value of an account's record in the ranking store's folder (key, tab, value lines), or "".
std::string RankingRecordValue(const std::string& serverData, int accountId, const std::string& key) {
  std::ifstream in(std::filesystem::path(serverData) / "ranking" / ("score_" + std::to_string(accountId) + ".dat"));
  std::string value;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "\t", 0) == 0) value = line.substr(key.size() + 1);
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
  return value;
}

}  // namespace

TEST_F(PlayerEndToEnd, BattlePointsAndRankSurviveARestartAndTheNpcDamageReachesTheRankingRecord) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("rutbeli");
  ASSERT_TRUE(player);
  // The shipped ladder's rank for the account's points.
  auto ladder = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "tables/battle_ranks.json").value_or(""),
                                      nullptr, false);
  ASSERT_TRUE(ladder.is_object() && ladder["ranks"].size() >= 3);
  const auto& second = ladder["ranks"][1];
  const int64_t points = second["requiredBattlePoint"].get<int64_t>() + 37;
  const int32_t rankId = second["rankId"].get<int32_t>();
  const std::string rankName = second["rankName"].get<std::string>();

  // --- the account: an armed hunter at sea with battle points stored ---
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    ArmHunter(player->id);
    PlayerSaveUtility::SaveLong(player->id, "RankBattle", points);
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << report();

  // --- step: log in; the scripted view holds the stored points and the ladder's rank ---
  Watched<RankingMirror> sailor(protocol, "rutbeli", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until)) << "log in" << report();
  ASSERT_TRUE(until(15, [&] { return sailor.mirror.battlePoint == points && sailor.mirror.rankId == rankId; }))
      << "the login's points and rank: points " << sailor.mirror.battlePoint.value_or(-1) << " of " << points << ", rank "
      << sailor.mirror.rankId.value_or(-1) << " of " << rankId << report();
  EXPECT_EQ(sailor.mirror.rankName, rankName);
  const int64_t npcBefore = sailor.mirror.npcDamage.value_or(0);

  // --- step: sink the computer ship that sinks soonest; the synchronised NPC damage rises ---
  Hunt hunt(protocol, sailor, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)), kMapNumber);
  ASSERT_TRUE(hunt.SinkOne(until, 240)) << report();
  ASSERT_TRUE(until(10, [&] { return sailor.mirror.npcDamage.value_or(0) > npcBefore; }))
      << "the synchronised computer-ship damage: " << sailor.mirror.npcDamage.value_or(-1) << report();
  const int64_t npcDamage = *sailor.mirror.npcDamage;

  // --- step: stop with SIGTERM; the ranking record holds the damage; a new start keeps the
  // points and the rank ---
  sailor.client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  EXPECT_EQ(RankingRecordValue(serverData, player->id, "NpcDamage"), std::to_string(npcDamage))
      << "the quit's save reached the ranking record";
  EXPECT_EQ(RankingRecordValue(serverData, player->id, "Battle"), std::to_string(points));
  ASSERT_TRUE(rig.StartServer()) << "restart: not listening" << report();
  Watched<RankingMirror> again(protocol, "rutbeli", player->token);
  until.sailors = {&again};
  ASSERT_TRUE(Board(rig, again, until)) << "log in after the restart" << report();
  ASSERT_TRUE(until(15, [&] {
    return again.mirror.battlePoint == points && again.mirror.rankId == rankId && again.mirror.npcDamage == npcDamage;
  })) << "after the restart: points " << again.mirror.battlePoint.value_or(-1) << ", rank " << again.mirror.rankId.value_or(-1)
      << ", computer-ship damage " << again.mirror.npcDamage.value_or(-1) << " of " << npcDamage << report();
  EXPECT_EQ(again.mirror.rankName, rankName);
  for (Sailor* s : {static_cast<Sailor*>(&sailor), static_cast<Sailor*>(&again)})
    EXPECT_EQ(s->sea.unreadable() + s->counters.malformed, 0u) << "unreadable messages";
  EXPECT_EQ(sailor.mirror.unreadable + again.mirror.unreadable, 0);
  Finish({&again.client});
}

// The kraken event's tentacles float on the open sea from the server's start: the sailor
// boarded on 2/1 sees some among the creatures in sight, and they leave a ship that does not
// attack them alone.
TEST_F(PlayerEndToEnd, TentaclesFloatOnTheSailorsMapAndLeaveItAlone) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("dokunac");
  ASSERT_TRUE(player);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  Sailor sailor(protocol, "dokunac", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();

  // --- step: tentacles are among the creatures in sight ---
  ASSERT_NE(protocol.Template("KrakenTentacle"), nullptr) << "the bot knows the tentacle's template";
  const auto tentacles = [&] {
    std::vector<uint32_t> ids;
    for (const auto& [id, o] : sailor.sea.objects())
      if (o.visible() && o.prefab == "KrakenTentacle") ids.push_back(id);
    return ids;
  };
  ASSERT_TRUE(until(15, [&] { return !tentacles().empty(); })) << "no tentacle in sight" << report();

  // --- step: lying still for 10 s, no tentacle fires at the ship ---
  const size_t shotsBefore = sailor.sea.shots().size();
  until.ServerSeconds(10);
  const uint32_t own = sailor.client.shipNetId();
  int tentacleShots = 0;
  for (size_t i = shotsBefore; i < sailor.sea.shots().size(); ++i) {
    const CombatFxMessage& shot = sailor.sea.shots()[i];
    const bot::SeaView::Object* shooter = sailor.sea.Find(shot.shooterNetId);
    if (shot.targetNetId == own && shooter && shooter->prefab == "KrakenTentacle") ++tentacleShots;
  }
  EXPECT_EQ(tentacleShots, 0) << "an open-sea tentacle attacked a ship that left it alone";
  EXPECT_FALSE(tentacles().empty()) << "the tentacles stay in sight";
  Finish({&sailor.client});
}

// The loopback admin console of the real server: started on the port the operator's variable
// names, it lists the logged-in sailor with its gold for the token from the data folder, turns
// away a wrong token and a foreign Host, and gives the sailor gold that its client then sees.
TEST_F(PlayerEndToEnd, TheAdminConsoleListsTheSailorWithItsGoldForTheTokenOnlyAndGivesItGold) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("konsol");
  ASSERT_TRUE(player);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  // A TCP port on the loopback that was free a moment ago, for the console.
  int consolePort = 0;
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      consolePort = ntohs(a.sin_port);
    ::close(fd);
  }
  ASSERT_GT(consolePort, 0);
  ::setenv("TDW_CONSOLE_PORT", std::to_string(consolePort).c_str(), 1);
  const bool started = rig.StartServer();
  ::unsetenv("TDW_CONSOLE_PORT");
  ASSERT_TRUE(started) << "server start: not listening" << rig.Report();
  Sailor sailor(protocol, "konsol", player->token);
  Crew until{rig, {&sailor}};
  ASSERT_TRUE(Board(rig, sailor, until)) << rig.Report();
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << rig.Report();

  // --- step: the token file in the server's data folder opens the console ---
  std::string token;
  {
    std::ifstream in(std::filesystem::path(serverData) / "admin_console_token.txt");
    std::getline(in, token);
  }
  ASSERT_EQ(token.size(), 43u) << "the console's token file";
  httplib::Client console("127.0.0.1", consolePort);
  console.set_read_timeout(10, 0);
  const httplib::Headers withToken{{"X-Console-Token", token}};
  const auto status = console.Get("/api/status", withToken);
  ASSERT_TRUE(status) << "the console does not answer on port " << consolePort << rig.Report();
  EXPECT_EQ(status->status, 200);
  EXPECT_EQ(nlohmann::json::parse(status->body).at("status").at("serverActive"), true) << status->body;

  // --- step: the online list shows the sailor with the gold its client sees ---
  std::string listed;
  const bool found = until(10, [&] {
    const auto online = console.Get("/api/online", withToken);
    if (!online || online->status != 200) return false;
    listed = online->body;
    const auto answer = nlohmann::json::parse(online->body);
    for (const auto& p : answer.at("players"))
      if (p.at("acc") == player->id && sailor.sea.gold() && p.at("gold") == *sailor.sea.gold()) return true;
    return false;
  });
  EXPECT_TRUE(found) << "online list: " << listed << " (gold seen " << sailor.sea.gold().value_or(-1) << ")";

  // --- step: a wrong token and a foreign Host are turned away ---
  const auto wrong = console.Get("/api/online", httplib::Headers{{"X-Console-Token", token + "x"}});
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 401);
  EXPECT_EQ(wrong->body, R"({"ok":false,"error":"Jeton geçersiz."})");
  const auto foreign = console.Get("/api/online", httplib::Headers{{"X-Console-Token", token}, {"Host", "example.com"}});
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);
  EXPECT_EQ(foreign->body, "forbidden host");

  // --- step: the console gives the sailor 1000 gold; its client sees it and the audit keeps it ---
  const int64_t goldBefore = sailor.sea.gold().value_or(-1);
  ASSERT_GE(goldBefore, 0) << "the sailor's gold never arrived";
  const auto given = console.Post("/api/action", withToken,
                                  "op=give_currency&acc=" + std::to_string(player->id) + "&currency=gold&amount=1000",
                                  "application/x-www-form-urlencoded");
  ASSERT_TRUE(given) << "the console does not answer the action" << rig.Report();
  EXPECT_EQ(given->status, 200);
  EXPECT_EQ(nlohmann::json::parse(given->body).at("ok"), true) << given->body;
  EXPECT_TRUE(until(10, [&] { return sailor.sea.gold() == goldBefore + 1000; }))
      << "gold seen " << sailor.sea.gold().value_or(-1) << ", was " << goldBefore << rig.Report();
  std::string audited;
  EXPECT_TRUE(until(10, [&] { return !(audited = AuditLine(serverData, "admin.currency")).empty(); }))
      << "no \"admin.currency\" in the day's audit file" << rig.Report();
  EXPECT_NE(audited.find(R"("actor":"console")"), std::string::npos) << audited;
  EXPECT_NE(audited.find("\"acc\":" + std::to_string(player->id) + ","), std::string::npos) << audited;
  Finish({&sailor.client});
}

// ---- rankings window: the experience table with the own place and row, then the own rank
// progress ----
namespace {

// The two parts of the rank-progress answer as the sailor's client receives them.
struct RankProgressMirror : bot::BotListener {
  RankProgressMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : sea(sea) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override { sea.OnSpawn(m, now); }
  void OnState(const net::msg::EntityState& m, double now) override { sea.OnState(m, now); }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kProgress = net::RemoteCallId("PlayerRankOnline", "TargetRankProgress");
    constexpr uint32_t kExtra = net::RemoteCallId("PlayerRankOnline", "TargetRankExtra");
    if (h.functionId == kProgress) {
      int64_t current = 0, needed = 0;
      if (net::Read(args, current) && net::Read(args, needed)) progress = std::pair{current, needed};
      else ++unreadable;
      return;
    }
    if (h.functionId == kExtra) {
      int64_t lowerTop = 0, topPoint = 0;
      std::string topName;
      int32_t topId = 0;
      if (net::Read(args, lowerTop) && net::Read(args, topName) && net::Read(args, topPoint) && net::Read(args, topId)) {
        extraSeen = true;
        this->topName = topName;
        this->topPoint = topPoint;
      } else {
        ++unreadable;
      }
      return;
    }
    sea.OnRpc(h, args, now);
  }

  bot::SeaView& sea;
  std::optional<std::pair<int64_t, int64_t>> progress;
  bool extraSeen = false;
  std::string topName;
  int64_t topPoint = -1;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, ASailorReadsTheExperienceTableWithItsOwnPlaceAndItsRankProgress) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto sailor = Register("tecrubeli");
  ASSERT_TRUE(sailor);
  {
    bot::AccountFiles files(rig.serverData(), "e2e-accounts");
    files.AtSea(sailor->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000));
  }
  // Two captains of earlier sessions above the sailor in experience, one of them the best in
  // rank points.
  const std::filesystem::path ranking = std::filesystem::path(rig.serverData()) / "ranking";
  std::filesystem::create_directories(ranking);
  const int rivalA = sailor->id + 5000, rivalB = sailor->id + 5001;
  test::WriteText(ranking / "accounts.dat",
                  std::to_string(rivalA) + "\n" + std::to_string(rivalB) + "\n" + std::to_string(sailor->id) + "\n");
  test::WriteText(ranking / ("score_" + std::to_string(rivalA) + ".dat"), "Name\tusta\nXp\t900000\nRankPoint\t90000\n");
  test::WriteText(ranking / ("score_" + std::to_string(rivalB) + ".dat"), "Name\tkalfa\nXp\t500000\nRankPoint\t40000\n");
  test::WriteText(ranking / ("score_" + std::to_string(sailor->id) + ".dat"), "Name\ttecrubeli\nXp\t4200\n");
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto report = [&] { return rig.Report(); };

  Watched<RankProgressMirror> s(protocol, "tecrubeli", sailor->token);
  Crew until{rig, {&s}};
  ASSERT_TRUE(Board(rig, s, until)) << report();

  // --- step: the experience table, as the window's first request asks for it ---
  const auto layout = protocol.Template("Player")->layout;
  const auto request = static_cast<uint8_t>(layout.IndexOf("PlayerRankingRequestOnline"));
  s.client.Command(request, net::RemoteCallId("PlayerRankingRequestOnline", "CmdRequestRanking"), int32_t{0});
  ASSERT_TRUE(until(10, [&] { return !s.sea.rankingAnswers().empty() && s.sea.rankingAnswers().back().hasMyRow; }))
      << "no ranking answer" << report();
  const auto& answer = s.sea.rankingAnswers().back();
  ASSERT_EQ(answer.rows.size(), 3u);
  EXPECT_EQ(answer.rows[0].playerName, "usta");
  EXPECT_EQ(answer.rows[1].playerName, "kalfa");
  EXPECT_EQ(answer.rows[2].accountId, sailor->id);
  EXPECT_EQ(answer.myRank, 3);
  EXPECT_EQ(answer.myName, "tecrubeli");
  EXPECT_EQ(answer.myScore, answer.rows[2].score);
  EXPECT_GE(answer.myScore, 4200);

  // --- step: the rank page's request; both parts of the progress arrive ---
  const auto rank = static_cast<uint8_t>(layout.IndexOf("PlayerRankOnline"));
  s.client.Command(rank, net::RemoteCallId("PlayerRankOnline", "CmdRequestRankProgress"));
  ASSERT_TRUE(until(10, [&] { return s.mirror.progress && s.mirror.extraSeen; })) << "no rank progress" << report();
  EXPECT_GE(s.mirror.progress->first, 0);
  EXPECT_EQ(s.mirror.topName, "usta") << "the best rank points while no tier is held";
  EXPECT_EQ(s.mirror.topPoint, 90000);
  EXPECT_EQ(s.sea.unreadable() + s.counters.malformed + static_cast<size_t>(s.mirror.unreadable), 0u);
  Finish({&s.client});
}

namespace {
// The staff component's short notices (TargetAdminMessage) a client is sent, on their way to
// its sea view.
struct AdminNotices : bot::BotListener {
  AdminNotices(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : sea(sea) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override { sea.OnSpawn(m, now); }
  void OnState(const net::msg::EntityState& m, double now) override { sea.OnState(m, now); }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kNotice = net::RemoteCallId("AdminSystem", "TargetAdminMessage");
    std::string text;
    if (h.functionId == kNotice && net::Read(args, text)) {
      notices.push_back(text);
      return;
    }
    sea.OnRpc(h, args, now);
  }
  bot::SeaView& sea;
  std::vector<std::string> notices;
};
}  // namespace

// An account stored with the Admin role gives gold to an account that is offline: the grant is
// queued in the account's pending file and applied shortly after that account's next login,
// which is told of it; the file is empty afterwards.
TEST_F(PlayerEndToEnd, GoldGivenToAnOfflineAccountArrivesAtItsNextLogin) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto admin = Register("hazinedar");
  ASSERT_TRUE(admin);
  const auto away = Register("uzaktaki");
  ASSERT_TRUE(away);
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(admin->id, kMapNumber, kMapLayer, at);
    files.AtSea(away->id, kMapNumber, kMapLayer, at);
    PlayerSaveUtility::SaveInt(admin->id, "StaffRole", 2);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto report = [&] { return rig.Report(); };
  const std::filesystem::path pending =
      std::filesystem::path(serverData) / "admin_pending" / (std::to_string(away->id) + ".txt");

  // --- step: the admin gives 1000 gold to the offline account; it is queued ---
  Watched<AdminNotices> staff(protocol, "hazinedar", admin->token);
  Crew until{rig, {&staff}};
  ASSERT_TRUE(Board(rig, staff, until)) << "admin: log in" << report();
  const auto adminPart = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  staff.client.Command(adminPart, net::RemoteCallId("AdminSystem", "CmdAdminGiveCurrency"), int32_t{away->id},
                       std::string("gold"), int64_t{1000});
  ASSERT_TRUE(until(15, [&] { return !staff.mirror.notices.empty(); })) << "no answer to the grant" << report();
  EXPECT_NE(staff.mirror.notices[0].find("oyuncu girince verilecek. (Bekleyen: 1)"), std::string::npos)
      << staff.mirror.notices[0];
  // The queue's file is written by the server's background writer, a moment after the answer.
  const auto queued = [&] { return std::filesystem::exists(pending) && test::ReadText(pending).starts_with("currency|gold|1000|"); };
  ASSERT_TRUE(until(10, queued)) << (std::filesystem::exists(pending) ? test::ReadText(pending) : "no queue file") << report();

  // --- step: the account logs in; after the wait the notice comes, the gold is there and the
  // file is empty ---
  Watched<AdminNotices> sailor(protocol, "uzaktaki", away->token);
  until.sailors.push_back(&sailor);
  ASSERT_TRUE(Board(rig, sailor, until)) << "log in" << report();
  // The day's login bonus is paid a moment after the login, long before the gift's wait ends.
  until.ServerSeconds(5);
  EXPECT_TRUE(sailor.mirror.notices.empty()) << "the gift waits for the routine's delay";
  const int64_t goldAtLogin = *sailor.sea.gold();
  ASSERT_TRUE(until(40, [&] { return !sailor.mirror.notices.empty(); })) << "no notice of the gift" << report();
  EXPECT_TRUE(sailor.mirror.notices[0].starts_with("Yöneticiden hediye: ")) << sailor.mirror.notices[0];
  EXPECT_TRUE(until(5, [&] { return sailor.sea.gold() == goldAtLogin + 1000; }))
      << "gold " << sailor.sea.gold().value_or(-1) << " of " << goldAtLogin + 1000 << report();
  EXPECT_TRUE(until(10, [&] { return test::ReadText(pending).empty(); })) << test::ReadText(pending);
  EXPECT_EQ(staff.counters.malformed + sailor.counters.malformed, 0u);
  Finish({&staff.client, &sailor.client});
}

// ---- the hourly auction: a sailor with gold bids on a slot as the auction page's button
// sends it; its gold falls by the bid, a second sailor sees the new top bidder in the
// auction's synchronised slots, and after the SIGTERM stop and a new start the slot keeps
// the bid ----
namespace {
// The auction object's slots off the wire: its first synchronised member, a list of slot
// records (whole on spawn, then as changes).
struct AuctionMirror : bot::BotListener {
  AuctionMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : sea(sea) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.sceneId != AuctionManager::kObjectName) return;
    netId = m.netId;
    Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (netId && m.netId == netId) Apply(m.payload, false);
  }
  void OnGone(uint32_t id, bool destroyed, double now) override { sea.OnGone(id, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override { sea.OnRpc(h, args, now); }
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != 0) return;
      net::NetworkReader r(blob);
      if (full) {
        if (!net::Read(r, slots)) ++unreadable;
        return;
      }
      const uint64_t mask = r.ReadVarUInt();
      if (!(mask & 1)) return;
      const uint64_t n = r.ReadVarUInt();
      for (uint64_t i = 0; i < n && r.ok(); ++i) {
        const auto op = static_cast<net::SyncListOp>(r.ReadByte());
        uint64_t index = 0;
        if (op != net::SyncListOp::Clear && op != net::SyncListOp::Add) index = r.ReadVarUInt();
        AuctionSlot item;
        if (op == net::SyncListOp::Add || op == net::SyncListOp::Insert || op == net::SyncListOp::Set) net::Read(r, item);
        if (!r.ok()) break;
        switch (op) {
          case net::SyncListOp::Add: slots.push_back(item); break;
          case net::SyncListOp::Insert: if (index <= slots.size()) slots.insert(slots.begin() + static_cast<long>(index), item); break;
          case net::SyncListOp::Set: if (index < slots.size()) slots[index] = item; break;
          case net::SyncListOp::RemoveAt: if (index < slots.size()) slots.erase(slots.begin() + static_cast<long>(index)); break;
          case net::SyncListOp::Clear: slots.clear(); break;
        }
      }
      if (!r.ok()) ++unreadable;
    });
  }
  const AuctionSlot* Slot(std::string_view id) const {
    for (const auto& s : slots)
      if (s.itemId == id) return &s;
    return nullptr;
  }
  bot::SeaView& sea;
  uint32_t netId = 0;
  std::vector<AuctionSlot> slots;
  int unreadable = 0;
};
}  // namespace

TEST_F(PlayerEndToEnd, ASailorBidsAtTheAuctionASecondSeesItAndTheBidSurvivesARestart) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto bidder = Register("muzayedeci");
  ASSERT_TRUE(bidder);
  const auto watcher = Register("seyirci");
  ASSERT_TRUE(watcher);
  constexpr int64_t kGold = 200'000;
  {
    bot::AccountFiles files(rig.serverData(), "e2e-auction-accounts");
    PlayerSaveUtility::SaveLong(bidder->id, "Wallet_Gold", kGold);
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(bidder->id, kMapNumber, kMapLayer, at);
    files.AtSea(watcher->id, kMapNumber, kMapLayer, at);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << report();

  Watched<AuctionMirror> a(protocol, "muzayedeci", bidder->token);
  Watched<AuctionMirror> b(protocol, "seyirci", watcher->token);
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(Board(rig, a, until)) << report();
  ASSERT_TRUE(Board(rig, b, until)) << report();
  ASSERT_TRUE(until(15, [&] { return a.mirror.Slot("cannon_long") && b.mirror.Slot("cannon_long") && a.sea.gold() >= kGold; }))
      << "the auction's slots and the bidder's gold" << report();
  // The day's login bonus is paid a moment after the login: the gold counted from here on.
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  const int64_t gold = *a.sea.gold();
  const int64_t bid = a.mirror.Slot("cannon_long")->currentBid + 1000;

  // --- step: the bid, as the page's button sends it ---
  // The auction refuses bids until the login's staggered loads are done, so the bid is sent
  // again every 2 s until the gold moves (a second one of the same amount cannot outbid the
  // first).
  constexpr uint32_t kBid = net::RemoteCallId("AuctionManager", "CmdPlaceBid");
  double nextBid = 0;
  ASSERT_TRUE(until(15, [&] { return a.sea.gold() != gold; }, [&] {
    if (now() < nextBid) return;
    nextBid = now() + 2;
    a.client.CommandTo(a.mirror.netId, 0, kBid, std::string("cannon_long"), int64_t{bid});
  })) << "the bid: no answer" << report();
  ASSERT_TRUE(until(5, [&] { return a.sea.gold() == gold - bid; })) << "the bidder's gold: " << a.sea.gold().value_or(-1)
                                                                      << " of " << gold << " before the bid" << report();
  ASSERT_TRUE(until(15, [&] {
    const auto* s = b.mirror.Slot("cannon_long");
    return s && s->currentBid == bid && s->bidderName == "muzayedeci" && s->bidderAccountId == bidder->id;
  })) << "the second sailor sees the top bidder" << report();

  // --- step: stop with SIGTERM; a new start keeps the slot's bid ---
  a.client.Stop();
  b.client.Stop();
  ASSERT_TRUE(rig.StopServer()) << "stop with SIGTERM";
  ASSERT_TRUE(rig.StartServer()) << "restart: not listening" << report();
  Watched<AuctionMirror> again(protocol, "seyirci", watcher->token);
  until.sailors = {&again};
  ASSERT_TRUE(Board(rig, again, until)) << "log in after the restart" << report();
  ASSERT_TRUE(until(15, [&] {
    const auto* s = again.mirror.Slot("cannon_long");
    return s && s->currentBid == bid && s->bidderName == "muzayedeci";
  })) << "after the restart the slot keeps the bid" << report();
  EXPECT_EQ(a.mirror.unreadable + b.mirror.unreadable + again.mirror.unreadable, 0);
  Finish({&again.client});
}

// The Champions event switched on in the server's state file: team ships sail the sailor's map
// within the first ticks after the start.
TEST_F(PlayerEndToEnd, WithTheChampionsEventOnTeamShipsSailTheSailorsMap) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("takimci");
  ASSERT_TRUE(player);
  test::WriteText(std::filesystem::path(serverData) / "champions" / "champions_state.txt", "1");
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  const double started = now();
  Sailor sailor(protocol, "takimci", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();

  // --- step: team ships are in sight within 15 s of the start ---
  const std::vector<std::string> teams{"ChampionsTeamRed", "ChampionsTeamBlue", "ChampionsTeamGold"};
  for (const auto& t : teams) ASSERT_NE(protocol.Template(t), nullptr) << "the bot knows " << t;
  const auto teamShips = [&] {
    int n = 0;
    for (const auto& [id, o] : sailor.sea.objects())
      n += o.visible() && std::find(teams.begin(), teams.end(), o.prefab) != teams.end();
    return n;
  };
  const double left = std::max(1.0, 15.0 - (now() - started));
  ASSERT_TRUE(until(left, [&] { return teamShips() > 0; })) << "no team ship in sight" << report();
  Finish({&sailor.client});
}

namespace {
// What the staff switches look like on a client's wire: the black market's open flag (the
// switch's first field), the announcement message and the admin's replies.
struct SwitchView : bot::SeaView {
  using bot::SeaView::SeaView;
  using Open = bot::Fields<&BlackMarketSwitch::open>;
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    if (m.sceneId == BlackMarketSwitch::kObjectName) {
      switchId = m.netId;
      ReadOpen(m.payload, true);
    }
    bot::SeaView::OnSpawn(m, now);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    if (switchId != 0 && m.netId == switchId) ReadOpen(m.payload, false);
    bot::SeaView::OnState(m, now);
  }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kReply = net::RemoteCallId("AdminSystem", "TargetAdminMessage");
    if (h.functionId == kReply) {
      std::string text;
      if (net::Read(args, text)) replies.push_back(text);
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override {
    if (id == net::MessageId<AnnouncementMsg>()) {
      AnnouncementMsg m;
      if (net::Read(r, m)) announcements.push_back(m.title.value_or("") + "|" + m.text.value_or(""));
      return;
    }
    bot::SeaView::OnMessage(id, r, now);
  }
  void ReadOpen(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t index, std::span<const uint8_t> blob) {
      Open::Values v;
      if (index == 0 && Open::Read(blob, full, v) && std::get<0>(v)) open = *std::get<0>(v);
    });
  }
  uint32_t switchId = 0;
  std::optional<bool> open;
  std::vector<std::string> replies, announcements;
};
}  // namespace

// An account stored with the Admin role opens the black market and announces it: the second
// sailor's client sees the switch open and gets the announcement, and the reply counts the
// players it went to.
TEST_F(PlayerEndToEnd, AnAdminOpensTheBlackMarketAndAnnouncesItToASailor) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto admin = Register("duyurucu");
  ASSERT_TRUE(admin);
  const auto sailor = Register("dinleyen");
  ASSERT_TRUE(sailor);
  {
    bot::AccountFiles files(rig.serverData(), "e2e-accounts");
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(admin->id, kMapNumber, kMapLayer, at);
    files.AtSea(sailor->id, kMapNumber, kMapLayer, at);
    PlayerSaveUtility::SaveInt(admin->id, "StaffRole", 2);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient a(protocol, "duyurucu", admin->token), b(protocol, "dinleyen", sailor->token);
  SwitchView viewA(protocol, a), viewB(protocol, b);
  bot::BotCounters counters;
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, [&] { a.Step(now(), counters, &viewA); b.Step(now(), counters, &viewB); }, done, act);
  };
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && viewA.OwnShip() && b.loggedIn() && viewB.OwnShip(); }))
      << "log in" << report();
  ASSERT_TRUE(until(10, [&] { return viewB.open.has_value(); })) << "the sailor never saw the switch" << report();
  EXPECT_FALSE(*viewB.open) << "closed at the start";

  // --- step: the admin opens the black market; the sailor's client sees it open ---
  const auto staff = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminSetBlackMarket"), true);
  ASSERT_TRUE(until(15, [&] { return viewB.open.value_or(false); })) << "the switch did not open" << report();
  ASSERT_TRUE(until(10, [&] { return !viewA.replies.empty(); })) << "no reply" << report();
  EXPECT_EQ(viewA.replies.back(), "Karaborsa AÇILDI.");

  // --- step: the announcement reaches the sailor; the reply counts the ready players ---
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminAnnounce"), std::string("Karaborsa"),
            std::string("Karaborsa şimdi açık!"));
  ASSERT_TRUE(until(15, [&] { return !viewB.announcements.empty() && viewA.replies.size() >= 2; }))
      << "no announcement" << report();
  EXPECT_EQ(viewB.announcements, std::vector<std::string>{"Karaborsa|Karaborsa şimdi açık!"});
  EXPECT_EQ(viewA.replies.back(), "Duyuru 2 oyuncuya gönderildi.") << "the admin and the sailor";

  EXPECT_EQ(counters.malformed, 0u);
  Finish({&a, &b});
}

namespace {
// The winter event's messages to the sailor on their way to its sea view: its notices and the
// records the server sends.
struct WinterMirror : bot::BotListener {
  WinterMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : sea(sea) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override { sea.OnSpawn(m, now); }
  void OnState(const net::msg::EntityState& m, double now) override { sea.OnState(m, now); }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kState = net::RemoteCallId("WinterEventManager", "TargetState");
    static constexpr uint32_t kMessage = net::RemoteCallId("WinterEventManager", "TargetMessage");
    std::string text;
    if (h.functionId == kState && net::Read(args, text)) records.push_back({text, now});
    else if (h.functionId == kMessage && net::Read(args, text)) notices.push_back({text, now});
    else sea.OnRpc(h, args, now);
  }
  struct Heard {
    std::string text;
    double at;
  };
  bot::SeaView& sea;
  std::vector<Heard> records, notices;
};
}  // namespace

// With the winter event on at the start, the block of winter maps fills: the sailor on 2/1
// sees ice floes and mini ships 10 s after the start, sinks a mini ship and hears its cookies,
// and the record holding them comes within the 3-second flush.
TEST_F(PlayerEndToEnd, TheWinterBlockFillsWithFloesAndMiniShipsAndASinkingPaysCookies) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("buzkiran");
  ASSERT_TRUE(player);
  test::WriteText(std::filesystem::path(serverData) / "winter" / "winter_state.txt", "1;638700000000000000");
  {
    bot::AccountFiles files(serverData, "e2e-accounts");
    ArmHunter(player->id);
    // The chase crosses the reach of the map's other mini ships and computer ships, which all
    // fire at it: a plain hull can sink before the target does.
    GiveHullPrize(player->id);
    PlayerSaveUtility::SaveInt(player->id, PlayerSessionSaveOnline::HpKey, 1'000'000);
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto now = [&] { return rig.now(); };
  Watched<WinterMirror> sailor(protocol, "buzkiran", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();

  // --- step: floes and mini ships in sight ---
  const auto winterKind = [](const std::string& prefab, std::string_view kind) { return prefab.starts_with(kind); };
  const auto inSight = [&](std::string_view kind) {
    int n = 0;
    for (const auto& [id, o] : sailor.sea.objects()) n += o.visible() && !o.destroyed && winterKind(o.prefab, kind);
    return n;
  };
  ASSERT_TRUE(until(30, [&] { return inSight("WinterIceFloe") > 0 && inSight("WinterMiniShip") > 0; }))
      << "floes " << inSight("WinterIceFloe") << ", mini ships " << inSight("WinterMiniShip") << report();

  // --- step: sink the nearest mini ship; the cookie notice, then the record with the cookies ---
  // The nearest mini ship in sight; one that sails out of sight is given up for the next nearest.
  const auto nearestMiniShip = [&] {
    const auto* own = sailor.sea.OwnShip();
    uint32_t nearest = 0;
    float best = 0;
    for (const auto& [id, o] : sailor.sea.objects())
      if (own && o.visible() && !o.destroyed && winterKind(o.prefab, "WinterMiniShip"))
        if (const float d = engine::Vec2::Distance(o.position, own->position); !nearest || d < best) nearest = id, best = d;
    return nearest;
  };
  uint32_t target = nearestMiniShip();
  ASSERT_NE(target, 0u);
  uint16_t moveSeq = 0;
  double nextOrder = 0;
  auto chase = [&] {
    if (const auto* t = sailor.sea.Find(target); t && !t->destroyed && !t->visible())
      if (const uint32_t next = nearestMiniShip()) target = next;
    ChaseStep(protocol, sailor, target, now(), nextOrder, moveSeq);
  };
  ASSERT_TRUE(until(120, [&] { return sailor.sea.Find(target)->destroyed; }, chase))
      << "the mini ship sinks: hit points " << sailor.sea.Find(target)->hp << ", own hit points "
      << (sailor.sea.OwnShip() ? sailor.sea.OwnShip()->hp : -1) << report();
  ASSERT_TRUE(until(10, [&] {
    return std::any_of(sailor.mirror.notices.begin(), sailor.mirror.notices.end(),
                       [](const auto& n) { return n.text == "+20 Kurabiye Adam"; });
  })) << "no cookie notice" << report();
  const double noticed = sailor.mirror.notices.back().at;
  const auto cookiesOf = [](const std::string& record) {
    const auto parts = util::Split(record, '|');
    return parts.size() > 6 ? std::strtoll(std::string(parts[6]).c_str(), nullptr, 10) : 0LL;
  };
  ASSERT_TRUE(until(5, [&] { return !sailor.mirror.records.empty() && cookiesOf(sailor.mirror.records.back().text) >= 20; }))
      << "no record with the cookies" << report();
  EXPECT_LE(sailor.mirror.records.back().at - noticed, 3.5) << "the record within the flush";
  EXPECT_TRUE(sailor.mirror.records.back().text.starts_with("638700000000000000|"));
  Finish({&sailor.client});
}

namespace {
// The winter object's state off the wire (whether the event runs, its run and its day) and the
// records and notices it sends the sailor.
struct WinterCalendarMirror : bot::BotListener {
  WinterCalendarMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : sea(sea) {}
  using Head = bot::Fields<&WinterEventManager::eventActive, &WinterEventManager::runId, &WinterEventManager::currentDay>;
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.sceneId != WinterEventManager::kObjectName) return;
    netId = m.netId;
    Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (netId && m.netId == netId) Apply(m.payload, false);
  }
  void OnGone(uint32_t id, bool destroyed, double now) override { sea.OnGone(id, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kState = net::RemoteCallId("WinterEventManager", "TargetState");
    static constexpr uint32_t kMessage = net::RemoteCallId("WinterEventManager", "TargetMessage");
    static constexpr uint32_t kGiftInfo = net::RemoteCallId("WinterEventManager", "TargetGiftInfo");
    std::string text;
    GiftInfo gift;
    if (h.functionId == kState && net::Read(args, text)) records.push_back(WinterEventManager::PlayerState::Parse(text));
    else if (h.functionId == kMessage && net::Read(args, text)) notices.push_back(text);
    else if (h.functionId == kGiftInfo && net::Read(args, gift.score) && net::Read(args, gift.rank) &&
             net::Read(args, gift.bracket))
      gifts.push_back(gift);
    else sea.OnRpc(h, args, now);
  }
  // The gift standing: score, place in the bracket (0: none), bracket.
  struct GiftInfo {
    int64_t score = -1;
    int32_t rank = -1, bracket = -1;
  };
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      Head::Values v;
      if (behaviour != 0 || !Head::Read(blob, full, v)) return;
      if (auto& a = std::get<0>(v)) active = *a;
      if (auto& r = std::get<1>(v)) run = *r;
      if (auto& d = std::get<2>(v)) day = *d;
    });
  }
  bot::SeaView& sea;
  uint32_t netId = 0;
  std::optional<bool> active;
  std::optional<int64_t> run;
  std::optional<int32_t> day;
  std::vector<WinterEventManager::PlayerState> records;
  std::vector<std::string> notices;
  std::vector<GiftInfo> gifts;
};
}  // namespace

// A winter run started minutes ago: the sailor asks for its record as the winter window does
// when it opens (its gift standing comes with it), then opens today's calendar box and finds the day's reward in its wallet and
// the day's bit in the record.
TEST_F(PlayerEndToEnd, AWinterSailorOpensTodaysCalendarBoxAndReadsItsGiftStanding) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::string serverData = rig.serverData();
  const auto player = Register("takvimci");
  ASSERT_TRUE(player);
  // The real server keeps the real date: the run starts ten minutes before this one.
  const auto wallNow = std::chrono::system_clock::now();
  const int64_t run = util::ToTicks(wallNow - 10min);
  test::WriteText(std::filesystem::path(serverData) / "winter" / "winter_state.txt", "1;" + std::to_string(run));
  {
    bot::AccountFiles files(serverData, "e2e-calendar");
    files.AtSea(player->id, kMapNumber, kMapLayer, WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer)));
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  Watched<WinterCalendarMirror> sailor(protocol, "takvimci", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();
  // The login calendar pays the day first, so that the wallet then moves only by the box.
  ASSERT_TRUE(LoginBonusPaid(rig, until)) << report();
  auto& winter = sailor.mirror;
  ASSERT_TRUE(until(15, [&] { return winter.netId && winter.active == true && winter.run == run && winter.day; }))
      << "the winter object's state" << report();
  const int day = *winter.day;
  ASSERT_LT(day, WinterEventManager::CalendarDays);

  // --- step: the state request answers with the record of the run ---
  constexpr uint32_t kRequest = net::RemoteCallId("WinterEventManager", "CmdRequestState");
  sailor.client.CommandTo(winter.netId, 0, kRequest);
  ASSERT_TRUE(until(15, [&] { return !winter.records.empty() && !winter.gifts.empty(); }))
      << "no winter record or gift standing" << report();
  EXPECT_EQ(winter.records.back().run, run);
  EXPECT_FALSE(winter.records.back().DayOpened(day));
  // A new sailor of level 1: nothing carried yet in the levels 1-5.
  EXPECT_EQ(winter.gifts.back().bracket, 0);
  EXPECT_EQ(winter.gifts.back().score, 0);
  EXPECT_EQ(winter.gifts.back().rank, 0);

  // --- step: today's box, and the day's reward as the shipped calendar gives it ---
  const auto tuning = nlohmann::json::parse(
      engine::ReadFileText(engine::SourceDataDir() / WinterEventManager::kTuningFile).value_or(""), nullptr, false);
  const auto& reward = tuning["calendarRewards"][static_cast<size_t>(day)];
  const bool gold = reward.value("type", "") == "Gold";
  ASSERT_TRUE(gold || reward.value("type", "") == "Pearl") << "the run's first days pay into the wallet";
  const int64_t amount = reward.value("amount", int64_t{0});
  const auto balance = [&] { return gold ? sailor.sea.gold() : sailor.sea.pearl(); };
  ASSERT_TRUE(balance());
  const int64_t before = *balance();
  constexpr uint32_t kOpen = net::RemoteCallId("WinterEventManager", "CmdOpenCalendarDay");
  sailor.client.CommandTo(winter.netId, 0, kOpen, int32_t{day});
  ASSERT_TRUE(until(15, [&] { return winter.records.back().DayOpened(day) && balance() == before + amount; }))
      << "the box: record " << winter.records.back().Serialize() << ", balance " << balance().value_or(-1) << report();
  EXPECT_EQ(winter.records.back().loginCount, 1);
  EXPECT_TRUE(winter.notices.empty()) << winter.notices.front();
  Finish({&sailor.client});
}

// ---- the bokor chalice: a sailor in a safe haven throws five voodoo crates into the chalice as
// the window's use button does; the answer, then the synchronised crates and prizes follow ----
namespace {

struct BokorMirror : bot::BotListener {
  using Wallet = bot::Fields<&PlayerWalletOnline::gold, &PlayerWalletOnline::pearl, &PlayerWalletOnline::mojo,
                             &PlayerWalletOnline::coin, &PlayerWalletOnline::crystal, &PlayerWalletOnline::voodooCrates,
                             &PlayerWalletOnline::bokorPrizes>;
  BokorMirror(const bot::GameProtocol& protocol, bot::SeaView& sea, const bot::BotClient& client)
      : sea(sea), client(client), wallet(static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerWalletOnline"))) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override {
    sea.OnSpawn(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, true);
  }
  void OnState(const net::msg::EntityState& m, double now) override {
    sea.OnState(m, now);
    if (m.netId == client.shipNetId()) Apply(m.payload, false);
  }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    constexpr uint32_t kResult = net::RemoteCallId("PlayerWalletOnline", "TargetVoodooResult");
    if (h.functionId != kResult) return sea.OnRpc(h, args, now);
    std::string key, got;
    if (net::Read(args, key) && net::Read(args, got)) answers.push_back({key, got});
    else ++unreadable;
  }
  void Apply(std::span<const uint8_t> payload, bool full) {
    bot::ForEachEntry(payload, [&](uint8_t behaviour, std::span<const uint8_t> blob) {
      if (behaviour != wallet) return;
      Wallet::Values v;
      if (!Wallet::Read(blob, full, v)) return void(++unreadable);
      if (auto& c = std::get<5>(v)) crates = *c;
      if (auto& p = std::get<6>(v)) prizes = *p;
    });
  }
  bot::SeaView& sea;
  const bot::BotClient& client;
  uint8_t wallet;
  std::optional<int64_t> crates;
  std::optional<std::string> prizes;
  std::vector<std::pair<std::string, std::string>> answers;
  int unreadable = 0;
};

}  // namespace

TEST_F(PlayerEndToEnd, InAHavenASailorThrowsFiveCratesIntoTheChalice) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto player = Register("bokorcu");
  ASSERT_TRUE(player);
  constexpr int kHaven = 31, kHavenLayer = 1;
  constexpr int64_t kCrates = 12, kUse = 5;
  {
    bot::AccountFiles files(rig.serverData(), "e2e-bokor");
    files.AtSea(player->id, kHaven, kHavenLayer, WaterNear(protocol, protocol.MapCentre(kHaven, kHavenLayer)));
    PlayerSaveUtility::SaveLong(player->id, "Wallet_VoodooCrates", kCrates);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  Watched<BokorMirror> sailor(protocol, "bokorcu", player->token);
  Crew until{rig, {&sailor}};
  auto report = [&] { return rig.Report(); };
  ASSERT_TRUE(Board(rig, sailor, until)) << report();
  auto& bokor = sailor.mirror;
  ASSERT_TRUE(until(15, [&] { return bokor.crates == kCrates; })) << "crates " << bokor.crates.value_or(-1) << report();
  EXPECT_EQ(bokor.prizes.value_or("?"), "");

  // --- step: five crates into the chalice ---
  const auto wallet = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("PlayerWalletOnline"));
  sailor.client.Command(wallet, net::RemoteCallId("PlayerWalletOnline", "CmdUseVoodooCrates"), int32_t{kUse});
  ASSERT_TRUE(until(15, [&] { return !bokor.answers.empty(); }))
      << "no answer; crates " << bokor.crates.value_or(-1) << ", unreadable " << bokor.unreadable << report();
  EXPECT_EQ(bokor.answers.front().first, "BOKOR_USED");
  EXPECT_FALSE(bokor.answers.front().second.empty()) << "the prizes of this use";
  ASSERT_TRUE(until(15, [&] { return bokor.crates == kCrates - kUse && !bokor.prizes.value_or("").empty(); }))
      << "crates " << bokor.crates.value_or(-1) << report();
  // The synchronised prize text holds what this first use won.
  auto sorted = [](std::string_view text) {
    auto e = BokorRewards::Parse(text).entries();
    std::sort(e.begin(), e.end());
    return e;
  };
  EXPECT_EQ(sorted(*bokor.prizes), sorted(bokor.answers.front().second));
  EXPECT_EQ(bokor.unreadable, 0);
  EXPECT_EQ(sailor.counters.malformed, 0u);
  Finish({&sailor.client});
}

namespace {
// The event calendar snapshots (TargetEventCalendar) a client is sent, on their way to its sea
// view.
struct CalendarMirror : bot::BotListener {
  CalendarMirror(const bot::GameProtocol&, bot::SeaView& sea, const bot::BotClient&) : sea(sea) {}
  void OnSpawn(const net::msg::Spawn& m, double now) override { sea.OnSpawn(m, now); }
  void OnState(const net::msg::EntityState& m, double now) override { sea.OnState(m, now); }
  void OnGone(uint32_t netId, bool destroyed, double now) override { sea.OnGone(netId, destroyed, now); }
  void OnMessage(uint32_t id, net::NetworkReader& r, double now) override { sea.OnMessage(id, r, now); }
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kCalendar = net::RemoteCallId("AdminSystem", "TargetEventCalendar");
    std::string text;
    if (h.functionId == kCalendar && net::Read(args, text)) {
      snapshots.push_back(text);
      return;
    }
    sea.OnRpc(h, args, now);
  }
  bot::SeaView& sea;
  std::vector<std::string> snapshots;
};
}  // namespace

// An account stored with the Admin role switches the invaders raid on for three days; a second
// sailor's client is sent the calendar holding the raid's end three days ahead.
TEST_F(PlayerEndToEnd, AnAdminStartsTheInvadersRaidAndASailorsCalendarShowsItsThreeDays) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto admin = Register("baskinci");
  ASSERT_TRUE(admin);
  const auto player = Register("takvimbakan");
  ASSERT_TRUE(player);
  {
    bot::AccountFiles files(rig.serverData(), "e2e-accounts");
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(admin->id, kMapNumber, kMapLayer, at);
    files.AtSea(player->id, kMapNumber, kMapLayer, at);
    PlayerSaveUtility::SaveInt(admin->id, "StaffRole", 2);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(rig.StartServer()) << "server start: not listening" << rig.Report();
  auto report = [&] { return rig.Report(); };
  Watched<AdminNotices> staff(protocol, "baskinci", admin->token);
  Watched<CalendarMirror> sailor(protocol, "takvimbakan", player->token);
  Crew until{rig, {&staff, &sailor}};
  ASSERT_TRUE(Board(rig, staff, until)) << "admin: log in" << report();
  ASSERT_TRUE(Board(rig, sailor, until)) << "sailor: log in" << report();

  // --- step: the raid on for three days; the admin is answered, the sailor's calendar holds it ---
  const auto adminPart = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  staff.client.Command(adminPart, net::RemoteCallId("AdminSystem", "CmdAdminSetEvent"), std::string("invaders"), true,
                       3.0f);
  auto invadersLeft = [&]() -> std::optional<double> {
    for (auto it = sailor.mirror.snapshots.rbegin(); it != sailor.mirror.snapshots.rend(); ++it) {
      const auto pairs = ParseEventCalendarSnapshot(*it);
      if (const double* left = pairs.Find("invaders")) return *left;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(until(15, [&] { return invadersLeft().has_value(); })) << "no calendar with the raid" << report();
  EXPECT_NEAR(*invadersLeft(), 259200, 1);
  ASSERT_TRUE(until(10, [&] { return !staff.mirror.notices.empty(); })) << "no reply" << report();
  EXPECT_EQ(staff.mirror.notices.front(), "İstilacılar Baskını BAŞLATILDI.");
  EXPECT_EQ(staff.counters.malformed + sailor.counters.malformed, 0u);
  Finish({&staff.client, &sailor.client});
}

namespace {
// The admin window's player search on the wire: the reply of the search the players page sends.
struct SearchView : bot::SeaView {
  using bot::SeaView::SeaView;
  struct Found {
    bool found = false;
    int32_t accountId = 0, level = 0, elite = 0;
    std::string name, guild, map;
  };
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    static constexpr uint32_t kResult = net::RemoteCallId("AdminSystem", "TargetAdminSearchResult");
    if (h.functionId == kResult) {
      Found f;
      if (net::Read(args, f.found) && net::Read(args, f.accountId) && net::Read(args, f.name) && net::Read(args, f.guild) &&
          net::Read(args, f.level) && net::Read(args, f.elite) && net::Read(args, f.map))
        results.push_back(f);
      return;
    }
    bot::SeaView::OnRpc(h, args, now);
  }
  std::vector<Found> results;
};
}  // namespace

// An account stored with the Admin role looks a sailor up by account id, as the admin window's
// players page does, and reads the sailor's name, level and map; an unknown id is not found.
TEST_F(PlayerEndToEnd, AnAdminSearchesASailorByAccountIdAndReadsItsMapAndLevel) {
  const bot::GameProtocol& protocol = rig.protocol();
  const auto admin = Register("arayan");
  ASSERT_TRUE(admin);
  const auto sailor = Register("aranan");
  ASSERT_TRUE(sailor);
  {
    bot::AccountFiles files(rig.serverData(), "e2e-search");
    const engine::Vec2 at = WaterNear(protocol, protocol.MapCentre(kMapNumber, kMapLayer));
    files.AtSea(admin->id, kMapNumber, kMapLayer, at);
    files.AtSea(sailor->id, kMapNumber, kMapLayer, at);
    PlayerSaveUtility::SaveInt(admin->id, "StaffRole", 2);
    ASSERT_TRUE(files.Finish(30000)) << "account files: not written";
  }
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  bot::BotClient a(protocol, "arayan", admin->token), b(protocol, "aranan", sailor->token);
  SearchView viewA(protocol, a);
  bot::SeaView viewB(protocol, b);
  bot::BotCounters counters;
  auto until = [&](double seconds, const std::function<bool()>& done, const std::function<void()>& act = {}) {
    return rig.Until(seconds, [&] { a.Step(now(), counters, &viewA); b.Step(now(), counters, &viewB); }, done, act);
  };
  ASSERT_TRUE(a.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(b.Start("127.0.0.1", rig.port(), now(), 60000)) << report();
  ASSERT_TRUE(until(60, [&] { return a.loggedIn() && viewA.OwnShip() && b.loggedIn() && viewB.OwnShip(); }))
      << "log in" << report();

  // --- step: the admin window's search of the sailor's account id ---
  const auto staff = static_cast<uint8_t>(protocol.Template("Player")->layout.IndexOf("AdminSystem"));
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminSearchPlayer"), static_cast<int32_t>(sailor->id));
  ASSERT_TRUE(until(15, [&] { return !viewA.results.empty(); })) << "no search result" << report();
  const SearchView::Found& f = viewA.results.back();
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.accountId, sailor->id);
  EXPECT_EQ(f.name, "aranan");
  EXPECT_GE(f.level, 1);
  EXPECT_EQ(f.map, std::to_string(kMapNumber) + "/" + std::to_string(kMapLayer));

  // An id no account has: not found.
  a.Command(staff, net::RemoteCallId("AdminSystem", "CmdAdminSearchPlayer"), static_cast<int32_t>(987654321));
  ASSERT_TRUE(until(15, [&] { return viewA.results.size() >= 2; })) << "no second result" << report();
  EXPECT_FALSE(viewA.results.back().found);

  EXPECT_EQ(counters.malformed, 0u);
  Finish({&a, &b});
}

// ---- the load-test harness: a server started with "-loadtest" counts a test bot's login in its
// per-second statistics and gives it its starting gold ----
TEST_F(PlayerEndToEnd, ALoadTestServerCountsATestBotAndArmsItInItsStatistics) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string()})) << "server start: not listening" << report();
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  // The last line of the one statistics file: players (column 1) and bot_gold_total (column 17).
  auto last = [&]() -> std::vector<std::string> {
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(reports, ec)) {
      if (f.path().filename().string().rfind("server_", 0) != 0) continue;
      std::istringstream text(engine::ReadFileText(f.path()).value_or(""));
      std::string line, previous;
      while (std::getline(text, line)) previous = line;
      std::vector<std::string> cols;
      std::istringstream row(previous);
      for (std::string c; std::getline(row, c, ',');) cols.push_back(c);
      return cols;
    }
    return {};
  };
  ASSERT_TRUE(until(15, [&] {
    auto cols = last();
    return cols.size() == 18 && cols[1] == "1" && std::stoll(cols[17]) >= 2000000;
  })) << "statistics: " << [&] {
    std::string text;
    for (const auto& c : last()) text += c + ",";
    return text;
  }() << report();
  Finish({&bot.client});
}

// ---- the load-test harness's guild ranking run: two test bots over UDP, their guilds founded
// through the founding command's server body, listed in the guild ranking at once with their
// members' scores, the first bot dropped by the server with its guild's total kept, the
// second guild gone from the ranking once disbanded ----
TEST_F(PlayerEndToEnd, ALoadTestServersGuildRankingRunListsTheNewGuildsAndDropsADisbandedOne) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-guildranktest"}))
      << "server start: not listening" << report();
  Sailor a(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Sailor b(rig.protocol(), "Bot2", std::string(LoadTestMode::BotTokenPrefix) + "2");
  Crew until{rig, {&a, &b}};
  ASSERT_TRUE(Board(rig, a, until)) << report();
  ASSERT_TRUE(Board(rig, b, until)) << report();
  // The report's rows by key (the byte-order mark dropped).
  auto rows = [&] {
    std::map<std::string, std::string> out;
    std::istringstream text(engine::ReadFileText(reports / "guildrank_server.csv").value_or(""));
    for (std::string line; std::getline(text, line);) {
      if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      const size_t comma = line.find(',');
      if (comma != std::string::npos) out[line.substr(0, comma)] = line.substr(comma + 1);
    }
    return out;
  };
  ASSERT_TRUE(until(30, [&] { return rows().count("done") > 0; })) << "the run did not end" << report();
  auto r = rows();
  EXPECT_EQ(r["1_listed_immediately"], "RKA=True RKB=True");
  for (const char* key : {"1_total_A", "1_total_B", "2_my_rank_A", "3_total_A_after_logout"}) {
    const std::string& v = r[key];
    const size_t at = v.find(" expected ");
    ASSERT_NE(at, std::string::npos) << key << ": " << v;
    EXPECT_EQ(v.substr(0, at), v.substr(at + 10)) << key << ": " << v;
  }
  EXPECT_NE(r["2_my_rank_A"].rfind("0 ", 0), 0u) << "A's guild has a place: " << r["2_my_rank_A"];
  EXPECT_EQ(r["4_disbanded_B_removed"], "True");
  EXPECT_FALSE(a.client.loggedIn()) << "the server dropped the first bot";
  EXPECT_TRUE(b.client.loggedIn());
  Finish({&a.client, &b.client});
}

TEST_F(PlayerEndToEnd, ATestBotKeepsItsDamageShareOfAComputerShipAcrossAnImmediateRelog) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-dmgsharetest"}))
      << "server start: not listening" << report();
  // The run's report, row by row ("key,value").
  auto rows = [&] {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream text(engine::ReadFileText(reports / "dmgshare_server.csv").value_or(""));
    for (std::string line; std::getline(text, line);) {
      const size_t comma = line.find(',');
      if (comma != std::string::npos) out.emplace_back(line.substr(0, comma), line.substr(comma + 1));
    }
    return out;
  };
  auto has = [&](const std::string& key) {
    for (const auto& [k, v] : rows())
      if (k.find(key) != std::string::npos) return true;
    return false;
  };
  auto dump = [&] {
    std::string text;
    for (const auto& [k, v] : rows()) text += "\n  " + k + "," + v;
    return text;
  };
  const std::string token = std::string(LoadTestMode::BotTokenPrefix) + "1";
  const auto keeper = static_cast<uint8_t>(rig.protocol().Template("Player")->layout.IndexOf("PlayerOfflineKeeper"));
  constexpr uint32_t kLogoutNow = net::RemoteCallId("PlayerOfflineKeeper", "CmdRequestImmediateDestroy");

  // --- step: bot 1 logs in; the run hits a computer ship in its name ---
  Sailor first(rig.protocol(), "Bot1", token);
  Crew until{rig, {&first}};
  ASSERT_TRUE(Board(rig, first, until)) << report();
  ASSERT_TRUE(until(60, [&] { return has("npc") || has("error"); })) << "the run's damage" << dump() << report();
  ASSERT_FALSE(has("error")) << dump() << report();

  // --- step: the top bar's logout, asked until its quiet half minute is over: no ship stays ---
  double nextAsk = 0;
  ASSERT_TRUE(until(90, [&] { return has("logged_out"); }, [&] {
    if (now() < nextAsk) return;
    nextAsk = now() + 1;
    first.client.Command(keeper, kLogoutNow);
  })) << "the immediate logout" << dump() << report();
  first.client.Stop();

  // --- step: the same account logs in again; the run sinks the ship and compares the gold ---
  Sailor again(rig.protocol(), "Bot1", token);
  Crew back{rig, {&again}};
  ASSERT_TRUE(Board(rig, again, back)) << report();
  ASSERT_TRUE(back(30, [&] { return has("RESULT") || has("error"); })) << dump() << report();
  ASSERT_FALSE(rows().empty());
  EXPECT_EQ(rows().back(), (std::pair<std::string, std::string>{"RESULT", "PASS reward kept after relog"}))
      << dump() << report();
  Finish({&again.client});
}

// ---- the test bot: the real client started with "-bot 1" logs in to a "-loadtest" server with
// its test token and keeps its event and run logs ----
TEST_F(PlayerEndToEnd, TheBotClientLogsInToALoadTestServerAndKeepsItsLogs) {
  ASSERT_TRUE(rig.StartServer({"-loadtest"})) << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "bot1";
  const std::filesystem::path out = botData / "loadtest";
  test::ChildProcess botProcess(TDW_BINARY, {"-bot", "1", "-nographics", "-server", "127.0.0.1:" + std::to_string(rig.port()),
                                             "-datadir", botData.string(), "-loadtestlog", out.string()});
  ASSERT_TRUE(botProcess.Started());
  auto lines = [](const std::filesystem::path& p) {
    std::vector<std::string> all;
    std::istringstream text(engine::ReadFileText(p).value_or(""));
    for (std::string line; std::getline(text, line);) all.push_back(line);
    return all;
  };
  auto has = [](const std::vector<std::string>& all, std::string_view prefix) {
    return std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  // A run-log row of the connected bot on its map ("number-layer" in column 5).
  auto sailing = [&] {
    for (const auto& row : lines(out / "bot_001.csv")) {
      std::vector<std::string> cols;
      std::istringstream r(row);
      for (std::string c; std::getline(r, c, ',');) cols.push_back(c);
      if (cols.size() == 11 && cols[1] == "1" && cols[4].find('-') != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(rig.Until(60, [] {}, [&] {
    const auto events = lines(out / "bot_001_events.csv");
    return has(events, "connected,") == 1 && has(events, "first_rtt,") == 1 && sailing();
  })) << "bot events:\n" << engine::ReadFileText(out / "bot_001_events.csv").value_or("(none)") << "\nbot run log:\n"
      << engine::ReadFileText(out / "bot_001.csv").value_or("(none)") << report();
  botProcess.Signal(SIGTERM);
  botProcess.Wait(std::chrono::seconds(20));
  EXPECT_TRUE(rig.StopServer());
  EXPECT_EQ(rig.StopWebsite(), 0);
}

// ---- the load-test harness: auction wins queued for a test bot before it boards arrive at its
// login, and the run's report says so ----
TEST_F(PlayerEndToEnd, ALoadTestBotFindsItsPendingAuctionWinsAfterItsLogin) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-auctionpendingtest"}))
      << "server start: not listening" << report();
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  auto rows = [&] { return engine::ReadFileText(reports / "auctionpending_server.csv").value_or(""); };
  ASSERT_TRUE(until(30, [&] { return rows().find("\ndone,True") != std::string::npos; })) << rows() << report();
  EXPECT_NE(rows().find("\nafter_login,cannon_admiral=5/5 rig_sail=2/2 flares=300/300 hell_fire=2/2 pending_left=''\n"),
            std::string::npos)
      << rows();
  Finish({&bot.client});
}

// A load-test report's rows in order as (key, value), its byte-order mark dropped.
std::vector<std::pair<std::string, std::string>> ReportRows(const std::filesystem::path& csv) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string file = engine::ReadFileText(csv).value_or("");
  if (file.rfind(ReportWriter::ByteOrderMark, 0) == 0) file.erase(0, ReportWriter::ByteOrderMark.size());
  std::istringstream text(file);
  for (std::string line; std::getline(text, line);)
    if (auto comma = line.find(','); comma != std::string::npos) out.emplace_back(line.substr(0, comma), line.substr(comma + 1));
  return out;
}

// The report's last value of each key.
std::map<std::string, std::string> ReportValues(const std::filesystem::path& csv) {
  std::map<std::string, std::string> out;
  for (auto& [k, v] : ReportRows(csv)) out[k] = v;
  return out;
}

bool HasRow(const std::filesystem::path& csv, const std::string& key) {
  for (const auto& [k, v] : ReportRows(csv))
    if (k == key) return true;
  return false;
}

// ---- the load-test quest run: on a server started with "-questtest" a test bot logging in
// after the run has planted a stale event quest has it dropped, takes two ordinary quests and
// today's event quest, and sinks a pirate skiff of its map for the event quest ----
TEST_F(PlayerEndToEnd, TheQuestRunPlaysATestBotsQuestsAndItsEventShip) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-questtest"}))
      << "server start: not listening" << report();
  auto rows = [&] { return ReportValues(reports / "quest_server.csv"); };
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  // The bot comes once its save holds the stale quest.
  ASSERT_TRUE(until(10, [&] { return rows().count("setup") > 0; })) << report();
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  ASSERT_TRUE(until(30, [&] { return rows().count("4_level_set_2_with_active") > 0; })) << report();
  const auto r = rows();
  EXPECT_EQ(r.at("1_active_after_login"), "");
  EXPECT_EQ(r.at("2_accept_two_normal"), "active=l01_hunt l01_voyage count=2");
  EXPECT_EQ(r.at("3_event_accepted"), "active=event_pirate_sweep l01_hunt");
  ASSERT_TRUE(r.count("3_korsan filikası_kill_progress")) << "no skiff on the bot's map";
  EXPECT_EQ(r.at("3_korsan filikası_kill_progress"), "0 -> 1 (hpField=True)");
  Finish({&bot.client});
}

// ---- the load-test runs: on a load-test server the skin run measures a special skin's hit
// points given once and the NPC-damage skin's larger hit on a computer ship of the real sea ----
TEST_F(PlayerEndToEnd, ALoadTestServersSkinRunReportsTheSkinBonusesItMeasured) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-skintest"}))
      << "server start: not listening" << report();
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  auto rows = [&] { return ReportValues(reports / "skin_server.csv"); };
  ASSERT_TRUE(until(30, [&] { return rows().count("done") || rows().count("error"); })) << "skin run: no end" << report();
  auto r = rows();
  ASSERT_FALSE(r.count("error")) << r["error"] << report();
  // Each row carries the table's expectation beside what the server measured.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r["1_hp_bonus"], m, std::regex(R"(diff=(-?\d+) \(expect \+(-?\d+)\))"))) << r["1_hp_bonus"];
  EXPECT_EQ(m[1].str(), m[2].str()) << r["1_hp_bonus"];
  ASSERT_TRUE(std::regex_search(r["4_npc_damage"], m, std::regex(R"(ratio=([0-9.?]+) \(expect ([0-9.]+)\))")))
      << r["4_npc_damage"];
  EXPECT_EQ(m[1].str(), m[2].str()) << r["4_npc_damage"];
  EXPECT_EQ(r["done"], "True");
  Finish({&bot.client});
}

// ---- the showcase's server half: on a server started with "-showcaseserver" the hero (bot 1)
// and the rival (bot 2) are dressed, and a "chase" appended to the command file stages the
// chase ----
TEST_F(PlayerEndToEnd, TheShowcaseServerDressesItsShipsAndObeysItsCommandFile) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-showcaseserver"}))
      << "server start: not listening" << report();
  Sailor hero(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Sailor rival(rig.protocol(), "Bot2", std::string(LoadTestMode::BotTokenPrefix) + "2");
  Crew until{rig, {&hero, &rival}};
  ASSERT_TRUE(Board(rig, hero, until)) << report();
  ASSERT_TRUE(Board(rig, rival, until)) << report();
  // Rows are "HH:mm:ss.fff,key,value".
  auto rows = [&] { return engine::ReadFileText(reports / "showcase_server.csv").value_or(""); };
  ASSERT_TRUE(until(30, [&] { return rows().find(",ready,") != std::string::npos; })) << rows() << report();
  EXPECT_NE(rows().find(",hero_prepped,skin="), std::string::npos) << rows();
  EXPECT_NE(rows().find(",rival_prepped,"), std::string::npos) << rows();
  EXPECT_NE(rows().find(",ready,rival=True"), std::string::npos) << rows();
  {
    std::ofstream cmd(reports / "showcase_cmd.txt", std::ios::binary | std::ios::app);
    cmd << "chase\n";
  }
  ASSERT_TRUE(until(10, [&] { return rows().find(",chase_start,") != std::string::npos; })) << rows() << report();
  Finish({&hero.client, &rival.client});
}

// ---- the language test of the real client program: "tidewatch -bot 1 -i18ntest", drawing
// offscreen, checks every language of the table against a load-test server and reads the
// server's translated guild refusal back from its logbook ----
TEST_F(PlayerEndToEnd, TheBotsLanguageTestChecksEveryLanguageAndLeavesThePlayersLanguage) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string()})) << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "bot1";
  const std::filesystem::path prefsFile = botData / "preferences_bot_001.txt";
  {
    // The player chose German in an earlier run.
    std::filesystem::create_directories(botData);
    engine::Preferences prefs(prefsFile);
    prefs.SetInt("SelectedGameLanguage", 3);
    ASSERT_TRUE(prefs.Save());
  }
  test::ChildProcess client(TDW_BINARY,
                            {"-bot", "1", "-i18ntest", "-server", "127.0.0.1:" + std::to_string(rig.port()), "-website",
                             rig.website(), "-datadir", botData.string(), "-loadtestlog", reports.string()},
                            {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(client.Started());
  auto rows = [&] {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [k, v] : ReportRows(reports / "bot_001_events.csv"))
      if (k.rfind("i18n_", 0) == 0) out.emplace_back(k.substr(5), std::move(v));
    return out;
  };
  auto has = [&](std::string_view key) {
    for (const auto& [k, v] : rows())
      if (k == key) return true;
    return false;
  };
  ASSERT_TRUE(rig.Until(60, [] {}, [&] { return has("done") || has("error"); })) << "language test: no end" << report();
  std::vector<std::string> bulk;
  std::map<std::string, std::string> last;
  for (const auto& [k, v] : rows()) {
    if (k.rfind("bulk_", 0) == 0 && k.find("_sample") == std::string::npos) bulk.push_back(k);
    last[k] = v;
  }
  EXPECT_FALSE(last.count("error")) << last["error"];
  EXPECT_EQ(bulk, (std::vector<std::string>{"bulk_English", "bulk_German", "bulk_French", "bulk_Spanish", "bulk_Portuguese",
                                            "bulk_Italian", "bulk_Romanian", "bulk_Turkish"}));
  EXPECT_TRUE(std::regex_match(last["bulk_English"], std::regex(R"(templates ok=[1-9]\d* mismatch=\d+ \| plain ok=\d+/[1-9]\d*)")))
      << last["bulk_English"];
  EXPECT_EQ(last["server_msg_English"], "shown='You are not a member of a guild.' expected='You are not a member of a guild.'");
  EXPECT_EQ(last["done"], "True");
  client.Signal(SIGTERM);
  EXPECT_GE(client.Wait(std::chrono::seconds(20)), 0) << "the client ends on SIGTERM";
  EXPECT_EQ(engine::Preferences(prefsFile).GetInt("SelectedGameLanguage", -1), 3) << "the player's language stays stored";
}

// ---- the test bot's wide-screen run: the real client drawing offscreen at 2560x1080 against a
// "-loadtest" server measures the HUD and every screen frame and keeps a picture of each ----
TEST_F(PlayerEndToEnd, AWideScreenBotMeasuresEveryScreenFrameAndKeepsTheirPictures) {
  ASSERT_TRUE(rig.StartServer({"-loadtest"})) << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "bot1";
  const std::filesystem::path out = botData / "loadtest";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  test::ChildProcess botProcess(TDW_BINARY, {"-bot", "1", "-ultrawidetest", "-uwframesonly", "-window", "2560x1080",
                                             "-server", "127.0.0.1:" + std::to_string(rig.port()), "-datadir",
                                             botData.string(), "-loadtestlog", out.string()});
  ASSERT_TRUE(botProcess.Started());
  const auto events = [&] { return engine::ReadFileText(out / "bot_001_events.csv").value_or(""); };
  ASSERT_TRUE(rig.Until(120, [] {}, [&] { return events().find("uw_done,True") != std::string::npos; }))
      << "bot events:\n" << events() << report();
  const std::string rows = events();
  EXPECT_NE(rows.find("uw_screen,2560x1080 aspect=2.370"), std::string::npos) << rows;
  EXPECT_NE(rows.find("uw_hud_summary,groups="), std::string::npos) << rows;
  EXPECT_EQ(rows.find("uw_toppanel,"), std::string::npos) << "the frames-only run skips the panel walk";
  for (const char* shot : {"uw_0_hud.png", "uw_frame0_1024x768.png", "uw_frame1_1280x1024.png",
                           "uw_frame2_1680x1050.png", "uw_frame3_2475x1575.png"})
    EXPECT_TRUE(std::filesystem::exists(out / shot)) << shot;
  botProcess.Signal(SIGTERM);
  botProcess.Wait(std::chrono::seconds(20));
}

// ---- the bot's coin purchase test: the real client started with "-bot 1 -coinbuytest", drawing
// offscreen, buys every coin item of the VIP and the open black market on a server whose
// "-coinbuytest" grants it the coins, writes what the server charged, and quits by itself ----
TEST_F(PlayerEndToEnd, TheBotsCoinPurchaseTestRecordsWhatTheServerCharged) {
  {
    const std::filesystem::path state = std::filesystem::path(rig.serverData()) / BlackMarketSwitch::BlackFolder / "state.txt";
    std::filesystem::create_directories(state.parent_path());
    std::ofstream(state) << "1";
  }
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-coinbuytest"})) << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "coinbot";
  const std::filesystem::path out = botData / "loadtest";
  test::ChildProcess botProcess(TDW_BINARY, {"-bot", "1", "-coinbuytest", "-server", "127.0.0.1:" + std::to_string(rig.port()),
                                             "-datadir", botData.string(), "-loadtestlog", out.string()},
                                {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(botProcess.Started());
  auto events = [&] {
    std::vector<std::string> all;
    std::istringstream text(engine::ReadFileText(out / "bot_001_events.csv").value_or(""));
    for (std::string line; std::getline(text, line);)
      if (line.rfind("coin", 0) == 0) all.push_back(line);
    return all;
  };
  ASSERT_TRUE(rig.Until(90, [] {}, [&] {
    const auto e = events();
    return !e.empty() && e.back().rfind("coin_end,", 0) == 0;
  })) << "bot events:\n" << engine::ReadFileText(out / "bot_001_events.csv").value_or("(none)") << report();
  EXPECT_EQ(botProcess.Wait(std::chrono::seconds(20)), 0) << "the bot quits by itself";
  const auto e = events();
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e.front().rfind("coin_start,0,", 0), 0u) << e.front();
  const std::regex row(R"(coinbuy_(vip|black)_([^,]+),0,price=(\d+) coinDelta=(-?\d+) pearlDelta=-?\d+ goldDelta=-?\d+ msg=(.*))");
  std::set<std::string> bought;
  for (size_t i = 1; i + 1 < e.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(e[i], m, row)) << e[i];
    bought.insert(m[1].str() + ":" + m[2].str());
    const long long price = std::stoll(m[3]), delta = std::stoll(m[4]);
    // Accepted: minus the price; refused: nothing taken, with the server's refusal notice.
    if (delta == 0) EXPECT_NE(m[5].str(), "") << e[i];
    else EXPECT_EQ(delta, -price) << e[i];
  }
  EXPECT_TRUE(bought.count("vip:premium_7")) << "the VIP market's week of premium";
  EXPECT_TRUE(bought.count("black:polished_muzzles_coin")) << "the black market's coin item";
  EXPECT_TRUE(rig.StopServer());
  EXPECT_EQ(rig.StopWebsite(), 0);
}

// ---- the showcase film of the real client program: "tidewatch -bot 1 -showcase -scenes ship
// -democodec x264", drawing offscreen against a "-loadtest -showcaseserver" server, films the
// ship panel's designs into a video that decodes; a few of its frames are kept as PNG ----
TEST_F(PlayerEndToEnd, TheShowcaseFilmsTheShipPanelIntoAVideoThatDecodes) {
  const std::string ffmpeg = test::FindProgram("ffmpeg"), ffprobe = test::FindProgram("ffprobe");
  if (ffmpeg.empty() || ffprobe.empty()) GTEST_SKIP() << "ffmpeg is not installed: no real film";
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-showcaseserver"}))
      << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "hero";
  const std::filesystem::path film = botData / "film";
  test::ChildProcess client(TDW_BINARY,
                            {"-bot", "1", "-showcase", "-scenes", "ship", "-democodec", "x264", "-server",
                             "127.0.0.1:" + std::to_string(rig.port()), "-website", rig.website(), "-datadir",
                             botData.string(), "-loadtestlog", reports.string(), "-demoout", film.string()},
                            {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(client.Started());
  // The run waits twice 8 s for a steady game, then films the scene (about half a minute).
  ASSERT_TRUE(rig.Until(300, [] {}, [&] {
    return std::filesystem::exists(film / "done.txt") || std::filesystem::exists(film / "failed.txt");
  })) << "showcase: no end\n" << engine::ReadFileText(film / "run_log.txt").value_or("(no run log)") << report();
  EXPECT_EQ(client.Wait(std::chrono::seconds(60)), 0) << "the filming bot quits by itself";
  const std::string done = engine::ReadFileText(film / "done.txt").value_or("");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(done, m, std::regex(R"(ok frames=(\d+))")))
      << done << engine::ReadFileText(film / "failed.txt").value_or("");
  const int frames = std::stoi(m[1]);
  EXPECT_GT(frames, 30) << "more than a second of film";

  const auto run = [](const std::string& program, const std::vector<std::string>& args) {
    test::ChildProcess p(program, args);
    p.ReadUntil("\x04never", std::chrono::seconds(120));
    EXPECT_EQ(p.Wait(std::chrono::seconds(120)), 0) << program << ": " << p.Output();
    return p.Output();
  };
  const std::string probe = run(ffprobe, {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                          "stream=nb_read_frames", "-of", "csv=p=0", (film / "raw.mp4").string()});
  EXPECT_EQ(std::atoi(probe.c_str()), frames) << probe;
  // Frames from the design page's part of the film, for a person to look at.
  run(ffmpeg, {"-v", "error", "-y", "-i", (film / "raw.mp4").string(), "-vf", "select='not(mod(n\\,60))'", "-vsync",
               "0", (film / "frame_%02d.png").string()});
  std::error_code ec;
  const auto kept = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "pictures" / "showcase";
  std::filesystem::create_directories(kept, ec);
  int pictures = 0;
  for (const auto& e : std::filesystem::directory_iterator(film))
    if (e.path().extension() == ".png" && e.path().filename().string().rfind("frame_", 0) == 0) {
      std::filesystem::copy_file(e.path(), kept / e.path().filename(), std::filesystem::copy_options::overwrite_existing, ec);
      ++pictures;
    }
  EXPECT_GE(pictures, 2);
  for (const char* f : {"run_log.txt", "timeline.jsonl"})
    std::filesystem::copy_file(film / f, kept / f, std::filesystem::copy_options::overwrite_existing, ec);
  std::printf("showcase frames kept in %s\n", kept.c_str());
  EXPECT_TRUE(rig.StopServer());
  EXPECT_EQ(rig.StopWebsite(), 0);
}

// ---- the clash film's server half: on a server started with "-clashdemoserver" fourteen
// scripted players logging in as test bots 1 to 14 are staged through the whole film, from
// "joined" to "done", and every one of them stays connected to the end ----
TEST_F(PlayerEndToEnd, TheClashFilmsServerHalfStagesFourteenTestBotsToTheEnd) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-clashdemoserver"}))
      << "server start: not listening" << report();
  std::vector<std::unique_ptr<Sailor>> bots;
  std::vector<Sailor*> crew;
  for (int i = 1; i <= 14; ++i) {
    bots.push_back(std::make_unique<Sailor>(rig.protocol(), "Bot" + std::to_string(i),
                                            std::string(LoadTestMode::BotTokenPrefix) + std::to_string(i)));
    crew.push_back(bots.back().get());
  }
  Crew until{rig, crew};
  for (size_t i = 0; i < bots.size(); ++i) ASSERT_TRUE(Board(rig, *bots[i], until)) << "bot " << i + 1 << report();
  const auto csv = reports / "clashdemo_server.csv";
  auto rows = [&] { return ReportRows(csv); };
  auto has = [&](const std::string& key) { return HasRow(csv, key); };
  auto allOn = [&] {
    return std::all_of(bots.begin(), bots.end(), [](const auto& b) { return b->client.loggedIn(); });
  };
  // The film's own clock: 8 s and 3 s before its zero, 61.2 s after it; each bound leaves room
  // for a busy machine.
  ASSERT_TRUE(until(60, [&] { return has("joined") || has("error"); })) << report();
  ASSERT_FALSE(has("error")) << report();
  ASSERT_TRUE(until(60, [&] { return has("t0"); })) << report();
  ASSERT_TRUE(until(90, [&] { return has("duel") || !allOn(); })) << report();
  ASSERT_TRUE(until(90, [&] { return has("sword") || !allOn(); })) << report();
  ASSERT_TRUE(until(90, [&] { return has("done") || !allOn(); })) << report();
  EXPECT_TRUE(allOn()) << "a scripted player lost its connection" << report();
  std::vector<std::string> keys;
  for (const auto& [k, v] : rows())
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  EXPECT_EQ(keys.front(), "joined");
  EXPECT_EQ(rows().front().second, "14");
  EXPECT_EQ(keys.back(), "done");
  for (auto& b : bots) b->client.Stop();
  Finish({});
}

// ---- the trophy film's server half: on a server started with "-trophydemoserver" test bot 1
// gets its room prepared (the hunter's first slot bought through the room's own rules), and
// the report ends with "done" ----
TEST_F(PlayerEndToEnd, TheTrophyFilmsServerHalfPreparesItsBotsRoom) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-trophydemoserver"}))
      << "server start: not listening" << report();
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  const auto csv = reports / "trophydemo_server.csv";
  auto rows = [&] { return ReportRows(csv); };
  auto has = [&](const std::string& key) { return HasRow(csv, key); };
  // Generous: the run waits 2.5 s of its own and the suite runs beside it.
  ASSERT_TRUE(until(90, [&] { return has("done") || has("error"); })) << "trophy film half: no end" << report();
  const auto r = rows();
  ASSERT_GE(r.size(), 2u);
  EXPECT_FALSE(has("error"));
  EXPECT_EQ(r[r.size() - 2].first, "prep");
  EXPECT_NE(r[r.size() - 2].second.find(" hunterSlot=1"), std::string::npos) << r[r.size() - 2].second;
  EXPECT_EQ(r.back(), (std::pair<std::string, std::string>{"done", "True"}));
  Finish({&bot.client});
}

// ---- the island war's server half on the real server: the filming hero (test bot 1) brings
// 99 demo ships to the arena in two fleets, is shown them as player ships, and the battle
// runs its 62 s on the server's clock to the capture ----
TEST_F(PlayerEndToEnd, TheIslandWarServerFillsTheArenaWithDemoPlayerShips) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-islandwarserver"}))
      << "server start: not listening" << report();
  Sailor hero(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&hero}};
  ASSERT_TRUE(Board(rig, hero, until)) << report();
  auto rows = [&] { return engine::ReadFileText(reports / "islandwar_server.csv").value_or(""); };
  auto has = [&](std::string_view row) { return rows().find(row) != std::string::npos; };
  ASSERT_TRUE(until(60, [&] { return has("\nt0,ok") || has("error,"); })) << rows() << report();
  EXPECT_TRUE(has("logged_in,100\n")) << rows();
  EXPECT_TRUE(has("towers,")) << rows();
  EXPECT_TRUE(has("layout,island=(")) << rows();
  EXPECT_FALSE(has("error,")) << rows();
  // The demo ships are player ships to a client: the hero, put among the fleets at the
  // battle's start, is shown the whole crowd as players. A ship the client was sent counts
  // whatever became of it since: on a busy machine one may be sunk, or sail out of sight,
  // between two looks.
  auto players = [&] {
    int n = 0;
    for (const auto& [id, o] : hero.sea.objects()) n += o.prefab == "Player";
    return n;
  };
  EXPECT_TRUE(until(20, [&] { return players() >= 95; })) << players() << " player ships seen" << report();
  // The battle ends on the server's own clock with the island taken by the attackers.
  ASSERT_TRUE(until(90, [&] { return has("\ndone,"); })) << rows() << report();
  const std::string all = rows();
  const std::string done = all.substr(all.rfind("\ndone,") + 6);
  EXPECT_NE(done.find("owner=300"), std::string::npos) << done;
  // The hero's client is told the new owner: the world map names "300" on the arena's island.
  const auto guild = static_cast<uint8_t>(rig.protocol().Template("Player")->layout.IndexOf("PlayerGuildOnline"));
  double nextAsk = 0;
  const auto owner = [&]() -> std::string {
    const auto& owners = hero.sea.worldMapOwners();
    if (!owners) return {};
    for (size_t i = 0; i < owners->islandIds.size() && i < owners->tags.size(); ++i)
      if (owners->islandIds[i] == islandwar::IslandId) return owners->tags[i];
    return {};
  };
  EXPECT_TRUE(until(20, [&] { return owner() == "300"; }, [&] {
    if (rig.now() < nextAsk) return;
    nextAsk = rig.now() + 3;
    hero.client.Command(guild, net::RemoteCallId("PlayerGuildOnline", "CmdRequestWorldMapOwners"));
  })) << "the world map names " << owner() << report();
  Finish({&hero.client});
}

// ---- the first ten minutes of a brand-new captain on the starting map: idle for two minutes
// of the server's clock with no event ship or tentacle firing at it, a second newcomer sailing
// into sight, then the first voyage sailed, collected and opened to its end and its reward ----
namespace {

// The quest window's state with the completion calls and their reward summaries.
struct FirstHourMirror : QuestMirror {
  using QuestMirror::QuestMirror;
  void OnRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double now) override {
    if (h.functionId == net::RemoteCallId("PlayerQuestOnline", "TargetOnQuestCompleted") && h.netId == client.shipNetId()) {
      std::string id, name, summary;
      if (net::Read(args, id) && net::Read(args, name) && net::Read(args, summary)) completions[id] = summary;
      else ++unreadable;
      return;
    }
    QuestMirror::OnRpc(h, args, now);
  }
  std::map<std::string, std::string> completions;  // quest id to the reward summary the window shows
};

// The counts of a quest's progress text ("1,3,0").
std::vector<int> ProgressOf(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) out.push_back(part.empty() ? 0 : std::stoi(part));
  return out;
}

// The templates of the shipped event ships and tentacles, read from the event tables.
std::set<std::string> EventShipTemplates() {
  std::set<std::string> out;
  const auto events = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "events/events.json").value_or(""),
                                            nullptr, false);
  if (events.is_object())
    for (const auto& e : events.value("roamingShips", nlohmann::json::array())) out.insert(e.value("shipPrefab", ""));
  const auto kraken = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "events/kraken.json").value_or(""),
                                            nullptr, false);
  if (kraken.is_object()) out.insert(kraken.value("tentaclePrefab", ""));
  out.erase("");
  return out;
}

}  // namespace

TEST_F(PlayerEndToEnd, ANewCaptainsFirstTenMinutesAreSafeFinishTheFirstVoyageAndMeetAnotherNewcomer) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::set<std::string> eventShips = EventShipTemplates();
  ASSERT_GE(eventShips.size(), 2u) << "the roaming ships' and the tentacles' templates";
  const auto first = Register("ilkgun");
  const auto second = Register("komsu");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Watched<FirstHourMirror> captain(protocol, "ilkgun", first->token);
  Sailor newcomer(protocol, "komsu", second->token);
  Crew until{rig, {&captain, &newcomer}};
  FirstHourMirror& quests = captain.mirror;
  ASSERT_TRUE(Board(rig, captain, until) && until(10, [&] { return quests.level > 0 && captain.clock.seconds >= 0; }))
      << "log in" << report();
  const uint32_t own = captain.client.shipNetId();
  ASSERT_EQ(captain.sea.OwnShip()->hp, captain.sea.OwnShip()->maxHp);

  // Orders to sail, at most one a second, as the sea view's clicks give them.
  struct Helm {
    Sailor& s;
    const bot::GameProtocol& protocol;
    uint16_t seq = 0;
    double next = 0;
    void To(engine::Vec2 goal, double now) {
      const auto* ship = s.sea.OwnShip();
      if (!ship || now < next) return;
      next = now + 1.0;
      s.client.Command(protocol.player().moverIndex, protocol.player().moveCall, engine::Vec3{goal.x, goal.y, 0},
                       ship->position, ++seq);
    }
  };
  Helm captainHelm{captain, protocol}, newcomerHelm{newcomer, protocol};
  const auto seesOtherPlayer = [&](const Sailor& s) {
    for (const auto& [id, o] : s.sea.objects())
      if (o.visible() && o.prefab == "Player" && id != s.client.shipNetId()) return true;
    return false;
  };

  // --- step: two minutes of the server's clock lying still on 1/1; the second newcomer logs
  // in meanwhile and sails to where the first one lies ---
  ASSERT_TRUE(newcomer.client.Start("127.0.0.1", rig.port(), rig.now(), 60000)) << "second newcomer: no connection";
  const size_t shotsBefore = captain.sea.shots().size();
  const double idleFrom = captain.clock.seconds;
  bool met = false;
  ASSERT_TRUE(until(
      600, [&] { return captain.clock.seconds >= idleFrom + 120 && met; },
      [&] {
        met = met || (seesOtherPlayer(captain) && seesOtherPlayer(newcomer));
        if (!met && newcomer.client.loggedIn() && newcomer.sea.OwnShip()) newcomerHelm.To(captain.sea.OwnShip()->position, now());
      }))
      << "idled " << captain.clock.seconds - idleFrom << " s of server time, met " << met << report();
  const double idled = captain.clock.seconds - idleFrom, idleEnd = now();
  int eventShots = 0;
  for (size_t i = shotsBefore; i < captain.sea.shots().size(); ++i) {
    const CombatFxMessage& shot = captain.sea.shots()[i];
    const bot::SeaView::Object* shooter = captain.sea.Find(shot.shooterNetId);
    if (shot.targetNetId == own && shooter && eventShips.contains(shooter->prefab)) ++eventShots;
  }
  EXPECT_EQ(eventShots, 0) << "an event ship or a tentacle fired at an idle newcomer";
  for (const auto& [id, o] : captain.sea.objects())
    EXPECT_FALSE(o.visible() && (o.prefab == "NpcFreedomShip" || o.prefab == "NpcMardukShip"))
        << "a roaming event ship on the starting map";
  ASSERT_GT(captain.sea.OwnShip()->hp, 0) << "sunk while idle";

  // --- step: the quest window's accept of the first voyage ---
  captain.client.Command(quests.questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAcceptQuest"), std::string("l01_voyage"));
  ASSERT_TRUE(until(10, [&] { return quests.active.count("l01_voyage") == 1; })) << "voyage taken" << report();
  const auto progress = [&] { return ProgressOf(quests.active.count("l01_voyage") ? quests.active["l01_voyage"] : ""); };
  const auto goal = [&](size_t i) { const auto p = progress(); return i < p.size() ? p[i] : 0; };

  // --- step: the sail to the voyage's cell and the marker's report there ---
  const engine::Vec2 cell = WaterNear(protocol, CoordPoint("1/1:BF 04"), kTrophyMap);
  ASSERT_TRUE(until(120, [&] { return engine::Vec2::Distance(captain.sea.OwnShip()->position, cell) < 2.0f; },
                    [&] { captainHelm.To(cell, now()); }))
      << "sailed to the voyage's cell" << report();
  captain.client.Command(quests.questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdNotifyCoordReached"),
                         std::string("l01_voyage"), int32_t{0});
  ASSERT_TRUE(until(10, [&] { return goal(0) == 1; })) << "progress " << quests.active["l01_voyage"] << report();

  // --- step: the nearest coins and then the nearest chest, sailed onto until the voyage ends ---
  const auto nearest = [&](const char* prefab) -> std::optional<engine::Vec2> {
    const auto* ship = captain.sea.OwnShip();
    std::optional<engine::Vec2> best;
    for (const auto& [id, o] : captain.sea.objects())
      if (o.visible() && o.prefab == prefab &&
          (!best || engine::Vec2::Distance(o.position, ship->position) < engine::Vec2::Distance(*best, ship->position)))
        best = o.position;
    return best;
  };
  const engine::Vec2 centre = WaterNear(protocol, protocol.MapCentre(kTrophyMap, kMapLayer), kTrophyMap);
  ASSERT_TRUE(until(
      300, [&] { return quests.completed.count("l01_voyage") == 1; },
      [&] {
        const auto target = goal(1) < 4 ? nearest("Glitter") : nearest("Chest");
        captainHelm.To(target.value_or(centre), now());
      }))
      << "progress " << quests.active["l01_voyage"] << report();
  EXPECT_EQ(quests.active.count("l01_voyage"), 0u) << "the finished voyage leaves the active list";
  ASSERT_TRUE(until(10, [&] { return quests.completions.count("l01_voyage") == 1; })) << "the voyage's reward" << report();
  EXPECT_NE(quests.completions["l01_voyage"], "") << "the reward's summary";
  EXPECT_EQ(quests.unreadable + captain.sea.unreadable() + captain.counters.malformed, 0u) << "unreadable messages";
  std::printf("first ten minutes: idled %.0f s of server time, the voyage sailed in %.1f s\n", idled, now() - idleEnd);
  Finish({&captain.client, &newcomer.client});
}
