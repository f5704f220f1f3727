/*
 * Maps resource paths onto the world's data folder and its optional fallback, reads files whole,
 * and picks per-user and per-device defaults. LoadText and Exists both go through Resolve, so they
 * share its path checks and its choice of folder. ListFolder repeats those checks, since it
 * searches both folders itself.
 */
#include "engine/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/World.h"

namespace tdw::engine {

std::optional<std::filesystem::path> Resources::Resolve(const World& world, std::string_view relativePath) {
  std::filesystem::path rel(relativePath);
  if (rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  // The data folder wins; the fallback is used only if the file is missing there and present in
  // the fallback. When neither has it, the data folder's path is returned, so a result does not
  // prove that the file exists.
  auto path = world.dataPath() / rel;
  const auto& fallback = world.options().dataFallbackPath;
  if (!fallback.empty()) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && std::filesystem::exists(fallback / rel, ec)) return fallback / rel;
  }
  return path;
}

std::vector<std::string> Resources::ListFolder(const World& world, std::string_view folder, std::string_view extension) {
  std::filesystem::path rel(folder);
  std::vector<std::string> names;
  if (rel.is_absolute()) return names;
  for (const auto& part : rel)
    if (part == "..") return names;
  auto collect = [&](const std::filesystem::path& root) {
    if (root.empty()) return;
    std::error_code ec;
    // The error_code forms do not throw, so a folder missing from one root simply adds no names.
    for (std::filesystem::directory_iterator it(root / rel, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        continue;
      std::error_code fileEc;
      if (it->is_regular_file(fileEc)) names.push_back(name);
    }
  };
  collect(world.dataPath());
  collect(world.options().dataFallbackPath);
  std::sort(names.begin(), names.end());
  // unique drops only neighbouring duplicates, so it relies on the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string prefix(folder);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  for (auto& n : names) n = prefix + "/" + n;
  return names;
}

std::optional<std::string> Resources::LoadText(const World& world, std::string_view relativePath) {
  auto p = Resolve(world, relativePath);
  if (!p) return std::nullopt;
  return ReadFileText(*p);
}

bool Resources::Exists(const World& world, std::string_view relativePath) {
  auto p = Resolve(world, relativePath);
  std::error_code ec;
  return p && std::filesystem::is_regular_file(*p, ec);
}

std::filesystem::path DefaultPersistentDataPath() {
  // A variable that is set but empty counts as unset; without either one, the system's temporary
  // folder is used.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tidewatch";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "tidewatch";
  return std::filesystem::temp_directory_path() / "tidewatch";
}

// An empty file gives an empty string, which callers can tell from the nullopt of a file that did
// not open.
std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string SystemDeviceIdentifier() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string line;
    // A file that cannot be opened leaves the line empty, so the loop goes on to the next path.
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) return line;
  }
  // Zero-filled and passed one byte short, so the name stays terminated even if it is cut off.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
  return "tidewatch-device";
}

}  // namespace tdw::engine
