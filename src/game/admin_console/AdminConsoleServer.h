#pragma once
// The loopback administration console. Only its start and stop exist so far; the console
// itself comes with the staff administration.

namespace tdw {

class AdminConsoleServer {
 public:
  static void EnsureStarted();
  static void StopAndDispose();
};

}  // namespace tdw
