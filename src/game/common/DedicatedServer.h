#pragma once
// Whether this process is a dedicated server with no screen. Not configured: detected from
// the world's state (a server runs, no client runs, no graphics device). Visual, sound and
// interface components ask it and skip their work there.

namespace tdw::engine {
class Component;
class World;
}

namespace tdw {

// Whether the server finished its warm-up (the navigation grids of every map built ahead of
// the players), as a per-world service; the load-test figures say it.
struct ServerWarmth {
  bool warm = false;
  double seconds = 0;  // from the start of the warm-up to its end
};

class DedicatedServer {
 public:
  static constexpr const char* kBootObjectName = "[DedicatedServerTrim]";

  // The current world is a dedicated server.
  static bool Active();
  static bool ActiveIn(const engine::World& world);
  // The rule itself: a host (server and client) or any client is never a dedicated server.
  static constexpr bool Decide(bool serverActive, bool clientActive, bool hasGraphicsDevice) {
    return serverActive && !clientActive && !hasGraphicsDevice;
  }
  // Switches the component off on a dedicated server; returns Active.
  static bool DisableIfDedicated(engine::Component* component);
};

}  // namespace tdw
