#pragma once
// Batched writes to the preferences store: a caller hands a writer under a key and a delay;
// writers under one key replace each other; at the earliest due time (real time, whatever
// the game's time scale), or at once when the application is paused, loses focus or quits,
// every waiting writer runs and the store is saved once. The service is a hidden object of
// the world, made on the first request, that survives scene loads.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace tdw {

class DeferredPrefsSave : public engine::Component {
 public:
  static constexpr const char* ObjectName = "[DeferredPrefsSave]";
  using Writer = std::function<void()>;

  // -1: nothing due.
  double dueTime = -1;
  std::map<std::string, Writer, std::less<>> writers;

  // Schedules a save `delaySeconds` from now (the earliest request wins); a writer under a
  // key replaces the one waiting under it. Key and writer may be empty.
  static void Request(std::string_view key = {}, Writer writer = {}, float delaySeconds = 0);
  // Runs the waiting writers and saves the store now.
  static void Flush();
  // The current world's service, or null before its first request.
  static DeferredPrefsSave* Instance();

  void FlushNow();

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override {
    if (paused) FlushNow();
  }
  void OnApplicationFocus(bool focused) override {
    if (!focused) FlushNow();
  }
  void OnApplicationQuit() override { FlushNow(); }
  void OnDestroy() override { FlushNow(); }
};

}  // namespace tdw
