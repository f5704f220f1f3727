#pragma once
// The group, war-board and invite messages. Only the registration calls of the network
// manager exist so far; there are no handlers to install yet.

namespace tdw {

class SocialNet {
 public:
  static void RegisterServer();
  static void RegisterClient();
};

}  // namespace tdw
