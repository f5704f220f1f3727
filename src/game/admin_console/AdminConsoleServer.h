#pragma once
// The loopback administration console. So far its object does what the audit log needs of
// it: the start resolves the audit folder before the server's first event, every frame hands
// waiting audit lines over, and the stop and the application's quit flush them. The HTTP
// listener and its operations come with the staff administration.
#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class AdminConsoleServer : public engine::Component, public engine::WorldSingleton<AdminConsoleServer> {
 public:
  // Creates the console object once per server world (kept across scene loads).
  static void EnsureStarted();
  // Flushes the audit log and removes the console object; nothing when not started.
  static void StopAndDispose();

 protected:
  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;
};

}  // namespace tdw
