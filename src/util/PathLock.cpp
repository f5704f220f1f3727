/*
 * Hashes the path's exact bytes to pick one mutex from a static table.
 */
#include "util/PathLock.h"

#include <array>
#include <functional>

namespace tdw::util {

std::mutex& PathLock::For(std::string_view path) {
  static std::array<std::mutex, kStripes> stripes;
  return stripes[std::hash<std::string_view>{}(path) % stripes.size()];
}

}  // namespace tdw::util
