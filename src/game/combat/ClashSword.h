#pragma once
// The clash-sword event. Only the calls of the network manager exist so far; the event is
// not built, so there are no slots, swords or handlers.

#include <string>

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
  // The slots as the console's JSON; no slots exist before the swords are built.
  static std::string StatusJson() { return "[]"; }
};

}  // namespace tdw
