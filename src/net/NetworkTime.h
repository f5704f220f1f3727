#pragma once
// The shared network clock, seconds as a double: on the server its unscaled time, on a
// client the client's estimate of it (kept in step by pings), elsewhere the world's
// unscaled time. Reads the current world.
namespace tdw::net {

struct NetworkTime {
  static double time();
  // Round-trip time to the server, seconds (0 on the server).
  static double rtt();
};

}  // namespace tdw::net
