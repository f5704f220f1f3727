#pragma once
// A load-test server's own figures, one log line every few seconds under "-loadtest":
// frame time (mean, 99th percentile, maximum of the whole world step), connections,
// logged-in accounts, connections the peers ended or lost, bytes sent per client and
// second, resident memory, and what the transport holds for the peers. Load tools read these lines instead of timing from outside.
#include <cstdint>
#include <string>
#include <vector>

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

class ServerLoadStats {
 public:
  static constexpr double IntervalSeconds = 5;
  static constexpr std::string_view LinePrefix = "[LoadTest] figures";

  ~ServerLoadStats();
  // Starts the figures on a load-test server world; does nothing anywhere else.
  static void Boot(engine::World& world);
  // Resident memory of this process in KiB (0 where it cannot be read).
  static uint64_t ResidentKb();

 private:
  void OnFrame(engine::World& world);

  engine::World* world_ = nullptr;
  uint64_t hook_ = 0;
  bool skipFirst_ = true;
  std::vector<double> frameMs_;
  double intervalStart_ = 0;
  net::TransportStats last_;
};

}  // namespace tdw
