#include "game/admin/AdminPendingGrants.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "util/Text.h"

namespace tdw::AdminPendingGrants {

std::string Dir() {
  engine::World* w = engine::World::Current();
  return ((w ? w->persistentDataPath() : std::filesystem::path()) / "admin_pending").string();
}

std::string FileFor(int accountId) {
  return (std::filesystem::path(Dir()) / (std::to_string(accountId) + ".txt")).string();
}

int Count(int accountId) {
  if (accountId < 1) return 0;
  const auto path = AtomicFileUtility::ResolveReadPath(FileFor(accountId));
  if (!path) return 0;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return 0;
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    std::string_view rest = line;
    std::string_view fields[3];
    int n = 0;
    for (; n < 3; ++n) {
      const size_t bar = rest.find('|');
      fields[n] = rest.substr(0, bar);
      if (bar == std::string_view::npos) {
        ++n;
        break;
      }
      rest.remove_prefix(bar + 1);
    }
    if (n < 3) continue;
    const std::string amountText = util::Trim(fields[2]);
    long long amount = 0;
    auto [p, ec] = std::from_chars(amountText.data(), amountText.data() + amountText.size(), amount);
    if (ec == std::errc() && p == amountText.data() + amountText.size() && amount > 0) ++count;
  }
  return count;
}

}  // namespace tdw::AdminPendingGrants
