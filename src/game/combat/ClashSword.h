#pragma once
// The clash-sword event. Only the calls of the network manager exist so far; the event is
// not built, so there are no slots, swords or handlers.

namespace tdw {

class ClashSword {
 public:
  static void RegisterServer();
  static void RegisterClient();
  static void ServerTick();
};

}  // namespace tdw
