#pragma once
// Writes to the preferences store, asked for by the logbook and the zoom slider. Batching
// several requests into one save within their delay is not built yet: a request runs its
// writer and saves the current world's store at once, so nothing asked for is lost.
#include <functional>
#include <string_view>

namespace tdw {

class DeferredPrefsSave {
 public:
  using Writer = std::function<void()>;
  // Runs the writer (when given) and saves the store. A failing writer or save is logged.
  static void Request(std::string_view key = {}, Writer writer = {}, float delaySeconds = 0);
};

}  // namespace tdw
