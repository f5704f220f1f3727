#pragma once
// A headless bot's measure of its own ship's click-to-move ("-movetest"): sixteen scripted
// clicks through the client's own move request, each followed frame by frame (how soon the
// ship starts, how far it strays off the lattice lines, how far it leads the server, backward
// and oversized jumps, wrong facings, how it settles), one CSV row per step, a summary and a
// done file, then the process quits.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace tdw {

class ShipMovement;
class ShipMovementInput;
class ShipNetworkSync;
class ShipLocalPrediction;

// Distance of a world point from the nearest line of the sea lattice (axes (0.25, 0.25) and
// (0.25, -0.25)): 0 on a line, at most half the spacing of parallel lines (about 0.177).
float OffLine(engine::Vec2 w);
// -1 for a negative number, +1 for zero or a positive one.
inline int MoveSign(float v) { return v < 0 ? -1 : 1; }
// Whether a facing's x or y sign differs from that of a move.
inline bool FacingDisagrees(engine::Vec2 facing, engine::Vec2 move) {
  return MoveSign(facing.x) != MoveSign(move.x) || MoveSign(facing.y) != MoveSign(move.y);
}

class MoveTestProbe : public engine::Component {
 public:
  struct Step {
    std::string_view name;
    engine::Vec2 offset;
    float reclickAfter = 0;
    engine::Vec2 reclickOffset{};
    int rapidClicks = 0;
  };
  static const std::array<Step, 16> Steps;

  struct Result {
    float clickMs = -1, offLineMax = 0, srvOffMax = 0, leadMax = 0, endErr = 0, endNode = 0, settleMove = 0,
          duration = 0;
    int backJumps = 0, bigJumps = 0, frames = 0, movingFrames = 0, spriteBad = 0, serverDirBad = 0,
        routeConfirmed = 0, routeChanged = 0;
  };

  static constexpr std::string_view CsvHeader =
      "step,rtt_ms,click_ms,off_line_max,srv_off_max,back_jumps,big_jumps,lead_max,end_srv,end_node,settle_mv,"
      "duration_s,frames,moving_frames,spr_bad,srvdir_bad,route_confirmed,route_changed";
  static constexpr float StepLimitSeconds = 25;
  static constexpr float StillSeconds = 0.35f;
  static constexpr float SettleSeconds = 1;

  std::filesystem::path logDir;
  int botIndex = 0;
  float startDelay = 4;
  engine::Handle<ShipMovement> ship;
  engine::Handle<ShipNetworkSync> sync;
  engine::Handle<ShipLocalPrediction> pred;
  engine::Vec2 lastClickTarget{};

  void Init(std::filesystem::path folder, int bot, float delay);
  // Sends the ship to the water point nearest the target, as a click on the sea does.
  void Click(engine::Vec2 target);
  // One step; its result lands in `out` when the routine ends.
  engine::Routine RunStep(const Step& step, Result* out);

  static std::string CsvName(int bot) { return "movetest_bot" + std::to_string(bot) + ".csv"; }
  static std::string SummaryName(int bot) { return "movetest_bot" + std::to_string(bot) + "_summary.txt"; }
  static std::string DoneName(int bot) { return "movetest_bot" + std::to_string(bot) + "_done.txt"; }
  static std::string CsvRow(std::string_view name, double rttMs, const Result& r);

 protected:
  void Start() override;

 private:
  engine::Routine Run();
  engine::Vec2 Shown() const;
  engine::Vec2 ServerPos() const;
  bool ServerMoving() const;
  double RttMs() const;
};

// Writes a whole text file (UTF-8) in place of the old one.
void WriteProbeFile(const std::filesystem::path& path, std::string_view text);

}  // namespace tdw
