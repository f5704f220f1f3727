// tidewatch-devsite: the local stand-in of the game's website.
//   tidewatch-devsite [-port 8090] [-host 127.0.0.1] [-datadir PATH] [-tokendays 30] [-utcstart UNIX_SECONDS]
// "-utcstart" starts the site's clock (token lifetimes, the login throttle) at that moment and
// runs it on at real pace, as the game server's switch of the same name does, so that the two
// agree on the time.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "DevSite.h"
#include "util/UtcStart.h"

namespace {
tdw::devsite::DevSite* gSite = nullptr;
extern "C" void OnStop(int) {
  // httplib's stop only flips flags and shuts the listening socket down.
  if (gSite) gSite->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  tdw::devsite::Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "-port") {
      const char* v = next();
      o.port = v ? std::atoi(v) : -1;
      if (o.port < 0 || o.port > 65535) {
        std::fprintf(stderr, "tidewatch-devsite: -port must be 0..65535\n");
        return 2;
      }
    } else if (a == "-host") {
      const char* v = next();
      if (v) o.host = v;
    } else if (a == "-datadir") {
      const char* v = next();
      if (v) o.dataDir = v;
    } else if (a == "-tokendays") {
      const char* v = next();
      int days = v ? std::atoi(v) : 0;
      if (days < 1 || days > 3650) {
        std::fprintf(stderr, "tidewatch-devsite: -tokendays must be 1..3650\n");
        return 2;
      }
      o.tokenLifetime = std::chrono::hours(24 * days);
    } else if (a == "-utcstart") {
      const char* raw = next();
      const std::optional<int64_t> parsed = tdw::util::ParseUtcStart(raw ? raw : "");
      if (!parsed) {
        std::fprintf(stderr, "tidewatch-devsite: -utcstart needs a moment in unix seconds (0..%lld)\n",
                     static_cast<long long>(tdw::util::kLatestUtcStart));
        return 2;
      }
      const int64_t start = *parsed;
      // Whole seconds since the start on a clock that never steps, added to the moment.
      o.clock = [start, from = std::chrono::steady_clock::now()] {
        return start +
               std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - from).count();
      };
    } else {
      std::fprintf(stderr,
                   "usage: tidewatch-devsite [-port N] [-host ADDR] [-datadir PATH] [-tokendays N] [-utcstart UNIX_SECONDS]\n");
      return 2;
    }
  }
  tdw::devsite::DevSite site(o);
  gSite = &site;
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  if (!site.Open()) {
    std::fprintf(stderr, "tidewatch-devsite: %s\n", site.LastError().c_str());
    return 1;
  }
  std::printf("[DevSite] %s dinleniyor (%zu hesap)\n", site.BaseUrl().c_str(), site.AccountCount());
  std::fflush(stdout);
  site.Serve();  // returns once a signal stopped the listener
  gSite = nullptr;
  std::printf("[DevSite] durdu\n");
  return 0;
}
