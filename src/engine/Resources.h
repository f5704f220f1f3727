#pragma once
// Read-only game resources by path under the world's data folder ("tables/items.json"),
// and the default application data folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::engine {

class World;

class Resources {
 public:
  // Text of a resource, or nothing if it does not exist or cannot be read. Paths that
  // leave the data folder are refused.
  static std::optional<std::string> LoadText(const World& world, std::string_view relativePath);
  static bool Exists(const World& world, std::string_view relativePath);
  static std::optional<std::filesystem::path> Resolve(const World& world, std::string_view relativePath);
  // The regular files of a resource folder whose names end in `extension` (".json"), as
  // resource paths "<folder>/<name>", from the data folder and its fallback (a name in both is
  // the data folder's), sorted bytewise by name: what loads from a folder loads in the same
  // order on every machine.
  static std::vector<std::string> ListFolder(const World& world, std::string_view folder, std::string_view extension);
};

// $XDG_DATA_HOME/tidewatch, or ~/.local/share/tidewatch.
std::filesystem::path DefaultPersistentDataPath();

// The device's identifier, the same on every start of the same machine: the system's
// machine id, else the host name.
std::string SystemDeviceIdentifier();

// Reads a whole file; nothing when it cannot be opened.
std::optional<std::string> ReadFileText(const std::filesystem::path& path);

}  // namespace tdw::engine
