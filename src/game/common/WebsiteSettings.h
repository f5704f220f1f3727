#pragma once
// Where the game's website is. A setting, not code: the switch "-website URL", else the
// first line of "website.txt" in the application data folder, else the local stand-in
// (tools/devsite) on loopback.
#include <string>

namespace tdw::engine {
class World;
}

namespace tdw {

inline constexpr const char* kDefaultWebsiteUrl = "http://127.0.0.1:8090";
inline constexpr const char* kWebsiteSettingFile = "website.txt";

std::string WebsiteBaseUrl(const engine::World& world);

}  // namespace tdw
