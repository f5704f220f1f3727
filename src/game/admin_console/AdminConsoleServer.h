#pragma once
// The loopback administration console. So far its object does what the audit log needs of
// it: the start resolves the audit folder before the server's first event, every frame hands
// waiting audit lines over, and the stop and the application's quit flush them. The HTTP
// listener comes with the staff administration; the routes it hands to the main thread are
// answered here by `Handle`, one request (`Job`) at a time.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class AdminConsoleServer : public engine::Component, public engine::WorldSingleton<AdminConsoleServer> {
 public:
  // Request maps compare their keys ignoring letter case, as the console page sends them.
  struct KeyLess {
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
  };
  using Params = std::map<std::string, std::string, KeyLess>;

  // One request for the main thread: the listener fills method, path, query and form; the
  // route sets the answer.
  struct Job {
    std::string method;
    std::string path;  // the target before the first "?"
    Params query;
    Params form;
    std::optional<std::string> responseJson;
    int32_t status = 200;
  };

  // Answers one request on the main thread: always sets `responseJson`, and `status` for an
  // error. Paths compare exactly.
  static void Handle(Job& job);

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
