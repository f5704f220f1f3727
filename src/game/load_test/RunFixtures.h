#pragma once
// The load-test runs' fixture table (data/load_test/run_fixtures.json): a run that names game
// data (an id, an NPC's name, a shelf, a skin, a skill) looks the name up here and uses the
// shipped entry that plays that role; a name without a row stands for itself.
//   {"fixtures":[{"name":"<the run's name>","entry":"<the shipped entry>"}]}
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class RunFixtures {
 public:
  static constexpr const char* kFile = "load_test/run_fixtures.json";

  std::map<std::string, std::string, std::less<>> entries;

  std::string Resolve(std::string_view name) const;

  static std::optional<RunFixtures> Parse(const std::optional<std::string>& text, TableErrors& errors);
  static const RunFixtures* Instance();
  // Loads and installs the table once; false, with each fault logged, when it is broken.
  static bool Ensure(engine::World& world);
};

}  // namespace tdw
