#pragma once
// The clash-sword event. Only the calls of the network manager exist so far; the event is
// not built, so there are no slots, swords or handlers.

namespace tdw::engine {
class GameObject;
}

namespace tdw {

class ClashSword {
 public:
  static void RegisterServer();
  static void RegisterClient();
  static void ServerTick();
  // Whether the ship holds a sword; no sword exists before the event is built.
  static bool ServerIsHolder(const engine::GameObject* /*ship*/) { return false; }
};

}  // namespace tdw
