#pragma once
// Opening a web page in the system browser. Only a world with an open window hands the
// address to the platform; headless worlds record it. Tests can take the requests.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

class SystemBrowser {
 public:
  using Handler = std::function<void(const std::string& url)>;
  static void Open(engine::World& world, std::string_view url);
  // Replaces the platform for this world (tests).
  static void SetHandler(engine::World& world, Handler handler);
  // Addresses a headless world was asked to open.
  static const std::vector<std::string>& Recorded(engine::World& world);
};

}  // namespace tdw
