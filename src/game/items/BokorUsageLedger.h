#pragma once
// Who opened how many voodoo crates: "bokor/bokor_usage.json" under the application data
// folder, rewritten through the background writer after each opening.
#include <cstdint>
#include <string_view>

namespace tdw {

class BokorUsageLedger {
 public:
  static void Record(int accountId, std::string_view playerName, int64_t totalUsed);
};

}  // namespace tdw
