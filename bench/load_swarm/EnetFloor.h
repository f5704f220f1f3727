#pragma once
// The floor under the game's figures: a bare ENet server with the same number of peers,
// sending each the same bytes per second in one reliable packet a frame, to peers that
// send small reliable packets at the bots' rate. No game, no layer above ENet.
#include <cstddef>

#include "game/load_test/ServerLoadStats.h"

namespace tdw::swarm {

struct FloorResult {
  int peers = 0;
  FrameTimeSummary frame;
  double sentBytesPerClientSecond = 0;
  bool ok = false;
};

// Runs `peers` clients against a server thread on 127.0.0.1 for `seconds` (after they all
// connected, at most 30 s for that), each server frame at `fps` sending `packetBytes`.
FloorResult RunEnetFloor(int peers, size_t packetBytes, double seconds, int fps);

}  // namespace tdw::swarm
