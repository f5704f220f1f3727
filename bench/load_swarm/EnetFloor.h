#pragma once
// The floor under the game's figures: a bare ENet server with the same number of peers,
// sending each the same bytes per second in one reliable packet a frame, to peers that
// send small reliable packets at the bots' rate. No game, no layer above ENet.
//
// The floor's server is serviced the way the game server services its host: one thread,
// the host set up with the server's limits and socket buffers, read until drained at the
// start of a frame and flushed once at its end, its datagrams sent in batches. Its client peers are spread over several
// threads so that their side keeps up and the server side is what the figures measure.
#include <cstddef>
#include <string>
#include <vector>

#include "game/load_test/ServerLoadStats.h"

namespace tdw::swarm {

struct FloorResult {
  int peers = 0;
  // Peers the server had when measuring began (or when it gave up waiting), and those it
  // lost while measuring.
  int connected = 0;
  int lost = 0;
  double connectSeconds = 0;
  FrameTimeSummary frame;
  // The frame's two halves, as means: reading the host until drained, and the sends with
  // their flush.
  double readMeanMs = 0;
  double sendMeanMs = 0;
  double sentBytesPerClientSecond = 0;
  // Every peer connected before measuring and stayed so to the end; otherwise `why` says
  // what went wrong and the frame figures are not a floor.
  bool ok = false;
  std::string why;
};

// What the floor sends: for each of its peers (the k-th to connect takes plan k modulo
// their number), the sizes of the packets one game client received, sent in that order
// from `start` over and over at that client's packets a frame. Empty: nothing is sent to
// that peer.
struct FloorPlan {
  std::vector<uint32_t> sizes;
  double packetsPerFrame = 1;
  size_t start = 0;  // where in `sizes` the floor begins
};

// Runs `peers` clients, stepped by `clientThreads` threads, against a server thread on
// 127.0.0.1 for `seconds` once they all connected (at most 30 s for that; if some never
// do, nothing is measured), each server frame at `fps` sending each peer its plan.
FloorResult RunEnetFloor(int peers, const std::vector<FloorPlan>& plans, double seconds, int fps, int clientThreads);
// Every peer one packet of `packetBytes` a frame.
FloorResult RunEnetFloor(int peers, size_t packetBytes, double seconds, int fps, int clientThreads);

}  // namespace tdw::swarm
