#pragma once
// The comparison runs of the load test: a process started with "-legacyperf" (any case)
// takes the older, slower paths so both can be measured. Read once per world.
#include "engine/World.h"

namespace tdw {

class PerfCompat {
 public:
  static constexpr const char* kSwitch = "-legacyperf";
  static bool Legacy();
  static bool Legacy(engine::World& world);
  // Overrides what the command line said (the load-test harness and tests).
  static void SetLegacy(engine::World& world, bool on);
};

}  // namespace tdw
