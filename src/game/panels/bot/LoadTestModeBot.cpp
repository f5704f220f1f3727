/*
 * Runs one automated client from login to log rows. Each Update first passes through
 * ConnectionStep, which starts, probes or retries the connection and can end the frame; otherwise
 * FrameStep gets the local player, null until it exists, and runs a probe or the mode chain and
 * then the once-a-second row. Act makes one random move of the play loop by sending commands
 * through the player's own components. The timers share the world's unscaled clock, and the row
 * buffer and NPC list are reused between frames, so their contents last only until the next use.
 */
#include "game/panels/bot/LoadTestModeBot.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/panels/bot/FxProbeBot.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/market/MarketDatabase.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/market/VipMarketDatabase.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/login/SceneLoader.h"
#include "game/panels/login/SimpleLoginUI.h"
#include "game/player/ClientLoginData.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/LatencySimulation.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

std::string Bot::RunLogName(int bot) { return fmt::format("bot_{:03d}.csv", bot); }
std::string Bot::EventLogName(int bot) { return fmt::format("bot_{:03d}_events.csv", bot); }

// The field order must match RunLogHeader, column for column. Earlier buffer contents are dropped,
// and a missing map leaves an empty column, so the later ones do not shift.
void Bot::FormatRunRow(fmt::memory_buffer& out, const RunRow& r) {
  out.clear();
  fmt::format_to(std::back_inserter(out), "{:.0f},{},{:.1f},{:.0f},{},{:.1f},{:.1f},{},{},{:.1f},{}", r.seconds,
                 r.connected ? 1 : 0, r.rttMs, r.fps, r.map, r.position.x, r.position.y, r.attacking ? 1 : 0,
                 r.npcsVisible, r.nearestNpc, r.equippedCannons);
}

net::NetworkManager* Bot::Manager() const { return net::NetworkManager::Instance(); }

// --- start and end ---

void Bot::Start() {
  // An index set before Start is kept; the command line is asked only when it is 0 or less.
  if (botIndex <= 0) botIndex = LoadTestMode::BotIndex();
  // Each index gets its own repeatable random sequence: bot 3 seeds with 3 * 7919 = 23757.
  rng.Seed(SeedFactor * static_cast<uint64_t>(botIndex));
  world().SetTargetFrameRate(LoadTestMode::IntArg("-botfps", 60));
  t0 = static_cast<float>(world().time().unscaledTime);
  const auto dir = LoadTestMode::LogDir();
  w = ReportWriter(dir / RunLogName(botIndex), ReportWriter::Mode::Replace);
  w.Line(RunLogHeader);
  ev = ReportWriter(dir / EventLogName(botIndex), ReportWriter::Mode::Replace);
  ev.Line(EventLogHeader);
  webLogin_ = !LoadTestMode::StrArg("-botcreds").empty();
  ChooseMode();
}

void Bot::OnDestroy() {
  w = ReportWriter();
  ev = ReportWriter();
}

// --- the frame step ---

void Bot::Update() {
  const float now = static_cast<float>(world().time().unscaledTime);
  if (!ConnectionStep(now)) return;
  auto* manager = Manager();
  // The step also runs without a player, so rows are still written while the bot is connecting.
  FrameStep(manager ? manager->client().localPlayer() : nullptr, now);
}

// The probe switches exclude each other in the order tested: -crowdmove wins over -moveobserve,
// and that over -movetest. The -fxprobe component is added beside whatever else runs, and the
// GetComponent test keeps it to one.
void Bot::FrameStep(net::NetworkIdentity* me, float now) {
  if (LoadTestMode::HasArg("-fxprobe") && me && !gameObject().GetComponent<FxProbeBot>())
    gameObject().AddComponent<FxProbeBot>()->InitBot(LoadTestMode::LogDir(), botIndex);
  // The movement and crowd probes write their own files and nothing else: no mode, no row.
  if (LoadTestMode::HasArg("-crowdmove")) {
    if (me) CrowdProbe(*me, LoadTestMode::IntArg("-crowdradius", 6));
    return;
  }
  if (LoadTestMode::HasArg("-moveobserve")) {
    ShipRemoteFollower::SetUseLegacy(world(), LoadTestMode::HasArg("-legacyfollow"));
    if (me) MoveObserveProbe(*me, LoadTestMode::IntArg("-observeseconds", 120));
    return;
  }
  if (LoadTestMode::HasArg("-movetest")) {
    if (me) MoveTestProbe(*me, LoadTestMode::IntArg("-movetestdelay", 4));
    return;
  }
  if (LoadTestMode::HasArg("-popuplog")) HookPopups();
  RunModeChain(me, now);
  if (me && LoadTestMode::HasArg("-speedsample")) SpeedSample(*me, now);
  if (now >= nextLog) {
    // The next row is due a second after this frame, not after the missed due time, so a long
    // stall gives one row and no burst: due at 10.0 but reached at 10.4, the next comes at 11.4.
    nextLog = now + 1;
    // Set again with each row, so a frame rate changed elsewhere lasts about a second.
    world().SetTargetFrameRate(LoadTestMode::IntArg("-botfps", 60));
    WriteRunRow(me, now);
  }
}

bool Bot::ConnectionStep(float now) {
  auto* manager = Manager();
  // connectStarted lets one attempt through until the retry rule below clears it. Until a network
  // manager exists, the attempt just waits for a later frame.
  if (!connectStarted && now >= nextConnectTry && manager) {
    connectStarted = true;
    if (LoadTestMode::HasArg("-probe")) {
      // The probe measures round trips alone: it never loads the game scene, neither the one
      // the server names nor the one a client enters by itself once connected.
      manager->clientSceneChanges = false;
      StartClientConnection();
      probeEnd = now + static_cast<float>(LoadTestMode::IntArg("-probeseconds", 30));
      return false;
    }
    if (webLogin_) {
      StartRoutine(RealAccountLogin(LoadTestMode::StrArg("-botcreds")));
      return false;
    }
    StartTestTokenLogin();
  }
  // A positive probeEnd doubles as the sign of probe mode; ProbeStep sets it to -1 when the time
  // is up.
  if (probeEnd > 0) {
    ProbeStep(now);
    return false;
  }
  // Reconnect rule: a test-token bot whose attempt failed or whose connection was lost tries
  // again, every 3 s once 20 s of run time have passed.
  if (connectStarted && manager && !manager->client().active() && now > t0 + ReconnectAfterRunSeconds && !webLogin_) {
    // Clearing the flag sends a later frame through the whole test-token login again. A connection
    // lost 25 s into the run is retried at about 28 s; one lost at 10 s waits for the 20 s mark
    // and then 3 s more.
    connectStarted = false;
    nextConnectTry = now + ReconnectEverySeconds;
  }
  ConnectionEvents();
  return true;
}

// The identity and the simulated latency are put in place before the connection starts. This also
// runs on every retry, so each step must stand being repeated.
void Bot::StartTestTokenLogin() {
  if (auto* login = ClientLoginData::Instance()) {
    login->playerName = LoadTestMode::StrArg("-botname", "Bot" + std::to_string(botIndex));
    login->token = std::string(LoadTestMode::BotTokenPrefix) + std::to_string(botIndex);
    login->accountId = LoadTestMode::BotAccountBase + botIndex;
  }
  if (auto* loader = SceneLoader::Instance()) loader->LoadGameScene();
  WrapLatencySimulation(LoadTestMode::IntArg("-simlatency", 0));
  StartClientConnection();
}

void Bot::StartClientConnection() {
  auto* manager = Manager();
  if (!manager) return;
  std::string host;
  uint16_t port = manager->port;
  SplitAddress(LoadTestMode::StrArg("-server", "127.0.0.1"), host, port);
  manager->networkAddress = host;
  manager->port = port;
  // Taken before StartClient, so the time spent inside that call counts. A retry moves it, and
  // later event rows count from the newest attempt.
  connectCalledAt = world().time().unscaledTime;
  manager->StartClient();
}

void Bot::ProbeStep(float now) {
  auto* manager = Manager();
  if (now >= nextLog) {
    nextLog = now + 1;
    world().SetTargetFrameRate(LoadTestMode::IntArg("-botfps", 240));
    auto& client = manager->client();
    const double jitterMs = std::sqrt(std::max(0.0, client.rttVariance())) * 1000;
    const double fps = 1.0 / std::max(0.0001f, world().time().unscaledDeltaTime);
    // The row keeps the run log's eleven columns, with "probe" in the map column and the jitter in
    // milliseconds in the x column.
    row_.clear();
    fmt::format_to(std::back_inserter(row_), "{:.0f},{},{:.1f},{:.0f},probe,{:.1f},0,0,0,0,0",
                   static_cast<double>(now - t0), client.isConnected() ? 1 : 0, client.rtt() * 1000, fps, jitterMs);
    w.Line(std::string_view(row_.data(), row_.size()));
  }
  if (now >= probeEnd) {
    probeEnd = -1;
    if (manager) manager->StopClient();
    world().RequestQuit(ExitDone);
  }
}

// Writes each of the three events at most once per process. A time of -1 means not seen yet.
void Bot::ConnectionEvents() {
  if (connectCalledAt <= 0) return;
  auto* manager = Manager();
  if (!manager) return;
  auto& client = manager->client();
  const double a = world().time().unscaledTime;
  const bool connected = client.isConnected();
  const double sinceCall = (a - connectCalledAt) * 1000;
  if (connectedAt < 0 && connected) {
    connectedAt = a;
    row_.clear();
    // The trailing comma leaves the value column empty, so the row still has three columns.
    fmt::format_to(std::back_inserter(row_), "connected,{:.1f},", sinceCall);
    ev.Line(std::string_view(row_.data(), row_.size()));
  }
  // A round trip of 0 is taken as not measured yet.
  if (client.rtt() > 0 && firstRttAt < 0) {
    firstRttAt = a;
    row_.clear();
    fmt::format_to(std::back_inserter(row_), "first_rtt,{:.1f},{:.1f}", sinceCall, client.rtt() * 1000);
    ev.Line(std::string_view(row_.data(), row_.size()));
  }
  // The upper bound tells a real connection time from the 1e13 marker set below, which would
  // otherwise pass as connected and repeat this row each frame.
  if (connectedAt > 0 && !connected && connectedAt < 1e12) {
    row_.clear();
    fmt::format_to(std::back_inserter(row_), "disconnected,{:.1f},{:.1f}", sinceCall, client.rtt() * 1000);
    ev.Line(std::string_view(row_.data(), row_.size()));
    connectedAt = 1e13;  // neither this row nor "connected" again in this process
  }
}

void Bot::WriteRunRow(net::NetworkIdentity* me, float now) {
  RunRow r;
  r.seconds = now - t0;
  auto* manager = Manager();
  if (manager) {
    r.connected = manager->client().isConnected();
    r.rttMs = manager->client().rtt() * 1000;
  }
  // The floor avoids a division by zero on a frame with no elapsed time and caps the figure at
  // 10000.
  r.fps = 1.0 / std::max(0.0001f, world().time().unscaledDeltaTime);
  engine::GameObject* ship = me ? me->Owner() : nullptr;
  mapText_.clear();
  if (ship) {
    if (auto* loc = ship->GetComponent<MapLocationOnline>())
      fmt::format_to(std::back_inserter(mapText_), "{}-{}", loc->mapNumber.Value(), loc->mapLayer.Value());
    const auto p = ship->transform().position();
    r.position = {p.x, p.y};
    if (auto* combat = ship->GetComponent<PlayerCombatOnline>()) r.attacking = combat->IsAutoAttacking();
    if (auto* cannons = ship->GetComponent<PlayerCannonInventoryOnline>())
      for (const auto& e : cannons->equippedCannons) r.equippedCannons += e.count;
  }
  // The row holds only a view of mapText_, so it is taken after the text is complete and the text
  // must not change before the row is formatted.
  r.map = mapText_;
  world().FindObjectsOfType(npcs_);
  r.npcsVisible = static_cast<int>(npcs_.size());
  if (ship) {
    float best = std::numeric_limits<float>::infinity();
    for (auto* npc : npcs_) {
      const auto q = npc->transform().position();
      best = std::min(best, engine::Vec2::Distance(r.position, {q.x, q.y}));
    }
    // Without an NPC the field keeps its -1, so the infinity the search starts from never reaches
    // the log.
    if (!npcs_.empty()) r.nearestNpc = best;
  }
  FormatRunRow(row_, r);
  w.Line(std::string_view(row_.data(), row_.size()));
}

// Called every frame, but the flag keeps it to one subscription; a second would double each row.
// The second column here is UTC milliseconds, not time since the connect call.
void Bot::HookPopups() {
  if (popupHooked) return;
  popupHooked = true;
  popupShown_ = ViewEvent<PopupShown>::Subscribe(world(), [this](const PopupShown& e) {
    ev.Line(fmt::format("popup,{},{}", world().utc().UnixMilliseconds(), e.damage));
  });
}

// --- latency ---

void Bot::WrapLatencySimulation(int milliseconds) {
  auto* manager = Manager();
  if (milliseconds < 1 || !manager) return;
  net::Transport& active = manager->EnsureClientTransport();
  // A reconnect keeps the wrapped transport: never a second layer of delay.
  if (dynamic_cast<net::LatencySimulation*>(&active)) return;
  net::LatencySettings s;
  s.latencyMs = milliseconds;
  s.jitter = 0.05;
  s.unreliableLoss = 0;
  s.unreliableScramble = 0;
  // Seeded per bot, so a bot's delay pattern can be repeated.
  s.seed = SeedFactor * static_cast<uint64_t>(botIndex);
  // The wrapper takes a share of the old transport before replacing it, which keeps the inner one
  // alive.
  manager->transport = std::make_shared<net::LatencySimulation>(manager->transport, s);
}

// --- the play loop ---

std::optional<std::string> Bot::PickMarketItem() {
  std::vector<std::string_view> ids;
  if (auto* normal = MarketDatabase::Instance())
    for (const auto& item : normal->items)
      if (item.price > 0) ids.push_back(item.itemId);
  // The ids are views into the items, so this list must outlive them; only the drawn id is copied,
  // on return.
  std::vector<MarketItemDefinition> vip;
  if (VipMarketDatabase::Instance()) vip = VipMarketDatabase::ActiveItems();
  for (const auto& item : vip)
    if (item.price > 0) ids.push_back(item.itemId);
  if (ids.empty()) return std::nullopt;
  return std::string(ids[static_cast<size_t>(rng.Range(0, static_cast<int>(ids.size())))]);
}

void Bot::Act(net::NetworkIdentity& me, float now) {
  // Set before anything can return, so an action that comes to nothing also waits 1.5 to 3.5 s.
  nextAction = now + 1.5f + 2 * rng.Value();
  engine::GameObject& ship = *me.Owner();
  auto* mover = ship.GetComponent<ShipMovement>();
  if (!mover) return;
  if (auto* cannons = ship.GetComponent<PlayerCannonInventoryOnline>()) {
    int equipped = 0;
    for (const auto& e : cannons->equippedCannons) equipped += e.count;
    // A ship with no cannon equips the first depot stack that has any, whole. This does not use up
    // the turn: the code goes on to pick an action.
    if (equipped == 0)
      for (const auto& e : cannons->depotCannons)
        if (e.count > 0) {
          cannons->CmdEquipCannon(e.id, e.count);
          break;
        }
  }
  if (botIndex == 1 && !triedStaffCommand && now > StaffGrantAfterSeconds) {
    auto* staff = ship.GetComponent<AdminSystem>();
    auto* profile = ship.GetComponent<PlayerShipProfileOnline>();
    if (staff && profile) {
      // Set only once both components are found, so an earlier miss is tried again on a later
      // action.
      triedStaffCommand = true;
      // The server's role check decides: a bot without the admin role gets nothing.
      staff->CmdAdminGiveCurrency(profile->accountId.Value(), std::string("coin"), int64_t{StaffGrantAmount});
      return;
    }
  }
  // About 15 turns in 100 try to buy; with no buyer or no priced offer the turn goes on to
  // fighting or sailing.
  if (rng.Value() < 0.15f) {
    const auto item = PickMarketItem();
    auto* buyer = ship.GetComponent<PlayerMarketBuyerOnline>();
    if (buyer && item) {
      buyer->CmdBuyMarketItem(*item, 1 + rng.Range(0, 3));
      return;
    }
  }
  auto* input = ship.GetComponent<ShipMovementInput>();
  const auto here3 = ship.transform().position();
  const engine::Vec2 here{here3.x, here3.y};
  auto* combat = ship.GetComponent<PlayerCombatOnline>();
  if (combat && !combat->IsAutoAttacking() && rng.Value() < 0.5f) {
    world().FindObjectsOfType(npcs_);
    NpcIdentityOnline* nearest = nullptr;
    // Starting from the range makes it the limit: an NPC at 12 units or more is never chosen.
    float best = ChaseRange;
    for (auto* npc : npcs_) {
      const auto q = npc->transform().position();
      const float d = engine::Vec2::Distance(here, {q.x, q.y});
      if (d < best) {
        best = d;
        nearest = npc;
      }
    }
    if (nearest) {
      const auto q = nearest->transform().position();
      // Aims beside the target, about 1.8 units away: an NPC at (10, 4) gives (11.5, 5).
      if (input) input->RequestMoveFromClient({q.x + ChaseOffset.x, q.y + ChaseOffset.y, 0});
      if (auto* id = nearest->Owner()->GetComponent<net::NetworkIdentity>()) combat->CmdStartAutoAttack(id->netId());
      return;
    }
  }
  // With nothing else done, the ship sails 3 to 11 units in a random direction; a draw of 0.5 for
  // the distance gives 7.
  const float angle = 2 * std::numbers::pi_v<float> * rng.Value();
  const float distance = 3 + 8 * rng.Value();
  if (input) input->RequestMoveFromClient({here.x + std::cos(angle) * distance, here.y + std::sin(angle) * distance, 0});
}

}  // namespace tdw
