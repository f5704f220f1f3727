/*
 * Returns the first source that still holds text after trimming: a blank switch falls through to
 * the file, and a blank first line to the default, whatever stands below it. Trimming also drops
 * the carriage return getline can leave from Windows line ends.
 */
#include "game/common/WebsiteSettings.h"

#include <fstream>

#include "engine/World.h"

namespace tdw {

namespace {
std::string Trimmed(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  while (!s.empty() && !notSpace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && !notSpace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}
}  // namespace

std::string WebsiteBaseUrl(const engine::World& world) {
  if (auto v = world.args().Value("-website")) {
    std::string url = Trimmed(*v);
    if (!url.empty()) return url;
  }
  if (!world.persistentDataPath().empty()) {
    std::ifstream in(world.persistentDataPath() / kWebsiteSettingFile);
    std::string line;
    if (in && std::getline(in, line)) {
      line = Trimmed(line);
      if (!line.empty()) return line;
    }
  }
  return kDefaultWebsiteUrl;
}

}  // namespace tdw
