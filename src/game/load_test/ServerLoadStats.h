#pragma once
// A load-test server's own figures, one log line every few seconds under "-loadtest":
// frame time (mean, 99th percentile, maximum of the whole world step), connections,
// logged-in accounts, connections the peers ended or lost, bytes sent per client and
// second, resident memory, and what the transport holds for the peers. Load tools read these lines instead of timing from outside.
#include <cstdint>
#include <string>
#include <vector>
#include <utility>

#include "net/Transport.h"

namespace tdw::engine {
class World;
}

namespace tdw {

// One interval's figures, and the line that carries them.
struct LoadStatsSample {
  double seconds = 0;
  int frames = 0;
  double meanMs = 0;
  double p99Ms = 0;
  double maxMs = 0;
  int connections = 0;
  int online = 0;
  uint64_t connects = 0;         // since the server started
  uint64_t peerDisconnects = 0;  // since the server started
  double sentBytesPerClientSecond = 0;
  uint64_t residentKb = 0;
  uint64_t queuedKb = 0;  // what the transport holds for all peers, sent or not, unacknowledged
  // The server had finished its warm-up (the sea grids' obstacle fields) before the interval
  // began; false on lines of servers that do not say.
  bool warm = false;
  // Every frame of the interval by time, so that a reader can take percentiles over many
  // intervals: (bucket, frames), bucket b holding the frames of more than (b - 1) / 10 ms and
  // at most b / 10 ms, in rising order; the last bucket also holds every longer frame.
  std::vector<std::pair<uint32_t, uint32_t>> histogram;
  static constexpr uint32_t HistogramBuckets = 20000;
  static constexpr double BucketMs = 0.1;

  std::string Line() const;
  // Reads a line made by Line() (anywhere in a log line); false when it is not one.
  static bool Parse(std::string_view line, LoadStatsSample& out);
};

// Frame times of one interval: mean, 99th percentile (nearest rank), maximum.
struct FrameTimeSummary {
  double meanMs = 0;
  double p99Ms = 0;
  double maxMs = 0;
  static FrameTimeSummary Of(std::vector<double> ms);
};

// Frame times of many intervals merged from their histograms: the percentiles come out as
// the upper edge of their bucket (at most 0.1 ms above the frame itself).
class FrameHistogram {
 public:
  void Add(const std::vector<std::pair<uint32_t, uint32_t>>& buckets);
  uint64_t frames() const { return frames_; }
  // Nearest rank over every frame added; 0 when there is none.
  double PercentileMs(double fraction) const;
  // Frames in the buckets at or below `ms`.
  uint64_t CountAtMost(double ms) const;

 private:
  std::vector<uint64_t> counts_;
  uint64_t frames_ = 0;
};

class ServerLoadStats {
 public:
  static constexpr double IntervalSeconds = 5;
  static constexpr std::string_view LinePrefix = "[LoadTest] figures";

  // Starts the figures of a world. The load-test server's logger feeds them: it calls
  // OnFrame from its own per-frame tick, the one frame sampler of the harness.
  void Begin(engine::World& world);
  bool begun() const { return begun_; }
  // Counts the step before this one and writes the line once an interval is over.
  void OnFrame(engine::World& world);
  // Resident memory of this process in KiB (0 where it cannot be read).
  static uint64_t ResidentKb();

 private:
  bool begun_ = false;
  bool skipFirst_ = true;
  bool warmAtStart_ = false;
  std::vector<double> frameMs_;
  double intervalStart_ = 0;
  net::TransportStats last_;
  // With TDW_ALLOCATOR_FIGURES=1 in the environment, the allocator's account every six intervals.
  bool allocatorFigures_ = false;
  int intervalsSinceAllocator_ = 0;
};

}  // namespace tdw
