/*
 * Watches the ships this client doesn't own for a set time, then writes smoothness counters and
 * frame times as text. Run waits, lets BeginObservation reset the totals and note the starting
 * shot count, then calls Sample at the end of each frame until the time is up. Sample compares a
 * ship's place with the one kept in its Track and adds the findings to the stats for players or
 * computer ships. The pop-up subscription adds to run_ by itself, and Summary formats the lot.
 */
#include "game/panels/bot/MoveObserveProbe.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/MoveTestProbe.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/common/PerfCompat.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {

using engine::Vec2;

void MoveObserveProbe::Init(std::filesystem::path folder, int bot, float observeSeconds) {
  logDir = std::move(folder);
  botIndex = bot;
  seconds = observeSeconds;
}

void MoveObserveProbe::Start() { StartRoutine(Run()); }

void MoveObserveProbe::BeginObservation() {
  players = {};
  npcs = {};
  run_ = {};
  run_.frameMs.reserve(FrameListReserve);
  // The engine has no generational collector: its young-generation count stays 0.
  run_.gc0 = 0;
  run_.legacyPerf = PerfCompat::Legacy(world());
  // RentCount is used as a running total, so Run subtracts this start value at the end: 500 here
  // and 620 there make 120 shots.
  rentsAtStart_ = ProjectileVisual::RentCount();
  popupShown_ = ViewEvent<PopupShown>::Subscribe(world(), [this](const PopupShown&) { ++run_.popups; });
}

void MoveObserveProbe::Sample(float frameSeconds) {
  run_.frameMs.push_back(frameSeconds * 1000);
  const float dt = std::max(frameSeconds, 0.0001f);
  for (const auto& [netId, identity] : net::NetworkClient::For(world()).spawned()) {
    if (!identity || identity->isOwned()) continue;
    engine::GameObject* obj = identity->Owner();
    const bool isPlayer = obj->GetComponent<PlayerStatsOnline>() != nullptr;
    // Counted before the component check below, so a player's ship without a follower still counts
    // as visible. Summary divides the sum by the frame count.
    run_.visibleSum += isPlayer;
    auto* follower = obj->GetComponent<ShipRemoteFollower>();
    auto* mover = obj->GetComponent<ShipMovement>();
    auto* sync = obj->GetComponent<ShipNetworkSync>();
    if (!follower || !mover || !sync) continue;
    // An existing track is left as it is, so a ship that goes and returns under the same net id
    // isn't added to the ships count twice.
    auto [it, added] = tracks.try_emplace(netId);
    Track& t = it->second;
    if (added) {
      t.isPlayer = isPlayer;
      ++(isPlayer ? players : npcs).ships;
    }
    Stats& s = t.isPlayer ? players : npcs;
    const auto p3 = obj->transform().position();
    const Vec2 p{p3.x, p3.y};
    if (!t.has) {
      t.prev = p;
      t.has = true;
      continue;
    }
    const Vec2 d = p - t.prev;
    t.prev = p;
    const float m = d.Magnitude();
    // prev already holds the new place, so the next frame measures from there. Clearing the
    // direction keeps the first move afterwards from counting as a backward jump.
    if (m > 1.5f) {  // a teleport or a change of map
      t.prevDir = {};
      continue;
    }
    // Steps this small pass as standing still. prevDir is kept, so a ship that pauses and then
    // sets off the other way does count as a backward jump.
    if (m <= 0.0005f) continue;
    const float speed = std::max(mover->GetCurrentMoveSpeed(), 0.05f);
    ++s.movingFrames;
    const float o = OffLine(p);
    s.offMax = std::max(s.offMax, o);
    if (o > 0.02f) ++s.offFrames;
    const Vec2 unit = d.Normalized();
    // Both directions have length 1, so a product under -0.5 means a turn of more than 120
    // degrees. The length test leaves out tiny jitter.
    if ((t.prevDir.x != 0 || t.prevDir.y != 0) && Vec2::Dot(unit, t.prevDir) < -0.5f && m > 0.01f) ++s.backJumps;
    // The limit is 2.5 times the distance the speed allows, plus a margin: 0.02 s at speed 2 gives
    // 0.02 * 2 * 2.5 + 0.02 = 0.12.
    if (m > dt * speed * 2.5f + 0.02f) ++s.bigJumps;
    t.prevDir = unit;
    s.lagMax = std::max(s.lagMax, Vec2::Distance(p, mover->ServerBasePos()));
    // MoveSign reads zero as positive, so a move along one axis has no usable sign on the other
    // and is left out of the facing check.
    if (std::fabs(d.x) > 0.0001f && std::fabs(d.y) > 0.0001f) {
      Vec2 facing;
      if (!follower->TryGetVisualDir(facing)) facing = sync->Dir();
      if (FacingDisagrees(facing, d)) ++s.sprBad;
    }
  }
}

size_t MoveObserveProbe::PercentileIndex(size_t count, double q) {
  if (count == 0) return 0;
  // Truncation picks the lower neighbour: 100 frames and q 0.95 give 99 * 0.95 = 94.05, so index
  // 94. The clamp keeps an odd q inside the list.
  const double raw = std::trunc(static_cast<double>(count - 1) * q);
  return static_cast<size_t>(std::clamp(raw, 0.0, static_cast<double>(count - 1)));
}

std::string MoveObserveProbe::Summary(bool legacyFollow, double rttMs, float seconds, const Stats& players,
                                      const Stats& npcs, RunValues& run) {
  std::string out = fmt::format("mode={} rtt_ms={:.0f} seconds={:.0f}\n", legacyFollow ? "legacy" : "grid", rttMs,
                                seconds);
  const auto statsLine = [&out](std::string_view label, const Stats& s) {
    fmt::format_to(std::back_inserter(out),
                   "{}: ships={} moving_frames={} off_line_max={:.4f} off_frames={} back_jumps={} big_jumps={} "
                   "spr_bad={} lag_max={:.3f}\n",
                   label, s.ships, s.movingFrames, s.offMax, s.offFrames, s.backJumps, s.bigJumps, s.sprBad, s.lagMax);
  };
  statsLine("players", players);
  statsLine("npcs", npcs);
  auto& f = run.frameMs;
  if (!f.empty()) {
    std::sort(f.begin(), f.end());
    const size_t count = f.size();
    const double avg = std::accumulate(f.begin(), f.end(), 0.0) / static_cast<double>(count);
    const auto over = [&f](float limit) { return std::count_if(f.begin(), f.end(), [limit](float v) { return v > limit; }); };
    fmt::format_to(std::back_inserter(out),
                   "frames: count={} avg_ms={:.2f} avg_fps={:.0f} p95_ms={:.2f} p99_ms={:.2f} max_ms={:.1f} "
                   "over33ms={} over50ms={} gc0={} visible_players_avg={:.1f} legacyperf={} shots_per_s={:.1f} "
                   "popups_per_s={:.1f}\n",
                   count, avg, avg > 0 ? 1000 / avg : 0.0, f[PercentileIndex(count, 0.95)],
                   f[PercentileIndex(count, 0.99)], f.back(), over(33.3f), over(50), run.gc0,
                   static_cast<double>(run.visibleSum) / static_cast<double>(count), run.legacyPerf ? "True" : "False",
                   seconds > 0 ? static_cast<double>(run.shots) / seconds : 0.0,
                   seconds > 0 ? static_cast<double>(run.popups) / seconds : 0.0);
  }
  return out;
}

engine::Routine MoveObserveProbe::Run() {
  co_await engine::WaitSecondsRealtime(WaitBeforeSeconds);
  BeginObservation();
  const double t0 = world().time().unscaledTime;
  while (world().time().unscaledTime - t0 < seconds) {
    co_await engine::EndOfFrame();
    Sample(world().time().unscaledDeltaTime);
  }
  run_.shots = ProjectileVisual::RentCount() - rentsAtStart_;
  WriteProbeFile(logDir / SummaryName(botIndex),
                 Summary(ShipRemoteFollower::UseLegacy(world()), net::NetworkClient::For(world()).rtt() * 1000, seconds,
                         players, npcs, run_));
  // Comes last, so whoever waits for this file knows the summary's write has already ended.
  WriteProbeFile(logDir / DoneName(botIndex), "done");
  co_await engine::WaitSecondsRealtime(1);
  world().RequestQuit(0);
}

}  // namespace tdw
