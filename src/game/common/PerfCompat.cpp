/*
 * Looks for the switch on the command line when a world is first asked and keeps the answer in
 * that world's state.
 */
#include "game/common/PerfCompat.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace tdw {
namespace {

struct PerfCompatState {
  // Empty until the first question or SetLegacy; a value set early keeps the command line from
  // being read.
  std::optional<bool> legacy;
};

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // The casts keep tolower defined for bytes above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool PerfCompat::Legacy(engine::World& world) {
  auto& s = world.Service<PerfCompatState>();
  if (!s.legacy) {
    const auto& args = world.args().Args();
    s.legacy = std::any_of(args.begin(), args.end(), [](const std::string& a) { return SameIgnoringCase(a, kSwitch); });
  }
  return *s.legacy;
}

bool PerfCompat::Legacy() {
  auto* w = engine::World::Current();
  return w && Legacy(*w);
}

void PerfCompat::SetLegacy(engine::World& world, bool on) { world.Service<PerfCompatState>().legacy = on; }

}  // namespace tdw
