#pragma once
// A headless bot's watch of the other ships ("-moveobserve"): for a fixed time it follows
// every ship this client shows (other players and computer ships) and measures how smoothly
// they move (off the lattice lines, backward and oversized jumps, wrong facings, lag behind
// the server), and its own frame times, the other players in view, the shots and the damage
// numbers shown; then one summary file, a done file, and the process quits.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/common/ViewEvent.h"

namespace tdw {

class MoveObserveProbe : public engine::Component {
 public:
  struct Track {
    engine::Vec2 prev{};
    engine::Vec2 prevDir{};
    bool has = false;
    bool isPlayer = false;
  };
  struct Stats {
    int ships = 0, movingFrames = 0, offFrames = 0, backJumps = 0, bigJumps = 0, sprBad = 0;
    float offMax = 0, lagMax = 0;
  };
  // What the frame line is made of.
  struct RunValues {
    std::vector<float> frameMs;
    int64_t visibleSum = 0;
    uint64_t gc0 = 0;
    bool legacyPerf = false;
    uint64_t shots = 0;
    int64_t popups = 0;
  };
  static constexpr float WaitBeforeSeconds = 4;
  static constexpr size_t FrameListReserve = 20000;

  std::filesystem::path logDir;
  int botIndex = 0;
  float seconds = 120;
  std::unordered_map<uint32_t, Track> tracks;
  Stats players, npcs;

  void Init(std::filesystem::path folder, int bot, float observeSeconds);
  // The set-up of step 2 (stats, frame list, counters, the pop-up subscription).
  void BeginObservation();
  // One sample of the frame that just ended (`frameSeconds` its unscaled length).
  void Sample(float frameSeconds);
  const RunValues& values() const { return run_; }

  // The summary text: the mode line, the two stats lines and, with at least one frame, the
  // frame line (the list is sorted in place).
  static std::string Summary(bool legacyFollow, double rttMs, float seconds, const Stats& players, const Stats& npcs,
                             RunValues& run);
  // The element of an ascending list of `count` that stands for the quantile q.
  static size_t PercentileIndex(size_t count, double q);
  static std::string SummaryName(int bot) { return "moveobserve_bot" + std::to_string(bot) + "_summary.txt"; }
  static std::string DoneName(int bot) { return "moveobserve_bot" + std::to_string(bot) + "_done.txt"; }

 protected:
  void Start() override;

 private:
  engine::Routine Run();
  RunValues run_;
  uint64_t rentsAtStart_ = 0;
  ViewSubscription popupShown_;
};

}  // namespace tdw
