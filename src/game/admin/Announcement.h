#pragma once
// Staff announcements. Only the client registration exists so far; there is no handler yet.

namespace tdw {

class Announcement {
 public:
  static void RegisterClient();
};

}  // namespace tdw
