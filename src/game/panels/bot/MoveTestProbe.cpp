/*
 * Drives the bot's own ship through the Steps table and measures how the shown ship behaves
 * against the server's position and the sea lattice. Run takes the steps one after another:
 * RunStep clicks, samples at the end of each frame until ship and server rest or the time limit
 * passes, then watches a settling period and hands back a Result. Run adds each Result to the CSV
 * text and to the worst values and sums of the summary. OffLine and WriteProbeFile are free
 * functions that MoveObserveProbe uses too.
 */
#include "game/panels/bot/MoveTestProbe.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/view/ShipMovementInput.h"
#include "net/NetworkClient.h"
#include "util/Rounding.h"

namespace tdw {

using engine::Vec2;

// u and v are the point's coordinates along the two lattice axes, and a whole number in either one
// means it lies on a line. The axes are perpendicular, so the leftover fraction times the axis
// length is the true distance. For (0.1, 0) both are 0.2, which gives 0.2 * 0.354, about 0.071.
float OffLine(Vec2 w) {
  const float u = (4 * w.x + 4 * w.y) / 2;
  const float v = (4 * w.x - 4 * w.y) / 2;
  const float du = std::fabs(u - util::RoundHalfEven(u)) * IsoSeaGrid::E1.Magnitude();
  const float dv = std::fabs(v - util::RoundHalfEven(v)) * IsoSeaGrid::E2.Magnitude();
  return std::min(du, dv);
}

void WriteProbeFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Offsets count from where the ship is shown at the moment of the click. reclick_mid first aims at
// +(7, 1), then after 0.7 s at +(-2, 5) from the place reached by then. The last number is the
// total of clicks, the first one included.
const std::array<MoveTestProbe::Step, 16> MoveTestProbe::Steps = {{
    {"east", {6, 0}},
    {"west", {-6, 0}},
    {"north", {0, 5}},
    {"south", {0, -5}},
    {"along_line", {3.5f, 3.5f}},
    {"mixed_1", {5, 2}},
    {"mixed_2", {-4, -3}},
    {"short_hop", {0.8f, 0.3f}},
    {"reclick_mid", {7, 1}, 0.7f, {-2, 5}},
    {"reverse_mid", {-7, 0}, 0.9f, {6, 0}},
    {"rapid_x4", {4, -2}, 0, {}, 4},
    {"long_run", {12, 6}},
    {"far_ne", {25, 12}},
    {"far_sw", {-30, -14}},
    {"far_se", {14, -28}},
    {"far_nw", {-20, 26}},
}};

void MoveTestProbe::Init(std::filesystem::path folder, int bot, float delay) {
  logDir = std::move(folder);
  botIndex = bot;
  startDelay = delay;
}

void MoveTestProbe::Start() { StartRoutine(Run()); }

Vec2 MoveTestProbe::Shown() const {
  const auto p = transform().position();
  return {p.x, p.y};
}

// Without a ship component this falls back to the shown place, so the lead and the end error come
// out as zero.
Vec2 MoveTestProbe::ServerPos() const {
  auto* s = ship.Get();
  return s ? s->ServerBasePos() : Shown();
}

bool MoveTestProbe::ServerMoving() const {
  auto* s = sync.Get();
  return s && s->IsMoving();
}

double MoveTestProbe::RttMs() const { return net::NetworkClient::For(world()).rtt() * 1000; }

void MoveTestProbe::Click(Vec2 target) {
  lastClickTarget = WorldBlocker::GetNearestWater(target);
  if (auto* input = GetComponent<ShipMovementInput>())
    input->RequestMoveFromClient({lastClickTarget.x, lastClickTarget.y, 0});
}

// The order of the values must match CsvHeader column for column. A click_ms of -1 means the ship
// didn't start within the step.
std::string MoveTestProbe::CsvRow(std::string_view name, double rttMs, const Result& r) {
  return fmt::format("{},{:.0f},{:.0f},{:.4f},{:.4f},{},{},{:.3f},{:.4f},{:.4f},{:.4f},{:.2f},{},{},{},{},{},{}", name,
                     rttMs, r.clickMs, r.offLineMax, r.srvOffMax, r.backJumps, r.bigJumps, r.leadMax, r.endErr,
                     r.endNode, r.settleMove, r.duration, r.frames, r.movingFrames, r.spriteBad, r.serverDirBad,
                     r.routeConfirmed, r.routeChanged);
}

engine::Routine MoveTestProbe::Run() {
  ship = GetComponent<ShipMovement>();
  sync = GetComponent<ShipNetworkSync>();
  pred = GetComponent<ShipLocalPrediction>();
  co_await engine::WaitSecondsRealtime(startDelay);
  std::string csv(CsvHeader);
  csv += '\n';
  Result worst;
  // Result starts clickMs at -1 for "didn't start"; from 0, the maximum below ignores such steps.
  worst.clickMs = 0;
  int backJumps = 0, bigJumps = 0, movingFrames = 0, spriteBad = 0, serverDirBad = 0;
  for (const Step& step : Steps) {
    Result r;
    co_await RunStep(step, &r);
    csv += CsvRow(step.name, RttMs(), r);
    csv += '\n';
    worst.clickMs = std::max(worst.clickMs, r.clickMs);
    worst.offLineMax = std::max(worst.offLineMax, r.offLineMax);
    worst.srvOffMax = std::max(worst.srvOffMax, r.srvOffMax);
    worst.leadMax = std::max(worst.leadMax, r.leadMax);
    worst.endErr = std::max(worst.endErr, r.endErr);
    worst.settleMove = std::max(worst.settleMove, r.settleMove);
    backJumps += r.backJumps;
    bigJumps += r.bigJumps;
    movingFrames += r.movingFrames;
    spriteBad += r.spriteBad;
    serverDirBad += r.serverDirBad;
    // Rewritten whole after every step: a run cut short keeps the rows finished so far.
    WriteProbeFile(logDir / CsvName(botIndex), csv);
  }
  // These counters are the running totals, whereas the CSV rows hold the difference made by one
  // step.
  const auto& shared = ShipLocalPrediction::Shared(world());
  WriteProbeFile(logDir / SummaryName(botIndex),
                 fmt::format("rtt_ms={:.0f} worst: click_ms={:.0f} off_line={:.4f} srv_off={:.4f} lead={:.3f} "
                             "end_srv={:.4f} settle={:.4f} back_jumps={} big_jumps={} moving_frames={} spr_bad={} "
                             "srvdir_bad={} route_confirmed={} route_changed={}\n",
                             RttMs(), worst.clickMs, worst.offLineMax, worst.srvOffMax, worst.leadMax, worst.endErr,
                             worst.settleMove, backJumps, bigJumps, movingFrames, spriteBad, serverDirBad,
                             shared.DebugRouteConfirmed, shared.DebugRouteChanged));
  WriteProbeFile(logDir / DoneName(botIndex), "done");
  co_await engine::WaitSecondsRealtime(1);
  world().RequestQuit(0);
}

engine::Routine MoveTestProbe::RunStep(const Step& step, Result* out) {
  Result r;
  const auto& shared = ShipLocalPrediction::Shared(world());
  const int confirmed0 = shared.DebugRouteConfirmed, changed0 = shared.DebugRouteChanged;
  const auto now = [this] { return static_cast<float>(world().time().unscaledTime); };
  Click(Shown() + step.offset);
  const float t0 = now();
  bool reclicked = false;
  // The first click is already sent, so rapidClicks 4 leaves 3 and both 0 and 1 leave none.
  int rapidLeft = std::max(0, step.rapidClicks - 1);
  float nextRapid = t0 + 0.12f;
  Vec2 prevPos = Shown();
  float stillSince = -1;
  bool moved = false;
  Vec2 prevDir{};
  while (now() - t0 < StepLimitSeconds) {
    co_await engine::EndOfFrame();
    const Vec2 pos = Shown();
    const Vec2 d = pos - prevPos;
    const float m = d.Magnitude();
    ++r.frames;
    if (!moved && m > 0.005f) {
      moved = true;
      r.clickMs = (now() - t0) * 1000;
    }
    auto* mover = ship.Get();
    const float speed = std::max(mover ? mover->GetCurrentMoveSpeed() : 0.0f, 0.5f);
    const float dt = std::max(world().time().unscaledDeltaTime, 0.0001f);
    if (m > 0.0005f) {
      // movingFrames goes up only for moves on both axes, the ones the facing checks can judge, so
      // the two error counts can be set against it. Jumps and line distance below take in moves
      // along one axis too.
      if (std::fabs(d.x) > 0.0001f && std::fabs(d.y) > 0.0001f) {
        ++r.movingFrames;
        Vec2 facing;
        if (auto* p = pred.Get(); p && p->TryGetVisualDir(facing) && FacingDisagrees(facing, d)) ++r.spriteBad;
        if (auto* s = sync.Get(); s && FacingDisagrees(s->Dir(), d)) ++r.serverDirBad;
      }
      r.offLineMax = std::max(r.offLineMax, OffLine(pos));
      const Vec2 unit = d.Normalized();
      if ((prevDir.x != 0 || prevDir.y != 0) && Vec2::Dot(unit, prevDir) < -0.5f && m > 0.01f) ++r.backJumps;
      if (m > dt * speed * 2.5f + 0.02f) ++r.bigJumps;
      prevDir = unit;
    }
    if (ServerMoving()) r.srvOffMax = std::max(r.srvOffMax, OffLine(ServerPos()));
    r.leadMax = std::max(r.leadMax, Vec2::Distance(pos, ServerPos()));
    prevPos = pos;
    if (rapidLeft > 0 && now() >= nextRapid) {
      // k runs down to 0, so the last click lands on the plain offset. For (4, -2) with three
      // clicks left the offsets are (4.8, -2.6), (4.4, -2.3) and (4, -2), each from the ship's
      // place at that time.
      const int k = --rapidLeft;
      nextRapid = now() + 0.12f;
      Click(pos + step.offset + Vec2{0.4f, -0.3f} * static_cast<float>(k));
      // The turn that follows was asked for, so the old direction is dropped and the next move
      // can't count as a backward jump.
      prevDir = {};
    }
    if (!reclicked && step.reclickAfter > 0 && now() - t0 >= step.reclickAfter) {
      reclicked = true;
      Click(pos + step.reclickOffset);
      prevDir = {};
    }
    const bool moving = m > 0.0005f || ServerMoving();
    const bool reclickPending = step.reclickAfter > 0 && !reclicked;
    // A click still to come holds the step open even while the ship rests. Otherwise ship and
    // server must both stay still for more than StillSeconds without a break, since one moving
    // frame resets stillSince.
    if (!moving && rapidLeft == 0 && !reclickPending) {
      if (stillSince < 0) stillSince = now();
      if (now() - stillSince > StillSeconds) break;
    } else {
      stillSince = -1;
    }
  }
  // Includes the still time that ended the loop, so a normal step reads at least 0.35 s longer
  // than its motion.
  r.duration = now() - t0;
  r.routeConfirmed = shared.DebugRouteConfirmed - confirmed0;
  r.routeChanged = shared.DebugRouteChanged - changed0;
  const Vec2 endPos = Shown();
  r.endErr = Vec2::Distance(endPos, ServerPos());
  r.endNode = Vec2::Distance(endPos, IsoSeaGrid::Snap(lastClickTarget));
  const float s0 = now();
  // Records the farthest the shown ship drifts from endPos after the step was judged finished,
  // such as a late correction.
  while (now() - s0 < SettleSeconds) {
    co_await engine::EndOfFrame();
    r.settleMove = std::max(r.settleMove, Vec2::Distance(Shown(), endPos));
  }
  *out = r;
}

}  // namespace tdw
