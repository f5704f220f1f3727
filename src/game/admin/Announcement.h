#pragma once
// Staff announcements: the server sends one message to every ready client, and each client
// shows it as a popup over the game.
#include <cstddef>
#include <string>

namespace tdw {

// An announcement arrived on this client; the popup shows it.
struct AnnouncementShown {
  std::string title, text;
};

class Announcement {
 public:
  // UTF-16 units; the announce command trims and cuts to these, the broadcast sends as given.
  static constexpr size_t MaxTitle = 60;
  static constexpr size_t MaxText = 400;

  // Server only: the message to every ready connection on the reliable channel; the number of
  // connections it went to (0, with a warning, where no server runs).
  static int ServerBroadcast(const std::string& title, const std::string& text);
  // Client: the handler of the message (replacing an earlier one), taken only on an
  // authenticated connection.
  static void RegisterClient();
};

}  // namespace tdw
